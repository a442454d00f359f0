// Analytic geometry records of the SAT text: cone, plane, sphere and torus surfaces,
// ellipse and straight curves, the point and the transform.
//
// Each reads its values in order from a fixed token on; a value that does not read sets
// the class's code and stops the reading, keeping what was stored before it. A reading
// operation that finds a code already set reads nothing (and is false). Geometry is
// taken as written: no axis is checked for length or direction.
#pragma once

#include <string>

#include "sat_holders.h"
#include "sat_records.h"

class acis_coneSurface : public acis_surface {
 public:
  acis_coneSurface(int index, const std::string& text);
  // The surface reference check, with kConeError.
  void link(const EntityList& entities) override;
  // Reads root, normal, major axis, ratio, two bounds ("F" and a value, or one other
  // word that leaves the bound 0), sine, cosine, u-scale and the sense word; with a
  // pattern, the integer m in front moves them on by m + 2 tokens. False with kConeError
  // when a value does not read. Makes no holder.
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

// Plane, sphere and torus values are read but nothing uses them; their records matter
// as targets of references.
class acis_planeSurface : public acis_surface {
 public:
  acis_planeSurface(int index, const std::string& text);
  // The surface reference check, with kPlaneError.
  void link(const EntityList& entities) override;
  // Root, normal and u direction; false with kPlaneError. Makes no holder.
  bool readSurface(std::vector<SurfaceHolder*>& surfaces) override;

  ON_3dPoint root;
  ON_3dVector normal;
  ON_3dVector uDirection;
};

class acis_sphereSurface : public acis_surface {
 public:
  acis_sphereSurface(int index, const std::string& text);
  // The surface reference check, with kSphereError.
  void link(const EntityList& entities) override;
  // Centre, radius, uv origin, pole and the sense word; false with kSphereError.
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
  // The surface reference check, with kTorusError.
  void link(const EntityList& entities) override;
  // Centre, normal, both radii, uv origin and the sense word; false with kTorusError.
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
  // Reads centre, normal, major axis and ratio into `ellipse`, its parameter the angle
  // from the major axis about the normal; resolves no reference. kEllipseError, the
  // ellipse unchanged, when one of the ten values does not read.
  void link(const EntityList& entities) override;
  // Makes the holder, appended to `curves`, with the range 0, 0 until setRange.
  bool readCurve(std::vector<CurveHolder*>& curves) override;
  CurveHolder* getCurve() override { return holder; }
  // Stores the range in the record and its holder; always true, code or not.
  bool setRange(double t0, double t1) override;
  // A holder of its own with the range, sharing the ellipse of the record's holder (the
  // record releases it); null without holder. The budget is not touched.
  CurveHolder* makeEdgeHolder(double t0, double t1, size_t& pointBudget) override;

  ON_Ellipse ellipse;
  double t0 = 0.0;
  double t1 = 0.0;
  CurveHolder* holder = nullptr;  // owned
};

class acis_straightCurve : public acis_curve {
 public:
  acis_straightCurve(int index, const std::string& text);
  ~acis_straightCurve() override;
  // Reads root and direction; resolves no reference. kStraightError when a value does
  // not read.
  void link(const EntityList& entities) override;
  // Null until the first setRange.
  CurveHolder* getCurve() override { return holder; }
  // Makes the holder anew: the degree-1 segment from root + t0 direction to root + t1
  // direction, from the values read even after a failure. Always true; the holder is not
  // listed with the reader's curves.
  bool setRange(double t0, double t1) override;
  // The same segment in a holder of its own, the record's holder and range left as they
  // are. The budget is not touched.
  CurveHolder* makeEdgeHolder(double t0, double t1, size_t& pointBudget) override;

  ON_3dPoint root;
  ON_3dVector direction;
  CurveHolder* holder = nullptr;  // owned
  double t0 = 0.0;
  double t1 = 0.0;

 private:
  CurveHolder* segment(double t0, double t1) const;
};

class acis_point : public EntityRecord {
 public:
  acis_point(int index, const std::string& text);
  // Reads x, y, z; resolves no reference. kPointError when a value does not read.
  void link(const EntityList& entities) override;

  ON_3dPoint point;
};

class acis_transform : public EntityRecord {
 public:
  acis_transform(int index, const std::string& text);
  // Exactly one pointer token, the attribute, in every version; kTransformError
  // otherwise or when its lookup fails.
  void link(const EntityList& entities) override;
  // Three axes and the translation as the matrix's columns, then the scale; false with
  // kTransformError. The geometry pass does not call it.
  bool readCurve(std::vector<CurveHolder*>& curves) override;

  ON_Xform matrix;
  double scale = 0.0;
};
