// SPDX-License-Identifier: GPL-3.0-or-later
//
// Where controls stand and how they look: alignment, anchors, the stacking
// the platform is given, and the font and colour taken from the parent.
#include <cmath>
#include <string>
#include <vector>

#include "layer_test.h"
#include "sysutils.h"

namespace {

using layertest::Bounds;
using layertest::Place;
using layertest::Rect;
using layertest::TestForm;
using namespace vcl;

class LayerLayoutTest : public layertest::LayerTest {};

struct Aligned {
  TAlign align;
  int width;
  int height;
  bool visible;
  Rect small;  // in a client area of 969 x 664
  Rect large;  // in 1280 x 800
};

struct AlignCase {
  const char* name;
  // In the order of insertion.
  std::vector<Aligned> controls;
};

// Top first, then bottom, left, right and client, each in the order of
// insertion, whatever order the controls were inserted in; an aligned
// control keeps its own height (top, bottom) or width (left, right).
TEST_F(LayerLayoutTest, AlignedControlsShareTheClientAreaInTheOrderOfTheirAlignment) {
  const AlignCase cases[] = {
      {"the main window: client, right, bottom, top inserted in that order",
       {{alClient, 10, 10, true, {0, 41, 848, 557}, {0, 41, 1159, 693}},
        {alRight, 121, 10, true, {848, 41, 121, 557}, {1159, 41, 121, 693}},
        {alBottom, 10, 66, true, {0, 598, 969, 66}, {0, 734, 1280, 66}},
        {alTop, 10, 41, true, {0, 0, 969, 41}, {0, 0, 1280, 41}}}},
      {"two of each side, stacked from the edge inwards in the order of insertion",
       {{alTop, 10, 20, true, {0, 0, 969, 20}, {0, 0, 1280, 20}},
        {alTop, 10, 30, true, {0, 20, 969, 30}, {0, 20, 1280, 30}},
        {alBottom, 10, 40, true, {0, 624, 969, 40}, {0, 760, 1280, 40}},
        {alBottom, 10, 50, true, {0, 574, 969, 50}, {0, 710, 1280, 50}},
        {alLeft, 60, 10, true, {0, 50, 60, 524}, {0, 50, 60, 660}},
        {alLeft, 70, 10, true, {60, 50, 70, 524}, {60, 50, 70, 660}},
        {alRight, 80, 10, true, {889, 50, 80, 524}, {1200, 50, 80, 660}},
        {alRight, 90, 10, true, {799, 50, 90, 524}, {1110, 50, 90, 660}},
        {alClient, 10, 10, true, {130, 50, 669, 524}, {130, 50, 980, 660}}}},
      {"a hidden control takes no room",
       {{alTop, 10, 41, false, {0, 0, 10, 41}, {0, 0, 10, 41}},
        {alLeft, 100, 10, true, {0, 0, 100, 664}, {0, 0, 100, 800}},
        {alClient, 10, 10, true, {100, 0, 869, 664}, {100, 0, 1180, 800}}}},
      {"controls wider than the room keep their sizes",
       {{alLeft, 700, 10, true, {0, 0, 700, 664}, {0, 0, 700, 800}},
        {alRight, 400, 10, true, {569, 0, 400, 664}, {880, 0, 400, 800}},
        {alClient, 10, 10, true, {700, 0, 0, 664}, {700, 0, 180, 800}}}},
  };
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestForm form;
    form.SetClientWidth(969);
    form.SetClientHeight(664);
    std::vector<TPanel*> panels;
    for (const Aligned& a : c.controls) {
      auto* panel = Place<TPanel>(&form, 0, 0, a.width, a.height);
      panel->SetVisible(a.visible);
      panel->SetAlign(a.align);
      panels.push_back(panel);
    }
    const auto expect = [&](Rect Aligned::*size, const char* when) {
      for (size_t i = 0; i < panels.size(); ++i) {
        EXPECT_EQ(Bounds(panels[i]), c.controls[i].*size) << when << ", control " << i;
      }
    };
    expect(&Aligned::small, "placed");
    // Resized by the program, and by the window system.
    form.SetClientWidth(1280);
    form.SetClientHeight(800);
    expect(&Aligned::large, "resized by the program");
    fake::ResizeWindow(&form, 969, 664);
    expect(&Aligned::small, "resized by the window system");
  }
}

