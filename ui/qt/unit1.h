// The unit Unit1: the main window TForm1, its one instance Form1 and the
// handler of the "Calculate" button.
#pragma once

#include <QWidget>

#include "ui_unit1.h"

// The main window. Its controls (Edit1 ... Edit27, Button1, Label1 ...
// Label11, Label13 ... Label16) and every design value come from unit1.ui;
// the constructor builds them from there and scales them to the display.
class TForm1 : public QWidget, public Ui::TForm1 {
  Q_OBJECT

 public:
  // Builds the window hidden, scaled to the pixels per inch of the primary
  // screen.
  explicit TForm1(QWidget* owner = nullptr);
  // The same for a display of pixelsPerInch pixels per inch.
  TForm1(QWidget* owner, int pixelsPerInch);
  ~TForm1() override;

  // The press of "Calculate": the shared calculation over the window's 27
  // fields; throws the calculation's error and then changes no field.
  void Button1Click(QObject* sender);

 private:
  void ScaleToDisplay(int pixelsPerInch);
};

extern TForm1* Form1;
