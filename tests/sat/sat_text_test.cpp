/*
 * Checks the text-reading layer of the sat namespace: rules that read a real, an integer, a $
 * pointer or a record index at the start of a string; readers that wrap them, print a fixed
 * message on failure and step a TokenCursor; cuts that split text into pieces; line classifiers;
 * and splitRecords, which turns a stream into header lines and a RecordList. Most tests are tables
 * run in a loop under SCOPED_TRACE, so a failure names its case. Failed reads are checked through
 * captured standard output. The helpers near the end feed splitRecords from a string stream or a
 * forward-only stream, and rebuild the full piece sequence for comparison.
 */
#include "sat_text.h"

#include <numeric>
#include <sstream>

#include <gtest/gtest.h>

using namespace sat;

namespace {

// The exact text a failed reader prints; captured output is compared with it, or with an empty
// string when the read succeeds.
const char* const kReadFailure = " error getIndxNum \n";

struct Vec {
  // Every coordinate starts at -7, a value no case reads, so a field still at -7 shows the reader
  // never wrote it.
  double x = -7, y = -7, z = -7;
};

// Builds expected piece lists from string literals; an empty brace list gives an empty vector.
std::vector<std::string> V(std::initializer_list<const char*> items) {
  return std::vector<std::string>(items.begin(), items.end());
}

}  // namespace

// realRule accepts leading blanks but not tabs, takes D or d as well as E or e for the exponent,
// and ignores what follows the number. An exponent marker needs digits after it. A result beyond
// the largest double fails, as do 1e4294967296 and even 0e999999999999, while a result below the
// smallest double reads as 0.
TEST(SatNumberRules, RealRule) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"exponent", "1.5e3", true, 1500},
      {"fortran exponent in capitals", "2D-1", true, 0.2},
      {"lower-case d", "3d2", true, 300},
      {"leading point with sign", "-.5", true, -0.5},
      {"trailing point", "7.", true, 7},
      {"plain integer", "5", true, 5},
      {"explicit plus", "+2.5E+1", true, 25},
      {"leading blanks", "  4.25", true, 4.25},
      {"a tab is no blank", "\t4.25", false, 0},
      {"prefix match ignores the rest", "1.5xyz", true, 1.5},
      {"marker without exponent fails", "1e", false, 0},
      {"marker with a lone sign fails", "1e-", false, 0},
      {"lone point", ".", false, 0},
      {"word", "forward", false, 0},
      {"empty", "", false, 0},
      {"reference", "$3", false, 0},
      {"beyond the largest double", "1e999", false, 0},
      {"beyond the largest double, negative", "-1e999", false, 0},
      {"exponent beyond 32 bits", "1e4294967296", false, 0},
      {"zero times an infinite power", "0e999999999999", false, 0},
      {"largest powers of ten still read", "-1e308", true, -1e308},
      {"below the smallest double is zero", "1e-999", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // -99 is never an expected value, so after a failed rule it proves the output was not touched.
    double v = -99;
    EXPECT_EQ(realRule(c.text, v), c.ok);
    if (c.ok)
      EXPECT_DOUBLE_EQ(v, c.value);
    else
      EXPECT_EQ(v, -99) << "a failed rule leaves the output alone";
  }
}

