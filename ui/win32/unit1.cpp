/*
 * Fills the form's handle members from the base class's controls, then ties the button to the
 * calculation. A click wraps the form in a short-lived adapter, through which the calculation
 * reads and writes fields by number.
 */
#include "ui/win32/unit1.h"

#include <array>
#include <string>

#include "ui/button1_click.h"
#include "ui/win32/text.h"
#include "ui/win32/unit1_design.h"

TForm1* Form1 = nullptr;

namespace {

// The window's fields by their number, Edit1 to Edit27.
class TForm1Fields final : public quorvane::ui::FieldAccess {
 public:
  explicit TForm1Fields(const TForm1& form) : form_(form) {}

  // The leading :: reaches the global function; without it the name would find this member.
  std::string FieldText(int number) const override { return ::FieldText(Field(number)); }
  void SetFieldText(int number, const std::string& text) override {
    ::SetFieldText(Field(number), text);
  }

 private:
  HWND Field(int number) const {
    static constexpr std::array<HWND TForm1::*, 27> kFields{
        &TForm1::Edit1,  &TForm1::Edit2,  &TForm1::Edit3,  &TForm1::Edit4,  &TForm1::Edit5,
        &TForm1::Edit6,  &TForm1::Edit7,  &TForm1::Edit8,  &TForm1::Edit9,  &TForm1::Edit10,
        &TForm1::Edit11, &TForm1::Edit12, &TForm1::Edit13, &TForm1::Edit14, &TForm1::Edit15,
        &TForm1::Edit16, &TForm1::Edit17, &TForm1::Edit18, &TForm1::Edit19, &TForm1::Edit20,
        &TForm1::Edit21, &TForm1::Edit22, &TForm1::Edit23, &TForm1::Edit24, &TForm1::Edit25,
        &TForm1::Edit26, &TForm1::Edit27};
    // Field 1 is at index 0 and field 27 at index 26; 0 or 28 makes at() throw std::out_of_range.
    return form_.*kFields.at(static_cast<std::size_t>(number - 1));
  }

  const TForm1& form_;
};

}  // namespace

TForm1::TForm1(TApplication* owner) : TForm(owner, kTForm1Design, kTForm1Controls) {
  // Member i receives Control(i), so the table's order decides which handle goes where. This comes
  // before SetOnClick because Button1 is null until then.
  for (std::size_t i = 0; i < std::size(kTForm1Members); ++i) {
    this->*kTForm1Members[i] = Control(i);
  }
  SetOnClick(Button1, [this] { Button1Click(Button1); });
}

void TForm1::Button1Click(HWND /*sender*/) {
  TForm1Fields fields(*this);
  quorvane::ui::Button1Click(fields);
}
