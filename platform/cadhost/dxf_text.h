// The text of a drawing's string values as its release keeps it: UTF-8 from release 2007
// on, before that the code page the header names ($DWGCODEPAGE), with characters outside
// it written as \U+XXXX.
#pragma once

#include <string>
#include <string_view>

class DxfTextCodec {
 public:
  // The header's $ACADVER and $DWGCODEPAGE (empty when absent: Windows' western code page).
  DxfTextCodec(const std::string& version, const std::string& codepage);
  ~DxfTextCodec();
  DxfTextCodec(const DxfTextCodec&) = delete;
  DxfTextCodec& operator=(const DxfTextCodec&) = delete;

  // A value as the file holds it, as the host's text. A byte the code page lacks stands
  // for the character of the same number, as in Latin-1.
  std::wstring decode(std::string_view raw) const;
  // The host's text as the file keeps it.
  std::string encode(const std::wstring& text) const;

 private:
  bool mUtf8 = false;
  // iconv descriptors between the code page and wchar_t; (void*)-1 when not open.
  mutable void* mToWide;
  mutable void* mFromWide;
};
