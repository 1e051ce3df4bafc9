// SPDX-License-Identifier: GPL-3.0-or-later
//
// The application object, the one event dispatch, boxes and modal windows.
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolTip>
#include <memory>

#include "gui_test.h"
#include "sysutils.h"
#include "toolkit.h"

namespace {

using guitest::Box;
using guitest::Place;
using guitest::TestForm;
using namespace vcl;

class ApplicationTest : public guitest::GuiTest {};

QProcessEnvironment Environment(bool withPlatform) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR"}) {
    environment.remove(QString::fromLatin1(name));
  }
  if (withPlatform) {
    environment.insert("QT_QPA_PLATFORM", "offscreen");
  }
  return environment;
}

QString RunProbe(const QStringList& arguments, const QProcessEnvironment& environment,
                 int* exitCode = nullptr, QString* errors = nullptr) {
  QProcess probe;
  probe.setProcessEnvironment(environment);
  probe.start(QStringLiteral(VCL_PROBE), arguments);
  EXPECT_TRUE(probe.waitForFinished(30000));
  if (exitCode != nullptr) {
    *exitCode = probe.exitCode();
  }
  if (errors != nullptr) {
    *errors = QString::fromUtf8(probe.readAllStandardError());
  }
  return QString::fromUtf8(probe.readAllStandardOutput());
}

TEST(ApplicationArguments, TheToolkitSeesNoneOfTheProgramsArguments) {
  int exitCode = -1;
  const QString output = RunProbe({"args", "-reverse", "-platform", "nowhere", "", "20 1"},
                                  Environment(true), &exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(output.toStdString(),
            "count=6\n1=args\n2=-reverse\n3=-platform\n4=nowhere\n5=\n6=20 1\n7=\n"
            "toolkit=1\ndirection=ltr\n");
}

TEST(ApplicationArguments, WithoutADisplayTheProgramSaysSoInOneLine) {
  int exitCode = -1;
  QString errors;
  RunProbe({"args"}, Environment(false), &exitCode, &errors);
  EXPECT_EQ(exitCode, 2);
  EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
  EXPECT_TRUE(errors.contains("DISPLAY")) << errors.toStdString();
}

struct CaretCase {
  const char* scale;
  const char* text;
  const char* columns;  // the caret's first and last device-pixel columns
};

// A control's widget starts in the controls' face, which the program loads
// anyway; what the toolkit shows by itself keeps the desktop's font: boxes,
// an edit's menu and hints.
TEST_F(ApplicationTest, BoxesMenusAndHintsKeepTheDesktopsFont) {
  const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  const auto described = [](const QFont& font) {
    return font.family().toStdString() + " " + std::to_string(font.pointSizeF()) + " pt " +
           std::to_string(font.pixelSize()) + " px";
  };
  ASSERT_NE(described(QApplication::font()), described(desktop))
      << "the controls' face is the desktop's here, so this shows nothing";

  HoldBoxes(200);
  std::vector<std::string> texts;
  guitest::Soon(
      [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
              texts.push_back(described(label->font()));
            }
          }
        }
      },
      100);
  Application->MessageBox("Десятичные дроби", "Цифрозор");
  ASSERT_EQ(TakeBoxes().size(), 1u);
  ASSERT_FALSE(texts.empty()) << "the box was not seen open";
  for (const std::string& text : texts) {
    EXPECT_EQ(text, described(desktop)) << "a box's text";
  }

  QLineEdit edit;
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  menu->ensurePolished();
  EXPECT_EQ(described(menu->font()), described(desktop)) << "an edit's menu";
  EXPECT_EQ(described(QToolTip::font()), described(desktop)) << "a hint";
}

TEST(EditMargins, TheTextAreaLiesTheMarginsInsideTheBevelAtEitherScale) {
  // A 65-pixel box with a one-pixel bevel and margins of 3: the caret of the
  // empty box stands 4 px right of its left edge, and after a text too long
  // for the box it stands in the last column before the right margin, 4 px
  // left of the right edge. At twice the scale every pixel is two.
  const CaretCase cases[] = {
      {"1", "", "4 4\n"},
      {"1", "1234567890123", "60 60\n"},
      {"2", "", "8 9\n"},
      {"2", "1234567890123", "120 121\n"},
  };
  for (const CaretCase& c : cases) {
    QProcessEnvironment environment = Environment(true);
    environment.insert("QT_SCALE_FACTOR", c.scale);
    EXPECT_EQ(RunProbe({"caret", c.text}, environment).toStdString(), c.columns)
        << "scale " << c.scale << ", text \"" << c.text << '"';
  }
}

