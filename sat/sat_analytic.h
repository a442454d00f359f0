// Analytic geometry records of the SAT text: cone, plane, sphere and torus surfaces,
// ellipse and straight curves, the point and the transform.
#pragma once

#include <string>

#include "sat_holders.h"
#include "sat_records.h"

class acis_coneSurface : public acis_surface {
 public:
  acis_coneSurface(int index, const std::string& text);
  void link(const EntityList& entities) override;
  bool readSurface(std::vector<SurfaceHolder*>& surfaces) override;

  ON_3dPoint root;
  ON_3dVector normal;
  ON_3dVector majorAxis;
  double ratio = 0.0;
  double sine = 0.0;
  double cosine = 0.0;
  double uScale = 0.0;
  std::string sense;
  double uLow = 0.0;
  double uHigh = 0.0;
};

class acis_planeSurface : public acis_surface {
 public:
  acis_planeSurface(int index, const std::string& text);
  void link(const EntityList& entities) override;
  bool readSurface(std::vector<SurfaceHolder*>& surfaces) override;

  ON_3dPoint root;
  ON_3dVector normal;
  ON_3dVector uDirection;
};

class acis_sphereSurface : public acis_surface {
 public:
  acis_sphereSurface(int index, const std::string& text);
  void link(const EntityList& entities) override;
  bool readSurface(std::vector<SurfaceHolder*>& surfaces) override;

  ON_3dPoint centre;
  double radius = 0.0;
  ON_3dVector uvOrigin;
  ON_3dVector pole;
  std::string sense;
};

class acis_torusSurface : public acis_surface {
 public:
  acis_torusSurface(int index, const std::string& text);
  void link(const EntityList& entities) override;
  bool readSurface(std::vector<SurfaceHolder*>& surfaces) override;

  ON_3dPoint centre;
  ON_3dVector normal;
  double majorRadius = 0.0;
  double minorRadius = 0.0;
  ON_3dVector uvOrigin;
  std::string sense;
};

class acis_ellipseCurve : public acis_curve {
 public:
  acis_ellipseCurve(int index, const std::string& text);
  ~acis_ellipseCurve() override;
  // Reads the curve's data; it resolves no reference.
  void link(const EntityList& entities) override;
  bool readCurve(std::vector<CurveHolder*>& curves) override;
  CurveHolder* getCurve() override { return holder; }
  bool setRange(double t0, double t1) override;

  ON_Ellipse ellipse;
  double t0 = 0.0;
  double t1 = 0.0;
  CurveHolder* holder = nullptr;  // owned
};

class acis_straightCurve : public acis_curve {
 public:
  acis_straightCurve(int index, const std::string& text);
  ~acis_straightCurve() override;
  void link(const EntityList& entities) override;
  CurveHolder* getCurve() override { return holder; }
  // Makes the holder: the segment from root + t0 direction to root + t1 direction.
  bool setRange(double t0, double t1) override;

  ON_3dPoint root;
  ON_3dVector direction;
  CurveHolder* holder = nullptr;  // owned
  double t0 = 0.0;
  double t1 = 0.0;
};

class acis_point : public EntityRecord {
 public:
  acis_point(int index, const std::string& text);
  void link(const EntityList& entities) override;

  ON_3dPoint point;
};

class acis_transform : public EntityRecord {
 public:
  acis_transform(int index, const std::string& text);
  void link(const EntityList& entities) override;
  bool readCurve(std::vector<CurveHolder*>& curves) override;

  ON_Xform matrix;
  double scale = 0.0;
};
