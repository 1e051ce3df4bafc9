// SPDX-License-Identifier: GPL-3.0-or-later
//
// Windows on the screen, shown, modal and closed, the boxes they own, and
// the timers and check boxes whose events the program's windows rely on.
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "layer_test.h"
#include "sysutils.h"

namespace {

using layertest::Bounds;
using layertest::Place;
using layertest::Rect;
using layertest::TestForm;
using namespace vcl;

// Drives windows, timers and check boxes against a fake platform and checks what reaches it. The
// tests act through the form classes or through fake input, then read the outcome from the
// window's peer, the boxes collected by the fake, or flags set in event handlers. ShowModal and
// Run do not return until the window is closed, so whatever must happen during them is queued with
// fake::Post beforehand. Timers run on the fake's clock, which the tests move on with
// fake::Elapse. Table-driven tests name the current row with SCOPED_TRACE, so a failure tells
// which case broke.
class LayerWindowTest : public layertest::LayerTest {};

// The form always starts from the same designed bounds; `shown` is where it must be both during
// OnShow and afterwards. With `workArea` false the fake reports no work area at all.
struct PlacementCase {
  const char* name;
  TWindowState state;
  TPosition position;
  bool workArea;
  Rect shown;
  bool maximized;
};

// The centred row works out as (1280 - 450) / 2 = 415 and (1004 - 261) / 2 = 371.5, cut to 371.
// The work area's own corner, 100 and 20, is added to these, so a placement that ignored the
// offset would fail.
TEST_F(LayerWindowTest, AWindowIsPlacedOnTheWorkAreaAsItAsksWhenItIsShown) {
  const PlacementCase cases[] = {
      {"where it was designed", wsNormal, poDesigned, true, {30, 40, 450, 261}, false},
      {"at the centre", wsNormal, poScreenCenter, true, {100 + 415, 20 + 371, 450, 261}, false},
      {"maximised", wsMaximized, poDesigned, true, {100, 20, 1280, 1004}, true},
      {"maximised before centred", wsMaximized, poScreenCenter, true, {100, 20, 1280, 1004}, true},
      {"centred without a screen", wsNormal, poScreenCenter, false, {30, 40, 450, 261}, false},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.workArea) {
      fake::SetWorkArea({100, 20, 1280, 1004});
    } else {
      fake::SetNoWorkArea();
    }
    // A new form for each row, since a form already shown or maximised would carry its state into
    // the next case.
    TestForm form;
    form.SetBounds(30, 40, 450, 261);
    form.SetWindowState(c.state);
    form.SetPosition(c.position);
    EXPECT_EQ(Bounds(&form), Rect(30, 40, 450, 261)) << "nothing moves before the showing";
    Rect duringOnShow;
    // The bounds are copied inside the handler, because a look after ShowForm could not tell
    // whether the window was placed before or after OnShow ran.
    form.OnShow = [&](TObject*) { duringOnShow = Bounds(&form); };
    form.ShowForm();
    EXPECT_EQ(duringOnShow, c.shown) << "OnShow sees the window in its place";
    EXPECT_EQ(Bounds(&form), c.shown);
    EXPECT_EQ(fake::PeerOf(&form)->maximized, c.maximized);
    EXPECT_TRUE(platform::IsShown(fake::PeerOf(&form)));
  }
}

TEST_F(LayerWindowTest, AShownWindowIsPlacedAgainWhenItsStateChanges) {
  fake::SetWorkArea({0, 0, 1280, 1024});
  TestForm form;
  form.SetBounds(30, 40, 450, 261);
  form.ShowForm();
  // On a window already shown the new position takes effect at once: (1280 - 450) / 2 = 415 and
  // (1024 - 261) / 2 = 381.5, cut to 381.
  form.SetPosition(poScreenCenter);
  EXPECT_EQ(Bounds(&form), Rect(415, 381, 450, 261));
  form.SetWindowState(wsMaximized);
  EXPECT_EQ(Bounds(&form), Rect(0, 0, 1280, 1024));
  EXPECT_TRUE(fake::PeerOf(&form)->maximized);
}