// ok.png in red and its sharp variant ok@2x.png, twice its size, in blue:
// the colour a window shows tells which one it drew.
void WriteRedAndBluePictures(const QTemporaryDir& folder) {
  QImage normal(16, 15, QImage::Format_RGB32);
  normal.fill(Qt::red);
  ASSERT_TRUE(normal.save(folder.filePath("ok.png")));
  QImage sharp(32, 30, QImage::Format_RGB32);
  sharp.fill(Qt::blue);
  ASSERT_TRUE(sharp.save(folder.filePath("ok@2x.png")));
}

TEST(Pictures, TheSharperVariantIsTakenOnAScreenAtTwiceTheScale) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_NO_FATAL_FAILURE(WriteRedAndBluePictures(folder));

  QProcessEnvironment doubled = Environment(true);
  doubled.insert("QT_SCALE_FACTOR", "2");
  EXPECT_EQ(RunProbe({"picture", folder.filePath("ok.png")}, doubled).toStdString(),
            "16 15 2 #0000ff\n");
  EXPECT_EQ(RunProbe({"picture", folder.filePath("ok.png")}, Environment(true)).toStdString(),
            "16 15 1 #ff0000\n");
}

// A private X server with two screens, which Xvfb numbers itself.
class TwoScreenServer {
 public:
  TwoScreenServer() {
    server_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x768x24",
                                           "-screen", "1", "1024x768x24", "-nolisten", "tcp"});
    QByteArray number;
    while (!number.endsWith('\n') && server_.waitForReadyRead(10000)) {
      number += server_.readAllStandardOutput();
    }
    if (number.endsWith('\n')) {
      display_ = ":" + QString::fromLatin1(number).trimmed();
    }
  }
  ~TwoScreenServer() {
    server_.terminate();
    server_.waitForFinished(5000);
  }
  TwoScreenServer(const TwoScreenServer&) = delete;
  TwoScreenServer& operator=(const TwoScreenServer&) = delete;

  const QString& Display() const { return display_; }

 private:
  QProcess server_;
  QString display_;
};

// A window cut at scale 1 and shown again at twice the scale keeps its cut
// shape on the X server, now in device pixels: every outermost row of each
// corner follows the curve at that scale.
TEST(WindowOutline, AWindowCutAtOneScaleIsCutAgainInTheDevicePixelsOfTheNext) {
  const TwoScreenServer server;
  ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
  QProcessEnvironment environment = Environment(false);
  environment.insert("DISPLAY", server.Display());
  int exitCode = -1;
  QString errors;
  const QString output = RunProbe({"outline"}, environment, &exitCode, &errors);
  ASSERT_EQ(exitCode, 0) << errors.toStdString();
  // The insets of the 12 outermost rows of a 64 x 64 corner, in the pixels
  // whose centres lie inside the ellipse, the same in all four corners.
  const auto corners = [](const char* size, const std::string& insets) {
    return size + (" " + insets) + (" " + insets) + (" " + insets) + (" " + insets) + "\n";
  };
  EXPECT_EQ(output.toStdString(), corners("450x261", "26,22,20,17,16,14,13,11,10,9,8,7") +
                                      corners("900x522", "56,50,46,43,40,38,36,34,32,30,29,27"));
}

// A window that moves to a screen of another scale draws its pictures from
// that scale's set: the plain picture on the first screen, the sharp one on
// the second, at twice the scale.
TEST(Pictures, AWindowOnAScreenOfAnotherScaleTakesThatScalesSet) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_NO_FATAL_FAILURE(WriteRedAndBluePictures(folder));
  const TwoScreenServer server;
  ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
  QProcessEnvironment environment = Environment(false);
  environment.insert("DISPLAY", server.Display());
  int exitCode = -1;
  QString errors;
  const QString output =
      RunProbe({"pictures", folder.filePath("ok.png")}, environment, &exitCode, &errors);
  ASSERT_EQ(exitCode, 0) << errors.toStdString();
  EXPECT_EQ(output.toStdString(), "1 #ff0000\n2 #0000ff\n");
}

}  // namespace
