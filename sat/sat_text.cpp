#include "sat_text.h"

#include <cmath>
#include <iostream>
#include <utility>

#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/phoenix1.hpp>
#include <boost/tokenizer.hpp>

namespace sat {

namespace sp = boost::spirit::classic;

namespace {

// Signed reals whose exponent marker may also be the Fortran "d" that some writers use.
struct iges_real_parser_policies : sp::real_parser_policies<double> {
  template <typename ScannerT>
  static typename sp::parser_result<sp::chlit<>, ScannerT>::type parse_exp(ScannerT& scan) {
    typename sp::parser_result<sp::chlit<>, ScannerT>::type hit =
        sp::as_lower_d['e'].parse(scan);
    if (hit) return hit;
    return sp::as_lower_d['d'].parse(scan);
  }
};

// A 32-bit int, radix 10, at least one digit, any number of digits (overflow fails).
const sp::int_parser<int, 10, 1, -1> int32_p = sp::int_parser<int, 10, 1, -1>();
const sp::real_parser<double, iges_real_parser_policies> iges_real_p =
    sp::real_parser<double, iges_real_parser_policies>();

// Only the blank itself may stand in front of a number; a tab is an ordinary character.
const sp::chlit<char> blank = sp::ch_p(' ');

void reportFailedRead() { std::cout << " error getIndxNum " << std::endl; }

template <class Sep>
std::vector<std::string> cut(const std::string& text, const Sep& sep) {
  boost::tokenizer<Sep> tok(text, sep);
  return std::vector<std::string>(tok.begin(), tok.end());
}

// Cuts with empty pieces kept: the tokenizer gives no piece for an empty text, while
// n separators must give n + 1 pieces.
std::vector<std::string> cutKeepEmpty(const std::string& text, const char* separators) {
  if (text.empty()) return std::vector<std::string>(1);
  return cut(text, boost::char_separator<char>(separators, "", boost::keep_empty_tokens));
}

}  // namespace

bool intRule(const std::string& text, int& value) {
  using phoenix::arg1;
  using phoenix::var;
  int n = 0;
  const char* first = text.c_str();
  bool hit = sp::parse(first, first + text.size(), *blank >> int32_p[var(n) = arg1]).hit;
  if (hit) value = n;
  return hit;
}

bool pointerRule(const std::string& text, int& value) {
  using phoenix::arg1;
  using phoenix::var;
  int n = 0;
  const char* first = text.c_str();
  bool hit = sp::parse(first, first + text.size(),
                       *blank >> sp::ch_p('$') >> int32_p[var(n) = arg1])
                 .hit;
  if (hit) value = n;
  return hit;
}

bool indexRule(const std::string& text, int& value) {
  using phoenix::arg1;
  using phoenix::var;
  int n = 0;
  const char* first = text.c_str();
  bool hit = sp::parse(first, first + text.size(),
                       (*blank >> sp::ch_p('-') >> int32_p[var(n) = arg1]) ||
                           (*blank >> int32_p[var(n) = arg1]))
                 .hit;
  if (hit) value = n;
  return hit;
}

bool realRule(const std::string& text, double& value) {
  using phoenix::arg1;
  using phoenix::var;
  double d = 0.0;
  const char* first = text.c_str();
  bool hit =
      sp::parse(first, first + text.size(), *blank >> iges_real_p[var(d) = arg1]).hit;
  // An exponent too large for a double gives infinity (or NaN for a zero mantissa): no
  // coordinate or parameter can be read from that.
  if (!hit || !std::isfinite(d)) return false;
  value = d;
  return true;
}

std::vector<std::string> hashPieces(const std::string& text) { return cutKeepEmpty(text, "#"); }

std::vector<std::string> blankPieces(const std::string& text) { return cutKeepEmpty(text, " "); }

std::string blankPiece(const std::string& text, size_t k) {
  boost::char_separator<char> sep(" ", "", boost::keep_empty_tokens);
  boost::tokenizer<boost::char_separator<char>> tok(text, sep);
  size_t i = 0;
  for (auto it = tok.begin(); it != tok.end(); ++it, ++i)
    if (i == k) return *it;
  // An empty text is one empty piece.
  return std::string();
}

std::vector<std::string> blankWords(const std::string& text) {
  return cut(text, boost::char_separator<char>(" "));
}

std::vector<std::string> tokens(const std::string& text) {
  return cut(text, boost::char_separator<char>(" \t"));
}

std::vector<std::string> tokensKeepEmpty(const std::string& text) {
  return cutKeepEmpty(text, " \t");
}

// The text and the tokenizer running over it; kept on the heap so that the tokenizer's
// position into the text survives moves of the cursor.
struct TokenCursor::Source {
  typedef boost::tokenizer<boost::char_separator<char>> Tokenizer;
  Source(const std::string& t, bool keepEmpty)
      : text(t),
        tok(text, keepEmpty ? boost::char_separator<char>(" \t", "", boost::keep_empty_tokens)
                            : boost::char_separator<char>(" \t")),
        it(tok.begin()),
        end(tok.end()) {}
  std::string text;
  Tokenizer tok;
  Tokenizer::iterator it, end;
};

TokenCursor::TokenCursor(const std::string& text, bool keepEmpty) {
  // An empty text is one empty piece when empty pieces are kept.
  if (keepEmpty && text.empty())
    toks_.emplace_back();
  else
    src_ = std::make_unique<Source>(text, keepEmpty);
}

TokenCursor::TokenCursor(std::vector<std::string> toks) : toks_(std::move(toks)) {}

TokenCursor::~TokenCursor() = default;
TokenCursor::TokenCursor(TokenCursor&&) noexcept = default;
TokenCursor& TokenCursor::operator=(TokenCursor&&) noexcept = default;

bool TokenCursor::reach(size_t index) const {
  while (toks_.size() <= index && src_ && src_->it != src_->end) {
    toks_.push_back(*src_->it);
    ++src_->it;
  }
  return index < toks_.size();
}

const std::string& TokenCursor::current() const {
  static const std::string empty;
  return reach(pos_) ? toks_[pos_] : empty;
}

bool TokenCursor::hasNext() const { return reach(pos_ + 1); }

void TokenCursor::advance() {
  if (hasNext()) ++pos_;
}

void TokenCursor::advance(long long count) {
  for (long long i = 0; i < count && hasNext(); ++i) ++pos_;
}

size_t TokenCursor::remaining() const {
  reach(static_cast<size_t>(-2));
  return toks_.size() > pos_ ? toks_.size() - pos_ : 0;
}

bool getIntNum(const std::string& token, int& value) {
  if (intRule(token, value)) return true;
  reportFailedRead();
  return false;
}

bool getRealNum(const std::string& token, double& value) {
  if (realRule(token, value)) return true;
  reportFailedRead();
  return false;
}

int getIndxNum(const std::string& token) {
  int n = kNullReference;
  if (pointerRule(token, n)) return n;
  reportFailedRead();
  return kNullReference;
}

bool getThreeReals(TokenCursor& cur, double& a, double& b, double& c) {
  if (!getRealNum(cur.current(), a)) return false;
  cur.advance();
  if (!getRealNum(cur.current(), b)) return false;
  cur.advance();
  return getRealNum(cur.current(), c);
}

bool getFourReals(TokenCursor& cur, double& a, double& b, double& c, double& d) {
  if (!getThreeReals(cur, a, b, c)) return false;
  cur.advance();
  return getRealNum(cur.current(), d);
}

bool isRecordLine(const std::string& line) {
  size_t last = line.find_last_not_of(' ');
  return last != std::string::npos && line[last] == '#';
}

bool isNumbered(const std::string& line) {
  const std::string first = blankPiece(line, 0);
  if (first == "0") return true;
  return first.size() > 1 && first[0] == '-' && first[1] == '0';
}

int getVersionNum(const std::string& line) {
  int n = 0;
  if (intRule(blankPiece(line, 0), n)) return n / 100;
  reportFailedRead();
  return -1;
}

namespace {

// One line up to the next line feed, which is consumed. A carriage return in front of
// the line feed is not part of the line. After the end or a failure the line is empty.
std::string readLine(std::istream& in) {
  std::string line;
  if (!in.good()) return line;
  std::getline(in, line);
  if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

size_t RecordList::pieceCount() const {
  size_t n = strings.size();
  for (size_t e : emptyBefore) n += e;
  return n;
}

void RecordList::dropLast() {
  if (emptyBefore.back() > 0) {
    --emptyBefore.back();
  } else if (!strings.empty()) {
    // The count in front of the last string now counts the pieces after the last.
    strings.pop_back();
    emptyBefore.pop_back();
  }
}

void splitRecords(std::istream& in, std::vector<std::string>& headerLines, RecordList& records) {
  std::string recordText;
  bool numbered = false;
  for (int i = 0; i < kMaxHeaderLines; ++i) {
    std::string line = readLine(in);
    if (isRecordLine(line)) {
      numbered = isNumbered(line);
      recordText = std::move(line);
      break;
    }
    headerLines.push_back(std::move(line));
  }
  while (in.good()) recordText += readLine(in);

  records.numbered = numbered;
  size_t k = records.pieceCount();
  for (size_t from = 0;; ++k) {
    const size_t hash = recordText.find('#', from);
    const size_t end = hash == std::string::npos ? recordText.size() : hash;
    const size_t data = recordText.find_first_not_of(" \t", from);
    if (data >= end) {
      ++records.emptyBefore.back();
    } else {
      std::string piece = recordText.substr(from, end - from);
      records.strings.push_back(numbered ? std::move(piece) : "-" + std::to_string(k) + " " + piece);
      records.emptyBefore.push_back(0);
    }
    if (hash == std::string::npos) break;
    from = hash + 1;
  }
}

}  // namespace sat