TEST_F(LayerWindowTest, AModalWindowTakesAllInputUntilItsHandlerHasClosedIt) {
  TestForm* behind = ShowForm(300, 200);
  auto* behindButton = Place<TSpeedButton>(behind, 10, 10, 40, 30);
  int behindClicks = 0;
  behindButton->OnClick = [&](TObject*) { ++behindClicks; };

  TestForm dialog;
  auto* close = Place<TSpeedButton>(&dialog, 10, 10, 40, 30);
  bool shownAfterClose = false;
  close->OnClick = [&](TObject*) {
    dialog.SetModalResult(mrOk);
    dialog.Close();
    // Read after Close but still inside the handler: closing ends the modal showing without hiding
    // the window under the running handler.
    shownAfterClose = platform::IsShown(fake::PeerOf(&dialog));
  };
  // Both flags start at the value that fails the test, so a posted callback that never ran cannot
  // pass unnoticed.
  bool behindReached = true;
  bool dialogActive = false;
  fake::Post([&] {
    dialogActive = fake::ActiveWindow() == &dialog;
    // The close request is tried if the click was refused, so either one getting through makes the
    // flag true.
    behindReached = fake::Click(behindButton) || fake::RequestClose(behind);
  });
  // Posted after the checks above, which need the dialog still open. Without this click ShowModal
  // would have nothing to end it.
  fake::Post([&] { EXPECT_TRUE(fake::Click(close)); });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_TRUE(dialogActive);
  EXPECT_FALSE(behindReached);
  EXPECT_EQ(behindClicks, 0);
  EXPECT_TRUE(shownAfterClose) << "the window goes once the handler has returned";
  EXPECT_FALSE(platform::IsShown(fake::PeerOf(&dialog)));
  EXPECT_EQ(fake::ActiveWindow(), behind) << "the window before is active again";
  EXPECT_TRUE(fake::Click(behindButton));
  EXPECT_EQ(behindClicks, 1);
}

// `result` is what ShowModal must return. `fromOnShow` chooses whether `close` runs inside the
// OnShow handler or as a callback posted for the modal loop.
struct ModalCloseCase {
  const char* name;
  // Closes the dialog while it is shown modally.
  std::function<void(TestForm&)> close;
  bool fromOnShow;
  int result;
};

TEST_F(LayerWindowTest, AModalShowingEndsWithTheResultOfHowTheWindowWasClosed) {
  const ModalCloseCase cases[] = {
      {"closed from OnShow: no loop runs", [](TestForm& dialog) { dialog.Close(); }, true,
       mrCancel},
      {"closed by the program", [](TestForm& dialog) { dialog.Close(); }, false, mrCancel},
      {"with a result set before",
       [](TestForm& dialog) {
         // A result set beforehand survives Close; the rows that set none end with mrCancel.
         dialog.SetModalResult(mrOk);
         dialog.Close();
       },
       false, mrOk},
      {"by the window's close button",
       [](TestForm& dialog) { EXPECT_TRUE(fake::RequestClose(&dialog)); }, false, mrCancel},
  };
  for (const ModalCloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestForm dialog;
    int shows = 0;
    dialog.OnShow = [&](TObject*) {
      ++shows;
      if (c.fromOnShow) {
        c.close(dialog);
      }
    };
    if (!c.fromOnShow) {
      fake::Post([&] { c.close(dialog); });
    }
    EXPECT_EQ(dialog.ShowModal(), c.result);
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(platform::IsShown(fake::PeerOf(&dialog)));
    EXPECT_FALSE(fake::PeerOf(&dialog)->modal);
  }
}

// The first window created is the main window: Run shows it and returns once
// it is closed, and a later close outside the loop leaves the next modal
// showing alone.
TEST_F(LayerWindowTest, RunShowsTheMainWindowAndEndsWhenItIsClosed) {
  TestForm* main = nullptr;
  Application->CreateForm(main);
  TestForm* other = nullptr;
  Application->CreateForm(other);
  ASSERT_EQ(Application->MainForm(), main);
  // Set before Run, so that the first showing of the main window must already respect it.
  main->SetWindowState(wsMaximized);
  bool shownInLoop = false;
  fake::Post([&] { shownInLoop = platform::IsShown(fake::PeerOf(main)); });
  fake::Post([&] { EXPECT_TRUE(fake::RequestClose(main)); });
  Application->Run();
  EXPECT_TRUE(shownInLoop);
  EXPECT_TRUE(fake::PeerOf(main)->maximized);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(platform::IsShown(fake::PeerOf(main)));

  // The main window is already closed here. Were this second close remembered as a request to
  // stop, the modal loop below would end before its callbacks ran and `ran` would stay 0.
  main->Close();
  int ran = 0;
  fake::Post([&] { ++ran; });
  fake::Post([&] { other->Close(); });
  other->ShowModal();
  EXPECT_EQ(ran, 1) << "the modal loop ran until its window was closed";
}

