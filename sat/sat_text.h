// SAT text below the record level: cutting the file into header lines and record
// strings, the three ways of cutting a text, the token cursor and the number readers
// that every record class reads its data with.
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace sat {

// The header is the run of lines in front of the first record line, at most this many.
constexpr int kMaxHeaderLines = 13;

// ---- Grammar rules -------------------------------------------------------------
// Each matches a prefix of the text; what follows the match is ignored.

// Blanks (not tabs), optional sign, digits; the value must fit a 32-bit int.
bool intRule(const std::string& text, int& value);
// Blanks, "$", an integer as in intRule.
bool pointerRule(const std::string& text, int& value);
// Blanks, "-" and an integer, optionally followed by the plain form; or the plain form
// alone. The last integer matched is the value ("-5" gives 5).
bool indexRule(const std::string& text, int& value);
// Blanks, a real number; the exponent marker is e, E, d or D and needs its integer.
// A number beyond the range of a double fails the rule.
bool realRule(const std::string& text, double& value);

// ---- Cuts ----------------------------------------------------------------------

// "#"-pieces: empty pieces kept, n separators give n + 1 pieces.
std::vector<std::string> hashPieces(const std::string& text);
// Pieces between single blanks (tabs are ordinary characters): empty pieces kept, an
// empty text gives one empty piece.
std::vector<std::string> blankPieces(const std::string& text);
// Blank piece k (counting from 0) of the cut above; empty when there are fewer pieces.
std::string blankPiece(const std::string& text, size_t k);
// Pieces between blanks only, empty pieces dropped.
std::vector<std::string> blankWords(const std::string& text);
// Tokens: maximal runs of characters other than blank and tab.
std::vector<std::string> tokens(const std::string& text);
// Pieces between blanks and tabs with empty pieces kept.
std::vector<std::string> tokensKeepEmpty(const std::string& text);

// ---- Token cursor --------------------------------------------------------------

// The reading position over the tokens of one record text. Advancing past the last
// token leaves the current token unchanged, so the last token is read again; a text
// without tokens has the empty string as its current token. Tokens are cut as the
// cursor reaches them, so a reader that needs only the front of a long record does not
// cut the rest.
class TokenCursor {
 public:
  // Tokens between blanks and tabs; empty ones dropped, or kept when `keepEmpty`.
  explicit TokenCursor(const std::string& text, bool keepEmpty = false);
  explicit TokenCursor(std::vector<std::string> toks);
  ~TokenCursor();
  TokenCursor(TokenCursor&&) noexcept;
  TokenCursor& operator=(TokenCursor&&) noexcept;

  const std::string& current() const;
  void advance();
  void advance(long long count);
  // True while the cursor is on a token that is not the last one.
  bool hasNext() const;
  size_t position() const { return pos_; }
  // Tokens from the current one to the end.
  size_t remaining() const;

 private:
  struct Source;
  // Cuts tokens until there are more than `index` or the text is used up.
  bool reach(size_t index) const;

  std::unique_ptr<Source> src_;
  mutable std::vector<std::string> toks_;
  size_t pos_ = 0;
};

// ---- Number readers ------------------------------------------------------------
// A failed read writes " error getIndxNum " and a line end to the standard output.

// What getIndxNum gives for the null reference "$-1" and for a token that does not read.
constexpr int kNullReference = -1;

bool getIntNum(const std::string& token, int& value);
bool getRealNum(const std::string& token, double& value);
// The integer after "$"; -1 for "$-1" and for a token that does not parse.
int getIndxNum(const std::string& token);
// Reads the current token and the next two; stops at the first failure. The cursor
// ends on the third number.
bool getThreeReals(TokenCursor& cur, double& a, double& b, double& c);
bool getFourReals(TokenCursor& cur, double& a, double& b, double& c, double& d);

// Three points or vectors of nine consecutive numbers; each is written only once all
// three of its numbers were read. The cursor ends on the ninth number.
template <class A, class B, class C>
bool getThreeVectors(TokenCursor& cur, A& a, B& b, C& c) {
  double x, y, z;
  if (!getThreeReals(cur, x, y, z)) return false;
  a.x = x; a.y = y; a.z = z;
  cur.advance();
  if (!getThreeReals(cur, x, y, z)) return false;
  b.x = x; b.y = y; b.z = z;
  cur.advance();
  if (!getThreeReals(cur, x, y, z)) return false;
  c.x = x; c.y = y; c.z = z;
  return true;
}

// ---- Lines and records ---------------------------------------------------------

// True when the last character other than a blank is "#".
bool isRecordLine(const std::string& line);
// True when the first blank piece is "0", or is longer than one character and begins
// with "-0".
bool isNumbered(const std::string& line);
// The first blank piece read as an integer, divided by 100; -1 with the message when
// it does not read.
int getVersionNum(const std::string& line);

// Reads the header lines and cuts the record text into record strings, each
// beginning with its index (an unnumbered text gets "-k " written in front).
void splitRecords(std::istream& in, std::vector<std::string>& headerLines,
                  std::vector<std::string>& records);

}  // namespace sat
