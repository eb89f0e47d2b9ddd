#include "ui/qt/unit1.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/button1_click.h"
#include "ui/qt/application.h"
#include "ui/scaling.h"

TForm1* Form1 = nullptr;

namespace {

int ScreenPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

int DesignValue(const QObject* object, const char* name) { return object->property(name).toInt(); }

// Once the window manager has told the frame's extents, gives the window the
// client size at which its outer frame has the designed size. Until then (and
// forever without a window manager) the window itself has the designed size.
// Only a window in the normal state is fitted, so a window opened maximised
// or minimised is fitted when it is first restored.
class OuterSizeKeeper : public QObject {
 public:
  OuterSizeKeeper(QWidget* window, QSize outerSize)
      : QObject(window), window_(window), outerSize_(outerSize) {
    window->installEventFilter(this);
    poll_.setInterval(20);
    connect(&poll_, &QTimer::timeout, this, [this] {
      if (++ticks_ > kMaxTicks) {
        poll_.stop();
      }
      TryFit();
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        ticks_ = 0;
        poll_.start();
        break;
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowStateChange:
        TryFit();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // The frame's extents usually arrive within a few hundred milliseconds of
  // mapping; the events above catch them at once in most cases, the poll
  // catches the rest on a slow machine.
  static constexpr int kMaxTicks = 500;

  void TryFit() {
    if (!window_->isVisible() || window_->windowState() != Qt::WindowNoState) {
      return;
    }
    const QRect frame = window_->frameGeometry();
    const QRect client = window_->geometry();
    const QSize extra = frame.size() - client.size();
    if (extra.width() <= 0 && extra.height() <= 0) {
      return;
    }
    window_->removeEventFilter(this);
    poll_.stop();
    window_->resize(outerSize_ - extra);
    deleteLater();
  }

  QWidget* window_;
  QSize outerSize_;
  QTimer poll_;
  int ticks_ = 0;
};

// The window's fields Edit1 ... Edit27 by their number, for the press of
// "Calculate".
class TFormFields : public quorvane::ui::FieldAccess {
 public:
  explicit TFormFields(const TForm1& form)
      : fields_{form.Edit1,  form.Edit2,  form.Edit3,  form.Edit4,  form.Edit5,  form.Edit6,
                form.Edit7,  form.Edit8,  form.Edit9,  form.Edit10, form.Edit11, form.Edit12,
                form.Edit13, form.Edit14, form.Edit15, form.Edit16, form.Edit17, form.Edit18,
                form.Edit19, form.Edit20, form.Edit21, form.Edit22, form.Edit23, form.Edit24,
                form.Edit25, form.Edit26, form.Edit27} {}

  std::string FieldText(int number) const override { return Field(number)->text().toStdString(); }
  void SetFieldText(int number, const std::string& text) override {
    Field(number)->setText(QString::fromStdString(text));
  }

 private:
  QLineEdit* Field(int number) const { return fields_.at(static_cast<std::size_t>(number - 1)); }

  std::array<QLineEdit*, 27> fields_;
};

}  // namespace

TForm1::TForm1(QWidget* owner) : TForm1(owner, ScreenPixelsPerInch()) {}

TForm1::TForm1(QWidget* owner, int pixelsPerInch) : QWidget(owner) {
  setupUi(this);
  // Button-face colour behind every control, also where the window is larger
  // than the controls' extent; the fields keep the window (base) colour.
  setBackgroundRole(QPalette::Button);
  ScrollBox->viewport()->setBackgroundRole(QPalette::Button);
  ScrollBox->viewport()->setAutoFillBackground(true);
  ClientArea->setAutoFillBackground(false);

  ScaleToDisplay(pixelsPerInch);

  // The window's frame stands at the designed place; its outer size is kept
  // once the window manager's frame is known.
  move(DesignValue(this, "outerLeft"), DesignValue(this, "outerTop"));
  const QSize outerSize(DesignValue(this, "outerWidth"), DesignValue(this, "outerHeight"));
  resize(outerSize);
  new OuterSizeKeeper(this, outerSize);

  connect(Button1, &QAbstractButton::clicked, this,
          [this] { TApplication::Guard([this] { Button1Click(Button1); }); });
}

TForm1::~TForm1() = default;

void TForm1::ScaleToDisplay(int pixelsPerInch) {
  const int designPixelsPerInch = DesignValue(this, "pixelsPerInch");
  const int fontHeight = quorvane::ui::ScaledFontHeight(DesignValue(this, "fontHeight"),
                                                        designPixelsPerInch, pixelsPerInch);
  QFont font(property("fontName").toString());
  font.setStyleHint(QFont::SansSerif);
  // A negative height is the characters' height without the internal
  // leading, which is what a pixel size means to Qt.
  font.setPixelSize(std::abs(fontHeight));
  setFont(font);

  const QFontMetrics metrics(font);
  const quorvane::ui::TextMetrics textMetrics{metrics.height(), DesignValue(this, "textHeight"),
                                              DesignValue(this, "autoSizeBorder")};
  std::vector<quorvane::ui::DesignBounds> placed;
  for (QWidget* control : ClientArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Fields are as high as their text plus the border; labels take the size
    // of their caption.
    auto autoSize = quorvane::ui::AutoSize::kNone;
    int captionWidth = 0;
    if (qobject_cast<TEdit*>(control) != nullptr) {
      autoSize = quorvane::ui::AutoSize::kField;
    } else if (const auto* label = qobject_cast<QLabel*>(control)) {
      autoSize = quorvane::ui::AutoSize::kLabel;
      captionWidth = metrics.horizontalAdvance(label->text());
    }
    const QRect design = control->geometry();
    const quorvane::ui::DesignBounds bounds =
        quorvane::ui::DisplayBounds({design.x(), design.y(), design.width(), design.height()},
                                    autoSize, textMetrics, captionWidth);
    control->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
    placed.push_back(bounds);
  }
  // The scroll range is the controls' extent: scroll bars show exactly when
  // the client area is smaller.
  const quorvane::ui::Extent extent = quorvane::ui::ScrollExtent(placed);
  ClientArea->setFixedSize(extent.width, extent.height);
}

void TForm1::Button1Click(QObject* /*sender*/) {
  TFormFields fields(*this);
  quorvane::ui::Button1Click(fields);
}