// The three rules share one signature so one table can mix them. intRule stops where an integer
// cannot go on, so 1.5e3 reads 1; pointerRule needs a dollar sign first; indexRule drops one
// leading minus, so -5 gives 5 and --3 gives -3.
TEST(SatNumberRules, IntPointerAndIndexRules) {
  struct Case {
    const char* name;
    const char* text;
    bool (*rule)(std::string_view, int&);
    bool ok;
    int value;
  } cases[] = {
      {"int: plus sign", "+5", intRule, true, 5},
      {"int: negative", "-12", intRule, true, -12},
      {"int: lone minus", "-", intRule, false, 0},
      {"int: too long for 32 bits", "99999999999", intRule, false, 0},
      {"int: smallest 32-bit", "-2147483648", intRule, true, -2147483648},
      {"int: prefix of a real", "1.5e3", intRule, true, 1},
      {"int: blanks first", "  8 x", intRule, true, 8},
      {"int: a tab is no blank", "\t8", intRule, false, 0},
      {"pointer: tab first", "\t$3", pointerRule, false, 0},
      {"pointer: plain", "$12", pointerRule, true, 12},
      {"pointer: none", "$-1", pointerRule, true, -1},
      {"pointer: without dollar", "12", pointerRule, false, 0},
      {"pointer: dollar alone", "$", pointerRule, false, 0},
      {"index: minus form keeps the number", "-5 body $-1", indexRule, true, 5},
      {"index: plain zero", "0 body", indexRule, true, 0},
      {"index: blanks then minus", "  -17 face", indexRule, true, 17},
      {"index: double minus", "--3 x", indexRule, true, -3},
      {"index: tab first", "\t-3 x", indexRule, false, 0},
      {"index: word", "body $-1", indexRule, false, 0},
      {"index: empty", "", indexRule, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int v = -99;
    EXPECT_EQ(c.rule(c.text, v), c.ok);
    // One check covers both outcomes: the expected number on success, the untouched -99 on
    // failure.
    EXPECT_EQ(v, c.ok ? c.value : -99);
  }
}

// getIndxNum returns a $ reference's number silently, $-1 giving -1; any other token also gives -1
// but prints the message, so only the output tells a null reference from a bad token. getIntNum
// and getRealNum return false and leave their output alone.
TEST(SatNumberReaders, MessagesOfFailedReads) {
  struct Case {
    const char* name;
    const char* token;
    int indx;
    bool message;
  } cases[] = {
      {"reference", "$12", 12, false},
      {"null reference", "$-1", -1, false},
      {"plain number", "12", -1, true},
      {"word", "forward", -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Capture starts before the call and GetCapturedStdout ends it, so each case sees only its own
    // output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(getIndxNum(c.token), c.indx);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message ? kReadFailure : "");
  }

  int i = 4;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(getIntNum("x", i));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kReadFailure);
  EXPECT_EQ(i, 4);
  double d = 4;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(getRealNum("I", d));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kReadFailure);
  EXPECT_EQ(d, 4);
}

// Two steps put the cursor on 2.5, the last token; getThreeReals cannot move past it, so all three
// reals read that token. Text of only blanks and tabs has no token, and current() stays empty
// after advance().
TEST(SatNumberReaders, CursorRereadsTheLastToken) {
  TokenCursor cur("-3 point 2.5");
  cur.advance(2);
  double a = 0, b = 0, c = 0;
  ASSERT_TRUE(getThreeReals(cur, a, b, c));
  EXPECT_EQ(a, 2.5);
  EXPECT_EQ(b, 2.5);
  EXPECT_EQ(c, 2.5);

  TokenCursor empty("  \t ");
  EXPECT_EQ(empty.current(), "");
  empty.advance();
  EXPECT_EQ(empty.current(), "");
}

