// SPDX-License-Identifier: GPL-3.0-or-later
//
// What only Qt shows of the program: the window icons, the settings
// window's kind, and what a screen reader reads through Qt's accessibility
// (the fields' names, the answer boxes' names, the status strip's
// announcements).
#include <QAccessible>
#include <QApplication>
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
