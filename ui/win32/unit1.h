// The main window: eight weapon rows of three fields, the three output
// fields, their labels and the "Calculate" button.
#pragma once

#include <windows.h>

#include "ui/win32/forms.h"

class TForm1 : public TForm {
 public:
  // Builds the window, hidden, from its design (ui/unit1.ui).
  explicit TForm1(TApplication* owner);

  HWND Edit1 = nullptr;
  HWND Edit2 = nullptr;
  HWND Edit3 = nullptr;
  HWND Edit4 = nullptr;
  HWND Edit5 = nullptr;
  HWND Edit6 = nullptr;
  HWND Edit7 = nullptr;
  HWND Edit8 = nullptr;
  HWND Edit9 = nullptr;
  HWND Edit10 = nullptr;
  HWND Edit11 = nullptr;
  HWND Edit12 = nullptr;
  HWND Edit13 = nullptr;
  HWND Edit14 = nullptr;
  HWND Edit15 = nullptr;
  HWND Edit16 = nullptr;
  HWND Edit17 = nullptr;
  HWND Edit18 = nullptr;
  HWND Edit19 = nullptr;
  HWND Edit20 = nullptr;
  HWND Edit21 = nullptr;
  HWND Edit22 = nullptr;
  HWND Edit23 = nullptr;
  HWND Edit24 = nullptr;
  HWND Edit25 = nullptr;
  HWND Edit26 = nullptr;
  HWND Edit27 = nullptr;
  HWND Button1 = nullptr;
  HWND Label1 = nullptr;
  HWND Label2 = nullptr;
  HWND Label3 = nullptr;
  HWND Label4 = nullptr;
  HWND Label5 = nullptr;
  HWND Label6 = nullptr;
  HWND Label7 = nullptr;
  HWND Label8 = nullptr;
  HWND Label9 = nullptr;
  HWND Label10 = nullptr;
  HWND Label11 = nullptr;
  HWND Label13 = nullptr;
  HWND Label14 = nullptr;
  HWND Label15 = nullptr;
  HWND Label16 = nullptr;

  // "Calculate": reads the 24 input fields, writes the three output fields;
  // an error leaves every field as it was.
  void Button1Click(HWND sender);
};

// The one main window, created by the entry function.
extern TForm1* Form1;