TEST(SatCuts, SinglePiecesAndLazyCursor) {
  // blankPiece cuts at every single blank, so piece 1 of "a  b" is the empty one between the
  // blanks; a tab is no separator and an index past the end gives an empty piece.
  EXPECT_EQ(blankPiece("a  b", 2), "b");
  EXPECT_EQ(blankPiece("a  b", 1), "");
  EXPECT_EQ(blankPiece("a\tb c", 0), "a\tb");
  EXPECT_EQ(blankPiece("", 0), "");
  EXPECT_EQ(blankPiece("a", 3), "");

  // With true the cursor keeps empty pieces, cutting at each blank and tab; remaining() counts the
  // current piece and those after it.
  TokenCursor kept("a \tb ", true);
  EXPECT_EQ(kept.remaining(), 4u);  // "a", "", "b", ""
  kept.advance(2);
  EXPECT_EQ(kept.current(), "b");
  EXPECT_EQ(kept.remaining(), 2u);
  TokenCursor emptyKept("", true);
  EXPECT_EQ(emptyKept.remaining(), 1u);
  EXPECT_EQ(emptyKept.current(), "");

  // A moved cursor keeps its place in the text.
  TokenCursor a("1 2 3 4");
  a.advance();
  // position() counts steps from 0, one before the move and one after giving 2; advance(100) stops
  // on the last token, after which hasNext() is false.
  TokenCursor b(std::move(a));
  b.advance();
  EXPECT_EQ(b.current(), "3");
  EXPECT_EQ(b.position(), 2u);
  EXPECT_TRUE(b.hasNext());
  b.advance(100);
  EXPECT_EQ(b.current(), "4");
  EXPECT_FALSE(b.hasNext());

  // A copy reads on from its own place; the tokens are the text's own characters.
  const std::string text = "-3 point 1 2 3";
  TokenCursor c(text);
  c.advance(2);
  // The copy starts at the same place but steps on its own; c still has 1, 2, 3 ahead while d has
  // 2, 3.
  TokenCursor d = c;
  d.advance();
  EXPECT_EQ(c.current(), "1");
  EXPECT_EQ(d.current(), "2");
  EXPECT_EQ(d.remaining(), 2u);
  EXPECT_EQ(c.remaining(), 3u);
  // Offset 11 is the 2 in the text, so tokens point into the caller's string, which must outlive
  // the cursor.
  EXPECT_EQ(d.current().data(), text.data() + 11);
}

// a takes 1 2 3, then b fails on its third number x; b keeps -7 though its first two numbers read,
// so a vector is written only once all three of its numbers have read.
TEST(SatNumberReaders, GetThreeVectorsWritesWholeVectorsOnly) {
  Vec a, b, c;
  TokenCursor cur("1 2 3 4 5 x 7 8 9");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(getThreeVectors(cur, a, b, c));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kReadFailure);
  EXPECT_EQ(a.x, 1);
  EXPECT_EQ(a.z, 3);
  EXPECT_EQ(b.x, -7) << "a vector with a failed number is not written";
  EXPECT_EQ(c.x, -7);

  TokenCursor ok("1 2 3 4 5 6 7 8 9 10");
  ASSERT_TRUE(getThreeVectors(ok, a, b, c));
  EXPECT_EQ(b.y, 5);
  EXPECT_EQ(c.z, 9);
  EXPECT_EQ(ok.current(), "9") << "the cursor ends on the ninth number";
}

// The cursor starts on the first number and each later read steps once. With three tokens the last
// step cannot move, so the fourth real repeats the third; on the first failure the reader stops,
// leaves later outputs unwritten and keeps the cursor on the bad token.
TEST(SatNumberReaders, GetFourRealsStopsAtTheFirstFailure) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    double values[4];  // -7 where nothing was written
    const char* endsOn;
    bool message;
  } cases[] = {
      {"four numbers, a fifth left", "1 2 3 4 5", true, {1, 2, 3, 4}, "4", false},
      {"three numbers: the third read again", "1 2 3", true, {1, 2, 3, 3}, "3", false},
      {"the fourth does not read", "1 2 3 x", false, {1, 2, 3, -7}, "x", true},
      {"the second does not read", "1 y 3 4", false, {1, -7, -7, -7}, "y", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double v[4] = {-7, -7, -7, -7};
    TokenCursor cur(c.text);
    testing::internal::CaptureStdout();
    EXPECT_EQ(getFourReals(cur, v[0], v[1], v[2], v[3]), c.ok);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message ? kReadFailure : "");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], c.values[i]) << "number " << i;
    EXPECT_EQ(cur.current(), c.endsOn);
  }
}

