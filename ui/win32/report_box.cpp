#include "ui/win32/report_box.h"

#include <algorithm>
#include <unordered_map>

#include "ui/report_fitting.h"
#include "ui/report_text.h"
#include "ui/win32/text.h"

namespace {

// Text measures in one font, each character's width measured once.
class TFontMeasure {
 public:
  // Takes ownership of font; null measures in the system font.
  explicit TFontMeasure(HFONT font) : font_(font), dc_(CreateCompatibleDC(nullptr)) {
    oldFont_ = SelectObject(dc_, font_ != nullptr ? font_ : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW text{};
    GetTextMetricsW(dc_, &text);
    lineHeight_ = std::max(1, static_cast<int>(text.tmHeight + text.tmExternalLeading));
  }
  ~TFontMeasure() {
    SelectObject(dc_, oldFont_);
    DeleteDC(dc_);
    if (font_ != nullptr) {
      DeleteObject(font_);
    }
  }
  TFontMeasure(const TFontMeasure&) = delete;
  TFontMeasure& operator=(const TFontMeasure&) = delete;

  int LineHeight() const { return lineHeight_; }

  int Width(char32_t character) {
    const auto known = widths_.find(character);
    if (known != widths_.end()) {
      return known->second;
    }
    // The character in UTF-16: one unit, or a surrogate pair.
    wchar_t units[2];
    int length = 1;
    if (character >= 0x10000) {
      units[0] = static_cast<wchar_t>(0xD800 + ((character - 0x10000) >> 10));
      units[1] = static_cast<wchar_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
      length = 2;
    } else {
      units[0] = static_cast<wchar_t>(character);
    }
    SIZE size{};
    GetTextExtentPoint32W(dc_, units, length, &size);
    widths_.emplace(character, static_cast<int>(size.cx));
    return static_cast<int>(size.cx);
  }

 private:
  HFONT font_;
  HDC dc_;
  HGDIOBJ oldFont_ = nullptr;
  int lineHeight_ = 1;
  std::unordered_map<char32_t, int> widths_;
};

HFONT MessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    return nullptr;
  }
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

// The work area of the monitor that owner is on, the primary one without
// an owner.
RECT WorkArea(HWND owner) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    return monitor.rcWork;
  }
  RECT area{0, 0, 800, 600};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

}  // namespace

// A message box shows its text in the message font, but may lay it out in
// its dialog's font, the system font (Wine does), wrapping at 176 dialog
// units, 44 of that font's average characters. Measured in whichever of the
// two fonts is wider, lines no wider than 40 of those characters keep their
// breaks, so the box is as high as the lines. The text takes at most half
// the work area's width and half its height; the icon, the margins, the
// caption and the button fit in what is left.
std::wstring FittedReportText(HWND owner, std::string_view message) {
  constexpr int kLineCharacters = 40;
  const RECT area = WorkArea(owner);
  TFontMeasure messageFont(MessageFont());
  TFontMeasure dialogFont(nullptr);
  const int averageWidth = LOWORD(GetDialogBaseUnits());
  const int maxWidth = std::max(
      1, std::min(static_cast<int>(area.right - area.left) / 2, kLineCharacters * averageWidth));
  const int lineHeight = std::max(messageFont.LineHeight(), dialogFont.LineHeight());
  const int maxLines = static_cast<int>(area.bottom - area.top) / 2 / lineHeight;
  return WideText(quorvane::ui::FitReportText(
      quorvane::ui::ReportText(message), maxWidth, maxLines,
      [&](char32_t character) {
        return std::max(messageFont.Width(character), dialogFont.Width(character));
      },
      quorvane::ui::ControlCharacters::kAsSymbols));
}

void ShowReportBox(HWND owner, const std::wstring& caption, const std::wstring& text) {
  MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}
