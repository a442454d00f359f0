// How far the host measures a pick from the surface of the developed face.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pick_report.h"

namespace {

// Checks that FaceSurface reads a face's underlying surface from SAT text and measures a point's
// unsigned distance from it. Each test builds small SAT documents with faceOn, reads them with
// read(), and compares distanceTo against distances known another way. Planes and simple cones are
// worked out by hand. Points are also pushed off cones along a numerically derived normal by a
// known amount, and spline nets lie on a plane. The last test tries record layouts and surface
// kinds and checks which ones read() accepts.
const double kPi = std::acos(-1.0);
// The measure refines to rounding; the cases are built to a few units in size.
constexpr double kTol = 1e-9;

// Three header lines come before the records. The leading 700 matches the version 7 record layout
// that faceOn's records follow.
const char kHeader7[] = "700 0 1 0\n@8 kelvarno 16 ACIS 7.0 Linux 0\n1 1e-06 1e-10\n";

// A face on the surface record given after the keyword (version 7 layout).
std::string faceOn(const std::string& surface) {
  // The face's $1 refers to the record that follows it, the surface appended after it. Each record
  // ends with "#", and End-of-ACIS-data closes the stream.
  return std::string(kHeader7) + "face $-1 -1 $-1 $-1 $-1 $-1 $-1 $1 forward single #\n" + surface +
         " #\nEnd-of-ACIS-data\n";
}

// %.17g writes enough digits for a double to read back exactly, so the surface read is the same
// one that at() evaluates.
std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Holds the fields in the order a cone-surface record stores them: the base ellipse's centre, a
// unit axis, and a major axis whose length is the base radius. Then come the minor-to-major ratio
// and the sine and cosine of the half angle; sine 0 with cosine 1 is a cylinder.
struct Cone {
  AcGePoint3d root;
  AcGeVector3d axis, major;
  double ratio, sine, cosine;
  // The major axis length is written once more at the end, after sine and cosine.
  std::string record() const {
    return "cone-surface $-1 -1 $-1 " + num(root.x) + " " + num(root.y) + " " + num(root.z) + " " +
           num(axis.x) + " " + num(axis.y) + " " + num(axis.z) + " " + num(major.x) + " " +
           num(major.y) + " " + num(major.z) + " " + num(ratio) + " I I " + num(sine) + " " +
           num(cosine) + " " + num(major.length()) + " forward I I I I";
  }
  // The point at angle v around the base ellipse, t along its ruling, and the unit
  // normal there: built from the cone's own definition, not from the code measured.
  AcGePoint3d at(double v, double t) const {
    // The minor axis is axis × major, scaled by ratio, so with ratio 1 the base is a circle of
    // radius |major|.
    const AcGeVector3d minor = axis.crossProduct(major) * ratio;
    const AcGeVector3d r = major * std::cos(v) + minor * std::sin(v);
    // For the frustum (radius 50, sine −1/√5, cosine 2/√5) the radius factor reaches zero at t =
    // 50√5. The height there is 50√5·2/√5 = 100, the apex (0,0,100) used below.
    return root + axis * (t * cosine) + r * (1.0 + t * sine / major.length());
  }
  // Uses central differences with step 1e-6 in v and t. The normal's sign does not matter, because
  // offsets are compared with fabs(d).
  AcGeVector3d normal(double v, double t) const {
    const double h = 1e-6;
    const AcGeVector3d dv = (at(v + h, t) - at(v - h, t)) / (2 * h);
    const AcGeVector3d dt = (at(v, t + h) - at(v, t - h)) / (2 * h);
    return dv.crossProduct(dt).normal();
  }
};

TEST(FaceSurface, DistancesFromPlanesConesAndCylinders) {
  // A circular cylinder of radius 20 about z: (141,0,10) is 121 away, (3,4,−8) is 20−5 = 15
  // inside, and a point on the axis is 20 away.
  const Cone cylinder{AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(20, 0, 0), 1, 0, 1};
  const double s = -1 / std::sqrt(5.0), c = 2 / std::sqrt(5.0);
  // The frustum narrows upward to its apex at z = 100. At z = 40 its radius is 50·(1−0.4) = 30,
  // matching (0,30,40). At z = 140 the other nappe has radius 20, matching (−20,0,140).
  const Cone frustum{AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(50, 0, 0), 1, s, c};
  // The root sits a million units out to test relative precision. The axis (1,2,2)/3 and major
  // direction (2,−2,1)/3 are perpendicular (dot 2−4+2 = 0), giving radius 12.
  const Cone tilted{AcGePoint3d(1e6, -3, 7), AcGeVector3d(1, 2, 2).normal(),
                    AcGeVector3d(2, -2, 1).normal() * 12, 1, 0.3, std::sqrt(1 - 0.09)};
  const Cone ellipticCylinder{AcGePoint3d(5, 5, 5), AcGeVector3d(0, 0, 1), AcGeVector3d(30, 0, 0),
                              0.5, 0, 1};
  const Cone ellipticCone{AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, 40), 0.6,
                          0.25, std::sqrt(1 - 0.0625)};
  struct Case {
    const char* name;
    std::string sat;
    AcGePoint3d point;
    double distance;
  };
  std::vector<Case> cases = {
      {"above a plane", faceOn("plane-surface $-1 -1 $-1 1 2 3 0 0 1 1 0 0 forward_v I I I I"),
       AcGePoint3d(5, -7, 10), 7},
      {"below a tilted plane",
       faceOn("plane-surface $-1 -1 $-1 0 0 0 1 1 0 0 0 1 forward_v I I I I"),
       AcGePoint3d(-3, -1, 9), 4 / std::sqrt(2.0)},
      {"on a cylinder", faceOn(cylinder.record()), AcGePoint3d(20, 0, 5), 0},
      {"outside a cylinder", faceOn(cylinder.record()), AcGePoint3d(141, 0, 10), 121},
      {"inside a cylinder", faceOn(cylinder.record()), AcGePoint3d(3, 4, -8), 15},
      {"on its axis", faceOn(cylinder.record()), AcGePoint3d(0, 0, 7), 20},
      {"on a frustum's cone", faceOn(frustum.record()), AcGePoint3d(0, 30, 40), 0},
      {"on the cone's other nappe", faceOn(frustum.record()), AcGePoint3d(-20, 0, 140), 0},
      {"at the apex", faceOn(frustum.record()), AcGePoint3d(0, 0, 100), 0},
  };
  // Points moved off the surface along its normal by a known distance, on cones placed
  // anywhere, elliptic ones too.
  const struct {
    const char* name;
    const Cone& cone;
  } offsets[] = {{"frustum", frustum},
                 {"tilted cone far from the origin", tilted},
                 {"elliptic cylinder", ellipticCylinder},
                 {"elliptic cone", ellipticCone}};
  // 4 cones × 5 angles × 3 offsets add 60 cases. t = 3 keeps every point well short of the apexes,
  // which lie at t ≥ 40.
  for (const auto& o : offsets)
    for (double v : {0.0, 0.7, 2.0, 3.5, 5.9})
      for (double d : {0.0, 0.5, -0.25}) {
        const double t = 3.0;
        cases.push_back({o.name, faceOn(o.cone.record()),
                         o.cone.at(v, t) + o.cone.normal(v, t) * d, std::fabs(d)});
      }
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FaceSurface face;
    ASSERT_TRUE(face.read(k.sat));
    // The tolerance grows with the point's distance from the origin, to about 1e-3 for the tilted
    // cone near x = 1e6, and stays 1e-9 near the origin.
    EXPECT_NEAR(face.distanceTo(k.point), k.distance, kTol * std::max(1.0, k.point.asVector().length()));
    // Any overshoot must also stay below the face's own tolerance at that point; a result below
    // the true distance passes this check.
    EXPECT_LT(face.distanceTo(k.point) - k.distance, face.tolerance(k.point));
  }
}