TEST_F(LayerLayoutTest, AControlAlignedLaterOrShownAgainIsLaidOutAtOnce) {
  TestForm form;
  form.SetClientWidth(400);
  form.SetClientHeight(300);
  auto* top = Place<TPanel>(&form, 5, 5, 50, 41);
  auto* client = Place<TPanel>(&form, 5, 5, 50, 50);
  client->SetAlign(alClient);
  EXPECT_EQ(Bounds(client), Rect(0, 0, 400, 300));
  top->SetAlign(alTop);
  EXPECT_EQ(Bounds(top), Rect(0, 0, 400, 41));
  EXPECT_EQ(Bounds(client), Rect(0, 41, 400, 259));
  top->Hide();
  EXPECT_EQ(Bounds(client), Rect(0, 0, 400, 300));
  top->Show();
  EXPECT_EQ(Bounds(client), Rect(0, 41, 400, 259));
  top->SetHeight(60);
  EXPECT_EQ(Bounds(client), Rect(0, 60, 400, 240));
}

struct AnchorCase {
  const char* name;
  TAnchors anchors;
  // In a parent of 400 x 300 first, then of 600 x 200.
  Rect placed;
  Rect resized;
};

TEST_F(LayerLayoutTest, AnchorsKeepTheDistancesToTheirSidesOrTheCentresShare) {
  const AnchorCase cases[] = {
      {"left and top: stays", akLeft | akTop, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {"right: keeps its distance from the right edge",
       akRight | akTop,
       {350, 20, 30, 40},
       {550, 20, 30, 40}},
      {"left and right: stretches", akLeft | akRight | akTop, {10, 20, 380, 40}, {10, 20, 580, 40}},
      {"bottom: keeps its distance from the bottom",
       akLeft | akBottom,
       {10, 250, 30, 40},
       {10, 150, 30, 40}},
      {"top and bottom: stretches",
       akLeft | akTop | akBottom,
       {10, 20, 30, 260},
       {10, 20, 30, 160}},
      // The centre at 115 of 400 wide: 0.2875 of 600 is 172.5, less half the width.
      {"top alone: the centre keeps its share of the width",
       akTop,
       {100, 20, 30, 40},
       {158, 20, 30, 40}},
      // And at 40 of 300 high: 26.67 of 200, less half the height.
      {"no side: both centres keep their shares", 0, {100, 20, 30, 40}, {158, 7, 30, 40}},
  };
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestForm form;
    form.SetClientWidth(400);
    form.SetClientHeight(300);
    const auto& [left, top, width, height] = c.placed;
    auto* control = Place<TShape>(&form, left, top, width, height);
    control->SetAnchors(c.anchors);
    form.SetClientWidth(600);
    form.SetClientHeight(200);
    EXPECT_EQ(Bounds(control), c.resized);
    form.SetClientWidth(400);
    form.SetClientHeight(300);
    EXPECT_EQ(Bounds(control), c.placed) << "back at the first size";
  }
}

// The header strip of the main window: aligned to the top, so that it takes
// the window's width, and its controls follow its size.
TEST_F(LayerLayoutTest, ControlsInAnAlignedPanelFollowItsSizeAndALabelKeepsItsLeftEdge) {
  TestForm form;
  form.SetClientWidth(969);
  form.SetClientHeight(664);
  auto* strip = Place<TPanel>(&form, 0, 0, 10, 41);
  strip->SetAlign(alTop);
  auto* exit = Place<TSpeedButton>(strip, 945, 0, 25, 25);
  exit->SetAnchors(akRight | akTop);
  auto* header = Place<TLabel>(strip, 241, 0, 0, 0);
  header->Font()->SetHeight(-32);
  header->SetCaption("Действия с десятичными дробями");
  header->SetAnchors(akTop);
  ASSERT_EQ(header->Width(), 30 * 16) << "the fake's text: half the em a character";
  const double share = (241 + header->Width() / 2.0) / 969;
  for (const int width : {1280, 800, 969}) {
    SCOPED_TRACE(width);
    fake::ResizeWindow(&form, width, 664);
    EXPECT_EQ(strip->Width(), width);
    EXPECT_EQ(exit->Left(), width - 24);
    EXPECT_EQ(header->Left(), std::lround(share * width - header->Width() / 2.0));
  }
  const int left = header->Left();
  header->SetCaption("Действия с целыми числами");
  EXPECT_EQ(header->Left(), left);
  EXPECT_EQ(header->Width(), 25 * 16);
}

