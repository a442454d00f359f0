#include "sat_reader.h"

#include <fstream>
#include <iostream>
#include <unordered_map>

#include "drivemap.h"
#include "sat_text.h"

namespace {

// Copies of a B-spline curve that several edges share may hold one control point per
// this many bytes of record text. A file's own sharing (a curve cut into a few edges)
// stays far below it; text that names one long curve from thousands of edges cannot make
// the reader hold thousands of copies of it.
constexpr size_t kTextBytesPerCopiedPoint = 8;

}  // namespace

SatReader::SatReader(const char* path_) : path(path_ ? path_ : "") {}

SatReader::~SatReader() {
  for (EntityRecord* e : entities)
    if (e != &emptyRecord) delete e;
  delete cone;
}

bool SatReader::readSatFile() {
  openSatFile();
  buildEntities();
  linkEntities();
  readGeometry();
  return true;
}

void SatReader::openSatFile() {
  // The command names the file by its Windows path; the platform maps it to a local one.
  std::ifstream in(hostFilePath(path.c_str()));
  if (!in.is_open()) {
    std::cout << " can't open file " << std::endl;
    return;
  }
  sat::splitRecords(in, headerLines, records);
}

int SatReader::getKeywordCode(const std::string& kw) {
  // Compared in this order, whole and case-sensitive.
  static const struct {
    const char* keyword;
    KeywordCode code;
  } table[] = {
      {"body", kKeywordBody},
      {"lump", kKeywordLump},
      {"transform", kKeywordTransform},
      {"shell", kKeywordShell},
      {"face", kKeywordFace},
      {"wire", kKeywordWire},
      {"loop", kKeywordLoop},
      {"cone-surface", kKeywordConeSurface},
      {"spline-surface", kKeywordSplineSurface},
      {"plane-surface", kKeywordPlaneSurface},
      {"torus-surface", kKeywordTorusSurface},
      {"sphere-surface", kKeywordSphereSurface},
      {"coedge", kKeywordCoedge},
      {"edge", kKeywordEdge},
      {"pcurve", kKeywordPcurve},
      {"tvertex-vertex", kKeywordTVertex},
      {"vertex", kKeywordVertex},
      {"ellipse-curve", kKeywordEllipseCurve},
      {"intcurve-curve", kKeywordIntcurveCurve},
      {"straight-curve", kKeywordStraightCurve},
      {"point", kKeywordPoint},
      {"APATTERN", kKeywordPattern},
  };
  for (const auto& row : table)
    if (kw == row.keyword) return row.code;
  return kKeywordOther;
}

namespace {

// The factory's message for a record string without index.
void reportRecordWithoutIndex() {
  // A line end without flushing: hostile text may hold millions of such pieces.
  std::cout << " getDataStructure: input data is not correct. " << '\n';
}

// A record of the class of `code`, its string still to be given.
EntityRecord* makeRecord(int code, int index) {
  const std::string noText;
  switch (code) {
    case kKeywordBody: return new acis_body(index, noText);
    case kKeywordLump: return new acis_lump(index, noText);
    case kKeywordShell: return new acis_shell(index, noText);
    case kKeywordFace: return new acis_face(index, noText);
    case kKeywordEdge: return new acis_edge(index, noText);
    case kKeywordCoedge: return new acis_coedge(index, noText);
    case kKeywordVertex: return new acis_vertex(index, noText);
    case kKeywordTransform: return new acis_transform(index, noText);
    case kKeywordPcurve: return new acis_pcurve(index, noText);
    case kKeywordPoint: return new acis_point(index, noText);
    case kKeywordWire: return new acis_wire(index, noText);
    case kKeywordLoop: return new acis_loop(index, noText);
    case kKeywordConeSurface: return new acis_coneSurface(index, noText);
    case kKeywordSplineSurface: return new acis_splineSurface(index, noText);
    case kKeywordPlaneSurface: return new acis_planeSurface(index, noText);
    case kKeywordTorusSurface: return new acis_torusSurface(index, noText);
    case kKeywordSphereSurface: return new acis_sphereSurface(index, noText);
    case kKeywordEllipseCurve: return new acis_ellipseCurve(index, noText);
    case kKeywordIntcurveCurve: return new acis_intcurveCurve(index, noText);
    case kKeywordStraightCurve: return new acis_straightCurve(index, noText);
    case kKeywordPattern: return new acis_pattern(index, noText);
    case kKeywordTVertex: return new acis_t_vertex(index, noText);
    default: return new acis_attrib(index, noText);
  }
}

}  // namespace

