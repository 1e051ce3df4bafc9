// SPDX-License-Identifier: GPL-3.0-or-later
//
// Conversions between the layer's values and the toolkit's, and the rules for
// handing toolkit objects back. Private to the layer.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <string>

#include "graphics.h"

class QObject;
class QWidget;

namespace vcl {

class TControl;
class TWinControl;

struct PictureData {
  QPixmap pixmap;
};

QString ToQString(const std::string& text);
std::string FromQString(const QString& text);

QColor ToQColor(TColor color);
// Pixel-exact font: a negative height is the em size in logical pixels, and
// faces missing here are replaced by faces of the same widths.
QFont ToQFont(const TFont& font);

// Depth of event handlers now running. While one runs, the widget that raised
// it may be on the call stack, so toolkit objects are then deleted later.
int HandlerDepth();

// Deletes a toolkit object now, or once control is back in the event loop if
// a handler is running.
void DisposeObject(QObject* object);

// Every widget of a control carries a link back to it; the control clears the
// link when it goes, so that a widget whose deletion was put off ignores
// events.
class ControlLink {
 public:
  TControl* control = nullptr;
  // Set only while the windowed part of the control exists, from the end of
  // its construction to the start of its destruction.
  TWinControl* windowed = nullptr;
};

TControl* ControlOf(const QWidget* widget);

class TForm;
// The window every other window belongs to: the main window, its native
// window created. None for the main window itself or while there is none.
QWidget* OwnerWindow(const TForm* form);
TWinControl* WindowedOf(const QWidget* widget);

}  // namespace vcl
