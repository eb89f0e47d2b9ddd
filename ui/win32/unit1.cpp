#include "ui/win32/unit1.h"

#include <array>
#include <string>

#include "calc/weapon_output.h"
#include "ui/win32/unit1_design.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TApplication* owner) : TForm(owner, kTForm1Design, kTForm1Controls) {
  for (std::size_t i = 0; i < std::size(kTForm1Members); ++i) {
    this->*kTForm1Members[i] = Control(i);
  }
  SetOnClick(Button1, [this] { Button1Click(Button1); });
}

void TForm1::Button1Click(HWND /*sender*/) {
  const std::array<HWND, 24> inputs{Edit1,  Edit2,  Edit3,  Edit4,  Edit5,  Edit6,  Edit7,  Edit8,
                                    Edit9,  Edit10, Edit11, Edit12, Edit13, Edit14, Edit15, Edit16,
                                    Edit17, Edit18, Edit19, Edit20, Edit21, Edit22, Edit23, Edit24};
  std::array<std::string, 24> texts;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    texts[i] = FieldText(inputs[i]);
  }
  const std::array<std::string, 3> outputs = quorvane::CalculateOutputs(texts);
  SetFieldText(Edit25, outputs[0]);
  SetFieldText(Edit26, outputs[1]);
  SetFieldText(Edit27, outputs[2]);
}
