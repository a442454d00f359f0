// Drawings as the host program's input: written by an independent DXF library (ezdxf),
// opened, developed, saved, and read back by that library.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "host_run.h"
#include "sat_fixtures.h"

namespace {

using namespace hostrun;

const double kPi = std::acos(-1.0);
// Mapped curves keep their lengths to this fraction; the engine develops a cylinder
// exactly, the rest is the refit through collinear samples and the quadrature.
constexpr double kLengthTol = 1e-6;

// A quarter of a cylinder of radius R about the z axis, between the heights 0 and H:
// the bottom arc, the ruling at a quarter turn, the top arc and the ruling at angle 0.
constexpr double R = 20.0, H = 60.0;
std::string cylinderPatch() {
  return satfix::faceText(
      satfix::coneSurface(R, 0, 1),
      {{satfix::Edge(satfix::ellipse(0, 0, 0, 0, 0, 1, R, 0, 0, 1), 0, kPi / 2),
        satfix::Edge(satfix::straight(0, R, 0, 0, 0, 1), 0, H),
        satfix::Edge(satfix::ellipse(0, 0, H, 0, 0, 1, R, 0, 0, 1), 0, kPi / 2),
        satfix::Edge(satfix::straight(R, 0, H, 0, 0, -1), 0, H)}});
}

std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}
std::string xyz(double x, double y, double z) {
  return "[" + num(x) + "," + num(y) + "," + num(z) + "]";
}

// Curves on the patch, as JSON entities for make_drawing.py: a ruling at an eighth of a
// turn from z = 10 to 50 (`rulingExtra` adds to its object); an arc at z = 30 from 0.1 to
// 1.2 radians as a rational quadratic spline; a point on the ruling at z = 30.
const double kPhi = kPi / 4, kA0 = 0.1, kA1 = 1.2;
std::string curvesOnPatch(const std::string& rulingExtra = "") {
  const double half = (kA1 - kA0) / 2, mid = (kA0 + kA1) / 2, far = R / std::cos(half);
  return "{\"type\":\"LINE\",\"start\":" + xyz(R * std::cos(kPhi), R * std::sin(kPhi), 10) +
         ",\"end\":" + xyz(R * std::cos(kPhi), R * std::sin(kPhi), 50) + rulingExtra + "}," +
         "{\"type\":\"SPLINE\",\"degree\":2,\"knots\":[0,0,0,1,1,1],\"weights\":[1," +
         num(std::cos(half)) + ",1],\"control_points\":[" +
         xyz(R * std::cos(kA0), R * std::sin(kA0), 30) + "," +
         xyz(far * std::cos(mid), far * std::sin(mid), 30) + "," +
         xyz(R * std::cos(kA1), R * std::sin(kA1), 30) + "]}," +
         "{\"type\":\"POINT\",\"location\":" + xyz(R * std::cos(kPhi), R * std::sin(kPhi), 30) +
         "}";
}

// One model-space entity as read_drawing.py prints it.
struct Seen {
  std::string kind, handle;
  std::vector<double> values;
};
std::vector<Seen> parseDrawing(const std::string& text, int& auditErrors) {
  std::vector<Seen> out;
  std::istringstream in(text);
  std::string line;
  auditErrors = -1;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    Seen s;
    words >> s.kind;
    if (s.kind == "audit") {
      words >> auditErrors;
      continue;
    }
    if (s.kind == "audit-error") continue;
    words >> s.handle;
    for (double v; words >> v;) s.values.push_back(v);
    out.push_back(s);
  }
  return out;
}

class DrawingInputTest : public HostTest {
 protected:
  // Writes the drawing with ezdxf from JSON entities; the handles, in order.
  std::vector<std::string> makeDrawing(const fs::path& dxf, const std::string& entities,
                                       const char* version = "R2010", bool rich = false) {
    const fs::path layout = io / "layout.json";
    std::ofstream(layout) << "{\"version\":\"" << version << "\",\"rich\":"
                          << (rich ? "true" : "false") << ",\"entities\":[" << entities << "]}";
    std::istringstream out(python(KV_MAKE_DRAWING, {layout.string(), dxf.string()}));
    std::vector<std::string> handles;
    for (std::string h; out >> h;) handles.push_back(h);
    return handles;
  }
  std::vector<Seen> readDrawing(const fs::path& dxf, int& auditErrors) {
    return parseDrawing(python(KV_READ_DRAWING, {dxf.string()}), auditErrors);
  }
};

TEST_F(DrawingInputTest, APatchWithCurvesOnItIsDevelopedAndThePicksKeepTheirLengths) {
  const fs::path sat = io / "patch.sat", drawing = dir / "patch.dxf", out = dir / "pattern.dxf";
  std::ofstream(sat) << cylinderPatch();
  const std::string entities =
      "{\"type\":\"SURFACE\",\"sat_file\":\"" + sat.string() + "\"}," +
      "{\"type\":\"TEXT\",\"text\":\"a note\"}," + curvesOnPatch() + "," +
      "{\"type\":\"3DSOLID\",\"sat_file\":\"" + sat.string() + "\"}," +
      "{\"type\":\"REGION\",\"sat_file\":\"" + sat.string() + "\"}";
  const std::vector<std::string> handles = makeDrawing(drawing, entities);
  ASSERT_EQ(handles.size(), 7u);

  // The text is picked too: it cannot be used, says so, counts among the picks and stays
  // in the drawing.
  Result r = run({drawing.string(), "-o", out.string(), "--pick", handles[2], "--pick",
                  handles[1], "--pick", handles[3], "--pick", handles[4]});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "cadhost: cannot pick 1 TEXT (a kind cadhost does not read): " + handles[1] + "\n");
  EXPECT_NE(r.out.find("and 1 point (3 of 4 picked entities on the pattern); wrote " + out.string() + "\n"),
            std::string::npos)
      << r.out;

  int auditErrors = 0;
  const std::vector<Seen> seen = readDrawing(out, auditErrors);
  EXPECT_EQ(auditErrors, 0);
  // The outline and the three mapped picks, in pick order; then the drawing's own
  // entities, as they were, the text too.
  ASSERT_GE(seen.size(), 3u + 7u);
  const size_t own = seen.size() - 7;
  const char* kinds[] = {"SURFACE", "TEXT", "LINE", "SPLINE", "POINT", "3DSOLID", "REGION"};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(seen[own + i].kind, kinds[i]);
    EXPECT_EQ(seen[own + i].handle, handles[i]);
  }
  ASSERT_EQ(seen[own + 2].values.size(), 7u);
  EXPECT_NEAR(seen[own + 2].values[6], 40.0, 1e-12);
  const Seen& ruling = seen[own - 3];
  const Seen& arc = seen[own - 2];
  const Seen& point = seen[own - 1];
  ASSERT_EQ(ruling.values.size(), 7u);
  ASSERT_EQ(arc.values.size(), 7u);
  ASSERT_EQ(point.kind, "POINT");
  ASSERT_EQ(point.values.size(), 3u);
  EXPECT_NEAR(ruling.values[6], 40.0, kLengthTol * 40.0);
  EXPECT_NEAR(arc.values[6], R * (kA1 - kA0), kLengthTol * R * (kA1 - kA0));
  // The point was on the ruling halfway: so is its image, in the plane z = 0.
  for (int end = 0; end < 2; ++end) {
    const double* p = &ruling.values[static_cast<size_t>(3 * end)];
    EXPECT_NEAR(std::hypot(p[0] - point.values[0], p[1] - point.values[1]), 20.0, 1e-6);
    EXPECT_NEAR(p[2], 0.0, 1e-9);
  }
  EXPECT_NEAR(point.values[2], 0.0, 1e-9);
  EXPECT_TRUE(leftovers().empty());
}