// Every window but the main window stays above it, and so does a box, also
// before anything is on the screen; with the main window gone, a window
// stays above none.
TEST_F(LayerWindowTest, WindowsAndBoxesBelongToTheMainWindow) {
  TestForm* main = nullptr;
  Application->CreateForm(main);
  Application->ShowException("early");
  // The text comes first and the caption second, as the checks on boxes[1] show.
  Application->MessageBox("Готово", "Цифрозор");
  std::vector<fake::Box> boxes = fake::TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].kind, platform::BoxKind::kError);
  EXPECT_EQ(boxes[0].mainWindow, fake::PeerOf(main));
  EXPECT_EQ(boxes[1].kind, platform::BoxKind::kMessage);
  EXPECT_EQ(boxes[1].caption, "Цифрозор");
  EXPECT_EQ(boxes[1].text, "Готово");
  EXPECT_EQ(boxes[1].mainWindow, fake::PeerOf(main));

  main->ShowForm();
  EXPECT_EQ(fake::PeerOf(main)->popupParent, nullptr);
  // Made without an owner and outside CreateForm, so it does not become the main window and the
  // test deletes it itself.
  auto* other = new TestForm(nullptr);
  other->ShowForm();
  EXPECT_EQ(fake::PeerOf(other)->popupParent, fake::PeerOf(main));
  // The list runs from the bottom up, so its last entry is the topmost window.
  EXPECT_EQ(fake::WindowsBottomUp().back(), fake::PeerOf(other));
  main->BringToFront();
  EXPECT_EQ(fake::WindowsBottomUp().back(), fake::PeerOf(main));

  delete main;
  EXPECT_EQ(Application->MainForm(), nullptr);
  // Hidden and shown afresh, so that the parent is checked for a showing that happens after the
  // main window is gone.
  other->Hide();
  other->ShowForm();
  EXPECT_TRUE(platform::IsShown(fake::PeerOf(other)));
  EXPECT_EQ(fake::PeerOf(other)->popupParent, nullptr);
  TestForm* next = nullptr;
  Application->CreateForm(next);
  EXPECT_EQ(Application->MainForm(), next) << "the next window created becomes the main window";
  delete other;
}

// The inputs are edges, while `region` holds a corner with a width and height: 10, 20, 110, 70
// becomes 100 by 50 at 10, 20.
struct OutlineCase {
  const char* name;
  int left, top, right, bottom, ellipseWidth, ellipseHeight;
  TRegion region;
};

// In the inverted row the width would be 10 - 110 = -100 and the height 20 - 70 = -50; both are
// held to 0, as are the negative ellipse sizes, while the left and top stay as given.
TEST_F(LayerWindowTest, AWindowIsCutToTheRoundedRectangleItIsGiven) {
  const OutlineCase cases[] = {
      {"the settings window", 0, 0, 450, 261, 64, 64, {0, 0, 450, 261, 64, 64}},
      {"away from the corner", 10, 20, 110, 70, 8, 4, {10, 20, 100, 50, 8, 4}},
      {"turned inside out: empty", 110, 70, 10, 20, -8, -4, {110, 70, 0, 0, 0, 0}},
  };
  // One form serves all rows, so each call must also replace the outline set before it.
  TestForm form;
  for (const OutlineCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowRgn(
        &form,
        CreateRoundRectRgn(c.left, c.top, c.right, c.bottom, c.ellipseWidth, c.ellipseHeight),
        false);
    const std::shared_ptr<const TRegion>& outline = fake::PeerOf(&form)->outline;
    // Stops the test here, as the comparison below dereferences the pointer.
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ((std::tuple{outline->left, outline->top, outline->width, outline->height,
                          outline->ellipseWidth, outline->ellipseHeight}),
              (std::tuple{c.region.left, c.region.top, c.region.width, c.region.height,
                          c.region.ellipseWidth, c.region.ellipseHeight}));
  }
  // A null region takes the outline away again.
  SetWindowRgn(&form, nullptr, false);
  EXPECT_EQ(fake::PeerOf(&form)->outline, nullptr);
}

