#include "dxf_text.h"

#include <iconv.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "textconv.h"

namespace {

const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);

// Release 2007 (AC1021) and later keep their text as UTF-8.
bool isUnicodeRelease(const std::string& version) {
  return version.size() == 6 && version.compare(0, 2, "AC") == 0 &&
         std::atoi(version.c_str() + 2) >= 1021;
}

// The converter's name of a header's code page: ANSI_1251 is CP1251, DOS850 is CP850; 936
// and 950 go by the names of their character sets.
std::string charsetOf(const std::string& codepage) {
  std::string upper;
  for (char c : codepage) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size_t digits = upper.find_first_of("0123456789");
  if (digits == std::string::npos || (upper.rfind("ANSI_", 0) != 0 && upper.rfind("DOS", 0) != 0))
    return "CP1252";
  const std::string number = upper.substr(digits);
  if (number == "936") return "GBK";
  if (number == "950") return "BIG5";
  return "CP" + number;
}

int hexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}

// The character of a \U+XXXX escape at `i`, or -1.
long escapeAt(const std::wstring& s, size_t i) {
  if (i + 7 > s.size() || s[i] != L'\\' || (s[i + 1] != L'U' && s[i + 1] != L'u') || s[i + 2] != L'+')
    return -1;
  long v = 0;
  for (size_t k = i + 3; k < i + 7; ++k) {
    int d = hexDigit(s[k]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// Replaces \U+XXXX escapes by their characters; a surrogate pair of them is one. Text
// without escapes is handed back as it is, not copied.
std::wstring unescape(std::wstring s) {
  if (s.find(L'\\') == std::wstring::npos) return s;
  std::wstring out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    long c = escapeAt(s, i);
    if (c < 0) {
      out += s[i++];
      continue;
    }
    i += 7;
    if (c >= 0xD800 && c <= 0xDBFF) {
      long low = escapeAt(s, i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 7;
      }
    }
    out += static_cast<wchar_t>(c);
  }
  return out;
}

void appendEscape(std::string& out, unsigned long c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\U+%04lX", c);
  out += buf;
}

}  // namespace

DxfTextCodec::DxfTextCodec(const std::string& version, const std::string& codepage)
    : mUtf8(isUnicodeRelease(version)), mToWide(kClosed), mFromWide(kClosed) {
  if (mUtf8) return;
  const std::string charset = charsetOf(codepage);
  mToWide = iconv_open("WCHAR_T", charset.c_str());
  mFromWide = iconv_open(charset.c_str(), "WCHAR_T");
  // A code page the converter does not know: the western one, as most drawings use.
  if (mToWide == kClosed) mToWide = iconv_open("WCHAR_T", "CP1252");
  if (mFromWide == kClosed) mFromWide = iconv_open("CP1252", "WCHAR_T");
}

DxfTextCodec::~DxfTextCodec() {
  if (mToWide != kClosed) iconv_close(static_cast<iconv_t>(mToWide));
  if (mFromWide != kClosed) iconv_close(static_cast<iconv_t>(mFromWide));
}

std::wstring DxfTextCodec::decode(std::string_view raw) const {
  bool ascii = true;
  for (char c : raw)
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  std::wstring wide;
  if (ascii) {
    wide.assign(raw.begin(), raw.end());
  } else if (mUtf8) {
    wide = kvUtf8ToWide(std::string(raw));
  } else if (mToWide == kClosed) {
    for (char c : raw) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
  } else {
    iconv_t cd = static_cast<iconv_t>(mToWide);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    wide.resize(raw.size());
    char* in = const_cast<char*>(raw.data());
    size_t inLeft = raw.size();
    char* out = reinterpret_cast<char*>(&wide[0]);
    size_t outLeft = wide.size() * sizeof(wchar_t);
    while (inLeft > 0) {
      if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) break;
      if (outLeft < sizeof(wchar_t)) break;  // cannot happen: a byte gives at most one character
      // A byte the code page does not define, or a lead byte without its trail.
      wchar_t c = static_cast<unsigned char>(*in);
      *reinterpret_cast<wchar_t*>(out) = c;
      out += sizeof(wchar_t);
      outLeft -= sizeof(wchar_t);
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    wide.resize(wide.size() - outLeft / sizeof(wchar_t));
  }
  return unescape(std::move(wide));
}

std::string DxfTextCodec::encode(const std::wstring& text) const {
  if (mUtf8) return kvWideToUtf8(text);
  std::string out;
  out.reserve(text.size());
  iconv_t cd = static_cast<iconv_t>(mFromWide);
  for (wchar_t wc : text) {
    const auto c = static_cast<unsigned long>(wc);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    char bytes[8];
    if (cd != kClosed) {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      wchar_t one = wc;
      char* in = reinterpret_cast<char*>(&one);
      size_t inLeft = sizeof one;
      char* o = bytes;
      size_t outLeft = sizeof bytes;
      if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) &&
          iconv(cd, nullptr, nullptr, &o, &outLeft) != static_cast<size_t>(-1)) {
        out.append(bytes, static_cast<size_t>(o - bytes));
        continue;
      }
    }
    // Outside the code page: the escape, a pair of them beyond the 16-bit range.
    if (c > 0xFFFF && c <= 0x10FFFF) {
      appendEscape(out, 0xD800 + ((c - 0x10000) >> 10));
      appendEscape(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      appendEscape(out, c > 0x10FFFF ? 0xFFFD : c);
    }
  }
  return out;
}
