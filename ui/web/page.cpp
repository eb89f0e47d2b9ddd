// The page's program in WebAssembly: the entry sequence, the window's fields
// as the page hands them over, the press of "Calculate", the decimal separator
// from the browser's language and the error report's text. The page's script
// (page.js) only joins the elements to these functions; the functions named
// Page* below are its part (page_library.js).
#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "calc/number_text.h"
#include "ui/button1_click.h"
#include "ui/decimal_symbol.h"
#include "ui/entry.h"
#include "ui/guard.h"
#include "ui/report_fitting.h"
#include "ui/report_text.h"

// The page's part. A function that does something returns whether it ran to
// its end, a measurement -1 when it failed: an error of the page's script
// never passes into the module, where no catch would see it.
extern "C" {
// Finds the page's controls and joins their events to the exports below.
bool PageBindForm();
// Enables the form, gives Edit1 the focus with its text selected and marks
// the page ready; the form stays disabled when one of them fails.
bool PageShowForm();
// The browser language's decimal symbol, as UTF-16 in buffer (up to capacity
// units); returns its whole length, 0 when none can be read.
int PageDecimalSymbol(char16_t* buffer, int capacity);
// Sets the text of field number, UTF-8.
bool PageSetFieldText(int number, const char* text, std::size_t length);
// The report box's room for its text: width in pixels and lines, and the
// width of one character in its font, never negative: the module calls it
// through a function object, and a character that cannot be measured takes
// no room.
int PageReportWidth();
int PageReportLines();
int PageCharacterWidth(char32_t character);
// Opens the report box with a caption and a text, both UTF-8.
bool PageShowReport(const char* caption, std::size_t captionLength, const char* text,
                    std::size_t textLength);
// The program has ended: the form is disabled for good, and the end passes
// every catch of the page's script.
bool PageEnd();
}

namespace {

// An error of the page's script in one of its functions. The guard knows no
// message for it and reports it as an unknown error.
struct PageScriptError {};

void Done(bool done) {
  if (!done) throw PageScriptError();
}

// The report's room that the page measured, or no limit where it could not
// measure it: the box, which stays inside the viewport and scrolls, wraps
// the text itself. An unmeasured report is better than none.
int RoomOrUnlimited(int measured) {
  return measured < 0 ? std::numeric_limits<int>::max() : measured;
}

// The program's end, for which the guard knows no message: an unknown error.
struct ProgramEnded {};

// The main window: the page's 27 fields. The page sends the inputs' texts
// before each press, only those that changed; outputs go straight to the page.
// Its fields are reached by direct calls, without FieldAccess's virtual ones:
// no exception in the module crosses an indirect call (see Button1Click).
class TForm1 {
 public:
  TForm1() { Done(PageBindForm()); }

  std::string FieldText(int number) const { return texts_[static_cast<std::size_t>(number - 1)]; }

  void SetFieldText(int number, const std::string& text) {
    Done(PageSetFieldText(number, text.data(), text.size()));
  }

  std::string& StoredText(int number) { return texts_[static_cast<std::size_t>(number - 1)]; }

  // Set when a field's text found no room: the next press must not
  // calculate with the text it had before.
  bool textLost = false;

 private:
  std::array<std::string, quorvane::ui::kFirstOutputField - 1> texts_;
};

TForm1* Form1 = nullptr;

// The decimal separator from the browser's language.
void ReadDecimalSymbol() {
  constexpr int kCapacity = 4;
  char16_t symbol[kCapacity];
  const int length = PageDecimalSymbol(symbol, kCapacity);
  quorvane::SetDecimalSymbol(quorvane::ui::DecimalSymbolFor(std::u16string_view(
      symbol, static_cast<std::size_t>(length < kCapacity ? length : kCapacity))));
}

// The application: the browser runs the event loop, so Run shows the window
// and returns.
class TApplication {
 public:
  void Initialize() { ReadDecimalSymbol(); }
  void SetTitle(std::string_view title) { title_ = title; }

  template <class Form>
  void CreateForm(TForm1*& reference) {
    reference = new Form();
  }

  void Run() { Done(PageShowForm()); }

  // The report of a message, fitted into the box. Line breaks cannot occur
  // in a field, tabs can: they stay tabs, shown at their width by the box,
  // while every other control character shows as its symbol.
  void ShowErrorText(std::string_view message) {
    const std::string shown = quorvane::ui::FitReportText(
        quorvane::ui::ReportText(message), RoomOrUnlimited(PageReportWidth()),
        RoomOrUnlimited(PageReportLines()), PageCharacterWidth,
        quorvane::ui::ControlCharacters::kAsSymbolsButTabs);
    Done(PageShowReport(title_.data(), title_.size(), shown.data(), shown.size()));
  }

 private:
  std::string title_;
};

TApplication Application;

// What std::terminate runs: one report, then the program's end. Emscripten's
// abort, which the default handler calls, throws a JavaScript exception,
// and with WebAssembly's exception instructions every noexcept edge that it
// passes, std::terminate's own first, catches it as a foreign exception and
// calls std::terminate again, until the stack is gone. This handler never
// returns and never throws: after the report (once, should the report
// itself terminate) it ends with a trap, which no catch in the module sees,
// and the page lets it pass to the browser.
[[noreturn]] void Terminate() {
  static bool ending = false;
  if (!ending) {
    ending = true;
    quorvane::ui::Guard([] { throw ProgramEnded(); },
                        [](const std::string& message) { Application.ShowErrorText(message); });
    PageEnd();
  }
  __builtin_trap();
}

}  // namespace

// Runs once the module is loaded: the window's entry sequence.
int main() {
  std::set_terminate(Terminate);
  return quorvane::ui::RunMainWindow<TForm1>(Application, Form1);
}

extern "C" {

// Room for the UTF-8 text of input field number, capacity bytes long; the
// page writes the text there, then gives its length to SetFieldLength. Null
// when there is no memory for it: the next press reports that instead of
// calculating.
EMSCRIPTEN_KEEPALIVE char* FieldBuffer(int number, std::size_t capacity) {
  std::string& text = Form1->StoredText(number);
  try {
    text.resize(capacity);
  } catch (...) {
    std::string().swap(text);
    Form1->textLost = true;
    return nullptr;
  }
  return text.data();
}

EMSCRIPTEN_KEEPALIVE void SetFieldLength(int number, std::size_t length) {
  Form1->StoredText(number).resize(length);
}

// One press of "Calculate", after the page has sent the inputs, or failed to
// (fieldsSent false); an error is reported and changes no field.
EMSCRIPTEN_KEEPALIVE void Press(bool fieldsSent) {
  quorvane::ui::Guard(
      [fieldsSent] {
        if (!fieldsSent) throw PageScriptError();
        if (Form1->textLost) {
          Form1->textLost = false;
          throw std::bad_alloc();
        }
        quorvane::ui::Button1Click(*Form1);
      },
      [](const std::string& message) { Application.ShowErrorText(message); });
}

EMSCRIPTEN_KEEPALIVE void LanguageChanged() { ReadDecimalSymbol(); }

}  // extern "C"
