// Text between the Windows API and the core: conversion between UTF-16 and
// UTF-8, and a control's whole text.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

std::wstring WideText(std::string_view utf8);
std::string Utf8Text(std::wstring_view wide);

// A field's whole text as UTF-8, exactly as shown.
std::string FieldText(HWND field);
// Replaces a field's whole text with text (UTF-8).
void SetFieldText(HWND field, std::string_view text);
