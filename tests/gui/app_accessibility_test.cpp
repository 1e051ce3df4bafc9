// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the program gives a screen reader on Qt: the answer boxes' names and
// the announcements of the status strip, read through Qt's accessibility.
#include <QAccessible>
#include <QWidget>
#include <utility>

#include "app_test.h"
#include "toolkit.h"

namespace {

using guitest::AppTest;
using TestRun = AppTest;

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
