#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "forms.h"
#include "sysutils.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

TApplication* Application = nullptr;

// The toolkit gets the program's name and nothing else, so no argument can
// change how it behaves. It keeps references to both for its whole life.
struct TApplication::Toolkit {
  explicit Toolkit(const std::string& program) : name(program), argv{name.data(), nullptr} {}
  std::string name;
  int argc = 1;
  char* argv[2];
  QApplication application{argc, argv};
};

namespace {

// A panel that stands for its window's status bar says so.
class PanelAccessible : public QAccessibleWidget {
 public:
  explicit PanelAccessible(PanelWidget* panel) : QAccessibleWidget(panel) {}
  QAccessible::Role role() const override {
    return static_cast<const PanelWidget*>(widget())->statusBar ? QAccessible::StatusBar
                                                                : QAccessibleWidget::role();
  }
};

// What lies above a window's controls to take off its corners is nothing to
// assistive technology.
class OutlineAccessible : public QAccessibleWidget {
 public:
  explicit OutlineAccessible(OutlineWidget* outline) : QAccessibleWidget(outline) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    return state;
  }
};

// Windows are announced as windows: without this a top-level widget is a
// plain "client" area to assistive technology. A panel's announcement is a
// notification, which a screen reader speaks when it appears.
QAccessibleInterface* WidgetAccessible(const QString&, QObject* object) {
  if (auto* form = dynamic_cast<FormWidget*>(object)) {
    return new QAccessibleWidget(form, QAccessible::Window);
  }
  if (auto* panel = dynamic_cast<PanelWidget*>(object)) {
    return new PanelAccessible(panel);
  }
  if (auto* note = dynamic_cast<AnnouncementWidget*>(object)) {
    return new QAccessibleWidget(note, QAccessible::Notification);
  }
  if (auto* outline = dynamic_cast<OutlineWidget*>(object)) {
    return new OutlineAccessible(outline);
  }
  return nullptr;
}

// The program's icon: every picture compiled into it under the folder an
// icon theme uses, ":/icons/hicolor/<size>/apps/". Every window, boxes
// included, carries it unless it has one of its own. The pictures are found
// by their folders' names and read only when a window asks for a size, and
// not kept: the window system keeps the icon a window was given.
class ProgramIcon : public QIconEngine {
 public:
  ProgramIcon() {
    QDirIterator folders(QStringLiteral(":/icons/hicolor"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (folders.hasNext()) {
      const QString folder = folders.next();
      const QStringList size = folders.fileName().split(QLatin1Char('x'));
      QDirIterator pictures(folder + QStringLiteral("/apps"), QDir::Files);
      if (size.size() == 2 && pictures.hasNext()) {
        pictures_.append({QSize(size[0].toInt(), size[1].toInt()), pictures.next()});
      }
    }
    std::sort(pictures_.begin(), pictures_.end(),
              [](const Picture& a, const Picture& b) { return a.size.width() < b.size.width(); });
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    if (pictures_.isEmpty()) {
      return QPixmap();
    }
    // The smallest picture at least this large, else the largest, scaled.
    const Picture* best = &pictures_.back();
    for (const Picture& picture : pictures_) {
      if (picture.size.width() >= size.width() && picture.size.height() >= size.height()) {
        best = &picture;
        break;
      }
    }
    QImage image(best->path);
    if (image.size() != size) {
      image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    if (mode != QIcon::Normal) {
      QStyleOption option;
      option.palette = QApplication::palette();
      pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
    }
    return pixmap;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const Picture& picture : pictures_) {
      sizes.append(picture.size);
    }
    return sizes;
  }

  QIconEngine* clone() const override { return new ProgramIcon(*this); }

 private:
  struct Picture {
    QSize size;
    QString path;
  };
  QList<Picture> pictures_;
};

}  // namespace

TApplication::TApplication(int argc, char** argv) : TComponent(nullptr) {
  for (int i = 0; i < argc; ++i) {
    params_.emplace_back(argv[i] != nullptr ? argv[i] : "");
  }
  if (params_.empty()) {
    params_.emplace_back();
  }
  toolkit_ = std::make_unique<Toolkit>(params_[0]);
  // The same look on every platform plugin, the offscreen one included.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setQuitOnLastWindowClosed(false);
  QAccessible::installFactory(WidgetAccessible);
  // The icon is given when the event loop first runs: the toolkit gives a
  // window it makes with an icon that icon twice, and the windows made by
  // then (the first window, shown) get it once, after their first paint is
  // on its way.
  QTimer::singleShot(0, &toolkit_->application,
                     [] { QApplication::setWindowIcon(QIcon(new ProgramIcon)); });
  Application = this;
}

TApplication::~TApplication() {
  DestroyComponents();
  // Widgets whose deletion was put off while a handler ran go before the
  // toolkit does.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  toolkit_.reset();
  if (Application == this) {
    Application = nullptr;
  }
}

bool TApplication::DisplayAvailable(std::string* why) {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY")) {
    return true;
  }
  if (why != nullptr) {
    *why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
  return false;
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
}

void TApplication::RegisterForm(TForm* form) {
  if (mainForm_ == nullptr) {
    mainForm_ = form;
  }
  Raise(form->OnCreate, form);
}

void TApplication::Run() {
  try {
    if (mainForm_ == nullptr) {
      return;
    }
    mainForm_->ShowForm();
    // The main window may have been closed while it was being shown.
    if (!terminated_) {
      running_ = true;
      QApplication::exec();
      running_ = false;
    }
  } catch (const Exception& error) {
    ShowException(error.what());
  } catch (...) {
    ShowException("");
  }
}

void TApplication::Terminate() {
  terminated_ = true;
  // Ends every running loop, modal ones included. Outside Run the request
  // would linger and end the next modal loop at once.
  if (running_) {
    QCoreApplication::exit(0);
  }
}

namespace {

void ShowBox(QMessageBox::Icon icon, const std::string& caption, const std::string& text) {
  // The box belongs to the window it interrupts: the modal window on top,
  // else the active window, else the main window, also before that window
  // is on the screen. Window managers then keep the box above its owner.
  QWidget* owner = QApplication::activeModalWidget();
  if (owner == nullptr) {
    owner = QApplication::activeWindow();
  }
  if (owner == nullptr) {
    owner = OwnerWindow(nullptr);
  } else {
    owner->winId();
  }
  // Held by a guard: a box whose owner goes while it is open goes with it.
  const QPointer<QMessageBox> box =
      new QMessageBox(icon, ToQString(caption), ToQString(text), QMessageBox::Ok, owner);
  box->setTextFormat(Qt::PlainText);
  box->exec();
  delete box.data();
}

}  // namespace

void TApplication::MessageBox(const std::string& text, const std::string& caption) {
  ShowBox(QMessageBox::NoIcon, caption, text);
}

void TApplication::ShowException(const std::string& message) {
  ShowBox(QMessageBox::Critical, title_, message);
}

void TApplication::SetParams(std::vector<std::string> params) {
  params_ = std::move(params);
  if (params_.empty()) {
    params_.emplace_back();
  }
}

std::string TApplication::ParamStr(int index) const {
  if (index < 0 || index >= static_cast<int>(params_.size())) {
    return {};
  }
  return params_[static_cast<size_t>(index)];
}

}  // namespace vcl