// hashPieces and blankPieces keep empty pieces, so n separators give n + 1 pieces and empty text
// gives one. blankWords cuts only at blanks and drops empties; tokens cuts at blanks and tabs and
// drops them; tokensKeepEmpty cuts at both and keeps them.
TEST(SatCuts, EmptyPiecesPerCut) {
  struct Case {
    const char* name;
    std::vector<std::string> (*cut)(const std::string&);
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"hash: empty text is one piece", hashPieces, "", V({""})},
      {"hash: separators at both ends", hashPieces, "#a##b#", V({"", "a", "", "b", ""})},
      {"blank: empty text is one piece", blankPieces, "", V({""})},
      {"blank: doubled blank", blankPieces, "a  b", V({"a", "", "b"})},
      {"blank: tab is ordinary", blankPieces, "a\tb c", V({"a\tb", "c"})},
      {"blank words: empties dropped, tab kept", blankWords, " $1\t$2  $3 ", V({"$1\t$2", "$3"})},
      {"tokens: blanks and tabs", tokens, " a\t\tb  c ", V({"a", "b", "c"})},
      {"tokens: none", tokens, " \t ", V({})},
      {"tokens kept empty", tokensKeepEmpty, "a \tb", V({"a", "", "b"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.cut(c.text), c.pieces);
  }
}

// A record line has '#' as its last character other than blanks; a tab after it spoils that. A
// line is numbered when its first column starts 0 or -0, so -01 counts while -1 and a leading
// blank do not.
TEST(SatLines, RecordLinesAndNumbering) {
  struct Case {
    const char* name;
    const char* line;
    bool record;
    bool numbered;
  } cases[] = {
      {"minus zero", "-0 body $-1 #", true, true},
      {"trailing blanks after hash", "-0 body $-1 #  ", true, true},
      {"tab after hash", "-0 body $-1 #\t", false, true},
      {"plain zero", "0 body #", true, true},
      {"minus zero one", "-01 body", false, true},
      {"minus one", "-1 body #", true, false},
      {"leading blank", " -0 body #", true, false},
      {"unnumbered", "body $-1 #", true, false},
      {"empty", "", false, false},
      {"blanks only", "   ", false, false},
      {"minus alone", "- body", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isRecordLine(c.line), c.record);
    EXPECT_EQ(isNumbered(c.line), c.numbered);
  }
}

// getVersionNum divides the leading integer by 100 in integer arithmetic: 21200 gives 212, 199
// gives 1, -150 gives -1, and 1e999 reads 1, giving 0. Unlike intRule, a leading blank fails;
// failure gives -1 with the message.
TEST(SatLines, Version) {
  struct Case {
    const char* line;
    int version;
    bool message;
  } cases[] = {
      {"700 0 1 0", 7, false},   {"600", 6, false},   {"21200", 212, false},
      {"20800 96 2 0", 208, false}, {"199", 1, false}, {"-150 0", -1, false},
      {"abc", -1, true},         {"", -1, true},      {" 700", -1, true},
      {"\t700", -1, true},
      // Past a 32-bit int the number fails the rule; an exponent ends the integer before it.
      {"2147483647 0 1 0", 21474836, false}, {"2147483648 0 1 0", -1, true},
      {"99999999999 0 1 0", -1, true}, {"1e999 0 1 0", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    testing::internal::CaptureStdout();
    EXPECT_EQ(getVersionNum(c.line), c.version);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message ? kReadFailure : "");
  }
}

namespace {

// Every piece of the list as the string the factory is given for it: an empty piece as ""
// in a numbered text and as "-k " in an unnumbered one.
std::vector<std::string> piecesOf(const RecordList& list) {
  std::vector<std::string> out;
  // emptyBefore[i] counts empties before strings[i]; its extra last entry counts those after the
  // last string. In an unnumbered text out.size() is each piece's own position, so "a ##b #" gives
  // -0 a, -1, -2 b, -3.
  auto empties = [&](size_t n) {
    for (size_t i = 0; i < n; ++i)
      out.push_back(list.numbered ? std::string() : "-" + std::to_string(out.size()) + " ");
  };
  for (size_t i = 0; i < list.strings.size(); ++i) {
    empties(list.emptyBefore[i]);
    out.push_back(list.strings[i]);
  }
  empties(list.emptyBefore.back());
  return out;
}

// A stream that can only be read forward, as a pipe: it cannot tell its size.
class ForwardOnlyBuffer : public std::streambuf {
 public:
  // The get area spans the buffer's own copy; with no seek provided, the default streambuf seek
  // fails and the size cannot be found, as with a pipe.
  explicit ForwardOnlyBuffer(const std::string& text) : text_(text) {
    char* p = const_cast<char*>(text_.data());
    setg(p, p, p + text_.size());
  }

 private:
  // Held by value so the characters the get area points into live as long as the buffer.
  std::string text_;
};

// The text's header lines into `header`, its pieces into the list returned; read from a
// string stream, or forward only.
RecordList split(const std::string& text, std::vector<std::string>& header,
                 bool forwardOnly = false) {
  RecordList records;
  // Each stream lives only inside its branch, and splitRecords is done with it before the branch
  // ends.
  if (forwardOnly) {
    ForwardOnlyBuffer buf(text);
    std::istream in(&buf);
    splitRecords(in, header, records);
  } else {
    std::istringstream in(text);
    splitRecords(in, header, records);
  }
  return records;
}

}  // namespace

// Lines up to the first record line are header; after it, line breaks vanish without a blank in
// their place, so a record spread over lines joins up, and the text is cut at each '#'. Unnumbered
// pieces get "-k " by position; a numbered text keeps its indices and ends in an empty piece.
// Carriage returns go only before a line feed.
TEST(SatSplitRecords, Cutting) {
  const std::string longData(20000, '7');
  // The text after the record line is read in blocks of 64 KiB: a carriage return may end
  // one block and its line feed open the next.
  const std::string head = "700\n-0 a #\n", block(65536 - 4, '8');
  struct Case {
    const char* name;
    std::string text;
    size_t headerCount;
    std::vector<std::string> records;
  } cases[] = {
      {"unnumbered, end marker is the last piece",
       "700 0 1 0\nx\ny\nbody $-1 #\nlump $-1 #End-of-ACIS-data\n", 3,
       V({"-0 body $-1 ", "-1 lump $-1 ", "-2 End-of-ACIS-data"})},
      {"numbered keeps its own indices", "700\n-0 body $-1 #\n-7 lump $-1 #\n", 1,
       V({"-0 body $-1 ", "-7 lump $-1 ", ""})},
      {"record over two lines joins without blank", "700\n-0 body #\n-1 lump $-1\n2 #\n", 1,
       V({"-0 body ", "-1 lump $-12 ", ""})},
      {"later lines are record text whatever they end with",
       "700\n-0 body #\nlump $1\n#\n", 1, V({"-0 body ", "lump $1", ""})},
      {"carriage returns before line feeds are dropped", "700\r\nh\r\n-0 a #\r\n-1 b #\r\n", 2,
       V({"-0 a ", "-1 b ", ""})},
      {"two hashes in a numbered text", "700\n-0 a ##-2 b #", 1, V({"-0 a ", "", "-2 b ", ""})},
      {"two hashes in an unnumbered text", "700\na ##b #", 1,
       V({"-0 a ", "-1 ", "-2 b ", "-3 "})},
      {"text without header", "-0 body #\n-1 lump #\n", 0, V({"-0 body ", "-1 lump ", ""})},
      {"a long line is read whole", "700\n-0 point $-1 " + longData + " #\n-1 x #", 1,
       V({("-0 point $-1 " + longData + " ").c_str(), "-1 x ", ""})},
      {"a line feed opening a block takes the return before it",
       head + "-1 " + block + "\r\n2 #", 1, V({"-0 a ", ("-1 " + block + "2 ").c_str(), ""})},
      {"a return ending a block without line feed is kept", head + "-1 " + block + "\r2 #", 1,
       V({"-0 a ", ("-1 " + block + "\r2 ").c_str(), ""})},
      {"returns before a line feed at the end of a block",
       head + "-1 " + block.substr(1) + "\r\r\n#", 1,
       V({"-0 a ", ("-1 " + block.substr(1) + "\r").c_str(), ""})},
      {"a return ending the text stays", "700\n-0 a #\n-1 b #\r", 1, V({"-0 a ", "-1 b ", "\r"})},
  };
  // Each case runs on a string stream and forward only; both must give the same header and pieces.
  for (bool forwardOnly : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (forwardOnly ? ", read forward only" : ""));
      std::vector<std::string> header;
      RecordList records = split(c.text, header, forwardOnly);
      EXPECT_EQ(header.size(), c.headerCount);
      EXPECT_EQ(piecesOf(records), c.records);
    }
  }
}

