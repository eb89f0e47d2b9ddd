#include "ui/report_fitting.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace quorvane::ui {

namespace {

// Characters kept from each end of a long text before it is broken into
// lines: more than any screen shows in a message box.
constexpr std::size_t kKeptAtEachEnd = 4096;

constexpr char32_t kEllipsis = U'\u2026';
constexpr char32_t kReplacement = U'\uFFFD';

// The code point that starts at text[i], and the index after it. A byte that
// does not start a valid sequence stands for U+FFFD on its own.
char32_t DecodeAt(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(i);
  int length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    code = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    code = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    code = lead & 0x07;
    least = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + static_cast<std::size_t>(length) > text.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned next = byte(i + static_cast<std::size_t>(k));
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<std::size_t>(length);
  return code;
}

std::u32string Decode(std::string_view text) {
  std::u32string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    decoded += DecodeAt(text, i);
  }
  return decoded;
}

void Encode(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string EncodeAll(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t code : text) {
    Encode(code, out);
  }
  return out;
}

// text's first and last kKeptAtEachEnd characters with "…" between them
// when it has more; only what is kept is decoded.
std::u32string CutMiddle(std::string_view text) {
  if (text.size() <= 2 * kKeptAtEachEnd) {
    return Decode(text);
  }
  std::u32string head;
  std::size_t i = 0;
  while (i < text.size() && head.size() < kKeptAtEachEnd) {
    head += DecodeAt(text, i);
  }
  // A character takes at most 4 bytes: the tail's characters lie in the last
  // 4 * kKeptAtEachEnd bytes. Start at a sequence's first byte; a sequence
  // has at most 3 continuation bytes, so any further one in a row is a stray
  // byte, a character of its own.
  std::size_t tailStart = std::max(i, text.size() - std::min(text.size(), 4 * kKeptAtEachEnd));
  for (int skipped = 0; skipped < 3 && tailStart > i && tailStart < text.size() &&
                        (static_cast<unsigned char>(text[tailStart]) & 0xC0) == 0x80;
       ++skipped) {
    ++tailStart;
  }
  std::u32string tail = Decode(text.substr(tailStart));
  bool cut = tailStart > i;
  if (tail.size() > kKeptAtEachEnd) {
    tail.erase(0, tail.size() - kKeptAtEachEnd);
    cut = true;
  }
  return cut ? head + kEllipsis + tail : head + tail;
}

// text broken into lines no wider than maxWidth: each line ends at its last
// space that lets it fit (the space stays at the line's end), or, with no
// such space, after the last character that fits; every line holds at least
// one character. "\n" ends a line and is not part of it.
std::vector<std::u32string> BreakLines(std::u32string_view text, int maxWidth,
                                       const CharacterWidth& width) {
  std::vector<std::u32string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    int lineWidth = 0;
    std::size_t end = start;
    std::size_t lastSpace = std::u32string_view::npos;
    bool hardBreak = false;
    while (end < text.size()) {
      const char32_t c = text[end];
      if (c == U'\n') {
        hardBreak = true;
        break;
      }
      const int w = width(c);
      if (end > start && lineWidth + w > maxWidth && c != U' ') {
        break;
      }
      lineWidth += w;
      if (c == U' ') {
        lastSpace = end;
      }
      ++end;
    }
    if (hardBreak || end == text.size()) {
      lines.emplace_back(text.substr(start, end - start));
      if (!hardBreak) {
        break;
      }
      start = end + 1;
      continue;
    }
    if (lastSpace != std::u32string_view::npos) {
      end = lastSpace + 1;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// The characters that reorder the text around them when it is drawn: the
// bidirectional marks, embeddings, overrides and isolates.
bool IsBidirectionalControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// Each control character of text as controls says; only the few thousand
// characters the cut keeps pass here.
std::u32string ShowControlCharacters(std::u32string text, ControlCharacters controls) {
  if (controls == ControlCharacters::kAsTheyAre) {
    return text;
  }
  std::u32string shown;
  shown.reserve(text.size());
  for (const char32_t c : text) {
    if (c == U'\t' && controls == ControlCharacters::kAsSymbolsButTabs) {
      shown += c;
    } else if (c < 0x20) {
      shown += static_cast<char32_t>(c + 0x2400);
    } else if (c == 0x7F) {
      shown += U'\u2421';
    } else if (IsBidirectionalControl(c)) {
      constexpr char32_t kHexDigits[] = U"0123456789ABCDEF";
      shown += U"<U+";
      for (int shift = 12; shift >= 0; shift -= 4) {
        shown += kHexDigits[(c >> shift) & 0xF];
      }
      shown += U'>';
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

std::string FitReportText(std::string_view text, int maxWidth, int maxLines,
                          const CharacterWidth& width, ControlCharacters controls) {
  const std::u32string shown = ShowControlCharacters(CutMiddle(text), controls);
  std::vector<std::u32string> lines = BreakLines(shown, maxWidth, width);
  const std::size_t allowed = static_cast<std::size_t>(std::max(3, maxLines));
  std::string fitted;
  if (lines.size() > allowed) {
    const std::size_t head = (allowed - 1) / 2;
    const std::size_t tail = allowed - 1 - head;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(head),
                lines.end() - static_cast<std::ptrdiff_t>(tail));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(head), std::u32string(1, kEllipsis));
  }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) {
      fitted += '\n';
    }
    fitted += EncodeAll(lines[k]);
  }
  return fitted;
}

}  // namespace quorvane::ui
