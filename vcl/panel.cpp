/*
 * Keeps a panel's caption and bevel and copies them to its Qt widget. The setters store the value
 * first, then call UpdateAppearance, which writes both to the widget and requests a repaint.
 * Announcements take another path, through a child widget that is hidden, renamed and shown again.
 */
#include <QWidget>

#include "controls.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

TPanel::TPanel(TComponent* owner) : TWinControl(owner, new PanelWidget) {
  SetTabStop(false);
  SetBounds(0, 0, 185, 41);
}

void TPanel::SetCaption(const std::string& caption) {
  caption_ = caption;
  UpdateAppearance();
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
  bevelOuter_ = bevel;
  UpdateAppearance();
}

void TPanel::SetStatusBar(bool statusBar) {
  static_cast<PanelWidget*>(Handle())->statusBar = statusBar;
}

void TPanel::Announce(const std::vector<std::string>& lines) {
  auto* panel = static_cast<PanelWidget*>(Handle());
  // Made on the first announcement and reused; as the panel's child, it is deleted with it.
  if (panel->announcement == nullptr) {
    panel->announcement = new AnnouncementWidget(panel);
  }
  QWidget* note = panel->announcement;
  QString description;
  // Lines "A", "B", "C" give the name "A" and the description "B. C".
  for (size_t i = 1; i < lines.size(); ++i) {
    description += (i > 1 ? QStringLiteral(". ") : QString()) + ToQString(lines[i]);
  }
  // A screen reader reads the name and description when it handles the
  // showing, so both are in place before the notification appears again.
  note->hide();
  note->setAccessibleName(lines.empty() ? QString() : ToQString(lines.front()));
  note->setAccessibleDescription(description);
  note->show();
}

void TPanel::UpdateAppearance() {
  TControl::UpdateAppearance();
  auto* panel = static_cast<PanelWidget*>(Handle());
  panel->caption = ToQString(caption_);
  panel->bevel = bevelOuter_;
  panel->update();
}

}  // namespace vcl