// In the unnumbered case "a #  #\t#b ##" cuts into "a ", "  ", "\t", "b ", "", "": two empties
// before b and two after give {0, 2, 2}, and b, the fourth piece, gets -3.
TEST(SatSplitRecords, EmptyPiecesAreCountedNotKept) {
  // A piece of nothing but blanks and tabs is counted in front of the next string; an
  // unnumbered string still carries the position that counts the empty pieces too.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> strings;
    std::vector<size_t> emptyBefore;
    std::vector<size_t> afterDroppingTheLast;
  } cases[] = {
      {"unnumbered", "700\na #  #\t#b ##", V({"-0 a ", "-3 b "}), {0, 2, 2}, {0, 2, 1}},
      {"numbered", "700\n-0 a ## #-3 b #", V({"-0 a ", "-3 b "}), {0, 2, 1}, {0, 2, 0}},
      {"nothing but hashes", "700\n" + std::string(100000, '#'), V({}), {100001}, {100000}},
      {"no empty piece", "700\n-0 a #\n-1 b", V({"-0 a ", "-1 b"}), {0, 0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> header;
    RecordList records = split(c.text, header);
    EXPECT_EQ(records.strings, c.strings);
    EXPECT_EQ(records.emptyBefore, c.emptyBefore);
    // dropLast takes off the last piece: an empty one from the final count when there is one,
    // otherwise the last string and its entry.
    records.dropLast();
    EXPECT_EQ(records.emptyBefore, c.afterDroppingTheLast);
    EXPECT_EQ(records.pieceCount() + 1,
              c.strings.size() + std::accumulate(c.emptyBefore.begin(), c.emptyBefore.end(), size_t(0)));
  }
}

TEST(SatSplitRecords, HeaderLimits) {
  {
    // With no lines the header still comes back as 13 empty lines, and the text after it is one
    // empty, unnumbered piece.
    SCOPED_TRACE("empty file: 13 empty header lines and one empty piece");
    std::vector<std::string> header;
    RecordList records = split("", header);
    EXPECT_EQ(header, std::vector<std::string>(13));
    EXPECT_EQ(piecesOf(records), V({"-0 "}));
  }
  {
    // The header never takes more than 13 lines; if none is a record line, the fourteenth starts
    // an unnumbered text, so its "-0" stays text and the piece gains its own "-0 " prefix.
    SCOPED_TRACE("no record line in the first 13 lines: the 14th on is unnumbered text");
    std::string text;
    for (int i = 0; i < 13; ++i) text += "h" + std::to_string(i) + "\n";
    text += "-0 body #\n";
    std::vector<std::string> header;
    RecordList records = split(text, header);
    EXPECT_EQ(header.size(), 13u);
    EXPECT_EQ(header[12], "h12");
    EXPECT_EQ(piecesOf(records), V({"-0 -0 body ", "-1 "}));
  }
  {
    // Empty and blank lines before the record line are header lines like any other.
    SCOPED_TRACE("blank header lines count");
    std::vector<std::string> header;
    RecordList records = split("700\n\n  \nbody #", header);
    EXPECT_EQ(header, V({"700", "", "  "}));
    EXPECT_EQ(piecesOf(records), V({"-0 body ", "-1 "}));
  }
}
