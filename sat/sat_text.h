// SAT text below the record level: cutting the file into header lines and record
// strings, the three ways of cutting a text, the token cursor and the number readers
// that every record class reads its data with.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include <boost/tokenizer.hpp>

namespace sat {

// The header is the run of lines in front of the first record line, at most this many.
constexpr int kMaxHeaderLines = 13;

// ---- Grammar rules -------------------------------------------------------------
// Each is true when it matches a prefix of the text, whatever follows the match, and
// then stores the value; false leaves `value` unchanged. Nothing is printed.

// Blanks (not tabs), optional sign, digits; a value beyond a 32-bit int fails.
bool intRule(std::string_view text, int& value);
// Blanks, "$", an integer as in intRule ("$-1" gives -1).
bool pointerRule(std::string_view text, int& value);
// Blanks, "-" and an integer, optionally followed by the plain form; or the plain form
// alone. The last integer matched is the value ("-5" gives 5, "0" gives 0).
bool indexRule(std::string_view text, int& value);
// Blanks, a real number ("5.", ".5" and "5" read, "." does not); the exponent marker
// is e, E, d or D and needs its integer. A value that is not finite fails the rule.
bool realRule(std::string_view text, double& value);

// ---- Cuts ----------------------------------------------------------------------

// The cuts never fail; what they give for an empty text is said with each.

// "#"-pieces: empty pieces kept, n separators give n + 1 pieces (an empty text one).
std::vector<std::string> hashPieces(const std::string& text);
// Pieces between single blanks (tabs are ordinary characters): empty pieces kept, an
// empty text gives one empty piece.
std::vector<std::string> blankPieces(const std::string& text);
// Blank piece k (counting from 0) of the cut above; empty when there are fewer pieces.
std::string blankPiece(std::string_view text, size_t k);
// Pieces between blanks only, empty pieces dropped (none for an empty text).
std::vector<std::string> blankWords(const std::string& text);
// Tokens: maximal runs of characters other than blank and tab (none for an empty text).
std::vector<std::string> tokens(const std::string& text);
// Pieces between blanks and tabs with empty pieces kept (one for an empty text).
std::vector<std::string> tokensKeepEmpty(const std::string& text);

// A piece of a text as the tokenizer hands it out: a view into the text, which must
// outlive it, so that cutting a record copies none of it.
struct TextPiece : std::string_view {
  void assign(const char* first, const char* last) {
    *static_cast<std::string_view*>(this) =
        std::string_view(first, static_cast<size_t>(last - first));
  }
};
typedef boost::tokenizer<boost::char_separator<char>, const char*, TextPiece> PieceTokenizer;

// The pieces of `text` between the separator characters, empty ones kept or dropped, as
// views into the text; walked as they are needed.
PieceTokenizer pieceTokenizer(std::string_view text, const char* separators, bool keepEmpty);

// ---- Token cursor --------------------------------------------------------------

// The reading position over the tokens of one record text. Advancing past the last
// token leaves the current token unchanged, so the last token is read again; a text
// without tokens has the empty string as its current token. Tokens are views into the
// text, cut one at a time as the cursor reaches them: a cursor costs nothing beyond its
// own size however long the record, and copying it keeps the place.
class TokenCursor {
 public:
  // On the first token (the record index). The text is not copied: it must outlive the
  // cursor. Tokens between blanks and tabs; empty ones dropped, or kept when `keepEmpty`.
  explicit TokenCursor(std::string_view text, bool keepEmpty = false);
  explicit TokenCursor(const char* text, bool keepEmpty = false)
      : TokenCursor(std::string_view(text), keepEmpty) {}
  // A cursor would outlive a temporary text.
  TokenCursor(std::string&&, bool = false) = delete;
  TokenCursor(const std::string&&, bool = false) = delete;

  // The token under the cursor; the empty string when there is none.
  std::string_view current() const { return current_; }
  // One token on, or `count` tokens on; never past the last token (a negative count
  // does not move).
  void advance();
  void advance(long long count);
  // True while the cursor is on a token that is not the last one.
  bool hasNext() const { return ahead_ != end_; }
  // Index of the current token, counted from 0.
  size_t position() const { return pos_; }
  // Tokens from the current one to the end; 0 for a text without tokens. The tokens are
  // counted once, on the first call.
  size_t remaining() const;

 private:
  PieceTokenizer::iterator ahead_, end_;  // the token after the current one, the end
  std::string_view current_;
  size_t pos_ = 0;
  bool empty_ = true;  // the text has no token at all
  mutable size_t total_ = 0;
  mutable bool counted_ = false;
};

// ---- Number readers ------------------------------------------------------------
// A failed read writes " error getIndxNum " and a line end to the standard output, once
// per failed number, and leaves the output it was reading into unchanged.

// What getIndxNum gives for the null reference "$-1" and for a token that does not read.
constexpr int kNullReference = -1;

// The token read by intRule or realRule; false when it does not read.
bool getIntNum(std::string_view token, int& value);
bool getRealNum(std::string_view token, double& value);
// The integer after "$"; kNullReference for "$-1" and, with the message, for a token
// that does not read.
int getIndxNum(std::string_view token);
// Reads the current token and the next two; false at the first that does not read, the
// numbers before it stored. The cursor ends on the last token it read.
bool getThreeReals(TokenCursor& cur, double& a, double& b, double& c);
// The same for four numbers. No record class reads four.
bool getFourReals(TokenCursor& cur, double& a, double& b, double& c, double& d);

// Three points or vectors of nine consecutive numbers; each is written only once all
// three of its numbers were read, and false stops at the first number that does not
// read. The cursor ends on the last token it read.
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

// True when the last character other than a blank is "#" (a tab counts as a character);
// false for an empty or all-blank line.
bool isRecordLine(const std::string& line);
// True when the first blank piece is "0", or is longer than one character and begins
// with "-0"; false for a line that begins with a blank.
bool isNumbered(const std::string& line);
// The first blank piece read as an integer, divided by 100 and rounded toward zero
// (700 gives 7); -1, with the message, when it does not read.
int getVersionNum(const std::string& line);

// The pieces of a record text cut at every "#", in file order. A piece of nothing but
// blanks and tabs holds no record: it has no index of its own in a numbered text (the
// factory refuses it) and is a record without data in an unnumbered one. Such pieces are
// only counted, so that text of nothing but "#" costs no string per piece; their count
// still gives every later record its position.
struct RecordList {
  // The record strings of the pieces that hold something, each beginning with its index.
  std::vector<std::string> strings;
  // emptyBefore[i]: empty pieces in front of strings[i]; the last entry counts those after
  // the last string. One entry more than `strings`.
  std::vector<size_t> emptyBefore = std::vector<size_t>(1, 0);
  // The text carries its own indices.
  bool numbered = false;

  // Every piece, empty or not.
  size_t pieceCount() const;
  // No piece at all.
  bool empty() const { return pieceCount() == 0; }
  // Removes the last piece, empty or not; nothing without a piece.
  void dropLast();
};

// Appends the lines in front of the first record line (at most kMaxHeaderLines, blank
// ones too) to `headerLines`, and the record text cut at every "#" to `records`: an
// unnumbered text gets "-k " in front of piece k, counting the empty pieces too. Lines
// are read whole, a carriage return before the line feed dropped, and joined without a
// blank; the piece after the last "#" is appended too. Without a record line in the
// first kMaxHeaderLines lines, the rest is unnumbered record text; an empty stream gives
// kMaxHeaderLines empty header lines and one empty piece.
void splitRecords(std::istream& in, std::vector<std::string>& headerLines, RecordList& records);

}  // namespace sat
