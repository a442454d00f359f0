#include "sat_text.h"

#include <cmath>
#include <cstring>
#include <iostream>
#include <utility>

#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/phoenix1.hpp>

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

bool intRule(std::string_view text, int& value) {
  using phoenix::arg1;
  using phoenix::var;
  int n = 0;
  const char* first = text.data();
  bool hit = sp::parse(first, first + text.size(), *blank >> int32_p[var(n) = arg1]).hit;
  if (hit) value = n;
  return hit;
}

bool pointerRule(std::string_view text, int& value) {
  using phoenix::arg1;
  using phoenix::var;
  int n = 0;
  const char* first = text.data();
  bool hit = sp::parse(first, first + text.size(),
                       *blank >> sp::ch_p('$') >> int32_p[var(n) = arg1])
                 .hit;
  if (hit) value = n;
  return hit;
}

bool indexRule(std::string_view text, int& value) {
  using phoenix::arg1;
  using phoenix::var;
  int n = 0;
  const char* first = text.data();
  bool hit = sp::parse(first, first + text.size(),
                       (*blank >> sp::ch_p('-') >> int32_p[var(n) = arg1]) ||
                           (*blank >> int32_p[var(n) = arg1]))
                 .hit;
  if (hit) value = n;
  return hit;
}

bool realRule(std::string_view text, double& value) {
  using phoenix::arg1;
  using phoenix::var;
  double d = 0.0;
  const char* first = text.data();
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

std::string blankPiece(std::string_view text, size_t k) {
  const PieceTokenizer tok = pieceTokenizer(text, " ", true);
  size_t i = 0;
  for (auto it = tok.begin(); it != tok.end(); ++it, ++i)
    if (i == k) return std::string(*it);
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

PieceTokenizer pieceTokenizer(std::string_view text, const char* separators, bool keepEmpty) {
  const boost::empty_token_policy empties =
      keepEmpty ? boost::keep_empty_tokens : boost::drop_empty_tokens;
  const boost::char_separator<char> sep(separators, "", empties);
  return PieceTokenizer(text.data(), text.data() + text.size(), sep);
}

TokenCursor::TokenCursor(std::string_view text, bool keepEmpty) {
  const PieceTokenizer tok = pieceTokenizer(text, " \t", keepEmpty);
  ahead_ = tok.begin();
  end_ = tok.end();
  if (ahead_ != end_) {
    current_ = *ahead_;
    ++ahead_;
    empty_ = false;
  } else if (keepEmpty) {
    // An empty text is one empty piece when empty pieces are kept.
    empty_ = false;
  }
}

void TokenCursor::advance() {
  if (ahead_ == end_) return;
  current_ = *ahead_;
  ++ahead_;
  ++pos_;
}

void TokenCursor::advance(long long count) {
  for (long long i = 0; i < count && ahead_ != end_; ++i) advance();
}

size_t TokenCursor::remaining() const {
  if (empty_) return 0;
  if (!counted_) {
    size_t after = 0;
    for (PieceTokenizer::iterator it = ahead_; it != end_; ++it) ++after;
    total_ = pos_ + 1 + after;
    counted_ = true;
  }
  return total_ - pos_;
}

bool getIntNum(std::string_view token, int& value) {
  if (intRule(token, value)) return true;
  reportFailedRead();
  return false;
}

bool getRealNum(std::string_view token, double& value) {
  if (realRule(token, value)) return true;
  reportFailedRead();
  return false;
}

int getIndxNum(std::string_view token) {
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

namespace {

// Appends the rest of the stream to `text` as its lines joined without their line feeds, a
// carriage return in front of a line feed dropped with it, as reading it line by line
// would give. The text is reserved once where the stream's size is known (the joined
// text is never longer), so that it does not hold up to twice its size while it grows.
void appendLines(std::istream& in, std::string& text) {
  if (!in.good()) return;
  std::streambuf* buf = in.rdbuf();
  const std::streampos here = buf->pubseekoff(0, std::ios::cur, std::ios::in);
  if (here != std::streampos(-1)) {
    const std::streampos end = buf->pubseekoff(0, std::ios::end, std::ios::in);
    buf->pubseekpos(here, std::ios::in);
    if (end != std::streampos(-1) && end > here)
      text.reserve(text.size() + static_cast<size_t>(end - here));
  }
  char chunk[1 << 16];
  bool heldReturn = false;  // the last chunk ended in a carriage return
  for (std::streamsize got; (got = buf->sgetn(chunk, sizeof chunk)) > 0;) {
    const char* p = chunk;
    const char* const last = chunk + got;
    if (heldReturn && *p != '\n') text += '\r';
    heldReturn = false;
    while (p < last) {
      const char* lf =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(last - p)));
      const char* stop = lf ? lf : last;
      if (stop > p && stop[-1] == '\r') {
        --stop;
        heldReturn = !lf;  // its line feed may open the next chunk
      }
      text.append(p, static_cast<size_t>(stop - p));
      p = lf ? lf + 1 : last;
    }
  }
  if (heldReturn) text += '\r';
  in.setstate(std::ios::eofbit);
}

}  // namespace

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
  appendLines(in, recordText);

  records.numbered = numbered;
  // The lists are sized once: grown piece by piece they would hold up to twice their count.
  size_t strings = 0;
  bool holds = false;  // the piece so far holds more than blanks and tabs
  for (char c : recordText) {
    if (c == '#') {
      strings += holds ? 1 : 0;
      holds = false;
    } else if (c != ' ' && c != '\t') {
      holds = true;
    }
  }
  strings += holds ? 1 : 0;
  records.strings.reserve(records.strings.size() + strings);
  records.emptyBefore.reserve(records.emptyBefore.size() + strings);
  size_t k = records.pieceCount();
  for (size_t from = 0;; ++k) {
    const size_t hash = recordText.find('#', from);
    const size_t end = hash == std::string::npos ? recordText.size() : hash;
    const size_t data = recordText.find_first_not_of(" \t", from);
    if (data >= end) {
      ++records.emptyBefore.back();
    } else {
      // Each string holds its piece and nothing more.
      const std::string index = numbered ? std::string() : "-" + std::to_string(k) + " ";
      std::string piece;
      piece.reserve(index.size() + (end - from));
      piece.append(index).append(recordText, from, end - from);
      records.strings.push_back(std::move(piece));
      records.emptyBefore.push_back(0);
    }
    if (hash == std::string::npos) break;
    from = hash + 1;
  }
}

}  // namespace sat