TEST(FaceSurface, DistancesFromSplineSurfaces) {
  // A bilinear net on the plane z = 2 over [0, 10] x [0, 6], rational with equal weights
  // (the same surface).
  auto net = [](bool rational) {
    // A degree-one net whose control points are taken u first: (0,0), (10,0), (0,6), (10,6), all
    // at z = 2.
    std::string t = "spline-surface $-1 -1 $-1 forward { exactsur full ";
    t += rational ? "nurbs" : "nubs";
    t += " 1 1 open open none none 2 2 0 1 1 1 0 1 1 1";
    // The rational variant gives every point weight 0.5; equal weights leave the surface
    // unchanged.
    for (const char* p : {" 0 0 2", " 10 0 2", " 0 6 2", " 10 6 2"}) t += std::string(p) + (rational ? " 0.5" : "");
    return faceOn(t + " } I I I I");
  };
  struct Case {
    const char* name;
    bool rational;
    AcGePoint3d point;
    double distance;
  };
  // "beside its edge" is 3 from the edge x = 10, not 0 from the plane z = 2, so the net is
  // measured as bounded.
  const Case cases[] = {
      {"above the net", false, AcGePoint3d(3, 4, 7), 5},
      {"on the net", false, AcGePoint3d(9.5, 0.5, 2), 0},
      {"beside its edge", false, AcGePoint3d(13, 3, 2), 3},
      {"rational net", true, AcGePoint3d(3, 4, -1), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaceSurface face;
    ASSERT_TRUE(face.read(net(c.rational)));
    EXPECT_NEAR(face.distanceTo(c.point), c.distance, 1e-7);
  }
}

TEST(FaceSurface, LayoutsAndKindsItReadsOrNot) {
  struct Case {
    const char* name;
    std::string sat;
    bool read;
    double distance;  // of the point (141, 0, 10), when read
  };
  // Root at the origin, axis z, major (20,0,0), ratio 1: radius 20, so (141,0,10) is 121 away in
  // every layout that is read.
  const std::string cylinder = "0 0 0 0 0 1 20 0 0 1";
  // Accepted: version 7 records, records numbered "-0"/"-1" with no End-of-ACIS-data, version 4
  // records without id numbers or bounds, and an extra integer after the attribute. Refused: a
  // sphere, a referenced spline, a zero axis, and no face record.
  const Case cases[] = {
      {"version 7", faceOn("cone-surface $-1 -1 $-1 " + cylinder + " I I 0 1 20 forward I I I I"), true, 121},
      {"numbered records",
       std::string(kHeader7) + "-0 face $-1 -1 $-1 $-1 $-1 $-1 $-1 $1 forward single #\n"
                               "-1 cone-surface $-1 -1 $-1 " + cylinder + " I I 0 1 20 forward I I I I #\n",
       true, 121},
      {"version 4: no id numbers, no bounds",
       "400 0 1 0\n@8 kelvarno 16 ACIS 4.0 Linux 0\n1 1e-06 1e-10\n"
       "face $-1 $-1 $-1 $-1 $-1 $1 forward single #\ncone-surface $-1 " + cylinder +
           " 0 1 20 forward I I I I #\nEnd-of-ACIS-data\n",
       true, 121},
      {"two integers after the attribute",
       faceOn("cone-surface $-1 -1 -1 $-1 " + cylinder + " F 0 F 5 0 1 20 forward I I I I"), true, 121},
      {"a sphere", faceOn("sphere-surface $-1 -1 $-1 0 0 0 5 1 0 0 0 0 1 forward_v I I I I"), false, 0},
      {"a spline given by reference", faceOn("spline-surface $-1 -1 $-1 forward { ref 3 } I I I I"), false, 0},
      {"a cone with a zero axis", faceOn("cone-surface $-1 -1 $-1 0 0 0 0 0 0 20 0 0 1 I I 0 1 20 forward"), false, 0},
      {"no face", std::string(kHeader7) + "cone-surface $-1 -1 $-1 " + cylinder + " I I 0 1 20 #\n", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaceSurface face;
    // ASSERT_EQ ends the loop at the first case read wrongly; distances are checked only for cases
    // meant to be read.
    ASSERT_EQ(face.read(c.sat), c.read);
    if (c.read) {
      EXPECT_NEAR(face.distanceTo(AcGePoint3d(141, 0, 10)), c.distance, kTol * 141);
    }
  }
}

}  // namespace
