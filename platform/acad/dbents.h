// Points, lines, circles, arcs and 3D polylines.
#pragma once

#include "dbcurve.h"
#include "gept3dar.h"

class AcDbPoint : public AcDbEntity {
  ACRX_DECLARE_MEMBERS(AcDbPoint)
 public:
  AcDbPoint() = default;
  explicit AcDbPoint(const AcGePoint3d& position) : mPosition(position) {}
  AcGePoint3d position() const { return mPosition; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& position);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

 private:
  AcGePoint3d mPosition;
};

// Parameter: the distance from the start point.
class AcDbLine : public AcDbCurve {
  ACRX_DECLARE_MEMBERS(AcDbLine)
 public:
  AcDbLine() = default;
  AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : mStart(start), mEnd(end) {}
  AcGePoint3d startPoint() const { return mStart; }
  AcGePoint3d endPoint() const { return mEnd; }
  Acad::ErrorStatus setStartPoint(const AcGePoint3d& p);
  Acad::ErrorStatus setEndPoint(const AcGePoint3d& p);
  AcGeVector3d normal() const { return AcGeVector3d(0, 0, 1); }

  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

 private:
  AcGePoint3d mStart, mEnd;
};

// Parameter: the angle from the x axis of the normal's arbitrary-axis frame, 0 to 2 pi.
class AcDbCircle : public AcDbCurve {
  ACRX_DECLARE_MEMBERS(AcDbCircle)
 public:
  AcDbCircle() = default;
  AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
  AcGePoint3d center() const { return mCenter; }
  AcGeVector3d normal() const { return mNormal; }
  double radius() const { return mRadius; }
  Acad::ErrorStatus setCenter(const AcGePoint3d& c);
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  Acad::ErrorStatus setRadius(double r);

  Adesk::Boolean isClosed() const override { return true; }
  Adesk::Boolean isPeriodic() const override { return true; }
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

 private:
  AcGePoint3d mCenter;
  AcGeVector3d mNormal{0, 0, 1};
  double mRadius = 0;
};

// Angles from the x axis of the normal's arbitrary-axis frame, counter-clockwise about
// the normal, kept in [0, 2 pi); the arc runs from the start angle to the end angle.
// Parameter: the angle, the end taken above the start.
class AcDbArc : public AcDbCurve {
  ACRX_DECLARE_MEMBERS(AcDbArc)
 public:
  AcDbArc() = default;
  AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle);
  AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius,
          double startAngle, double endAngle);
  AcGePoint3d center() const { return mCenter; }
  AcGeVector3d normal() const { return mNormal; }
  double radius() const { return mRadius; }
  double startAngle() const { return mStart; }
  double endAngle() const { return mEnd; }
  Acad::ErrorStatus setCenter(const AcGePoint3d& c);
  // The angles stay as they are, now measured in the new normal's frame.
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  Acad::ErrorStatus setRadius(double r);
  Acad::ErrorStatus setStartAngle(double a);
  Acad::ErrorStatus setEndAngle(double a);

  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

 private:
  AcGePoint3d mCenter;
  AcGeVector3d mNormal{0, 0, 1};
  double mRadius = 0;
  double mStart = 0, mEnd = 0;
};

// A polyline through 3D vertices. Parameter: i at vertex i.
class AcDb3dPolyline : public AcDbCurve {
  ACRX_DECLARE_MEMBERS(AcDb3dPolyline)
 public:
  AcDb3dPolyline() = default;
  AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices,
                 Adesk::Boolean closed = false);
  AcDb::Poly3dType polyType() const { return mType; }
  Acad::ErrorStatus makeClosed();
  Acad::ErrorStatus makeOpen();
  Acad::ErrorStatus appendVertex(const AcGePoint3d& p);

  Adesk::Boolean isClosed() const override { return mClosed; }
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

 private:
  AcDb::Poly3dType mType = AcDb::k3dSimplePoly;
  AcGePoint3dArray mVertices;
  bool mClosed = false;
};