// An entity added to a drawing, as same_drawing.py prints it.
struct Added {
  std::string kind, handle, layer;
  std::vector<double> values;
};
// The added entities, and the faults (lines starting with "fault") in `faults`.
std::vector<Added> parseAdded(const std::string& text, std::string& faults) {
  std::vector<Added> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("fault", 0) == 0) {
      faults += line + "\n";
      continue;
    }
    std::istringstream words(line);
    Added a;
    words >> a.kind >> a.handle >> a.layer;
    for (double v; words >> v;) a.values.push_back(v);
    out.push_back(a);
  }
  return out;
}

// The error stream without the host's notes on what became of each pick, for the test
// commands, which copy or skip picks instead of developing them.
std::string withoutPickNotes(const std::string& err) {
  std::istringstream in(err);
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (line.find(" gave nothing on the pattern") == std::string::npos &&
        line.find(" off the surface; drawn where its closest points develop") == std::string::npos)
      out += line + "\n";
  return out;
}

// A user's drawing as ezdxf writes it in each release, holding everything a drawing may
// around a surface with curves on it: the drawing is saved in its own release with all it
// held, as it was, and the new entities added to model space (on a layer of any name, in
// the encoding of the release); where the release has surfaces, the pattern is drawn, and
// the saved drawing given back draws the same pattern again.
TEST_F(DrawingInputTest, AUsersDrawingIsSavedWholeInItsOwnReleaseWithThePatternAdded) {
  const fs::path sat = io / "patch.sat";
  std::ofstream(sat) << cylinderPatch();
  struct Case {
    const char* release;
    const char* modeller;  // the entity the SAT text is kept in
    bool develops;
  };
  const Case cases[] = {{"R2000", "3DSOLID", false},
                        {"R2004", "3DSOLID", false},
                        {"R2007", "SURFACE", true},
                        {"R2010", "SURFACE", true}};
  // What the host program cannot pick in the drawing, each kind once on the error stream.
  const char* unpicked[] = {
      "cadhost: cannot pick 1 TEXT (a kind cadhost does not read): ",
      "cadhost: cannot pick 1 MTEXT (a kind cadhost does not read): ",
      "cadhost: cannot pick 1 DIMENSION (a kind cadhost does not read): ",
      "cadhost: cannot pick 1 HATCH (a kind cadhost does not read): ",
      "cadhost: cannot pick 1 LWPOLYLINE (it has arc segments): ",
      "cadhost: cannot pick 1 POLYLINE (it has arc segments): ",
      "cadhost: cannot pick 1 SPLINE (given by fit points only): ",
      "cadhost: cannot pick 2 INSERT (a kind cadhost does not read): ",
  };
  auto expectUnpicked = [&](const std::string& err) {
    std::istringstream lines(err);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
      EXPECT_EQ(line.rfind("cadhost: cannot pick ", 0), 0u) << line;
    EXPECT_EQ(count, 8) << err;
    for (const char* u : unpicked) EXPECT_NE(err.find(u), std::string::npos) << u;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release);
    const std::string name = c.release;
    const fs::path in = dir / (name + ".dxf"), written = dir / (name + "-written.dxf"),
                   pattern = dir / (name + "-pattern.dxf"), again = dir / (name + "-again.dxf");
    const std::vector<std::string> h = makeDrawing(
        in,
        "{\"type\":\"" + std::string(c.modeller) + "\",\"sat_file\":\"" + sat.string() +
            "\",\"layer\":\"Fläche_Ω\"}," + curvesOnPatch(",\"layer\":\"Blech_Ä_Ø\",\"styled\":true"),
        c.release, true);
    ASSERT_EQ(h.size(), 4u);
    std::string faults;

    // The test command's entities, the first on the layer of the entity picked first.
    Result r = run({in.string(), "-o", written.string(), "--module", KV_WRITER_MODULE,
                    "--command", "kvwrite", "--surface", h[0], "--pick-all"});
    ASSERT_EQ(r.code, 0) << r.err;
    expectUnpicked(withoutPickNotes(r.err));
    std::vector<Added> added = parseAdded(python(KV_SAME_DRAWING, {in.string(), written.string()}), faults);
    EXPECT_EQ(faults, "");
    ASSERT_EQ(added.size(), 11u);  // ten of every kind, a line to the picked point
    EXPECT_EQ(added[0].layer, "Fläche_Ω");
    EXPECT_EQ(added[1].layer, "0");
    if (!c.develops) continue;

    r = run({in.string(), "-o", pattern.string(), "--pick-all"});
    ASSERT_EQ(r.code, 0) << r.err;
    expectUnpicked(r.err);
    const std::string seen = python(KV_SAME_DRAWING, {in.string(), pattern.string()});
    SCOPED_TRACE(seen);
    added = parseAdded(seen, faults);
    EXPECT_EQ(faults, "");
    // The outline (two arcs a quarter turn long and two rulings), then the three picks.
    ASSERT_EQ(added.size(), 4u + 3u);
    std::vector<double> outline;
    for (size_t i = 0; i < 4; ++i) {
      ASSERT_EQ(added[i].values.size(), 7u) << added[i].kind;
      outline.push_back(added[i].values[6]);
    }
    std::sort(outline.begin(), outline.end());
    EXPECT_NEAR(outline[0], R * kPi / 2, kLengthTol * R);
    EXPECT_NEAR(outline[1], R * kPi / 2, kLengthTol * R);
    EXPECT_NEAR(outline[2], H, kLengthTol * H);
    EXPECT_NEAR(outline[3], H, kLengthTol * H);
    ASSERT_EQ(added[4].values.size(), 7u);
    EXPECT_NEAR(added[4].values[6], 40.0, kLengthTol * 40.0);
    ASSERT_EQ(added[5].values.size(), 7u);
    EXPECT_NEAR(added[5].values[6], R * (kA1 - kA0), kLengthTol * R);
    ASSERT_EQ(added[6].kind, "POINT");

    // The saved drawing as input, with the same picks: the same pattern again.
    r = run({pattern.string(), "-o", again.string(), "--pick", h[1], "--pick", h[2], "--pick", h[3]});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<Added> second = parseAdded(python(KV_SAME_DRAWING, {pattern.string(), again.string()}), faults);
    EXPECT_EQ(faults, "");
    ASSERT_EQ(second.size(), added.size());
    for (size_t i = 0; i < added.size(); ++i) {
      EXPECT_EQ(second[i].kind, added[i].kind);
      ASSERT_EQ(second[i].values.size(), added[i].values.size());
      for (size_t k = 0; k < added[i].values.size(); ++k)
        EXPECT_NEAR(second[i].values[k], added[i].values[k], 1e-12 * std::max(1.0, std::fabs(added[i].values[k])));
    }
  }
}

