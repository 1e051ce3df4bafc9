#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform.h"
#include "toolkit.h"

namespace vcl {

namespace {

// "dir/name.png" -> "dir/name@2x.png"
QString SharpVariant(const QString& path) {
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  const int dot = path.lastIndexOf(QLatin1Char('.'));
  if (dot <= slash) {
    return path + QStringLiteral("@2x");
  }
  return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

}  // namespace

std::shared_ptr<const PictureData> platform::LoadPicture(const std::string& path) {
  const QString file = ToQString(path);
  QPixmap pixmap;
  // Only a screen drawn at twice the scale profits from the sharper file; the
  // toolkit's loader does not look for it by itself.
  if (qGuiApp != nullptr && qGuiApp->devicePixelRatio() > 1.0) {
    const QString sharp = SharpVariant(file);
    if (QFile::exists(sharp) && pixmap.load(sharp)) {
      pixmap.setDevicePixelRatio(2.0);
    }
  }
  if (pixmap.isNull() && !pixmap.load(file)) {
    return nullptr;
  }
  auto data = std::make_shared<PictureData>();
  data->pixmap = pixmap;
  return data;
}

platform::Size platform::PictureSize(const PictureData& picture) {
  const QSizeF size = picture.pixmap.deviceIndependentSize();
  return {qRound(size.width()), qRound(size.height())};
}

QString ToQString(const std::string& text) {
  return QString::fromStdString(text);
}

std::string FromQString(const QString& text) {
  return text.toStdString();
}

QColor ToQColor(TColor color) {
  if ((color & 0xFF000000u) == 0xFF000000u) {
    switch (color & 0xFFu) {
      case 5:   // window background
      case 20:  // button highlight
        return QColor(255, 255, 255);
      case 15:  // button face
        return QColor(240, 240, 240);
      case 16:  // button shadow
        return QColor(160, 160, 160);
      default:  // window text and the other text colours
        return QColor(0, 0, 0);
    }
  }
  return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                static_cast<int>((color >> 16) & 0xFFu));
}

namespace {

// Faces that a Windows desktop has and this one may lack, each followed by a
// face drawn with the same character widths. A face this desktop lacks is
// left out: the toolkit would look for it first and ask for fallbacks of its
// own, which costs start-up time, before it took the same stand-in.
QStringList Families(const std::string& name) {
  const QString face = ToQString(name);
  QString standIn;
  if (name == "Times New Roman") {
    standIn = QStringLiteral("Liberation Serif");
  } else if (name == "Arial" || name == "MS Sans Serif" || name == "Microsoft Sans Serif") {
    standIn = QStringLiteral("Liberation Sans");
  }
  if (standIn.isEmpty()) {
    return {face};
  }
  static std::map<std::string, bool> installed;
  auto known = installed.find(name);
  if (known == installed.end()) {
    // The installed families as listed, without asking the font
    // configuration to resolve the name as an alias, which hasFamily does
    // at a cost of its own for each name.
    known = installed.emplace(name, QFontDatabase::families().contains(face, Qt::CaseInsensitive))
                .first;
  }
  if (!known->second) {
    return {standIn};
  }
  return {face, standIn};
}

}  // namespace

QFont ToQFont(const TFont& font) {
  QFont result;
  result.setFamilies(Families(font.Name()));
  result.setBold((font.Style() & fsBold) != 0);
  result.setItalic((font.Style() & fsItalic) != 0);
  // Hinted advances come closest to the widths the program was laid out
  // with (a -32 bold title measures 492 pixels here against 491 there,
  // unhinted 497).
  result.setHintingPreference(QFont::PreferFullHinting);
  if (font.Height() < 0) {
    result.setPixelSize(-font.Height());
  } else if (font.Height() > 0) {
    // A positive height is the whole cell, leading included: scale the em so
    // that ascent plus descent comes out at that height.
    QFont probe = result;
    probe.setPixelSize(100);
    const qreal cell = QFontMetricsF(probe).height();
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(font.Height() * 100.0 / cell))));
  }
  return result;
}

}  // namespace vcl
