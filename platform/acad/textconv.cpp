/*
 * Converts between wide text and UTF-8 one code point at a time; the two functions share no state.
 * Encoding replaces values above U+10FFFF or in the surrogate range with U+FFFD. Decoding never
 * fails: wherever a sequence is malformed or cut short, each such byte becomes one wide character
 * of the same value.
 */
#include "textconv.h"

std::string kvWideToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    auto c = static_cast<unsigned long>(wc);
    // Example: U+00E9 takes the two-byte branch and gives 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 |
    // (0xE9 & 0x3F) = 0xA9.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring kvUtf8ToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // Bytes 0x80–0xBF and 0xF8–0xFF match no lead pattern, so they take the Latin-1 branch below.
    auto b = static_cast<unsigned char>(text[i]);
    unsigned long c = 0;
    int extra = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      extra = 3;
    } else {
      // Not UTF-8: take the byte as Latin-1, as an 8-bit code page would.
      out += static_cast<wchar_t>(b);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra && ok; ++k) {
      // The i + k bound stops a sequence cut off at the end of the text from reading past it.
      // Example: 0xC3 0xA9 gives c = (3 << 6) | 0x29 = 0xE9.
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        ok = false;
      } else {
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      }
    }
    if (!ok) {
      // Only the lead byte is taken as Latin-1 here. The continuation bytes that follow fail every
      // lead test on the next pass, so each of them is taken as Latin-1 too.
      out += static_cast<wchar_t>(b);
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}
