// SPDX-License-Identifier: GPL-3.0-or-later
//
// The tab order: the numbers the windowed children of a parent hold, the
// chain through the whole window that the platform is given, and the focus
// moving along it with OnEnter and OnExit.
#include <functional>
#include <string>
#include <vector>

#include "layer_test.h"

namespace {

using layertest::Place;
using layertest::TestForm;
using namespace vcl;

class LayerTabOrderTest : public layertest::LayerTest {};

struct NumberingCase {
  const char* name;
  // Acts on the window's four edit boxes a, b, c, d (made in this order)
  // and may make more, which it appends.
  std::function<void(TestForm*, std::vector<TWinControl*>&)> act;
  // The TabOrder of each box, made ones included; -1 for a box taken out.
  std::vector<int> orders;
};

TEST_F(LayerTabOrderTest, TheWindowedChildrenAreNumberedWithoutGaps) {
  const NumberingCase cases[] = {
      {"in the order of insertion", [](TestForm*, std::vector<TWinControl*>&) {}, {0, 1, 2, 3}},
      {"the last one moved first",
       [](TestForm*, std::vector<TWinControl*>& boxes) { boxes[3]->SetTabOrder(0); },
       {1, 2, 3, 0}},
      {"the first one moved between the others",
       [](TestForm*, std::vector<TWinControl*>& boxes) { boxes[0]->SetTabOrder(2); },
       {2, 0, 1, 3}},
      {"an order beyond the end: the last",
       [](TestForm*, std::vector<TWinControl*>& boxes) { boxes[1]->SetTabOrder(99); },
       {0, 3, 1, 2}},
      {"a negative order: the first",
       [](TestForm*, std::vector<TWinControl*>& boxes) { boxes[2]->SetTabOrder(-4); },
       {1, 2, 0, 3}},
      {"one destroyed leaves no gap",
       [](TestForm*, std::vector<TWinControl*>& boxes) {
         delete boxes[1];
         boxes[1] = nullptr;
       },
       {0, -1, 1, 2}},
      {"one taken out leaves no gap and has no order",
       [](TestForm*, std::vector<TWinControl*>& boxes) { boxes[0]->SetParent(nullptr); },
       {-1, 0, 1, 2}},
      {"a new one after a removal takes the next number",
       [](TestForm* form, std::vector<TWinControl*>& boxes) {
         delete boxes[0];
         boxes[0] = nullptr;
         boxes.push_back(Place<TEdit>(form, 0, 0, 60, 21));
       },
       {-1, 0, 1, 2, 3}},
      {"an order set before the control is placed holds once it is",
       [](TestForm* form, std::vector<TWinControl*>& boxes) {
         auto* early = new TEdit(form);
         early->SetTabOrder(1);
         early->SetParent(form);
         boxes.push_back(early);
       },
       {0, 2, 3, 4, 1}},
      {"drawn controls and containers between them",
       [](TestForm* form, std::vector<TWinControl*>& boxes) {
         Place<TLabel>(form, 0, 0, 10, 10);
         boxes.push_back(Place<TPanel>(form, 0, 0, 10, 10));
         boxes.push_back(Place<TEdit>(form, 0, 0, 60, 21));
       },
       {0, 1, 2, 3, 4, 5}},
  };
  for (const NumberingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestForm form;
    std::vector<TWinControl*> boxes;
    for (int i = 0; i < 4; ++i) {
      boxes.push_back(Place<TEdit>(&form, 10, 10 + 30 * i, 60, 21));
    }
    c.act(&form, boxes);
    std::vector<int> orders;
    for (TWinControl* box : boxes) {
      orders.push_back(box == nullptr || box->Parent() == nullptr ? -1 : box->TabOrder());
    }
    EXPECT_EQ(orders, c.orders);
  }
}

// The chain runs through the whole window, depth first, a container's
// children where the container stands in its parent's order: cards added
// one at a time to a scroll box come after the box before it and before the
// box after it, although that one was made earlier than they were.
TEST_F(LayerTabOrderTest, ThePlatformsChainRunsThroughTheWholeWindowDepthFirst) {
  TestForm form;
  form.SetBounds(0, 0, 400, 300);
  TEdit* before = Place<TEdit>(&form, 10, 10, 57, 21);
  auto* area = Place<TScrollBox>(&form, 0, 40, 400, 260);
  TEdit* after = Place<TEdit>(&form, 100, 10, 57, 21);
  auto* options = Place<TCheckBox>(&form, 200, 10, 97, 17);
  std::vector<TControl*> expected = {before};
  for (int i = 0; i < 4; ++i) {
    auto* card = Place<TPanel>(area, 10, 10 + 50 * i, 200, 40);
    Place<TLabel>(card, 5, 5, 50, 20);
    expected.push_back(Place<TEdit>(card, 100, 5, 60, 21));
    if (i == 1) {
      // A card with nothing to focus, and one whose box Tab passes.
      Place<TLabel>(Place<TPanel>(area, 220, 10, 100, 40), 5, 5, 50, 20);
      Place<TEdit>(Place<TPanel>(area, 220, 60, 100, 40), 5, 5, 50, 20)->SetTabStop(false);
    }
  }
  expected.push_back(after);
  expected.push_back(options);
  EXPECT_EQ(fake::TabChain(before), expected);

  // Moved in the order, the chain follows.
  options->SetTabOrder(0);
  expected.pop_back();
  expected.insert(expected.begin(), options);
  EXPECT_EQ(fake::TabChain(options), expected);
  area->SetTabOrder(3);
  EXPECT_EQ(fake::TabChain(options),
            (std::vector<TControl*>{options, before, after, expected[2], expected[3], expected[4],
                                    expected[5]}));
}

// What leaves the window leaves its chain at once, whatever it takes with it
// (a destroyed control still in the chain is a violation of the fake), and
// what comes back takes its place again.
TEST_F(LayerTabOrderTest, TheChainLosesWhatLeavesTheWindowAndTakesBackWhatReturns) {
  TestForm form;
  TEdit* first = Place<TEdit>(&form, 10, 10, 57, 21);
  auto* card = Place<TPanel>(&form, 0, 40, 200, 40);
  TEdit* inCard = Place<TEdit>(card, 5, 5, 60, 21);
  auto* box = Place<TCheckBox>(card, 80, 5, 97, 17);
  TEdit* last = Place<TEdit>(&form, 100, 10, 57, 21);
  EXPECT_EQ(fake::TabChain(first), (std::vector<TControl*>{first, inCard, box, last}));

  inCard->SetTabStop(false);
  EXPECT_EQ(fake::TabChain(first), (std::vector<TControl*>{first, box, last}));
  inCard->SetTabStop(true);
  EXPECT_EQ(fake::TabChain(first), (std::vector<TControl*>{first, inCard, box, last}));

  card->SetParent(nullptr);
  EXPECT_EQ(fake::TabChain(first), (std::vector<TControl*>{first, last}));
  EXPECT_EQ(fake::TabChain(inCard), std::vector<TControl*>{}) << "a card in no window has none";
  TestForm other;
  card->SetParent(&other);
  EXPECT_EQ(fake::TabChain(inCard), (std::vector<TControl*>{inCard, box}));
  card->SetParent(&form);
  card->SetTabOrder(1);
  EXPECT_EQ(fake::TabChain(first), (std::vector<TControl*>{first, inCard, box, last}));

  delete box;
  EXPECT_EQ(fake::TabChain(first), (std::vector<TControl*>{first, inCard, last}));
  delete last;
  EXPECT_EQ(fake::TabChain(first), (std::vector<TControl*>{first, inCard}));
  // The window goes with its controls: none of them is left in a chain.
  auto* doomed = new TestForm(nullptr);
  Place<TEdit>(Place<TPanel>(doomed, 0, 0, 100, 40), 5, 5, 60, 21);
  delete doomed;
}

TEST_F(LayerTabOrderTest, TabMovesTheFocusAlongTheChainWithOnExitAndOnEnter) {
  TestForm form;
  form.SetClientWidth(300);
  form.SetClientHeight(200);
  std::vector<std::string> log;
  const auto make = [&](const std::string& name, int top) {
    auto* edit = Place<TEdit>(&form, 10, top, 57, 21);
    edit->OnEnter = [&log, name](TObject*) { log.push_back("enter " + name); };
    edit->OnExit = [&log, name](TObject*) { log.push_back("exit " + name); };
    return edit;
  };
  TEdit* first = make("first", 10);
  TEdit* second = make("second", 40);
  TEdit* third = make("third", 70);
  TEdit* passed = make("passed", 100);
  passed->SetTabStop(false);
  third->SetTabOrder(0);

  // Focus given before the window appears arrives when it does.
  first->SetFocus();
  EXPECT_EQ(fake::FocusedControl(), nullptr);
  form.ShowForm();
  EXPECT_EQ(fake::FocusedControl(), first);
  for (TEdit* next : {second, third, first}) {
    EXPECT_TRUE(fake::PressKey(VK_TAB));
    EXPECT_EQ(fake::FocusedControl(), next);
  }
  EXPECT_TRUE(fake::PressKey(VK_TAB, ssShift));
  EXPECT_EQ(fake::FocusedControl(), third);
  EXPECT_EQ(log, (std::vector<std::string>{"enter first", "exit first", "enter second",
                                           "exit second", "enter third", "exit third",
                                           "enter first", "exit first", "enter third"}));

  // A click reaches the box Tab passes; a key handler can keep Tab.
  log.clear();
  EXPECT_TRUE(fake::Click(passed));
  EXPECT_EQ(fake::FocusedControl(), passed);
  passed->OnKeyDown = [](TObject*, uint16_t& key, TShiftState) { key = 0; };
  EXPECT_TRUE(fake::PressKey(VK_TAB));
  EXPECT_EQ(fake::FocusedControl(), passed);
  EXPECT_EQ(log, (std::vector<std::string>{"exit third", "enter passed"}));
  // From the box Tab passes, Tab goes into the chain.
  passed->OnKeyDown = nullptr;
  EXPECT_TRUE(fake::PressKey(VK_TAB));
  EXPECT_EQ(fake::FocusedControl(), third);
  EXPECT_TRUE(fake::Click(passed));
  EXPECT_TRUE(fake::PressKey(VK_TAB, ssShift));
  EXPECT_EQ(fake::FocusedControl(), second);

  // A destroyed box is no longer the window's entered control: the next
  // one entered raises no OnExit for it.
  EXPECT_TRUE(fake::Click(passed));
  log.clear();
  delete passed;
  second->SetFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"enter second"}));
}

}  // namespace
