// The entry function: titles the application, creates the main window and
// runs the event loop, all inside one error guard.
#include <windows.h>

#include "calc/errors.h"
#include "ui/win32/application.h"
#include "ui/win32/unit1.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*showCommand*/) {
  TApplication application;
  Application = &application;
  try {
    Application->Initialize();
    Application->SetTitle(L"Quorvane");
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const quorvane::Exception& error) {
    Application->ShowException(error);
  }
  return 0;
}
