// The host's string: wide text, built from wide or 8-bit text.
#pragma once

#include <string>

#include "AdAChar.h"

class AcString {
 public:
  enum Encoding { Utf8 };

  AcString() = default;
  AcString(const ACHAR* text) : mText(text ? text : L"") {}
  // 8-bit text is taken as UTF-8.
  AcString(const char* text);
  AcString(const char* text, Encoding);

  const ACHAR* kwszPtr() const { return mText.c_str(); }
  const ACHAR* constPtr() const { return mText.c_str(); }
  operator const ACHAR*() const { return mText.c_str(); }
  // UTF-8 form.
  std::string utf8Ptr() const;
  int length() const { return static_cast<int>(mText.size()); }
  bool isEmpty() const { return mText.empty(); }
  bool operator==(const AcString& other) const { return mText == other.mText; }

 private:
  std::wstring mText;
};
