#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontDatabase>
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
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <xcb/xcb.h>

#include <memory>
#include <string>
#endif
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "box_owner.h"
#include "platform.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
namespace {

// Whether the resources the desktop set on a screen of the X server hold
// Xft.dpi.
bool DesktopSetsDensity() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  bool found = false;
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return false;
  }
  for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
       screen.rem > 0 && !found; xcb_screen_next(&screen)) {
    const xcb_window_t root = screen.data->root;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, root, XCB_ATOM_RESOURCE_MANAGER,
                                                XCB_ATOM_STRING, 0, 1 << 16),
                               nullptr),
        &std::free);
    if (reply != nullptr) {
      const std::string resources(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                  xcb_get_property_value_length(reply.get()));
      found =
          resources.starts_with("Xft.dpi:") || resources.find("\nXft.dpi:") != std::string::npos;
    }
  }
  xcb_disconnect(connection);
  return found;
}

}  // namespace
#endif

// Qt gets the program's name and nothing else, so no argument can change how
// it behaves. It keeps references to both for its whole life.
class ApplicationPeer {
 public:
  explicit ApplicationPeer(const std::string& program) : name(program), argv{name.data(), nullptr} {
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt has read what it was told: nothing started from this process
    // inherits it.
    if (asQt6.toldDensity) {
      qunsetenv("QT_FONT_DPI");
    }
    if (asQt6.toldPlatform) {
      qunsetenv("QT_QPA_PLATFORM");
    }
#endif
  }
  std::string name;
  int argc = 1;
  char* argv[2];
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
  // What Qt 5 is told before the application object is made, to behave as
  // Qt 6. Qt 6 always scales to the screen's density, with sharp pictures
  // and fractional factors passed through unrounded; Qt 5 does each only
  // when asked. Qt 6 takes the density from the desktop's Xft.dpi and else
  // counts 96 dots per inch, where Qt 5 would measure the screen: without an
  // Xft.dpi it is told 96. Qt 6 takes the Wayland platform wherever
  // WAYLAND_DISPLAY is set, else X11; Qt 5 only in a session that calls
  // itself Wayland. Qt 5's X11 platform loads OpenGL as it starts, which
  // Qt 6 leaves to a window that asks for it and the program never does: on
  // Qt 5 that doubled the start-up's time and memory. Qt 5 reads that
  // setting as it makes the first window, so it stays.
  struct AsQt6 {
    AsQt6() {
      toldDensity = qEnvironmentVariableIsEmpty("QT_FONT_DPI") && !DesktopSetsDensity();
      if (toldDensity) {
        qputenv("QT_FONT_DPI", "96");
      }
      toldPlatform = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
                     !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
      if (toldPlatform) {
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
      }
      if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
      }
      QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
      QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
      QApplication::setHighDpiScaleFactorRoundingPolicy(
          Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    }
    bool toldDensity;
    bool toldPlatform;
  } asQt6;
#endif
  QApplication application{argc, argv};
};

namespace {

// A panel that stands for its window's status bar says so. A panel in a
// group of a scroll box's content is a child of the content.
class PanelAccessible : public QAccessibleWidget {
 public:
  explicit PanelAccessible(PanelWidget* panel) : QAccessibleWidget(panel) {}
  QAccessible::Role role() const override {
    return static_cast<const PanelWidget*>(widget())->statusBar ? QAccessible::StatusBar
                                                                : QAccessibleWidget::role();
  }
  QAccessibleInterface* parent() const override {
    if (auto* group = dynamic_cast<ControlGroup*>(widget()->parentWidget())) {
      return QAccessible::queryAccessibleInterface(group->parentWidget());
    }
    return QAccessibleWidget::parent();
  }
};

// A scroll box's content has the controls as its children, not the groups
// that hold its panels.
class ContentAccessible : public QAccessibleWidget {
 public:
  explicit ContentAccessible(ScrollContentWidget* content) : QAccessibleWidget(content) {}
  int childCount() const override { return static_cast<int>(Content()->Widgets().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> widgets = Content()->Widgets();
    return index >= 0 && index < widgets.size()
               ? QAccessible::queryAccessibleInterface(widgets[index])
               : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || !child->object()->isWidgetType()) {
      return -1;
    }
    return static_cast<int>(Content()->Widgets().indexOf(static_cast<QWidget*>(child->object())));
  }

