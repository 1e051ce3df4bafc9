// SPDX-License-Identifier: GPL-3.0-or-later
//
// What only Qt shows of the program: the pictures compiled in, the window
// icons, the settings window's kind, and what a screen reader reads through Qt's accessibility
// (the fields' names, the answer boxes' names, the status strip's
// announcements).
#include <QAccessible>
#include <QApplication>
#include <QDirIterator>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "app_test.h"
#include "toolkit.h"

namespace {

using guitest::AppTest;
using TestRun = AppTest;

// Each picture and icon is compiled in as a ready bitmap made from its PNG
// file at build time; the pictures read from them are the PNGs' pixels.
TEST(CompiledPictures, AreTheirPngFilesPixelForPixel) {
  QStringList compiled;
  for (const QString& folder : {QStringLiteral(":/pictures"), QStringLiteral(":/icons")}) {
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      compiled.append(files.next());
    }
  }
  ASSERT_TRUE(compiled.contains(":/pictures/ok@2x.png")) << compiled.join(' ').toStdString();
  ASSERT_TRUE(compiled.contains(":/icons/hicolor/256x256/apps/cifrozor.png"));
  for (const QString& path : compiled) {
    SCOPED_TRACE(path.toStdString());
    // ":/pictures/<name>" is resources/<name>, ":/icons/..." resources/icons/...
    const QString pictures = QStringLiteral(":/pictures/");
    const QString source = QStringLiteral(CIFROZOR_RESOURCES "/") +
                           (path.startsWith(pictures) ? path.mid(pictures.size()) : path.mid(2));
    const QImage png(source);
    ASSERT_FALSE(png.isNull()) << source.toStdString();
    const QImage read = vcl::ReadPicture(path);
    ASSERT_EQ(read.size(), png.size());
    // Opaque pictures stay opaque, so that they are drawn without blending.
    EXPECT_EQ(read.hasAlphaChannel(), png.hasAlphaChannel());
    EXPECT_EQ(vcl::PictureFileSize(path), png.size());
    const QImage wanted = png.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage got = read.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < wanted.height(); ++y) {
      const auto* wantedRow = reinterpret_cast<const QRgb*>(wanted.constScanLine(y));
      const auto* gotRow = reinterpret_cast<const QRgb*>(got.constScanLine(y));
      for (int x = 0; x < wanted.width(); ++x) {
        ASSERT_EQ(gotRow[x], wantedRow[x]) << "at x " << x << ", y " << y;
      }
    }
  }
}

TEST_F(TestRun, TheSettingsWindowIsAFramelessDialog) {
  StartProgram();
  WithSettingsWindow([&] {
    const QWindow* window = vcl::qt::WidgetOf(PreferencesForm)->windowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->type(), Qt::Dialog);
    EXPECT_TRUE(window->flags().testFlag(Qt::FramelessWindowHint));
    Click(PreferencesForm->btnClose);
  });
}

// In Tab order, each field by the name a screen reader says and its text.
TEST_F(TestRun, TheSettingsFieldsAreNamedInTabOrder) {
  StartProgram();
  std::vector<std::string> order;
  WithSettingsWindow([&] {
    for (int i = 0; i < 7; ++i) {
      order.push_back(QApplication::focusWidget()->accessibleName().toStdString() +
                      QApplication::focusWidget()->property("text").toString().toStdString());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    Click(PreferencesForm->btnClose);
  });
  const std::vector<std::string> expected = {"Верхняя граница9", "Знаков после запятой2",
                                             "Заданий9",         "Отрицательные числа: естьесть",
                                             "сложение",         "вычитание",
                                             "умножение"};
  EXPECT_EQ(order, expected);
}

TEST_F(TestRun, AnAnswerBoxIsNamedAfterItsTask) {
  StartProgram();
  Task* card = Newest();
  EXPECT_EQ(
      vcl::qt::WidgetOf(card->iptAnswer)->accessibleName().toStdString(), "Задание 1: " + [&] {
        std::string spoken;
        for (char c : card->lblExpression->Caption()) {
          if (c != ' ' || spoken.empty() || spoken.back() != ' ') {
            spoken += c;
          }
        }
        return spoken;
      }());
}

// What the status strip announces to a screen reader: the verdict, then
// the correct result or, at the end, the counts and the mark.
std::pair<std::string, std::string> Announced() {
  QAccessibleInterface* strip =
      QAccessible::queryAccessibleInterface(vcl::qt::WidgetOf(MainForm->LowerPanel));
  EXPECT_EQ(strip->role(), QAccessible::StatusBar);
  for (int i = 0; i < strip->childCount(); ++i) {
    if (strip->child(i)->role() == QAccessible::Notification) {
      return {strip->child(i)->text(QAccessible::Name).toStdString(),
              strip->child(i)->text(QAccessible::Description).toStdString()};
    }
  }
  return {};
}

TEST_F(TestRun, EachVerdictAndTheEndAreAnnouncedToAScreenReader) {
  ScriptRandomDraws({1, 325, 718});
  ScriptRandomDraws({0, 450, 7});
  StartProgram({"9", "2", "2"});
  EXPECT_EQ(Announced(), std::make_pair(std::string(), std::string()));
  Answer("1");
  EXPECT_EQ(Announced(), std::make_pair(std::string("Неверно!"), std::string("Ответ: 3,93")));
  ASSERT_EQ(CardCount(), 2);
  EXPECT_TRUE(guitest::HoldsFocus(Newest()->iptAnswer));
  Answer("4,57");
  EXPECT_EQ(Announced(), std::make_pair(std::string("Верно!"),
                                        std::string("Неправильно: 1. Правильно: 1. Оценка: 2")));
  EXPECT_TRUE(guitest::HoldsFocus(Newest()->iptAnswer)) << "the focus stays";
}

}  // namespace
