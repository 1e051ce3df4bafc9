#include <QImage>

#include "controls.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

namespace {

SpeedButtonWidget* Button(QWidget* widget) {
  return static_cast<SpeedButtonWidget*>(widget);
}

// The strip with the colour of its lower-left pixel made transparent.
QPixmap CutOutBackground(const QPixmap& strip) {
  QImage image = strip.toImage().convertToFormat(QImage::Format_ARGB32);
  const QRgb background = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] == background) {
        line[x] = qRgba(0, 0, 0, 0);
      }
    }
  }
  QPixmap result = QPixmap::fromImage(image);
  result.setDevicePixelRatio(strip.devicePixelRatio());
  return result;
}

}  // namespace

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner, new SpeedButtonWidget, false) {
  SetBounds(0, 0, 23, 22);
  glyph_.OnChange = [this] { UpdateGlyph(); };
  SpeedButtonWidget* button = Button(Handle());
  QObject::connect(button, &QAbstractButton::clicked, button, [button] {
    if (auto* control = static_cast<TSpeedButton*>(ControlOf(button))) {
      Raise(control->OnClick, control);
    }
  });
  UpdateAppearance();
}

void TSpeedButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  Button(Handle())->setText(ToQString(caption));
  UpdateAccessibleName();
}

void TSpeedButton::SetFlat(bool flat) {
  flat_ = flat;
  Button(Handle())->SetFlat(flat);
}

void TSpeedButton::SetNumGlyphs(int count) {
  numGlyphs_ = count;
  UpdateGlyph();
}

std::string TSpeedButton::FallbackAccessibleName() const {
  return Hint().empty() ? caption_ : Hint();
}

void TSpeedButton::UpdateAppearance() {
  TControl::UpdateAppearance();
  // The button is transparent whatever its colour: its parent shows.
  Handle()->setAutoFillBackground(false);
  Handle()->update();
}

void TSpeedButton::UpdateGlyph() {
  // The transparent colour is cut out once here, not at every paint.
  const PictureData* data = glyph_.Data();
  Button(Handle())->SetGlyph(
      data != nullptr && !data->pixmap.isNull() ? CutOutBackground(data->pixmap) : QPixmap(),
      numGlyphs_);
}

}  // namespace vcl
