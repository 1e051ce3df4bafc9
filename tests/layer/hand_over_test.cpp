// SPDX-License-Identifier: GPL-3.0-or-later
//
// A platform that makes a control's native object late is handed the
// control's whole state at once when it does (PlatformEvents::Made): what
// it was handed before is not needed.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "layer_test.h"

namespace {

using layertest::Place;
using layertest::TestForm;
using namespace vcl;

class LayerHandOverTest : public layertest::LayerTest {};

// What a peer was handed of its control's state: all but what the platform
// itself holds (a check box's state, the caret, the focus) and what a
// window is given when it is shown (its popup parent, maximised).
auto Handed(const ControlPeer* peer) {
  const Look& look = peer->look;
  return std::make_tuple(
      peer->visible, peer->enabled,
      std::make_tuple(look.fontName, look.fontHeight, look.fontColor, look.fontStyle,
                      look.fontCharset, look.color, look.parentColor),
      peer->cursor, peer->toolTip, peer->accessibleName, peer->text, peer->borderStyle,
      peer->outline, peer->tabRing, peer->panel, peer->edit, peer->button, peer->picture,
      std::make_tuple(peer->shape, peer->penColor, peer->penWidth, peer->brushColor),
      peer->scrollBox);
}

// Takes from the peer everything it was handed, as a peer made anew has it.
void Forget(ControlPeer* peer) {
  ControlPeer blank(peer->kind);
  peer->visible = blank.visible;
  peer->enabled = blank.enabled;
  peer->look = blank.look;
  peer->cursor = blank.cursor;
  peer->toolTip = blank.toolTip;
  peer->accessibleName = blank.accessibleName;
  // An edit box's text is the platform's own, which the user edits.
  if (peer->kind != platform::PeerKind::kEdit) {
    peer->text = blank.text;
  }
  peer->borderStyle = blank.borderStyle;
  peer->outline = blank.outline;
  peer->tabRing = blank.tabRing;
  peer->panel = blank.panel;
  peer->edit = blank.edit;
  peer->button = blank.button;
  peer->picture = blank.picture;
  peer->shape = blank.shape;
  peer->penColor = blank.penColor;
  peer->penWidth = blank.penWidth;
  peer->brushColor = blank.brushColor;
  peer->scrollBox = blank.scrollBox;
}

TEST_F(LayerHandOverTest, AControlMadeLateIsHandedEverythingItWasGiven) {
  // Every kind, each given what it holds away from its defaults.
  fake::AddPicture(":/pictures/glyph.png", 46, 23);
  TestForm* form = ShowForm(400, 300);
  form->SetCaption("Настройка");
  form->SetBorderStyle(bsSingle);
  SetWindowRgn(form, CreateRoundRectRgn(0, 0, 400, 300, 20, 20), false);
  form->SetColor(clWindow);
  form->Font()->SetName("Arial");

  auto* panel = Place<TPanel>(form, 0, 0, 400, 40);
  panel->SetCaption("Итог");
  panel->SetBevelOuter(bvNone);
  panel->SetStatusBar(true);
  panel->SetEnabled(false);

  auto* label = Place<TLabel>(panel, 8, 8, 60, 17);
  label->SetCaption("Заданий:");
  label->Font()->SetHeight(-16);
  label->SetHint("Сколько заданий");
  label->SetShowHint(true);

  auto* edit = Place<TEdit>(form, 8, 50, 65, 26);
  edit->SetText("0,5");
  edit->SetMaxLength(8);
  edit->SetReadOnly(true);
  edit->SetBorderStyle(bsNone);
  edit->SetBevelKind(bkSoft);
  edit->SetBevelInner(bvNone);
  edit->SetMargins(3, 3);
  edit->SetAccessibleName("Ответ");

  auto* box = Place<TCheckBox>(form, 8, 80, 120, 20);
  box->SetCaption("есть");
  box->Hide();

  auto* button = Place<TSpeedButton>(form, 200, 50, 46, 23);
  button->SetCaption("Выйти");
  button->SetFlat(false);
  button->Glyph()->LoadFromFile(":/pictures/glyph.png");
  button->SetNumGlyphs(2);
  button->SetCursor(crHandPoint);

  auto* image = Place<TImage>(form, 260, 50, 46, 23);
  image->Picture()->Assign(*button->Glyph());

  auto* shape = Place<TShape>(form, 320, 50, 40, 40);
  shape->SetShape(stRoundRect);
  shape->Pen()->SetColor(clGreen);
  shape->Pen()->SetWidth(2);
  shape->Brush()->SetColor(clMoneyGreen);

  auto* scrollBox = Place<TScrollBox>(form, 8, 110, 200, 100);
  scrollBox->SetBorderStyle(bsNone);
  Place<TPanel>(scrollBox, 0, 0, 300, 400);
  scrollBox->VertScrollBar()->SetPosition(50);

  const std::vector<TControl*> controls{form,   panel, label, edit,     box,
                                        button, image, shape, scrollBox};
  for (TControl* control : controls) {
    SCOPED_TRACE(fake::PeerOf(control)->text);
    ControlPeer* peer = fake::PeerOf(control);
    const auto given = Handed(peer);
    Forget(peer);
    // A window shows on request: what it is handed leaves its showing alone.
    peer->visible = std::get<0>(given) && control == form;
    PlatformEvents::Made(control);
    EXPECT_EQ(Handed(peer), given);
  }
  EXPECT_EQ(edit->Text(), "0,5") << "the text is the platform's, kept as it was";
}

}  // namespace
