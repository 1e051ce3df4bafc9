// SPDX-License-Identifier: GPL-3.0-or-later
//
// A panel's announcements to assistive technology: a notification that only
// assistive technology sees, or, where the running Qt passes announcements
// on, a message that goes with the keyboard focus.
#include <QAccessible>
#include <QApplication>
#include <QLibraryInfo>
#include <QMetaEnum>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QVersionNumber>
#include <QWidget>
#include <optional>

#include "announcement.h"
#include "platform.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

namespace {

// Set by the first question to the version of the libraries, or by a test.
std::optional<bool> qtAnnounces;

// The property that holds the message a control's accessible name begins
// with while it carries an announcement.
constexpr char kAnnounced[] = "vclAnnounced";

// Takes an announcement away from a control's accessible name.
void Unannounce(QWidget* widget) {
  const QString announced = widget->property(kAnnounced).toString();
  widget->setProperty(kAnnounced, QVariant());
  const QString name = widget->accessibleName();
  if (!announced.isEmpty() && name.startsWith(announced)) {
    widget->setAccessibleName(name.mid(announced.size()));
  }
}

// A panel's announcements where Qt passes them on. Screen readers of the
// same age (Orca 48) present a change of the keyboard focus before every
// other event that arrives with it, and stop speaking for it, so a message
// announced just before the focus moves would be spoken after the newly
// focused control, or cut off by it. The message therefore goes with the
// focus: the control of the panel's window that takes the focus before the
// event being handled returns is named by the message followed by its own
// name, which a screen reader speaks in one piece, until it loses the focus
// again. A message that no change of focus takes is announced as soon as the
// event has been handled.
class FocusAnnouncer : public QObject {
 public:
  explicit FocusAnnouncer(QWidget* panel) : QObject(panel), panel_(panel) {
    connect(qApp, &QApplication::focusChanged, this, &FocusAnnouncer::FocusChanged);
  }

  void Announce(const QString& message) {
    pending_ = message;
    QTimer::singleShot(0, this, [this] { Flush(); });
  }

 private:
  void FocusChanged(QWidget* old, QWidget* now) {
    if (old != nullptr && old->property(kAnnounced).isValid()) {
      // After the focus event, so that the control that loses the focus is no
      // longer the one a screen reader presents when its name changes.
      QTimer::singleShot(0, this, [control = QPointer<QWidget>(old)] {
        if (control != nullptr) {
          Unannounce(control);
        }
      });
    }
    if (pending_.isEmpty() || now == nullptr || now->window() != panel_->window()) {
      return;
    }
    // Qt raises the accessible focus event after this signal, so the screen
    // reader sees the new name first.
    QString announced = pending_;
    pending_.clear();
    if (!announced.back().isPunct()) {
      announced += QLatin1Char('.');
    }
    announced += QLatin1Char(' ');
    now->setProperty(kAnnounced, announced);
    now->setAccessibleName(announced + now->accessibleName());
  }

  void Flush() {
    if (pending_.isEmpty()) {
      return;
    }
    AnnouncementEvent event(panel_, pending_);
    pending_.clear();
    QAccessible::updateAccessibility(&event);
  }

  QWidget* panel_;
  QString pending_;
};

}  // namespace

bool QtAnnounces() {
  if (!qtAnnounces.has_value()) {
    // The running library's own list of accessibility events names the
    // announcement's type, which it passes on to the platform.
    const char* name = QMetaEnum::fromType<QAccessible::Event>().valueToKey(kAnnouncementType);
    qtAnnounces = QLibraryInfo::version() >= QVersionNumber(6, 8) && name != nullptr &&
                  qstrcmp(name, "Announcement") == 0;
  }
  return *qtAnnounces;
}

void SetQtAnnounces(bool announces) {
  qtAnnounces = announces;
}

void platform::Announce(ControlPeer* panel, const std::vector<std::string>& lines) {
  auto* widget = static_cast<PanelWidget*>(panel);
  if (QtAnnounces()) {
    if (widget->announcer == nullptr) {
      widget->announcer = new FocusAnnouncer(widget);
    }
    // One message, its lines as sentences.
    static_cast<FocusAnnouncer*>(widget->announcer)->Announce(ToQString(JoinSentences(lines)));
    return;
  }
  if (widget->announcement == nullptr) {
    widget->announcement = new AnnouncementWidget(widget);
  }
  QWidget* note = widget->announcement;
  const QString description =
      lines.size() > 1 ? ToQString(JoinSentences(std::span(lines).subspan(1))) : QString();
  // A screen reader reads the name and description when it handles the
  // showing, so both are in place before the notification appears again.
  note->hide();
  note->setAccessibleName(lines.empty() ? QString() : ToQString(lines.front()));
  note->setAccessibleDescription(description);
  note->show();
}

}  // namespace vcl
