// Conversion between the UTF-16 of the Windows API and the UTF-8 of the core.
#pragma once

#include <string>
#include <string_view>

std::wstring WideText(std::string_view utf8);
std::string Utf8Text(std::wstring_view wide);