struct TimerCase {
  const char* name;
  // Done 60 ms after a timer of 100 ms was made.
  std::function<void(TTimer&)> change;
  std::vector<long long> ticks;  // within 400 ms
};

// Changes happen at 60 ms. Off and on again restarts the period, giving 60 + 100 = 160, then 260
// and 360; a new interval of 150 gives 60 + 150 = 210, then 360. Where the period goes on, the
// ticks stay at multiples of 100.
TEST_F(LayerWindowTest, ATimerTicksEachPeriodAndOnlyARestartBeginsANewOne) {
  const TimerCase cases[] = {
      {"left alone", [](TTimer&) {}, {100, 200, 300, 400}},
      {"enabled while running: the period goes on",
       [](TTimer& t) { t.SetEnabled(true); },
       {100, 200, 300, 400}},
      {"switched off and on: a fresh period",
       [](TTimer& t) {
         t.SetEnabled(false);
         t.SetEnabled(true);
       },
       {160, 260, 360}},
      {"the same interval again: the period goes on",
       [](TTimer& t) { t.SetInterval(100); },
       {100, 200, 300, 400}},
      {"a new interval: a fresh period", [](TTimer& t) { t.SetInterval(150); }, {210, 360}},
      {"switched off", [](TTimer& t) { t.SetEnabled(false); }, {}},
      {"an interval of 0 stops it", [](TTimer& t) { t.SetInterval(0); }, {}},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fake clock is not set back between rows, so ticks are counted from this moment.
    const long long start = fake::Now();
    std::vector<long long> ticks;
    // Declared after `ticks`, so it is destroyed first and its handler cannot outlive the vector
    // it writes to.
    TTimer timer(nullptr);
    timer.SetInterval(100);
    timer.OnTimer = [&](TObject*) { ticks.push_back(fake::Now() - start); };
    fake::Elapse(60);
    c.change(timer);
    // Brings the total to 60 + 340 = 400 ms; a tick due exactly at 400 still counts.
    fake::Elapse(340);
    EXPECT_EQ(ticks, c.ticks);
  }
}

TEST_F(LayerWindowTest, ATimerMayDestroyItselfAndAnErrorInItIsShown) {
  // The error box raised for the timer must carry this title as its caption.
  Application->SetTitle("Цифрозор");
  auto* timer = new TTimer(nullptr);
  timer->SetInterval(100);
  int ticks = 0;
  timer->OnTimer = [&](TObject*) {
    ++ticks;
    delete timer;
    throw Exception("tick failed");
  };
  // Time enough for ten periods, so a count of one shows that the timer stopped with its
  // destruction.
  fake::Elapse(1000);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(fake::LiveTimers(), 0);
  const std::vector<fake::Box> boxes = fake::TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Цифрозор");
  EXPECT_EQ(boxes[0].text, "tick failed");
}

TEST_F(LayerWindowTest, ACheckBoxClicksOnEveryChangeOfItsStateWhoeverMakesIt) {
  TestForm* form = ShowForm(200, 100);
  auto* box = Place<TCheckBox>(form, 10, 10, 97, 17);
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  // Setting the state it already has is no change, so the handler is not called.
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(fake::Click(box));
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 2);
  box->SetEnabled(false);
  EXPECT_FALSE(fake::Click(box));
  box->SetEnabled(true);

  // The rule of the operation boxes: the last box on switches itself back on.
  clicks = 0;
  box->OnClick = [&](TObject*) {
    ++clicks;
    // This check ends the recursion: the nested call made by SetChecked finds the box on and does
    // nothing more.
    if (!box->Checked()) {
      box->SetChecked(true);
    }
  };
  box->SetChecked(true);
  EXPECT_TRUE(fake::Click(box));
  EXPECT_TRUE(box->Checked());
  // One call for SetChecked, one for the click that turns the box off, and one nested call as the
  // handler turns it on again.
  EXPECT_EQ(clicks, 3);
}

}  // namespace