 private:
  ScrollContentWidget* Content() const { return static_cast<ScrollContentWidget*>(widget()); }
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
  if (auto* content = dynamic_cast<ScrollContentWidget*>(object)) {
    return new ContentAccessible(content);
  }
  if (auto* outline = dynamic_cast<OutlineWidget*>(object)) {
    return new OutlineAccessible(outline);
  }
  return nullptr;
}

// The program's icon, one picture at several sizes. Each picture's size is
// read from its header; the picture itself is read only when a window asks
// for that size, and not kept: the window system keeps the icon a window
// was given.
class LazyIcon : public QIconEngine {
 public:
  explicit LazyIcon(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      const QString file = ToQString(path);
      const QSize size = PictureFileSize(file);
      if (size.isValid()) {
        pictures_.append({size, file});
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
    QImage image = ReadPicture(best->path);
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

  // Qt 5 asks for the sizes through a const function.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
#else
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) const override {
#endif
    QList<QSize> sizes;
    for (const Picture& picture : pictures_) {
      sizes.append(picture.size);
    }
    return sizes;
  }

  QIconEngine* clone() const override {
    return new LazyIcon(*this);
  }

 private:
  struct Picture {
    QSize size;
    QString path;
  };
  QList<Picture> pictures_;
};

}  // namespace

bool platform::DisplayAvailable(std::string* why) {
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

std::vector<std::string> platform::CommandLine(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
  }
  return arguments;
}

ApplicationPeer* platform::StartApplication(const std::string& programName) {
  auto* peer = new ApplicationPeer(programName);
  // The same look on every platform plugin, the offscreen one included.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setQuitOnLastWindowClosed(false);
  QAccessible::installFactory(WidgetAccessible);
  // A control's widget lays itself out once in the default font before the
  // control gives it its own: in the controls' default face, which the
  // program draws with anyway, no other face is loaded for that. What the
  // toolkit shows by itself (boxes, menus, hints) keeps the desktop's font.
  const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  QApplication::setFont(ToQFont(TFont()));
  for (const char* shown : {"QMessageBox", "QMenu", "QTipLabel"}) {
    QApplication::setFont(desktop, shown);
  }
  return peer;
}

void platform::StopApplication(ApplicationPeer* application) {
  // Widgets whose deletion was put off while a handler ran go before Qt does.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete application;
}

void platform::SetApplicationIcon(const std::vector<std::string>& pictures) {
  // Every window, boxes included, carries it unless it has one of its own.
  // It is given when the event loop next runs: the toolkit gives a window
  // it makes with an icon that icon twice, and the windows made by then (the
  // first window, shown) get it once, after their first paint is on its way.
  QTimer::singleShot(0, qApp,
                     [pictures] { QApplication::setWindowIcon(QIcon(new LazyIcon(pictures))); });
}

void platform::RunEventLoop() {
  QApplication::exec();
}

void platform::QuitEventLoop() {
  QCoreApplication::exit(0);
}

void platform::ShowMessageBox(BoxKind kind, const std::string& caption, const std::string& text,
                              ControlPeer* mainWindow) {
  // Window managers keep the box above its popup parent.
  QWidget* const modal = QApplication::activeModalWidget();
  QWidget* const active = QApplication::activeWindow();
  QWidget* popupParent = nullptr;
  switch (MessageBoxOwner({modal != nullptr, active != nullptr, mainWindow != nullptr})) {
    case BoxOwner::kModalWindow:
      popupParent = modal;
      break;
    case BoxOwner::kActiveWindow:
      popupParent = active;
      break;
    case BoxOwner::kMainWindow:
      popupParent = mainWindow->widget;
      break;
    case BoxOwner::kNone:
      break;
  }
  // The box names its popup parent's native window when it is made.
  if (popupParent != nullptr) {
    popupParent->winId();
  }
  // Held by a guard: a box whose popup parent goes while it is open goes with it.
  const QPointer<QMessageBox> box =
      new QMessageBox(kind == BoxKind::kError ? QMessageBox::Critical : QMessageBox::NoIcon,
                      ToQString(caption), ToQString(text), QMessageBox::Ok, popupParent);
  box->setTextFormat(Qt::PlainText);
  box->exec();
  delete box.data();
}

TimerPeer* platform::CreateTimer(TTimer* timer) {
  return new TimerPeer(timer);
}

void platform::SetTimer(TimerPeer* timer, int milliseconds) {
  if (milliseconds > 0) {
    timer->start(milliseconds);
  } else {
    timer->stop();
  }
}

void platform::DestroyTimer(TimerPeer* timer) {
  timer->stop();
  timer->disconnect();
  DisposeObject(timer);
}

}  // namespace vcl
