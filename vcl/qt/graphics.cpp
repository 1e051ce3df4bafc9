#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QResource>
#include <QStringList>
#include <QSysInfo>
#include <QtEndian>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "palette.h"
#include "picture_file.h"
#include "platform.h"
#include "toolkit.h"

namespace vcl {

namespace {

// The ready bitmap the bytes hold (see picture_file.h).
std::optional<ReadyBitmap> ReadyBitmapOf(const QByteArray& bytes) {
  return ReadReadyBitmap(std::span(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   static_cast<size_t>(bytes.size())));
}

// The picture of a ready bitmap; null if the bytes are not one.
QImage FromReadyBitmap(const QByteArray& bytes) {
  const std::optional<ReadyBitmap> ready = ReadyBitmapOf(bytes);
  if (!ready) {
    return QImage();
  }
  const QSize size(ready->width, ready->height);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    return image;
  }
  const uchar* pixels = ready->pixels;
  const qsizetype rowBytes = qsizetype{size.width()} * 4;
  bool opaque = true;
  for (int y = 0; y < size.height(); ++y) {
    const uchar* from = pixels + y * rowBytes;
    uchar* to = image.scanLine(y);
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
      std::memcpy(to, from, static_cast<size_t>(rowBytes));
    } else {
      qFromLittleEndian<quint32>(from, size.width(), to);
    }
    // The alpha is each little-endian pixel's last byte.
    for (qsizetype alpha = 3; opaque && alpha < rowBytes; alpha += 4) {
      opaque = from[alpha] == 255;
    }
  }
  // An opaque picture is drawn without blending, as its PNG was.
  if (opaque) {
    image.reinterpretAsFormat(QImage::Format_RGB32);
  }
  return image;
}

// The bytes of a picture compiled into the program; empty for other files.
QByteArray CompiledIn(const QString& path) {
  if (!path.startsWith(QLatin1Char(':'))) {
    return QByteArray();
  }
  return QResource(path).uncompressedData();
}

}  // namespace

QImage ReadPicture(const QString& path) {
  QImage image = FromReadyBitmap(CompiledIn(path));
  return image.isNull() ? QImage(path) : image;
}

QSize PictureFileSize(const QString& path) {
  const std::optional<ReadyBitmap> ready = ReadyBitmapOf(CompiledIn(path));
  return ready ? QSize(ready->width, ready->height) : QImageReader(path).size();
}

namespace {

// The picture's file of the candidate's scale, read the first time; null
// where it is missing or unreadable.
const QPixmap& ReadSet(const PictureData& picture, const PictureFile& candidate) {
  const size_t index = candidate.scale > 1 ? 1 : 0;
  if (!picture.tried[index]) {
    picture.tried[index] = true;
    const QString file = ToQString(candidate.path);
    QPixmap& pixmap = picture.sets[index];
    if (QFile::exists(file)) {
      pixmap = QPixmap::fromImage(ReadPicture(file));
    }
    // A file whose name the toolkit's reader knows as sharp has its scale
    // already.
    if (!pixmap.isNull() && candidate.scale != 1) {
      pixmap.setDevicePixelRatio(candidate.scale);
    }
  }
  return picture.sets[index];
}

}  // namespace

QPixmap PictureAt(const PictureData& picture, qreal scale) {
  for (const PictureFile& candidate : PictureFiles(picture.path, scale)) {
    if (const QPixmap& pixmap = ReadSet(picture, candidate); !pixmap.isNull()) {
      return pixmap;
    }
  }
  return picture.pixmap;
}

std::shared_ptr<const PictureData> platform::LoadPicture(const std::string& path) {
  // The toolkit's loader does not look for the sharp file by itself. A
  // picture of scale 2 on a screen of a lower scale is scaled to the
  // screen's pixels where a control takes it (AtScreenScale); a window on a
  // screen of another scale takes the set of that scale.
  auto data = std::make_shared<PictureData>();
  data->path = path;
  const double scale = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
  for (const PictureFile& candidate : PictureFiles(path, scale)) {
    if (const QPixmap& pixmap = ReadSet(*data, candidate); !pixmap.isNull()) {
      data->pixmap = pixmap;
      return data;
    }
  }
  return nullptr;
}

platform::Size platform::PictureSize(const PictureData& picture) {
  const QSizeF size = DeviceIndependentSize(picture.pixmap);
  return {qRound(size.width()), qRound(size.height())};
}

QString ToQString(const std::string& text) {
  return QString::fromStdString(text);
}

std::string FromQString(const QString& text) {
  return text.toStdString();
}

QColor ToQColor(TColor color) {
  const TColor rgb = PaletteColor(color);
  return QColor(static_cast<int>(rgb & 0xFFu), static_cast<int>((rgb >> 8) & 0xFFu),
                static_cast<int>((rgb >> 16) & 0xFFu));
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
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    known = installed.emplace(name, QFontDatabase::families().contains(face, Qt::CaseInsensitive))
                .first;
#else
    // Qt 5 reads the families through a database object.
    known = installed.emplace(name, QFontDatabase().families().contains(face, Qt::CaseInsensitive))
                .first;
#endif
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
