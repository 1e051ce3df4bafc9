// SPDX-License-Identifier: GPL-3.0-or-later
//
// Who destroys what, and when: owners, controls destroyed by their own
// handlers, and the one dispatch that turns an error into the error box.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "layer_test.h"
#include "sysutils.h"

namespace {

using layertest::Place;
using layertest::TestForm;
using namespace vcl;

// Tests judge destruction by what it leaves behind: a log that labels write as they die, the
// counts of components and controls, and the peers still alive or waiting. The first test deletes
// an owner directly; the second deletes controls from inside running handlers through Destroy,
// which notes the waiting peers at that moment. The last two throw from handlers and read the
// message boxes the fake recorded. The log and the noted count are globals that outlive a test, so
// they are reset before use.
class LayerOwnershipTest : public layertest::LayerTest {};

std::vector<std::string> destroyedLog;

class NamedLabel : public TLabel {
 public:
  using TLabel::TLabel;
  // The body runs before the members are destroyed, so name can still be read here.
  ~NamedLabel() override { destroyedLog.push_back(name); }
  std::string name;
};

NamedLabel* Named(TWinControl* parent, const std::string& name) {
  auto* label = Place<NamedLabel>(parent, 0, 0, 10, 10);
  label->name = name;
  return label;
}

TEST_F(LayerOwnershipTest, AnOwnerDestroysWhatItOwnsNewestFirstAndReleasesTheRest) {
  destroyedLog.clear();
  TestForm form;
  auto* panel = Place<TPanel>(&form, 0, 0, 260, 100);
  Named(panel, "first");
  auto* inner = Place<TPanel>(panel, 0, 0, 100, 50);
  // Owned by the inner panel, so it goes when that panel does: after "last", which is newer than
  // the inner panel, and before "first", which is older.
  Named(inner, "inner");
  Named(panel, "last");
  // Placed in the panel but owned by the window.
  NamedLabel* stranger = Named(&form, "stranger");
  stranger->SetParent(panel);
  // Owned are "first", the inner panel and "last"; placed in the panel are those three and the
  // stranger.
  ASSERT_EQ(panel->ComponentCount(), 3);
  ASSERT_EQ(panel->ControlCount(), 4);
  const int peers = fake::LivePeers();

  delete panel;
  EXPECT_EQ(destroyedLog, (std::vector<std::string>{"last", "inner", "first"}));
  EXPECT_EQ(fake::LivePeers(), peers - 5) << "the panel, the inner panel and three labels";
  EXPECT_EQ(stranger->Parent(), nullptr);
  EXPECT_EQ(fake::PeerOf(stranger)->parent, nullptr);
  // What is left is the stranger: the window still owns it, but it has no parent and so counts as
  // nobody's control.
  EXPECT_EQ(form.ComponentCount(), 1);
  EXPECT_EQ(form.ControlCount(), 0);
  // A component deleted by hand must leave its owner's list, or the window would delete it again
  // at the end of the test.
  delete stranger;
  EXPECT_EQ(form.ComponentCount(), 0);
}

// A handler may destroy the control it runs for, or the control around it:
// the peer, which may be on the call stack, waits while the handler runs and
// goes once control is back in the loop; nothing more is raised for it.
int pendingInHandler = 0;

// The pointer is taken by value because the running handler is a member of the control: once that
// is deleted, the handler's captures must not be read. The count is taken here, with the handler
// still on the stack.
void Destroy(TControl* control) {
  delete control;
  pendingInHandler = fake::PendingDeletions();
}

struct SelfDestructionCase {
  const char* name;
  // Makes the controls in the shown window, lets a handler destroy some of
  // them, and returns the control that the event goes to.
  std::function<TControl*(TestForm*)> arrange;
  std::function<void(TControl*)> trigger;
  // How many peers the handler's delete leaves waiting, and so how many fewer live once it has
  // returned: 2 for a panel with a button in it.
  int peersGone;
};

TEST_F(LayerOwnershipTest, AControlDestroyedInItsOwnHandlerGoesOnceTheHandlerHasReturned) {
  const auto click = [](TControl* target) { EXPECT_TRUE(fake::Click(target)); };
  const SelfDestructionCase cases[] = {
      {"a speed button in its OnClick",
       [](TestForm* form) {
         auto* button = Place<TSpeedButton>(form, 10, 10, 40, 30);
         button->OnClick = [button](TObject*) { Destroy(button); };
         return button;
       },
       click, 1},
      {"the panel around a speed button, in the button's OnClick",
       [](TestForm* form) {
         auto* panel = Place<TPanel>(form, 0, 0, 200, 100);
         auto* button = Place<TSpeedButton>(panel, 10, 10, 40, 30);
         button->OnClick = [panel](TObject*) { Destroy(panel); };
         return button;
       },
       click, 2},
      {"a check box in its OnClick",
       [](TestForm* form) {
         auto* box = Place<TCheckBox>(form, 10, 10, 97, 17);
         box->OnClick = [box](TObject*) { Destroy(box); };
         return box;
       },
       click, 1},
      {"an edit box in its OnKeyDown, which consumes the key",
       [](TestForm* form) {
         auto* edit = Place<TEdit>(form, 10, 10, 60, 21);
         auto* next = Place<TEdit>(form, 10, 40, 60, 21);
         next->OnEnter = [](TObject*) { ADD_FAILURE() << "Tab went on after the box had gone"; };
         // The key is left unchanged, yet it has to count as consumed: the box that Tab would
         // start from is gone.
         edit->OnKeyDown = [edit](TObject*, uint16_t&, TShiftState) { Destroy(edit); };
         edit->SetFocus();
         return edit;
       },
       [](TControl*) { EXPECT_TRUE(fake::PressKey(VK_TAB)); }, 1},
      {"an edit box in its OnExit: the next box is still entered",
       [](TestForm* form) {
         auto* edit = Place<TEdit>(form, 10, 10, 60, 21);
         auto* next = Place<TEdit>(form, 10, 40, 60, 21);
         edit->OnExit = [edit](TObject*) { Destroy(edit); };
         next->OnEnter = [next](TObject*) { next->SetText("entered"); };
         edit->SetFocus();
         // The event starts in the first box, but the trigger reads its target afterwards, so it
         // is given the box that survives.
         return next;
       },
       [](TControl* target) {
         EXPECT_TRUE(fake::PressKey(VK_TAB));
         EXPECT_EQ(static_cast<TEdit*>(target)->Text(), "entered");
         EXPECT_EQ(fake::FocusedControl(), target);
       },
       1},
  };
  for (const SelfDestructionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestForm form;
    form.SetClientWidth(300);
    form.SetClientHeight(200);
    // Input reaches only controls that are shown, so the window has to be up before the event.
    form.ShowForm();
    TControl* target = c.arrange(&form);
    const int peers = fake::LivePeers();
    const int controls = form.ControlCount();
    // Without the reset, a handler that never ran could pass on the count of the case before.
    pendingInHandler = 0;
    c.trigger(target);
    EXPECT_EQ(pendingInHandler, c.peersGone) << "deleted while the handler ran";
    EXPECT_EQ(fake::PendingDeletions(), 0) << "still waiting after the handler";
    EXPECT_EQ(fake::LivePeers(), peers - c.peersGone);
    // Only the window's direct children count: the panel case loses two peers but one control
    // here, as the button was the panel's child.
    EXPECT_EQ(form.ControlCount(), controls - 1);
  }
}

// An error of the program's family shows its message in the error box with
// the application's title; anything else thrown shows an empty box. Either
// way the handler's caller goes on.
struct ThrownCase {
  const char* name;
  std::function<void()> raise;
  std::string text;
};

class ConversionError : public Exception {
 public:
  using Exception::Exception;
};

TEST_F(LayerOwnershipTest, AnErrorInAHandlerBecomesTheErrorBoxAndTheLoopGoesOn) {
  const ThrownCase cases[] = {
      {"an error of the family",
       [] { throw ConversionError("'abc' is not a valid floating point value"); },
       "'abc' is not a valid floating point value"},
      {"the family's root", [] { throw Exception("Floating point overflow"); },
       "Floating point overflow"},
      {"a standard error outside the family", [] { throw std::runtime_error("internal"); }, ""},
      {"a number", [] { throw 42; }, ""},
  };
  Application->SetTitle("Цифрозор - Десятичные дроби");
  TestForm* main = nullptr;
  Application->CreateForm(main);
  main->SetClientWidth(200);
  main->SetClientHeight(100);
  auto* button = Place<TSpeedButton>(main, 10, 10, 40, 30);
  int clicks = 0;
  for (const ThrownCase& c : cases) {
    // The action runs in Run, after this loop is over; c refers to an element of cases, which is
    // still there then.
    fake::Post([&] {
      button->OnClick = [&](TObject*) {
        ++clicks;
        c.raise();
      };
      fake::Click(button);
    });
    // A second click in an action of its own shows that the handler stays attached and working
    // after its error.
    fake::Post([&] { fake::Click(button); });
  }
  // Posted last, so that the eight clicks run before the main window's closing ends the loop.
  fake::Post([&] { main->Close(); });
  Application->Run();
  EXPECT_EQ(clicks, 8) << "the loop went on after each error";
  const std::vector<fake::Box> boxes = fake::TakeBoxes();
  ASSERT_EQ(boxes.size(), 8u);
  for (size_t i = 0; i < boxes.size(); ++i) {
    // Two clicks a case, in order: boxes 0 and 1 belong to case 0, boxes 6 and 7 to case 3.
    const ThrownCase& c = cases[i / 2];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(boxes[i].kind, platform::BoxKind::kError);
    EXPECT_EQ(boxes[i].caption, "Цифрозор - Десятичные дроби");
    EXPECT_EQ(boxes[i].text, c.text);
    EXPECT_EQ(boxes[i].mainWindow, fake::PeerOf(main));
  }
}

TEST_F(LayerOwnershipTest, AnErrorInOnCreateOrOnShowIsShownAndTheWindowStillComes) {
  struct Failing : TestForm {
    explicit Failing(TComponent* owner) : TestForm(owner) {
      // Set in the constructor, so that it is in place before CreateForm hands the form back.
      OnCreate = [](TObject*) { throw Exception("create failed"); };
    }
  };
  Failing* form = nullptr;
  Application->CreateForm(form);
  ASSERT_EQ(Application->MainForm(), form);
  // Starts as true, so the check below also fails if OnShow never runs.
  bool shownDuringOnShow = true;
  form->OnShow = [&](TObject*) {
    shownDuringOnShow = platform::IsShown(fake::PeerOf(form));
    throw Exception("show failed");
  };
  form->ShowForm();
  EXPECT_FALSE(shownDuringOnShow) << "OnShow runs before the window appears";
  EXPECT_TRUE(platform::IsShown(fake::PeerOf(form)));
  const std::vector<fake::Box> boxes = fake::TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "create failed");
  EXPECT_EQ(boxes[1].text, "show failed");
}

}  // namespace
