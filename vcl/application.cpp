#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QStyleFactory>
#include <cstdlib>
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

// The program's icon: every picture compiled into it under the folder an
// icon theme uses, ":/icons/hicolor/<size>/apps/". Every window, boxes
// included, carries it unless it has one of its own.
QIcon ProgramIcon() {
  QIcon icon;
  QDirIterator pictures(QStringLiteral(":/icons/hicolor"), {QStringLiteral("*.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
  while (pictures.hasNext()) {
    const QString path = pictures.next();
    if (path.contains(QLatin1String("/apps/"))) {
      icon.addFile(path);
    }
  }
  return icon;
}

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
  QApplication::setWindowIcon(ProgramIcon());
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