TEST_F(DrawingInputTest, PicksThatGiveNothingOrLieOffTheSurfaceAreNamed) {
  const fs::path sat = io / "patch.sat", drawing = dir / "picks.dxf", out = dir / "out.dxf";
  std::ofstream(sat) << cylinderPatch();
  const double phi = kPi / 4, c = std::cos(phi), s = std::sin(phi);
  const std::string patch = "\"sat_file\":\"" + sat.string() + "\"";
  // On the patch: a ruling and a point. Off it: a point 121 outside, and a chord whose
  // middle lies R (1 - cos 45 degrees) inside. Neither point nor curve: a solid.
  const std::vector<std::string> h = makeDrawing(
      drawing,
      "{\"type\":\"SURFACE\"," + patch + "}," +
          "{\"type\":\"LINE\",\"start\":" + xyz(R * c, R * s, 10) + ",\"end\":" + xyz(R * c, R * s, 50) + "}," +
          "{\"type\":\"POINT\",\"location\":" + xyz(R * c, R * s, 30) + "}," +
          "{\"type\":\"POINT\",\"location\":" + xyz((R + 121) * c, (R + 121) * s, 30) + "}," +
          "{\"type\":\"LINE\",\"start\":" + xyz(R, 0, 20) + ",\"end\":" + xyz(0, R, 20) + "}," +
          "{\"type\":\"3DSOLID\"," + patch + "}");
  ASSERT_EQ(h.size(), 6u);
  char chord[40];
  std::snprintf(chord, sizeof chord, "%.1f", R * (1 - std::cos(kPi / 4)));
  struct Case {
    const char* name;
    std::vector<std::string> picks;
    std::string err;
    std::string counts;
  };
  const std::vector<Case> cases = {
      {"every pick on the surface", {"--pick", h[1], "--pick", h[2]}, "",
       " (2 of 2 picked entities on the pattern)"},
      {"picks off the surface, and one that is neither point nor curve",
       {"--pick-all"},
       "cadhost: entity " + h[3] + " lies 121.0 off the surface; drawn where its closest points develop\n" +
           "cadhost: entity " + h[4] + " lies " + chord + " off the surface; drawn where its closest points develop\n" +
           "cadhost: entity " + h[5] + " (3DSOLID) gave nothing on the pattern\n",
       " (4 of 5 picked entities on the pattern)"},
      {"the surface itself, picked twice", {"--pick", h[0], "--pick", h[0]},
       "cadhost: entity " + h[0] + " (SURFACE) gave nothing on the pattern\n",
       " (0 of 1 picked entity on the pattern)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::string> args = {drawing.string(), "-o", out.string()};
    args.insert(args.end(), k.picks.begin(), k.picks.end());
    Result r = run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, k.err);
    EXPECT_NE(r.out.find(k.counts + "; wrote " + out.string() + "\n"), std::string::npos) << r.out;
  }
  // Points given on the command line are named by what was given.
  Result r = run({std::string(KV_SOURCE_DIR) + "/examples/cylinder.sat", "-o", out.string(),
                  "--point", "20,0,10", "--point", "141,0,10"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err,
            "cadhost: the point 141,0,10 lies 121.0 off the surface; drawn where its closest "
            "points develop\n");
  EXPECT_NE(r.out.find("drew 4 curves and 2 points (2 of 2 picked entities on the pattern)"),
            std::string::npos)
      << r.out;
}

TEST_F(DrawingInputTest, SplinesPastTheHostsDegreeAreNamedNotPicked) {
  // A spline of degree d along the ruling at an eighth of a turn, z from 10 to 50. The host
  // takes splines up to degree 25; one of a higher degree is named, and the pattern drawn.
  const fs::path sat = io / "patch.sat", drawing = dir / "spline.dxf", out = dir / "out.dxf";
  std::ofstream(sat) << cylinderPatch();
  struct Case {
    int degree;
    bool picked;
  };
  const Case cases[] = {{25, true}, {26, false}, {32, false}, {33, false}, {200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "degree " << c.degree);
    std::string knots, weights, points;
    for (int k = 0; k < 2 * c.degree + 2; ++k) knots += std::string(k ? "," : "") + (k <= c.degree ? "0" : "1");
    for (int i = 0; i <= c.degree; ++i) {
      weights += std::string(i ? "," : "") + "1";
      points += std::string(i ? "," : "") +
                xyz(R * std::cos(kPhi), R * std::sin(kPhi), 10 + 40.0 * i / c.degree);
    }
    const std::vector<std::string> h = makeDrawing(
        drawing, "{\"type\":\"SURFACE\",\"sat_file\":\"" + sat.string() + "\"}," +
                     "{\"type\":\"SPLINE\",\"degree\":" + std::to_string(c.degree) +
                     ",\"knots\":[" + knots + "],\"weights\":[" + weights +
                     "],\"control_points\":[" + points + "]}");
    ASSERT_EQ(h.size(), 2u);
    Result r = run({drawing.string(), "-o", out.string(), "--pick-all"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, c.picked ? std::string()
                              : "cadhost: cannot pick 1 SPLINE (its knots, control points or "
                                "weights describe no spline): " + h[1] + "\n");
    EXPECT_NE(r.out.find(c.picked ? "(1 of 1 picked entity on the pattern)" : "; wrote "),
              std::string::npos)
        << r.out;
  }
}

// What cadhost reads of each kind it picks, seen in copies a command makes of the picks.
TEST_F(DrawingInputTest, EveryKindReadIsPickedWithItsGeometryAndTheRestIsNamed) {
  const fs::path in = dir / "kinds.dxf", out = dir / "saved.dxf";
  std::istringstream notPicked(python(
      KV_COMPARE_DRAWINGS, {"write", in.string(), std::string(KV_SOURCE_DIR) + "/examples/cylinder.sat"}));
  std::vector<std::string> handles;
  for (std::string h; notPicked >> h;) handles.push_back(h);
  ASSERT_EQ(handles.size(), 2u);
  Result r = run({in.string(), "-o", out.string(), "--module", KV_WRITER_MODULE, "--command",
                  "kvcopy", "--pick-all"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(withoutPickNotes(r.err), "cadhost: cannot pick 1 LWPOLYLINE (it has arc segments): " + handles[0] +
                       "\ncadhost: cannot pick 1 TEXT (a kind cadhost does not read): " +
                       handles[1] + "\n");
  EXPECT_EQ(python(KV_COMPARE_DRAWINGS, {"compare", in.string(), out.string()}), "");
  EXPECT_EQ(python(KV_SAME_DRAWING, {in.string(), out.string()}).find("fault"), std::string::npos);
}

// The drawing `text` with `entity` (groups as a DXF file writes them) added at the end of
// its ENTITIES section.
std::string withEntity(const std::string& text, const std::string& entity) {
  const size_t section = text.find("\nENTITIES\n");
  const size_t end = text.find("\n  0\nENDSEC\n", section);
  if (section == std::string::npos || end == std::string::npos) return text;
  return text.substr(0, end + 1) + entity + text.substr(end + 1);
}

// The line of the first entity type of `text` that is blank, counted from 1.
size_t typeLine(const std::string& text) {
  const size_t at = text.find("\n  0\n\n");
  return static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + 3;
}

// Drawings built to break the reader or what it writes. Those it can take back whole are
// developed and saved, the entity that cannot be used named and kept as it stands;
// the others are refused, naming what is wrong. Every run ends cleanly (the sanitizers'
// leak check included: a leak would change the status).
TEST_F(DrawingInputTest, HostileDrawingsAreDevelopedWithoutTheirBadEntityOrRefusedWhole) {
  const fs::path sat = io / "patch.sat", base = io / "base.dxf";
  std::ofstream(sat) << cylinderPatch();
  const std::vector<std::string> h =
      makeDrawing(base, "{\"type\":\"SURFACE\",\"sat_file\":\"" + sat.string() + "\"}");
  ASSERT_EQ(h.size(), 1u);
  const std::string drawing = slurp(base);
  const std::string head = "  5\nF00\n100\nAcDbEntity\n  8\n0\n";
  const std::string noFrame = "(its extrusion direction has no finite, non-zero length): F00\n";
  std::string carriage = drawing;
  carriage.replace(carriage.find("\nDefpoints\n"), 11, "\nDef\rpoints\n");
  const std::string typeless = "line " + std::to_string(typeLine(withEntity(drawing, "  0\n\n"))) +
                               " should hold an entity's type, and is blank\n";
  struct Case {
    const char* name;
    std::string text;
    int status;
    std::string message;  // the whole error stream when the run succeeds, else part of it
  };
  const std::vector<Case> cases = {
      {"an extrusion direction whose length overflows",
       withEntity(drawing, "  0\nCIRCLE\n" + head + "100\nAcDbCircle\n 10\n1\n 20\n2\n 30\n3\n"
                           " 40\n2.5\n210\n0\n220\n1e300\n230\n0\n"),
       0, "cadhost: cannot pick 1 CIRCLE " + noFrame},
      {"an extrusion direction whose length underflows",
       withEntity(drawing, "  0\nLWPOLYLINE\n" + head + "100\nAcDbPolyline\n 90\n2\n 70\n0\n"
                           " 10\n0\n 20\n0\n 10\n1\n 20\n1\n210\n1e-200\n220\n0\n230\n0\n"),
       0, "cadhost: cannot pick 1 LWPOLYLINE " + noFrame},
      {"a zero extrusion direction",
       withEntity(drawing, "  0\nARC\n" + head + "100\nAcDbCircle\n 10\n0\n 20\n0\n 30\n0\n"
                           " 40\n1\n210\n0\n220\n0\n230\n0\n100\nAcDbArc\n 50\n0\n 51\n90\n"),
       0, "cadhost: cannot pick 1 ARC " + noFrame},
      {"a carriage return inside a layer's name", carriage, 2,
       "holds a carriage return inside its text"},
      {"a carriage return inside a text",
       withEntity(drawing, "  0\nTEXT\n" + head + "100\nAcDbText\n 10\n0\n 20\n0\n 30\n0\n"
                           " 40\n1\n  1\nA\rB\n"),
       2, "holds a carriage return inside its text"},
      {"an ellipse with a number that is none",
       withEntity(drawing, "  0\nELLIPSE\n" + head + "100\nAcDbEllipse\n 10\n0\n 20\n0\n 30\n0\n"
                           " 11\n2\n 21\n0\n 31\n0\n 40\nhalf\n"),
       2, "ELLIPSE at line"},
      {"a colour that is no number",
       withEntity(drawing, "  0\nLINE\n" + head + " 62\nred\n100\nAcDbLine\n 10\n0\n 20\n0\n"
                           " 30\n0\n 11\n1\n 21\n0\n 31\n0\n"),
       2, "group 62 at line"},
      {"the last handle there is",
       withEntity(drawing, "  0\nPOINT\n  5\nFFFFFFFFFFFFFFFF\n100\nAcDbEntity\n  8\n0\n"
                           "100\nAcDbPoint\n 10\n0\n 20\n0\n 30\n0\n"),
       5, "the drawing has no handle left for new entities"},
      {"an entity whose type line is empty",
       withEntity(drawing, "  0\n\n" + head + "100\nAcDbPoint\n 10\n0\n 20\n0\n 30\n0\n"), 2,
       typeless},
      {"an entity whose type line is blank",
       withEntity(drawing, "  0\n  \t\n" + head + "100\nAcDbPoint\n 10\n0\n 20\n0\n 30\n0\n"), 2,
       typeless},
      {"a true colour that is not whole",
       withEntity(drawing, "  0\nLINE\n" + head + "420\n1.5\n100\nAcDbLine\n 10\n0\n 20\n0\n"
                           " 30\n0\n 11\n1\n 21\n0\n 31\n0\n"),
       2, "group 420 is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path in = dir / "hostile.dxf", out = dir / "out.dxf";
    fs::remove(out);
    std::ofstream(in, std::ios::binary | std::ios::trunc) << c.text;
    Result r = run({in.string(), "-o", out.string(), "--pick-all"});
    EXPECT_EQ(r.code, c.status) << r.err;
    if (c.status != 0) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(out));
      continue;
    }
    EXPECT_EQ(r.err, c.message);
    // The bad entity is kept as it was; nothing drawn holds a number that is none.
    const std::string written = slurp(out);
    EXPECT_NE(written.find(c.text.substr(c.text.find("\n  0\nENDSEC", c.text.find("\nENTITIES\n")) - 40, 40)),
              std::string::npos);
    std::string lower = written;
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(lower.find("nan"), std::string::npos);
    EXPECT_EQ(lower.find("\ninf"), std::string::npos);
  }
}

// Readers pass over comments (999) wherever they stand; the drawing keeps them and draws
// the pattern it draws without them.
TEST_F(DrawingInputTest, CommentsMayStandBeforeAnyGroup) {
  const fs::path sat = io / "patch.sat", plain = dir / "plain.dxf", in = dir / "noted.dxf";
  std::ofstream(sat) << cylinderPatch();
  const std::vector<std::string> h =
      makeDrawing(plain, "{\"type\":\"SURFACE\",\"sat_file\":\"" + sat.string() + "\"}," + curvesOnPatch());
  ASSERT_EQ(h.size(), 4u);
  const std::string text = slurp(plain);
  const std::vector<std::string> picks = {"--pick", h[1], "--pick", h[2], "--pick", h[3]};
  auto args = [&](const fs::path& input, const fs::path& out) {
    std::vector<std::string> a = {input.string(), "-o", out.string()};
    a.insert(a.end(), picks.begin(), picks.end());
    return a;
  };
  Result r = run(args(plain, dir / "plain-out.dxf"));
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string expected = slurp(dir / "plain-out.dxf");

  const std::string comment = "999\na note by hand\n";
  // Each place as the start of a line after a marker of the drawing's text (its last
  // one with `last`).
  struct Case {
    const char* name;
    std::string after;
    bool last;
  };
  const Case cases[] = {
      {"before the first group", "", false},
      {"between a section and its name", "  0\nSECTION\n", false},
      {"between a header variable and its value", "$ACADVER\n", false},
      {"between a table record's groups", "\nLAYER\n", false},
      {"between an entity's type and its groups", "\nENTITIES\n  0\nSURFACE\n", false},
      {"inside a picked line", "AcDbLine\n", false},
      {"before the end of file", "ENDSEC\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string noted = text;
    size_t at = 0;
    if (!c.after.empty()) {
      at = c.last ? noted.rfind(c.after) : noted.find(c.after);
      ASSERT_NE(at, std::string::npos);
      at += c.after.size();
    }
    noted.insert(at, comment);
    std::ofstream(in, std::ios::binary | std::ios::trunc) << noted;
    const fs::path out = dir / "noted-out.dxf";
    fs::remove(out);
    r = run(args(in, out));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string written = slurp(out);
    const size_t kept = written.find(comment);
    ASSERT_NE(kept, std::string::npos);
    written.erase(kept, comment.size());
    EXPECT_TRUE(written == expected);
  }
}

// A handle given more than once is one pick: drawn once and counted once, however it is
// written.
TEST_F(DrawingInputTest, AHandlePickedTwiceIsDrawnOnce) {
  const fs::path sat = io / "patch.sat", in = dir / "picks.dxf", once = dir / "once.dxf",
                 out = dir / "out.dxf";
  std::ofstream(sat) << cylinderPatch();
  const std::vector<std::string> h = makeDrawing(
      in, "{\"type\":\"SURFACE\",\"sat_file\":\"" + sat.string() + "\"}," + curvesOnPatch() +
              ",{\"type\":\"TEXT\",\"text\":\"a note\"}");
  ASSERT_EQ(h.size(), 5u);
  std::string lower = h[1];
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Result r = run({in.string(), "-o", once.string(), "--pick", h[1], "--pick", h[4]});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string text = "cadhost: cannot pick 1 TEXT (a kind cadhost does not read): " + h[4] + "\n";
  ASSERT_EQ(r.err, text);
  const std::string expected = slurp(once);
  struct Case {
    const char* name;
    std::vector<std::string> picks;
  };
  const Case cases[] = {
      {"the line and the text twice", {h[1], h[4], h[1], h[4]}},
      {"the line written three ways", {h[1], lower, "00" + h[1], h[4]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {in.string(), "-o", out.string()};
    for (const std::string& p : c.picks) args.insert(args.end(), {"--pick", p});
    fs::remove(out);
    r = run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, text);
    EXPECT_NE(r.out.find("drew 5 curves and 0 points (1 of 2 picked entities on the pattern)"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(slurp(out) == expected);
  }
}

// An entity in paper space, of the active layout or another, is named as lying there
// and the run goes on, as for any other entity that cannot be picked.
TEST_F(DrawingInputTest, PicksInPaperSpaceAreNamedAndTheRunGoesOn) {
  const fs::path sat = io / "patch.sat", in = dir / "paper.dxf", out = dir / "out.dxf";
  std::ofstream(sat) << cylinderPatch();
  const std::vector<std::string> h = makeDrawing(
      in, "{\"type\":\"SURFACE\",\"sat_file\":\"" + sat.string() + "\"}," +
              "{\"type\":\"LINE\",\"start\":" + xyz(R, 0, 10) + ",\"end\":" + xyz(R, 0, 50) + "}," +
              "{\"type\":\"LINE\",\"start\":[0,0,0],\"end\":[100,0,0],\"layout\":\"Layout1\"}," +
              "{\"type\":\"POINT\",\"location\":[5,5,0],\"layout\":\"Layout1\"}," +
              "{\"type\":\"LINE\",\"start\":[0,0,0],\"end\":[0,100,0],\"layout\":\"Sheet 2\"}," +
              "{\"type\":\"POINT\",\"location\":[7,7,0],\"layout\":\"Sheet 2\"}," +
              "{\"type\":\"SURFACE\",\"sat_file\":\"" + sat.string() + "\",\"layout\":\"Sheet 2\"}");
  ASSERT_EQ(h.size(), 7u);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;
    std::string counts;  // on the last line
  };
  const std::vector<Case> cases = {
      {"picked in both layouts",
       {"--pick", h[1], "--pick", h[2], "--pick", h[3], "--pick", h[4], "--pick", h[5]}, 0,
       "cadhost: cannot pick 2 LINE (in paper space): " + h[2] + ", " + h[4] + "\n" +
           "cadhost: cannot pick 2 POINT (in paper space): " + h[3] + ", " + h[5] + "\n",
       " (1 of 5 picked entities on the pattern)"},
      {"picked in another layout only", {"--pick", h[4]}, 0,
       "cadhost: cannot pick 1 LINE (in paper space): " + h[4] + "\n",
       " (0 of 1 picked entity on the pattern)"},
      {"every entity picked: paper space is not", {"--pick-all"}, 0, "",
       " (1 of 1 picked entity on the pattern)"},
      {"a surface in another layout", {"--surface", h[6]}, 2,
       "cadhost: entity " + h[6] + " of " + in.string() +
           " is a SURFACE (in paper space), which cadhost cannot pick\n",
       ""},
      {"a line of another layout as the surface", {"--surface", h[4]}, 2,
       "cadhost: entity " + h[4] + " is a LINE, not a surface\n", ""},
      {"a line of the active layout as the surface", {"--surface", h[2]}, 2,
       "cadhost: entity " + h[2] + " is a LINE, not a surface\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {in.string(), "-o", out.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    fs::remove(out);
    Result r = run(args);
    EXPECT_EQ(r.code, c.status) << r.err;
    EXPECT_EQ(r.err, c.err);
    if (c.status == 0)
      EXPECT_NE(r.out.find(c.counts + "; wrote " + out.string() + "\n"), std::string::npos) << r.out;
    else
      EXPECT_FALSE(fs::exists(out));
  }
}

// Kinds named as the user reads them out: "an INSERT", "a LINE", "an MTEXT".
TEST_F(DrawingInputTest, AKindIsNamedWithTheArticleItsSoundTakes) {
  const fs::path sat = io / "patch.sat", base = io / "base.dxf", in = dir / "kinds.dxf";
  std::ofstream(sat) << cylinderPatch();
  makeDrawing(base, "{\"type\":\"SURFACE\",\"sat_file\":\"" + sat.string() + "\"}");
  std::string text = slurp(base);
  auto entity = [](const char* kind, const char* handle, const std::string& data) {
    return std::string("  0\n") + kind + "\n  5\n" + handle + "\n100\nAcDbEntity\n  8\n0\n" + data;
  };
  const std::string at = " 10\n0\n 20\n0\n 30\n0\n";
  for (const std::string& e :
       {entity("INSERT", "F01", "100\nAcDbBlockReference\n  2\nDOOR\n" + at),
        entity("ARC", "F02", "100\nAcDbCircle\n" + at + " 40\n1\n100\nAcDbArc\n 50\n0\n 51\n90\n"),
        entity("ELLIPSE", "F03", "100\nAcDbEllipse\n" + at + " 11\n2\n 21\n0\n 31\n0\n 40\n0.5\n"),
        entity("LINE", "F04", "100\nAcDbLine\n" + at + " 11\n1\n 21\n0\n 31\n0\n"),
        entity("MTEXT", "F05", "100\nAcDbMText\n" + at + " 40\n1\n  1\nx\n"),
        entity("LWPOLYLINE", "F06", "100\nAcDbPolyline\n 90\n2\n 70\n0\n 10\n0\n 20\n0\n 42\n1\n 10\n1\n 20\n0\n"),
        entity("XLINE", "F07", "100\nAcDbXline\n" + at + " 11\n1\n 21\n0\n 31\n0\n"),
        entity("3DFACE", "F08", "100\nAcDbFace\n" + at),
        entity("UNDERLAY", "F09", at), entity("SPLINE", "F0A", "100\nAcDbSpline\n 70\n8\n 71\n3\n")})
    text = withEntity(text, e);
  std::ofstream(in) << text;
  struct Case {
    const char* handle;
    const char* named;
  };
  const Case cases[] = {{"F01", "an INSERT"}, {"F02", "an ARC"},      {"F03", "an ELLIPSE"},
                        {"F04", "a LINE"},    {"F05", "an MTEXT"},    {"F06", "an LWPOLYLINE"},
                        {"F07", "an XLINE"},  {"F08", "a 3DFACE"},    {"F09", "an UNDERLAY"},
                        {"F0A", "a SPLINE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    Result r = run({in.string(), "-o", (dir / "out.dxf").string(), "--surface", c.handle});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, std::string("cadhost: entity ") + c.handle + " is " + c.named + ", not a surface\n");
  }
}

// A drawing with Windows line ends gets its new entities with the same line ends.
TEST_F(DrawingInputTest, WindowsLineEndsStayWindowsLineEnds) {
  const fs::path sat = io / "patch.sat", in = dir / "crlf.dxf", out = dir / "out.dxf";
  std::ofstream(sat) << cylinderPatch();
  makeDrawing(in, "{\"type\":\"SURFACE\",\"sat_file\":\"" + sat.string() + "\"}," + curvesOnPatch());
  std::string text;
  for (char c : slurp(in)) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::ofstream(in, std::ios::binary | std::ios::trunc) << text;
  Result r = run({in.string(), "-o", out.string(), "--pick-all"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string written = slurp(out);
  EXPECT_GT(written.size(), text.size());
  size_t bare = 0;
  for (size_t i = 0; i < written.size(); ++i)
    if (written[i] == '\n' && (i == 0 || written[i - 1] != '\r')) ++bare;
  EXPECT_EQ(bare, 0u);
  std::string faults;
  parseAdded(python(KV_SAME_DRAWING, {in.string(), out.string()}), faults);
  EXPECT_EQ(faults, "");
}

// A DXF text as its group pairs: the code line as it stands, the value, and where the
// pair starts.
struct Pair {
  std::string code, value;
  size_t at;
};
std::vector<Pair> pairsOf(const std::string& text) {
  std::vector<Pair> out;
  for (size_t at = 0; at < text.size();) {
    const size_t codeEnd = text.find('\n', at);
    const size_t valueEnd = codeEnd == std::string::npos ? codeEnd : text.find('\n', codeEnd + 1);
    if (valueEnd == std::string::npos) break;
    out.push_back({text.substr(at, codeEnd - at), text.substr(codeEnd + 1, valueEnd - codeEnd - 1), at});
    at = valueEnd + 1;
  }
  return out;
}

// The groups not written as the format's own writers write them, one a line: a code not
// right-aligned in three columns, a real without a decimal point.
std::string formFaults(const std::vector<Pair>& pairs) {
  std::string faults;
  for (const Pair& p : pairs) {
    const int code = std::atoi(p.code.c_str());
    const std::string digits = std::to_string(code);
    if (p.code != std::string(3 - std::min<size_t>(3, digits.size()), ' ') + digits)
      faults += "code \"" + p.code + "\"\n";
    const bool real = (code >= 10 && code < 60) || (code >= 110 && code < 150) ||
                      (code >= 210 && code < 240) || (code >= 460 && code < 470) ||
                      (code >= 1010 && code < 1060);
    if (real && p.value.find('.') == std::string::npos) faults += p.code + " " + p.value + "\n";
  }
  return faults;
}

// The kinds of the entities (not their vertices) in the pairs, from the first group
// 0 on, up to the end of their section.
std::vector<std::string> entityKinds(const std::vector<Pair>& pairs) {
  std::vector<std::string> kinds;
  bool inPolyline = false;
  for (const Pair& p : pairs) {
    if (std::atoi(p.code.c_str()) != 0) continue;
    if (p.value == "ENDSEC" || p.value == "EOF") break;
    if (p.value == "SEQEND") inPolyline = false;
    if (p.value == "SEQEND" || inPolyline) continue;
    inPolyline = p.value == "POLYLINE";
    kinds.push_back(p.value);
  }
  return kinds;
}

// The groups of the ENTITIES section of a drawing.
std::vector<Pair> entitiesSection(const std::string& text) {
  const size_t at = text.find("\nENTITIES\n");
  return at == std::string::npos ? std::vector<Pair>() : pairsOf(text.substr(at + 10));
}

// A drawing made from a SAT file is written as the format's own writers write, its
// pattern ahead of the surface: a reader that does not know the surface entity and skips
// it line by line loses nothing of the pattern.
TEST_F(DrawingInputTest, ADrawingMadeFromASatFileIsInTheWritersFormWithThePatternFirst) {
  for (const char* name : {"cylinder", "cone-frustum", "bspline-saddle"}) {
    SCOPED_TRACE(name);
    const fs::path out = dir / (std::string(name) + ".dxf");
    Result r = run({std::string(KV_SOURCE_DIR) + "/examples/" + name + ".sat", "-o", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string written = slurp(out);
    EXPECT_EQ(formFaults(pairsOf(written)), "");
    const std::vector<std::string> kinds = entityKinds(entitiesSection(written));
    ASSERT_EQ(kinds.size(), 5u);
    EXPECT_EQ(kinds.back(), "SURFACE");
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "SURFACE"), 1);
  }
}

// A user's drawing gets the pattern at the start of its ENTITIES section, where an entity
// a reader does not know cannot take it down with it, and keeps every byte of its own
// text in order; only the value of $HANDSEED (the last, when a header is repeated)
// changes. A header after the entities is no reason to fail.
TEST_F(DrawingInputTest, AUsersDrawingKeepsItsTextWithThePatternAtTheStartOfItsEntities) {
  const fs::path sat = io / "patch.sat", first = io / "first.dxf", last = io / "last.dxf";
  std::ofstream(sat) << cylinderPatch();
  const std::string surface = "{\"type\":\"SURFACE\",\"sat_file\":\"" + sat.string() + "\"}";
  makeDrawing(first, surface + "," + curvesOnPatch());
  makeDrawing(last, curvesOnPatch() + "," + surface);
  const std::string base = slurp(first);
  const size_t headerEnd = base.find("  0\nENDSEC\n") + 11, eof = base.rfind("  0\nEOF");
  const size_t seedAt = base.find("  9\n$HANDSEED\n"), seedEnd = base.find("\n  9\n", seedAt + 1) + 1;
  ASSERT_LT(seedEnd, headerEnd);
  struct Case {
    const char* name;
    std::string text;
    bool ezdxfReads;  // a header of nothing but $HANDSEED is more than it takes
  };
  const Case cases[] = {
      {"the surface last", slurp(last), true},
      {"the surface first", base, true},
      {"the header repeated before the end of file",
       base.substr(0, eof) + base.substr(0, headerEnd) + base.substr(eof), true},
      {"$HANDSEED in a second header before the end of file",
       base.substr(0, seedAt) + base.substr(seedEnd, eof - seedEnd) + "  0\nSECTION\n  2\nHEADER\n" +
           base.substr(seedAt, seedEnd - seedAt) + "  0\nENDSEC\n" + base.substr(eof),
       false},
      // A group ahead of the first entity must not become the last new entity's.
      {"a stray group before the first entity",
       base.substr(0, base.find("\nENTITIES\n") + 10) + "  8\nstray\n" +
           base.substr(base.find("\nENTITIES\n") + 10),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path in = dir / "in.dxf", out = dir / "out.dxf", again = dir / "again.dxf";
    std::ofstream(in, std::ios::binary | std::ios::trunc) << c.text;
    Result r = run({in.string(), "-o", out.string(), "--pick-all"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string written = slurp(out);

    // The input with the last $HANDSEED's value as written; then what is added is one
    // run of entities right before the first entity of the ENTITIES section.
    const size_t seedIn = c.text.find('\n', c.text.rfind("\n$HANDSEED\n") + 11) + 1;
    const size_t seedOut = written.find('\n', written.rfind("\n$HANDSEED\n") + 11) + 1;
    const std::string seed = written.substr(seedOut, written.find('\n', seedOut) - seedOut);
    std::string expect = c.text;
    expect.replace(seedIn, c.text.find('\n', seedIn) - seedIn, seed);
    const size_t at = expect.find("  0\n", expect.find("\nENTITIES\n") + 10);
    ASSERT_GT(written.size(), expect.size());
    const size_t added = written.size() - expect.size();
    EXPECT_EQ(written.compare(0, at, expect, 0, at), 0);
    EXPECT_EQ(written.compare(at + added, std::string::npos, expect, at, std::string::npos), 0);
    const std::vector<Pair> inserted = pairsOf(written.substr(at, added));
    EXPECT_EQ(formFaults(inserted), "");
    // The outline (two arcs and two rulings), the two picked curves and the point.
    const std::vector<std::string> kinds = entityKinds(inserted);
    EXPECT_EQ(kinds.size(), 7u);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "POINT"), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "SURFACE"), 0);

    // $HANDSEED lies above every handle, the new ones too.
    unsigned long long highest = 0;
    const std::vector<Pair> all = pairsOf(written);
    for (size_t i = 1; i < all.size(); ++i)
      if ((all[i].code == "  5" || all[i].code == "105") && all[i - 1].value != "$HANDSEED")
        highest = std::max(highest, std::stoull(all[i].value, nullptr, 16));
    EXPECT_GT(std::stoull(seed, nullptr, 16), highest);

    // What was written is read back, and develops again.
    r = run({out.string(), "-o", again.string(), "--pick-all"});
    EXPECT_EQ(r.code, 0) << r.err;
    if (!c.ezdxfReads) continue;
    // The outline, a quarter turn long and H high, and the picks keep their lengths.
    std::string faults;
    const std::vector<Added> pattern = parseAdded(python(KV_SAME_DRAWING, {in.string(), out.string()}), faults);
    EXPECT_EQ(faults, "");
    std::vector<double> lengths;
    for (const Added& a : pattern)
      if (a.values.size() == 7) lengths.push_back(a.values[6]);
    std::sort(lengths.begin(), lengths.end());
    const std::vector<double> expected = {R * (kA1 - kA0), R * kPi / 2, R * kPi / 2, 40.0, H, H};
    ASSERT_EQ(lengths.size(), expected.size());
    for (size_t i = 0; i < lengths.size(); ++i) EXPECT_NEAR(lengths[i], expected[i], kLengthTol * expected[i]);
  }
}

TEST_F(DrawingInputTest, MistakesInDrawingsGiveOneMessageAndTouchNothing) {
  const fs::path sat = io / "patch.sat";
  std::ofstream(sat) << cylinderPatch();
  const std::string patch = "\"sat_file\":\"" + sat.string() + "\"";
  const fs::path empty = dir / "empty.dxf", lines = dir / "lines.dxf", kinds = dir / "kinds.dxf",
                 newer = dir / "r2013.dxf", older = dir / "r12.dxf";
  makeDrawing(empty, "");
  makeDrawing(lines, "{\"type\":\"LINE\",\"start\":[0,0,0],\"end\":[1,0,0]}");
  const std::vector<std::string> h = makeDrawing(
      kinds, "{\"type\":\"3DSOLID\"," + patch + "},{\"type\":\"REGION\"," + patch +
                 "},{\"type\":\"SURFACE\"," + patch + "}");
  const fs::path solids = dir / "solids.dxf", bodies = dir / "bodies.dxf";
  makeDrawing(solids,
              "{\"type\":\"3DSOLID\"," + patch + "},{\"type\":\"LINE\",\"start\":[0,0,0],\"end\":[1,0,0]}," +
                  "{\"type\":\"3DSOLID\"," + patch + "},{\"type\":\"REGION\"," + patch +
                  "},{\"type\":\"3DSOLID\"," + patch + "}",
              "R2000");
  makeDrawing(bodies, "{\"type\":\"BODY\"," + patch + "},{\"type\":\"BODY\"," + patch + "}", "R2004");
  const std::vector<std::string> shapes = makeDrawing(
      dir / "shapes.dxf", "{\"type\":\"LINE\",\"start\":[0,0,0],\"end\":[1,0,0]},"
                          "{\"type\":\"POINT\",\"location\":[1,2,3]},{\"type\":\"BODY\"," + patch +
                              "},{\"type\":\"SURFACE\"," + patch + "}");
  // A surface entity whose modeller data hold a body and no face.
  const fs::path faceless = io / "faceless.sat";
  {
    const std::string whole = cylinderPatch();
    std::ofstream(faceless) << whole.substr(0, whole.find("body")) << "body $-1 -1 $-1 $-1 $-1 $-1 #\n"
                            << "End-of-ACIS-data\n";
  }
  const std::vector<std::string> f = makeDrawing(
      dir / "faceless.dxf", "{\"type\":\"SURFACE\",\"sat_file\":\"" + faceless.string() + "\"}");
  // Surface entities whose SAT text opens with a version number no int holds.
  for (const char* version : {"2147483648", "1e999", "99999999999"}) {
    const fs::path text = io / (std::string("version-") + version + ".sat");
    std::ofstream(text) << version << cylinderPatch().substr(3);
    makeDrawing(dir / (std::string("version-") + version + ".dxf"),
                "{\"type\":\"SURFACE\",\"sat_file\":\"" + text.string() + "\"}");
  }
  const fs::path noted = dir / "noted.dxf";
  const std::vector<std::string> n =
      makeDrawing(noted, "{\"type\":\"TEXT\",\"text\":\"x\"},{\"type\":\"SURFACE\"," + patch + "}");
  makeDrawing(newer, "{\"type\":\"SURFACE\"," + patch + "}", "R2013");
  makeDrawing(older, "{\"type\":\"LINE\",\"start\":[0,0,0],\"end\":[1,0,0]}", "R12");
  const std::string whole = slurp(kinds);
  std::ofstream(dir / "cut.dxf") << whole.substr(0, whole.find('\n', whole.size() / 2) + 1);
  {
    std::ofstream b(dir / "binary.dxf", std::ios::binary);
    b << "AutoCAD Binary DXF\r\n\x1a";
    b.put('\0');
  }
  std::ofstream(dir / "garbled.dxf")
      << "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
      << "  0\nSECTION\n  2\nENTITIES\nLINE\n 10\n";
  std::string control = whole;
  control[whole.find("AcDbEntity")] = '\x01';
  std::ofstream(dir / "control.dxf") << control;
  // A surface whose modeller data decodes to a byte outside SAT text: 0xA0, a byte a
  // drawing's text may hold, stands for none.
  std::string undecodable = slurp(noted);
  const size_t data = undecodable.find("\n  1\n", undecodable.find("AcDbModelerGeometry"));
  ASSERT_NE(data, std::string::npos);
  undecodable.insert(data + 6, "\xa0");
  std::ofstream(dir / "undecodable.dxf") << undecodable;
  std::ofstream(dir / "old.dwg") << "AC1015";
  // The start of a drawing in the native format, under other names.
  const std::string dwg = std::string("AC1024\0\0\0\0\0\x0f\x01", 13);
  std::ofstream(dir / "saved-as.dxf", std::ios::binary) << dwg;
  std::ofstream(dir / "saved-as.sat", std::ios::binary) << dwg;
  std::ofstream(dir / "no-extension", std::ios::binary) << dwg;
  const fs::path out = dir / "keep.dxf";
  std::ofstream(out) << "an earlier drawing\n";

  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string message;
    const char* transcript;  // what the command line shows, when it matters
  };
  const std::string o = out.string(), d = dir.string();
  const std::vector<Case> cases = {
      {"empty drawing", {empty.string(), "-o", o}, 2, "holds no surface entity", ""},
      {"drawing without a surface", {lines.string(), "-o", o}, 2, "holds no surface entity", ""},
      {"a solid as the surface", {kinds.string(), "-o", o, "--surface", h[0]}, 3,
       "no pattern was drawn", "error: You must select surface entity!"},
      {"a region as the surface", {kinds.string(), "-o", o, "--surface", h[1]}, 3,
       "no pattern was drawn", "error: You must select surface entity!"},
      {"a text as the surface", {noted.string(), "-o", o, "--surface", n[0]}, 2,
       "entity " + n[0] + " is a TEXT, not a surface", ""},
      {"a line as the surface", {d + "/shapes.dxf", "-o", o, "--surface", shapes[0]}, 2,
       "entity " + shapes[0] + " is a LINE, not a surface", ""},
      {"a point as the surface", {d + "/shapes.dxf", "-o", o, "--surface", shapes[1]}, 2,
       "entity " + shapes[1] + " is a POINT, not a surface", ""},
      {"a body as the surface", {d + "/shapes.dxf", "-o", o, "--surface", shapes[2]}, 3,
       "no pattern was drawn", "error: You must select surface entity!"},
      {"solids and a region, release 2000", {solids.string(), "-o", o}, 2,
       solids.string() +
           " holds 3 solids, 1 region: only surface entities, release 2007 and later, can be "
           "developed",
       ""},
      {"bodies, release 2004", {bodies.string(), "-o", o}, 2,
       bodies.string() +
           " holds 2 bodies: only surface entities, release 2007 and later, can be developed",
       ""},
      {"a surface without a face", {d + "/faceless.dxf", "-o", o}, 2,
       "the surface " + f[0] + " of " + d + "/faceless.dxf holds no face", ""},
      {"a handle the drawing lacks", {kinds.string(), "-o", o, "--pick", "FFFF"}, 2,
       "no model-space entity with handle FFFF", ""},
      {"a handle for a SAT input", {sat.string(), "-o", o, "--surface", "2F"}, 2,
       "name entities of a drawing", ""},
      {"modeller data that is not SAT text", {d + "/undecodable.dxf", "-o", o}, 2,
       "not read: 1 TEXT (a kind cadhost does not read), 1 SURFACE (its modeller data does not "
       "decode to SAT text)",
       ""},
      {"modeller data whose version an int does not hold", {d + "/version-2147483648.dxf", "-o", o},
       2, "not read: 1 SURFACE (its modeller data does not decode to SAT text)", ""},
      {"modeller data whose version overflows a double", {d + "/version-1e999.dxf", "-o", o}, 2,
       "not read: 1 SURFACE (its modeller data does not decode to SAT text)", ""},
      {"modeller data whose version has eleven digits", {d + "/version-99999999999.dxf", "-o", o},
       2, "not read: 1 SURFACE (its modeller data does not decode to SAT text)", ""},
      {"truncated drawing", {d + "/cut.dxf", "-o", o}, 2, "cut short", ""},
      {"binary drawing", {d + "/binary.dxf", "-o", o}, 2, "binary DXF", ""},
      {"garbled group code", {d + "/garbled.dxf", "-o", o}, 2, "should hold a group code", ""},
      {"control byte in the text", {d + "/control.dxf", "-o", o}, 2, "is not text", ""},
      {"release 2013", {newer.string(), "-o", o}, 2, "keeps modeller data in binary form", ""},
      {"release 12", {older.string(), "-o", o}, 2, "before 2000", ""},
      {"DWG drawing", {d + "/old.dwg", "-o", o}, 2, "DWG drawings cannot be read", ""},
      {"DWG drawing named .dxf", {d + "/saved-as.dxf", "-o", o}, 2,
       "saved-as.dxf is a DWG file: DWG drawings cannot be read", ""},
      {"DWG drawing named .sat", {d + "/saved-as.sat", "-o", o}, 2,
       "saved-as.sat is a DWG file: DWG drawings cannot be read", ""},
      {"DWG drawing without extension", {d + "/no-extension", "-o", o}, 2,
       "no-extension is a DWG file: DWG drawings cannot be read", ""},
  };
  const auto files = snapshot(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = run(c.args);
    expectRefusal(r, c.status, c.message, files);
    EXPECT_NE(r.out.find(c.transcript), std::string::npos) << r.out;
    // No hint that leads to the command's refusal.
    EXPECT_EQ(r.err.find("with --surface"), std::string::npos) << r.err;
  }
}

TEST_F(DrawingInputTest, AByteOrderMarkOrAnotherNameStillOpensTheDrawing) {
  const fs::path sat = io / "patch.sat", plain = io / "plain.dxf";
  std::ofstream(sat) << cylinderPatch();
  makeDrawing(plain, "{\"type\":\"SURFACE\",\"sat_file\":\"" + sat.string() + "\"}");
  const std::string text = slurp(plain);
  struct Case {
    const char* name;
    const char* file;
    bool mark;
  };
  const Case cases[] = {{"a byte-order mark", "marked.dxf", true},
                        {"a byte-order mark and no extension", "marked", true},
                        {"a drawing named .txt", "drawing.txt", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path in = dir / c.file, out = dir / "out.dxf";
    std::ofstream(in, std::ios::binary) << (c.mark ? "\xEF\xBB\xBF" : "") << text;
    fs::remove(out);
    Result r = run({in.string(), "-o", out.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("cadhost: drew 4 curves"), std::string::npos) << r.out;
  }
}

// The pattern drawn for each SAT file, and for the same text inside a drawing: the
// entities but the surface, with handles and owners left out.
class SameFromSatOrDrawing : public DrawingInputTest {
 protected:
  static std::string patternOf(const std::string& dxf) {
    size_t at = dxf.find("\nENTITIES\n");
    size_t end = dxf.find("\nENDSEC\n", at);
    if (at == std::string::npos || end == std::string::npos) return "no entities";
    std::istringstream in(dxf.substr(at, end - at));
    std::string code, value, out, kind;
    while (std::getline(in, code) && std::getline(in, value)) {
      code.erase(0, code.find_first_not_of(' '));
      if (code == "0") kind = value;
      if (kind == "SURFACE" || code == "5" || code == "330") continue;
      out += code + " " + value + "\n";
    }
    return out;
  }
  void compare(const fs::path& satFile) {
    SCOPED_TRACE(satFile.string());
    const fs::path fromSat = dir / "from-sat.dxf", fromDrawing = dir / "from-drawing.dxf",
                   drawing = dir / "drawing.dxf";
    fs::remove(fromSat);
    fs::remove(fromDrawing);
    makeDrawing(drawing, "{\"type\":\"SURFACE\",\"sat_file\":\"" + satFile.string() + "\"}");
    Result a = run({satFile.string(), "-o", fromSat.string()});
    Result b = run({drawing.string(), "-o", fromDrawing.string()});
    EXPECT_EQ(a.code, b.code) << a.err << b.err;
    EXPECT_EQ(a.err.empty(), b.err.empty()) << a.err << b.err;
    if (a.code != 0 || b.code != 0) return;
    EXPECT_EQ(patternOf(slurp(fromSat)), patternOf(slurp(fromDrawing)));
  }
  // Every SAT file of a folder; how many there were.
  int compareAll(const fs::path& folder) {
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == ".sat") {
        compare(e.path());
        ++files;
      }
    return files;
  }
};

TEST_F(SameFromSatOrDrawing, Examples) {
  for (const char* name : {"cone-frustum", "cylinder", "bspline-saddle"})
    compare(std::string(KV_SOURCE_DIR) + "/examples/" + name + ".sat");
}

// SAT files in the layouts of other modellers, made for the tests (see
// tests/fixtures/sat/README.md), and what the host program makes of each.
const std::string kFixtures = std::string(KV_SOURCE_DIR) + "/tests/fixtures/sat";

TEST_F(SameFromSatOrDrawing, FixtureFiles) { EXPECT_EQ(compareAll(kFixtures), 9); }

TEST_F(DrawingInputTest, FixtureFilesInOtherModellersLayouts) {
  struct Case {
    const char* file;
    int status;
    const char* transcript;       // the command's line, when it says one
    std::vector<double> lengths;  // of the outline's curves, shortest first
  };
  const Case cases[] = {
      {"numbered-can.sat", 0, "", {30, 30, 20 * kPi, 20 * kPi}},
      {"asm-cylinder-patches.sat", 0, "", {20, 20, 40, 40}},
      {"plane-beside-a-cylinder.sat", 4, "may be Torus or Sphere", {}},
      {"asm-ellipse-plane.sat", 4, "may be Torus or Sphere", {}},
      {"version4-rectangle.sat", 4, "may be Torus or Sphere", {}},
      {"torus-without-loop.sat", 3, "may be Torus or Sphere", {}},
      {"exactsur-exppc.sat", 3, "The spline data of the selected surface can not be read", {}},
      {"nurbs-intcurves.sat", 3, "The boundary of the selected surface can not be read", {}},
      {"two-tags-cylinder.sat", 3, "The cone record of the selected surface can not be read", {}},
  };
  const fs::path out = dir / "out.dxf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove(out);
    Result r = run({kFixtures + "/" + c.file, "-o", out.string()});
    EXPECT_EQ(r.code, c.status) << r.err;
    EXPECT_NE(r.out.find(c.transcript), std::string::npos) << r.out;
    if (c.status != 0) continue;
    int auditErrors = -1;
    const std::vector<Seen> seen = readDrawing(out, auditErrors);
    EXPECT_EQ(auditErrors, 0);
    std::vector<double> lengths;
    for (const Seen& s : seen)
      if (s.kind == "LINE" || s.kind == "SPLINE") lengths.push_back(s.values.at(6));
    std::sort(lengths.begin(), lengths.end());
    ASSERT_EQ(lengths.size(), c.lengths.size());
    for (size_t i = 0; i < lengths.size(); ++i) EXPECT_NEAR(lengths[i], c.lengths[i], 1e-9 * c.lengths[i]);
  }
}

TEST_F(SameFromSatOrDrawing, RealSatFiles) {
  const fs::path real = std::string(KV_SOURCE_DIR) + "/../shared/realsat";
  if (!fs::is_directory(real)) GTEST_SKIP() << "no real SAT files at " << real.string()
                   << ": they stay outside the repository (tests/fixtures/sat stands in)";
  EXPECT_GT(compareAll(real), 0);
}

}  // namespace
