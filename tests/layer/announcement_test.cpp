// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "announcement.h"

namespace {

struct Case {
  std::vector<std::string> lines;
  std::string message;
};

// A screen reader hears the same sentences on every platform.
TEST(Announcement, EachLineIsASentenceOnce) {
  const Case cases[] = {
      {{}, ""},
      {{"Верно!"}, "Верно!"},
      {{"Неверно!", "Ответ: -140,16"}, "Неверно! Ответ: -140,16"},
      {{"Верно!", "Неправильно: 0", "Правильно: 5", "Оценка: 5"},
       "Верно! Неправильно: 0. Правильно: 5. Оценка: 5"},
      // A line's own end stands; a bracket ends no sentence.
      {{"Итог.", "Вопрос?", "Далее:", "Пауза…", "конец"}, "Итог. Вопрос? Далее: Пауза… конец"},
      {{"Ответ: (-3)", "дальше"}, "Ответ: (-3). дальше"},
      // An empty first line puts nothing before the next.
      {{"", "два"}, "два"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vcl::JoinSentences(c.lines), c.message) << testing::PrintToString(c.lines);
  }
}

}  // namespace
