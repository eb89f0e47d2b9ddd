#include "ui/qt/unit1.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "calc/weapon_output.h"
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
  const int textHeight = metrics.height();
  const int designTextHeight = DesignValue(this, "textHeight");

  int rangeRight = 0;
  int rangeBottom = 0;
  for (QWidget* control : ClientArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QRect bounds = control->geometry();
    if (textHeight != designTextHeight) {
      const quorvane::ui::DesignBounds scaled = quorvane::ui::ScaledBounds(
          {bounds.x(), bounds.y(), bounds.width(), bounds.height()}, textHeight, designTextHeight);
      bounds = QRect(scaled.left, scaled.top, scaled.width, scaled.height);
    }
    // Fields are as high as their text plus the border; labels take the size
    // of their caption.
    if (qobject_cast<TEdit*>(control) != nullptr) {
      bounds.setHeight(textHeight + DesignValue(this, "autoSizeBorder"));
    } else if (const auto* label = qobject_cast<QLabel*>(control)) {
      bounds.setSize(QSize(metrics.horizontalAdvance(label->text()), textHeight));
    }
    control->setGeometry(bounds);
    rangeRight = std::max(rangeRight, bounds.x() + bounds.width());
    rangeBottom = std::max(rangeBottom, bounds.y() + bounds.height());
  }
  // The scroll range is the controls' extent: scroll bars show exactly when
  // the client area is smaller.
  ClientArea->setFixedSize(rangeRight, rangeBottom);
}

void TForm1::Button1Click(QObject* /*sender*/) {
  const std::array<QLineEdit*, 24> inputs{Edit1,  Edit2,  Edit3,  Edit4,  Edit5,  Edit6,
                                          Edit7,  Edit8,  Edit9,  Edit10, Edit11, Edit12,
                                          Edit13, Edit14, Edit15, Edit16, Edit17, Edit18,
                                          Edit19, Edit20, Edit21, Edit22, Edit23, Edit24};
  std::array<std::string, 24> texts;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    texts[i] = inputs[i]->text().toStdString();
  }
  const std::array<std::string, 3> outputs = quorvane::CalculateOutputs(texts);
  Edit25->setText(QString::fromStdString(outputs[0]));
  Edit26->setText(QString::fromStdString(outputs[1]));
  Edit27->setText(QString::fromStdString(outputs[2]));
}
