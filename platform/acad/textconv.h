// Conversions between the host's wide text and UTF-8 (the platform's file names and
// console).
#pragma once

#include <string>

std::string kvWideToUtf8(const std::wstring& text);
std::wstring kvUtf8ToWide(const std::string& text);