// Drawn controls are painted on their parent, so every windowed control lies
// above them; among their own kind the newest or raised one is on top.
TEST_F(LayerLayoutTest, WindowedControlsLieAboveDrawnOnesAndARaisedControlOnTopOfItsKind) {
  TestForm form;
  auto* panel = Place<TPanel>(&form, 0, 0, 260, 100);
  auto* edit = Place<TEdit>(panel, 20, 2, 65, 26);
  auto* under = Place<TLabel>(panel, 0, 0, 0, 0);
  auto* card = Place<TPanel>(panel, 0, 30, 100, 40);
  auto* over = Place<TLabel>(panel, 0, 0, 0, 0);
  EXPECT_EQ(fake::ChildrenBottomUp(panel), (std::vector<TControl*>{under, over, edit, card}));

  under->BringToFront();
  EXPECT_EQ(fake::ChildrenBottomUp(panel), (std::vector<TControl*>{over, under, edit, card}));
  edit->BringToFront();
  EXPECT_EQ(fake::ChildrenBottomUp(panel), (std::vector<TControl*>{over, under, card, edit}));
  // Placed elsewhere and back, a control comes on top of its kind again.
  over->SetParent(&form);
  over->SetParent(panel);
  EXPECT_EQ(fake::ChildrenBottomUp(panel), (std::vector<TControl*>{under, over, card, edit}));
  // One that goes leaves the others as they lie; a new drawn one still goes
  // below every windowed one, and raising the top one changes nothing.
  delete card;
  auto* last = Place<TLabel>(panel, 0, 0, 0, 0);
  EXPECT_EQ(fake::ChildrenBottomUp(panel), (std::vector<TControl*>{under, over, last, edit}));
  edit->BringToFront();
  last->BringToFront();
  EXPECT_EQ(fake::ChildrenBottomUp(panel), (std::vector<TControl*>{under, over, last, edit}));
}

TEST_F(LayerLayoutTest, FontAndColourComeFromTheParentUntilTheControlHasItsOwn) {
  TestForm form;
  auto* panel = Place<TPanel>(&form, 0, 0, 260, 100);
  panel->SetColor(clMoneyGreen);
  panel->Font()->SetName("Times New Roman");
  panel->Font()->SetHeight(-19);
  EXPECT_FALSE(panel->ParentFont());
  auto* inner = Place<TPanel>(panel, 0, 0, 100, 50);
  auto* label = Place<TLabel>(inner, 0, 0, 0, 0);
  const Look& look = fake::PeerOf(label)->look;
  EXPECT_TRUE(label->ParentFont());
  EXPECT_EQ(look.fontName, "Times New Roman");
  EXPECT_EQ(look.fontHeight, -19);
  EXPECT_TRUE(label->ParentColor());
  EXPECT_EQ(label->Color(), clMoneyGreen);
  EXPECT_TRUE(look.parentColor) << "the label paints no background";

  // Changes reach every control that follows its parent, however deep.
  panel->Font()->SetHeight(-30);
  panel->SetColor(clSkyBlue);
  EXPECT_EQ(look.fontHeight, -30);
  EXPECT_EQ(look.color, clSkyBlue);

  // A font or colour of its own, and the control no longer follows.
  label->Font()->SetColor(RGB(187, 0, 0));
  EXPECT_FALSE(label->ParentFont());
  panel->Font()->SetHeight(-19);
  EXPECT_EQ(look.fontHeight, -30);
  EXPECT_EQ(look.fontColor, RGB(187, 0, 0));
  label->SetColor(clWhite);
  EXPECT_FALSE(label->ParentColor());
  EXPECT_FALSE(look.parentColor);
  panel->SetColor(clMoneyGreen);
  EXPECT_EQ(look.color, clWhite);

  // And back to the parent's.
  label->SetParentFont(true);
  label->SetParentColor(true);
  EXPECT_EQ(look.fontHeight, -19);
  EXPECT_EQ(look.fontColor, clWindowText);
  EXPECT_EQ(look.color, clMoneyGreen);
  EXPECT_TRUE(look.parentColor);
}

