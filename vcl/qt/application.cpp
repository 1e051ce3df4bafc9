#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QStyleFactory>
#include <cstdlib>

#include "platform.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

// Qt gets the program's name and nothing else, so no argument can change how
// it behaves. It keeps references to both for its whole life.
class ApplicationPeer {
 public:
  explicit ApplicationPeer(const std::string& program)
      : name(program), argv{name.data(), nullptr} {}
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
  return nullptr;
}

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
  return peer;
}

void platform::StopApplication(ApplicationPeer* application) {
  // Widgets whose deletion was put off while a handler ran go before Qt does.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete application;
}

void platform::SetApplicationIcon(const std::vector<std::string>& pictures) {
  // Every window, boxes included, carries it unless it has one of its own.
  QIcon icon;
  for (const std::string& path : pictures) {
    icon.addFile(ToQString(path));
  }
  QApplication::setWindowIcon(icon);
}

void platform::RunEventLoop() {
  QApplication::exec();
}

void platform::QuitEventLoop() {
  QCoreApplication::exit(0);
}

void platform::ShowMessageBox(BoxKind kind, const std::string& caption, const std::string& text,
                              ControlPeer* mainWindow) {
  // The box belongs to the window it interrupts: the modal window on top,
  // else the active window, else the main window, also before that window
  // is on the screen. Window managers then keep the box above that window.
  QWidget* popupParent = QApplication::activeModalWidget();
  if (popupParent == nullptr) {
    popupParent = QApplication::activeWindow();
  }
  if (popupParent == nullptr && mainWindow != nullptr) {
    popupParent = mainWindow->widget;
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

void platform::StartTimer(TimerPeer* timer, int milliseconds) {
  timer->start(milliseconds);
}

void platform::StopTimer(TimerPeer* timer) {
  timer->stop();
}

void platform::DestroyTimer(TimerPeer* timer) {
  timer->stop();
  timer->disconnect();
  DisposeObject(timer);
}

}  // namespace vcl
