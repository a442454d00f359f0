#include "modeler_records.h"

#include <cctype>
#include <cstdlib>

namespace kvmodeler {

namespace {

// Lines in front of the first record line at most: after that the text is records.
constexpr int kMaxHeaderLines = 13;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> out;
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

}  // namespace

std::vector<std::string> SatRecord::tokens() const {
  std::vector<std::string> out;
  for (std::string_view t : split(text)) out.emplace_back(t);
  return out;
}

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
    if (!first.empty()) m.version = static_cast<int>(number(first[0]));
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
    SatRecord r;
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

const SatRecord* SatModel::at(const std::string& reference) const {
  if (reference.size() < 2 || reference[0] != '$') return nullptr;
  char* end = nullptr;
  const long n = std::strtol(reference.c_str() + 1, &end, 10);
  if (*end != '\0' || n < 0 || static_cast<size_t>(n) >= records.size()) return nullptr;
  return &records[static_cast<size_t>(n)];
}

const SatRecord* SatModel::firstFace() const {
  for (const SatRecord& r : records)
    if (r.keyword == "face") return &r;
  return nullptr;
}

const SatRecord* SatModel::firstFaceSurface() const {
  const SatRecord* face = firstFace();
  if (!face) return nullptr;
  const std::vector<std::string> t = face->tokens();
  for (auto it = t.rbegin(); it != t.rend(); ++it)
    if (!it->empty() && (*it)[0] == '$') return at(*it);
  return nullptr;
}

size_t dataStart(const std::vector<std::string>& t) {
  size_t start = 0;
  for (size_t j = 0; j < t.size() && j < 5; ++j)
    if (!t[j].empty() && t[j][0] == '$') start = j + 1;
  return start;
}

}  // namespace kvmodeler