// Each change of a kind's own state hands the platform the whole of it, the
// parts changed before included.
TEST_F(LayerLayoutTest, AnEditAndAPanelHandTheirWholeFaceWithEachChange) {
  TestForm form;
  auto* edit = Place<TEdit>(&form, 0, 0, 60, 21);
  const ControlPeer* peer = fake::PeerOf(edit);
  EXPECT_EQ(peer->edit, platform::EditFace{}) << "the platform's margins until some are set";
  edit->SetMaxLength(9);
  edit->SetBorderStyle(bsNone);
  edit->SetBevelKind(bkSoft);
  edit->SetBevelOuter(bvRaised);
  edit->SetBevelInner(bvLowered);
  edit->SetMargins(3, 4);
  edit->SetReadOnly(true);
  EXPECT_EQ(peer->edit, (platform::EditFace{9, true, bsNone, bkSoft, bvRaised, bvLowered, 3, 4}));

  auto* panel = Place<TPanel>(&form, 0, 30, 60, 21);
  panel->SetStatusBar(true);
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clMoneyGreen);
  EXPECT_EQ(fake::PeerOf(panel)->panel, (platform::PanelFace{bvNone, true}));
}

TEST_F(LayerLayoutTest, ASpeedButtonTakesItsGlyphFromThePlatformAndIsNamedByItsHintOrCaption) {
  fake::AddPicture(":/pictures/exit_glyph.png", 46, 23);
  TestForm form;
  auto* button = Place<TSpeedButton>(&form, 0, 0, 25, 25);
  const ControlPeer* peer = fake::PeerOf(button);
  button->Glyph()->LoadFromFile(":/pictures/exit_glyph.png");
  button->SetNumGlyphs(2);
  EXPECT_EQ(button->Glyph()->Width(), 46);
  EXPECT_EQ(button->Glyph()->Height(), 23);
  EXPECT_EQ(peer->button.glyph.get(), button->Glyph()->Data());
  EXPECT_EQ(peer->button.glyphCount, 2);
  try {
    button->Glyph()->LoadFromFile(":/pictures/missing.png");
    ADD_FAILURE() << "no error for a missing picture";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "Cannot open file \":/pictures/missing.png\"");
  }
  EXPECT_EQ(peer->button.glyph.get(), button->Glyph()->Data()) << "the glyph stays";
  button->SetFlat(false);
  EXPECT_EQ(peer->button,
            (platform::ButtonFace{false, platform::LoadPicture(":/pictures/exit_glyph.png"), 2}));
  auto* image = Place<TImage>(&form, 30, 0, 46, 23);
  image->Picture()->Assign(*button->Glyph());
  EXPECT_EQ(fake::PeerOf(image)->picture, button->Glyph()->Data());

  button->SetCaption("Выйти");
  EXPECT_EQ(button->AccessibleName(), "Выйти");
  button->SetHint("Выход из программы");
  EXPECT_EQ(button->AccessibleName(), "Выход из программы");
  EXPECT_EQ(peer->toolTip, "") << "no tooltip until ShowHint";
  button->SetShowHint(true);
  EXPECT_EQ(peer->toolTip, "Выход из программы");
  button->SetAccessibleName("Закрыть");
  EXPECT_EQ(button->AccessibleName(), "Закрыть");
}

}  // namespace
