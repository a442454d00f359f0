#include "modeler_records.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bspline_core.h"

namespace kvmodeler {

namespace {

// Lines in front of the first record line at most: after that the text is records.
constexpr int kMaxHeaderLines = 13;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The blank-separated words of the text, counted first: a record of millions of numbers
// holds its words once, without the slack of a growing list.
std::vector<std::string_view> split(std::string_view text) {
  size_t words = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (!isBlank(text[i]) && (i == 0 || isBlank(text[i - 1]))) ++words;
  std::vector<std::string_view> out;
  out.reserve(words);
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    size_t j = i;
    while (j < text.size() && !isBlank(text[j])) ++j;
    if (j > i) out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

// A line that ends a record: its last character but blanks is "#".
bool isRecordLine(std::string_view line) {
  size_t last = line.find_last_not_of(" \r");
  return last != std::string_view::npos && line[last] == '#';
}

double number(std::string_view token) {
  std::string s(token);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() ? v : 0.0;
}

bool number(std::string_view token, double& value) { return readNumber(token, value); }

bool count(std::string_view token, long& value) {
  double v = 0;
  if (!number(token, v) || v != std::floor(v) || v < 0 || v > 1e6) return false;
  value = static_cast<long>(v);
  return true;
}

}  // namespace

std::vector<std::string_view> SatRecord::tokens() const { return split(text); }

SatModel readSatModel(std::string_view sat) {
  SatModel m;
  std::vector<std::string_view> header;
  size_t at = 0;
  while (at < sat.size() && header.size() < static_cast<size_t>(kMaxHeaderLines)) {
    size_t end = sat.find('\n', at);
    if (end == std::string_view::npos) end = sat.size();
    const std::string_view line = sat.substr(at, end - at);
    if (isRecordLine(line)) break;
    header.push_back(line);
    at = end + 1;
  }
  if (!header.empty()) {
    const auto first = split(header[0]);
    if (!first.empty()) readVersion(first[0], m.version);
  }
  if (header.size() >= 3) {
    const auto numbers = split(header[2]);
    if (numbers.size() >= 2) m.resabs = number(numbers[1]);
  }
  // Every "#" closes a record; what follows the last one (the end marker) is none.
  while (at < sat.size()) {
    const size_t hash = sat.find('#', at);
    if (hash == std::string_view::npos) break;
    const std::string_view piece = sat.substr(at, hash - at);
    at = hash + 1;
    const size_t position = m.positions++;
    if (std::all_of(piece.begin(), piece.end(), isBlank)) continue;
    SatRecord r;
    r.position = position;
    size_t i = 0;
    for (int word = 0; word < 2; ++word) {
      while (i < piece.size() && isBlank(piece[i])) ++i;
      size_t j = i;
      while (j < piece.size() && !isBlank(piece[j])) ++j;
      r.keyword = piece.substr(i, j - i);
      i = j;
      // A numbered record starts with its index; a keyword never starts with a digit.
      const bool index = !r.keyword.empty() &&
                         (r.keyword[0] == '-' || std::isdigit(static_cast<unsigned char>(r.keyword[0])));
      if (!index) break;
    }
    r.text = piece.substr(i);
    m.records.push_back(r);
  }
  return m;
}

const SatRecord* SatModel::at(std::string_view view) const {
  const std::string reference(view);
  if (reference.size() < 2 || reference[0] != '$') return nullptr;
  char* end = nullptr;
  const long n = std::strtol(reference.c_str() + 1, &end, 10);
  if (*end != '\0' || n < 0) return nullptr;
  const auto it = std::lower_bound(records.begin(), records.end(), static_cast<size_t>(n),
                                   [](const SatRecord& r, size_t p) { return r.position < p; });
  return it != records.end() && it->position == static_cast<size_t>(n) ? &*it : nullptr;
}

const SatRecord* SatModel::firstFace() const {
  for (const SatRecord& r : records)
    if (r.keyword == "face") return &r;
  return nullptr;
}

const SatRecord* SatModel::firstFaceSurface() const {
  const SatRecord* face = firstFace();
  if (!face) return nullptr;
  const std::vector<std::string_view> t = face->tokens();
  for (auto it = t.rbegin(); it != t.rend(); ++it)
    if (!it->empty() && (*it)[0] == '$') return at(*it);
  return nullptr;
}

// The block reads "{ exactsur ... nubs|nurbs du dv closure and singularity words ku kv
// knot-multiplicity pairs... control points, u running fastest }".
bool readSplineNet(const std::vector<std::string_view>& t, SplineNet& net) {
  size_t i = 0;
  while (i < t.size() && t[i] != "{") ++i;
  if (++i >= t.size() || t[i] != "exactsur") return false;
  const size_t stop = std::min(t.size(), i + 4);
  while (i < stop && t[i] != "nubs" && t[i] != "nurbs") ++i;
  if (i >= stop) return false;
  net.rational = t[i++] == "nurbs";
  long degree[2] = {0, 0};
  if (i + 2 > t.size() || !count(t[i], degree[0]) || !count(t[i + 1], degree[1]) ||
      degree[0] < 1 || degree[1] < 1 || degree[0] >= bspline::kMaxOrder ||
      degree[1] >= bspline::kMaxOrder)
    return false;
  i += 2;
  double skip = 0;
  while (i < t.size() && !number(t[i], skip)) ++i;
  long distinct[2] = {0, 0};
  if (i + 2 > t.size() || !count(t[i], distinct[0]) || !count(t[i + 1], distinct[1])) return false;
  i += 2;
  for (int dir = 0; dir < 2; ++dir) {
    net.knots[dir].clear();
    for (long k = 0; k < distinct[dir]; ++k, i += 2) {
      long mult = 0;
      double knot = 0;
      // A multiplicity can be no larger than the text: a bound on what is allocated.
      if (i + 2 > t.size() || !number(t[i], knot) || !count(t[i + 1], mult) ||
          net.knots[dir].size() + static_cast<size_t>(mult) > t.size())
        return false;
      net.knots[dir].insert(net.knots[dir].end(), static_cast<size_t>(mult), knot);
    }
    net.degree[dir] = static_cast<int>(degree[dir]);
    net.count[dir] = static_cast<int>(net.knots[dir].size()) - net.degree[dir] + 1;
  }
  const size_t per = net.rational ? 4 : 3;
  if (net.count[0] < 2 || net.count[1] < 2 || i > t.size() ||
      static_cast<size_t>(net.count[0]) * static_cast<size_t>(net.count[1]) * per > t.size() - i)
    return false;
  const size_t n = static_cast<size_t>(net.count[0]) * static_cast<size_t>(net.count[1]);
  net.points.assign(3 * n, 0.0);
  net.weights.assign(net.rational ? n : 0, 1.0);
  for (size_t k = 0; k < n; ++k, i += per) {
    for (size_t c = 0; c < 3; ++c)
      if (!number(t[i + c], net.points[3 * k + c])) return false;
    if (net.rational && !number(t[i + 3], net.weights[k])) return false;
  }
  return true;
}

bool readVersion(std::string_view token, int& version) {
  double v = 0;
  if (!readNumber(token, v) || v != std::floor(v) || v < 0 || v > INT_MAX) return false;
  version = static_cast<int>(v);
  return true;
}

bool readNumber(std::string_view token, double& value) {
  if (token.empty()) return false;
  // strtod reads up to a NUL: the token is copied out of its text first.
  char shortToken[64];
  std::string longToken;
  const char* s = shortToken;
  if (token.size() < sizeof shortToken) {
    std::memcpy(shortToken, token.data(), token.size());
    shortToken[token.size()] = '\0';
  } else {
    longToken.assign(token);
    s = longToken.c_str();
  }
  char* end = nullptr;
  value = std::strtod(s, &end);
  return end == s + token.size() && std::isfinite(value);
}

// Six numbers after its references (and the id number newer layouts put between them).
bool readPlaneRecord(const std::vector<std::string_view>& t, PlaneRecord& plane) {
  size_t i = dataStart(t);
  double* fields[] = {&plane.root[0],   &plane.root[1],   &plane.root[2],
                      &plane.normal[0], &plane.normal[1], &plane.normal[2]};
  for (double* f : fields)
    if (i >= t.size() || !number(t[i++], *f)) return false;
  const double length = std::sqrt(plane.normal[0] * plane.normal[0] +
                                  plane.normal[1] * plane.normal[1] +
                                  plane.normal[2] * plane.normal[2]);
  // A zero normal describes no plane.
  if (!(length > 0) || !std::isfinite(length)) return false;
  for (double& n : plane.normal) n /= length;
  return true;
}

bool readConeRecord(const std::vector<std::string_view>& t, ConeRecord& cone) {
  size_t i = dataStart(t);
  double* fields[] = {&cone.root[0],  &cone.root[1],  &cone.root[2],  &cone.axis[0],
                      &cone.axis[1],  &cone.axis[2],  &cone.major[0], &cone.major[1],
                      &cone.major[2], &cone.ratio};
  for (double* f : fields)
    if (i >= t.size() || !number(t[i++], *f)) return false;
  // The bounds of newer layouts: "I" for none, "F" and a value for one.
  while (i < t.size() && (t[i] == "I" || t[i] == "F")) i += t[i] == "F" ? 2 : 1;
  if (i + 2 > t.size() || !number(t[i], cone.sine) || !number(t[i + 1], cone.cosine)) return false;
  const double axis = std::sqrt(cone.axis[0] * cone.axis[0] + cone.axis[1] * cone.axis[1] +
                                cone.axis[2] * cone.axis[2]);
  const double major = std::sqrt(cone.major[0] * cone.major[0] + cone.major[1] * cone.major[1] +
                                 cone.major[2] * cone.major[2]);
  // A zero axis or major axis, or a half-angle of a right angle, describes no cone.
  if (!(axis > 0) || !(major > 0) || !std::isfinite(axis) || !std::isfinite(major) ||
      cone.cosine == 0.0)
    return false;
  for (double& a : cone.axis) a /= axis;
  return true;
}

size_t dataStart(const std::vector<std::string_view>& t) {
  size_t start = 0;
  for (size_t j = 0; j < t.size() && j < 5; ++j)
    if (!t[j].empty() && t[j][0] == '$') start = j + 1;
  return start;
}

}  // namespace kvmodeler