EntityRecord* SatReader::getDataStructure(std::string record) {
  // The keyword is blank piece 1; a record string of one piece is its own keyword.
  std::string kw = sat::blankPiece(record, 1);
  if (record.find(' ') == std::string::npos) kw = record;
  int index = 0;
  if (!sat::indexRule(record, index)) {
    reportRecordWithoutIndex();
    return nullptr;
  }
  // The record holds the only copy of its string.
  EntityRecord* e = makeRecord(getKeywordCode(kw), index);
  e->text = std::move(record);
  return e;
}

void SatReader::buildEntities() {
  if (headerLines.empty()) return;
  // The text after the last "#" is no record.
  records.dropLast();
  version = sat::getVersionNum(headerLines.front());
  emptyRecord.version = version;
  size_t empties = 0;
  for (size_t n : records.emptyBefore) empties += n;
  entities.reserve(records.strings.size() + (records.numbered ? 0 : empties));
  // An empty piece has no index in a numbered text, and is skipped like any string
  // without one; in an unnumbered text it is an attribute record of its own position.
  auto emptyPieces = [this](size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (records.numbered)
        reportRecordWithoutIndex();
      else
        entities.push_back(&emptyRecord);
    }
  };
  for (size_t i = 0; i < records.strings.size(); ++i) {
    emptyPieces(records.emptyBefore[i]);
    EntityRecord* e = getDataStructure(std::move(records.strings[i]));
    if (!e) continue;  // later positions move down
    e->version = version;
    entities.push_back(e);
  }
  emptyPieces(records.emptyBefore.back());
  records = sat::RecordList();
}

void SatReader::linkEntities() {
  for (EntityRecord* e : entities) e->link(entities);
}

acis_face* SatReader::firstFace() const {
  for (EntityRecord* e : entities)
    if (e->type == kFaceType) return static_cast<acis_face*>(e);
  return nullptr;
}

void SatReader::readGeometry() {
  for (EntityRecord* e : entities)
    if (e->type == kEdgeType) e->readParams();

  for (EntityRecord* e : entities) {
    if (e->type == kSurfaceType)
      e->readSurface(surfaces);
    else if (e->type == kCurveType || e->type == kPcurveType)
      e->readCurve(curves);
  }

  // The cone handed on is the first face's own surface; one whose data did not read
  // gives none, so that no pattern is developed from zeros.
  acis_face* face = firstFace();
  if (face && face->surface && face->surface->subtype == acis_surface::kCone &&
      face->surface->error == kRecordOk) {
    const acis_coneSurface* s = static_cast<const acis_coneSurface*>(face->surface);
    ConeDescription* d = new ConeDescription;
    d->root = s->root;
    d->normal = s->normal;
    d->majorAxis = s->majorAxis;
    d->ratio = s->ratio;
    d->sine = s->sine;
    d->cosine = s->cosine;
    d->uScale = s->uScale;
    delete cone;
    cone = d;
  }

  // Every edge develops over its own range, also where several edges use one curve
  // record: the last of them in file order gets the record's own holder, each one before
  // it a holder of its own, made while the record's curve is still whole.
  std::unordered_map<const acis_curve*, size_t> users;
  size_t textBytes = 0;
  for (const EntityRecord* e : entities) {
    textBytes += e->text.size();
    if (e->type == kEdgeType && static_cast<const acis_edge*>(e)->curve)
      ++users[static_cast<const acis_edge*>(e)->curve];
  }
  size_t pointBudget = textBytes / kTextBytesPerCopiedPoint;
  for (EntityRecord* e : entities) {
    if (e->type != kEdgeType) continue;
    acis_edge* edge = static_cast<acis_edge*>(e);
    if (!edge->curve) continue;
    if (--users[edge->curve] == 0) {
      edge->curve->setRange(edge->t0, edge->t1);
      edge->holder = edge->curve->getCurve();
    } else {
      edge->holder = edge->curve->makeEdgeHolder(edge->t0, edge->t1, pointBudget);
    }
  }
}

const acis_surface* SatReader::getFaceSurface() const {
  acis_face* face = firstFace();
  return face ? face->surface : nullptr;
}

SurfaceHolder* SatReader::getSurfaceHolder() const {
  acis_face* face = firstFace();
  if (!face || !face->surface || face->surface->subtype != acis_surface::kSpline) return nullptr;
  return static_cast<acis_splineSurface*>(face->surface)->holder;
}
