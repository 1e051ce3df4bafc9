// SPDX-License-Identifier: GPL-3.0-or-later
//
// The controls of the windowing layer. Every control has an owner that
// destroys it (and, with it, everything it owns) and a parent in which it is
// shown; positions are pixels at 96 dots per inch relative to the parent.
// Behind each control stands an object of the platform, its peer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics.h"

namespace vcl {

// Defined by each platform.
class ControlPeer;
class TimerPeer;
namespace platform {
enum class PeerKind;
struct EditFace;
}  // namespace platform

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TShiftStateFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;

// Virtual key codes given to OnKeyDown.
constexpr uint16_t VK_BACK = 8;
constexpr uint16_t VK_TAB = 9;
constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_ESCAPE = 27;
constexpr uint16_t VK_SPACE = 32;

using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;

// Binds a handler method of a window or card to an event.
template <class C>
TNotifyEvent Method(C* object, void (C::*handler)(TObject*)) {
  return [object, handler](TObject* sender) { (object->*handler)(sender); };
}
template <class C>
TKeyEvent Method(C* object, void (C::*handler)(TObject*, uint16_t&, TShiftState)) {
  return [object, handler](TObject* sender, uint16_t& key, TShiftState shift) {
    (object->*handler)(sender, key, shift);
  };
}

class DestructionWatch;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  // Destroys the owned components, the newest first, then leaves the owner.
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(index); }

 protected:
  // Destroys the owned components, the newest first. A control calls it
  // before it lets its peer go, since owned controls may live inside it.
  void DestroyComponents();

 private:
  friend class DestructionWatch;
  TComponent* owner_;
  std::vector<TComponent*> components_;
  DestructionWatch* watches_ = nullptr;
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

enum TCursor { crDefault, crHandPoint };
enum TBevelCut { bvNone, bvLowered, bvRaised };
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum TBorderStyle { bsNone, bsSingle, bsSizeable };

class TWinControl;
class TForm;
class PlatformEvents;

class TControl : public TComponent {
 public:
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  // Places the control in a parent; a visible control is then shown.
  void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  void SetLeft(int left);
  int Top() const { return top_; }
  void SetTop(int top);
  int Width() const { return width_; }
  void SetWidth(int width);
  int Height() const { return height_; }
  void SetHeight(int height);
  void SetBounds(int left, int top, int width, int height);
  // The size of the area in which children are placed.
  int ClientWidth() const;
  int ClientHeight() const;

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  // akTop alone keeps the control's centre at the same proportion of the
  // parent's width; akRight keeps its distance from the parent's right edge.
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors);

  TColor Color() const { return color_; }
  // Setting a colour turns ParentColor off.
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool parentColor);

  // The control's own font; changing it turns ParentFont off.
  TFont* Font() { return &font_; }
  const TFont* Font() const { return &font_; }
  void SetFont(const TFont& font) { font_.Assign(font); }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool parentFont);

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool showHint);

  // What assistive technology reads as the control's name.
  std::string AccessibleName() const;
  void SetAccessibleName(const std::string& name);

  // Puts the control above its siblings of its kind (windowed or drawn); a
  // window on the screen comes above the others, activated.
  void BringToFront();

  // The platform's object behind the control (for the layer and its tests).
  ControlPeer* Peer() const { return peer_; }

  // The hint the control shows as a tooltip: none while ShowHint is off.
  std::string ToolTip() const { return showHint_ ? hint_ : std::string(); }
  // The text the control shows: its caption, an edit box's text; none for
  // the kinds that show no text.
  virtual std::string ShownText() const { return {}; }

 protected:
  // Has the platform make the peer of the control's kind, which the control
  // keeps for its whole life.
  TControl(TComponent* owner, platform::PeerKind kind);
  // Re-applies colour and font after a change of this control or its parent.
  virtual void UpdateAppearance();
  // The parent changed its size: follow the anchors.
  void ParentResized(int oldWidth, int oldHeight, int newWidth, int newHeight);
  // The name read out when the program gives none.
  virtual std::string FallbackAccessibleName() const { return {}; }
  void UpdateAccessibleName();
  // Moves the control without telling the parent (for layouts of the parent).
  void PlaceControl(int left, int top, int width, int height);
  // Hands the platform the kind's face, its state beyond the common one
  // and its text: at each change of it, and when the platform has made the
  // control's native object (HandOver).
  virtual void HandOverFace() {}

 private:
  friend class TWinControl;
  friend class TForm;
  friend class TScrollBox;
  friend class PlatformEvents;
  // Hands the platform the control's whole state, through the setters that
  // hand it each change: the platform has just made the control's native
  // object (PlatformEvents::Made). The look and the common state first, the
  // text it shows, then the kind's face, the visibility last.
  void HandOver();
  virtual void ApplyVisibility();
  // The client area's size in one direction: the control's own, a scroll
  // box's view.
  virtual int ClientExtent(bool vertical) const { return vertical ? height_ : width_; }
  void RememberAnchorDistances();
  // The window no longer counts this control, or one inside it, as the one
  // that last received the focus.
  void ForgetEntered();
  // Takes the parent's font and colour where the control follows them.
  void AdoptParentLook();
  void LookChanged();

  ControlPeer* peer_;
  // Set while the windowed part of the control exists, from the end of its
  // construction to the start of its destruction: only then are its layouts
  // and the platform's reports about it handled.
  bool windowed_ = false;
  TWinControl* parent_ = nullptr;
  // The bounds, in the parent's client area (a scroll box's visible part),
  // a window's on the screen; the window system may move and size a window
  // (PlatformEvents::Placed).
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  // A window is shown only on request; a control shows once it has a parent.
  bool visible_ = true;
  bool enabled_ = true;
  TAlign align_ = alNone;
  TAnchors anchors_ = akLeft | akTop;
  TColor color_ = clBtnFace;
  bool parentColor_ = true;
  TFont font_;
  bool parentFont_ = true;
  TCursor cursor_ = crDefault;
  std::string hint_;
  bool showHint_ = false;
  std::string accessibleName_;
  bool adoptingFont_ = false;
  // Horizontal and vertical centre as a share of the parent's client size,
  // for a control anchored to neither side; below 0 while not known.
  double anchorCentre_ = -1;
  double anchorMiddle_ = -1;
};

class TWinControl : public TControl {
 public:
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(index); }
  // The children from the bottom of the stacking order to the top (for the
  // platform, which makes their native objects in this order).
  const std::vector<TControl*>& Stacking() const { return stacking_; }

  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int tabOrder);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool tabStop);

  // Gives the keyboard focus to the control; on a window not yet shown, the
  // control takes the focus when the window appears.
  void SetFocus();
  bool Focused() const;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;

 protected:
  TWinControl(TComponent* owner, platform::PeerKind kind);
  // Whether the kind of control takes the keyboard focus at all (containers
  // do not).
  virtual bool AcceptsFocus() const { return false; }
  // Lays out the aligned children in the client area: top, bottom, left,
  // right, then client, each in the order of insertion.
  void AlignControls();
  // The client area changed its size: the aligned children are laid out
  // again, the others follow their anchors.
  void ClientResized(int oldWidth, int oldHeight);
  // Compares the client area's size with the last one seen and, when it
  // changed, lays out the children again.
  void SyncClientSize();
  // A child was added, removed, moved, resized, shown or hidden.
  virtual void ControlChanged(TControl* control);

 private:
  friend class TControl;
  friend class PlatformEvents;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // Puts the control, just placed or in the stacking already, on top of its
  // kind: windowed controls lie above all drawn controls of the same parent,
  // as drawn controls are painted on the parent itself.
  void Restack(TControl* control, bool placed);
  // Hands the platform the Tab chain through the whole window, made anew.
  void ApplyTabOrder();
  // The windowed controls among these, in their tab order.
  static std::vector<TWinControl*> TabList(const std::vector<TControl*>& controls);
  // The windowed child with this tab order, looked for from the newest child.
  TWinControl* ChildWithOrder(int order) const;
  // Numbers the windowed children 0, 1, ... in their tab list's order.
  void NumberTabList(const std::vector<TWinControl*>& tabs);
  void LinkAtEndOfTabList(TWinControl* windowed);
  // The control left its window's Tab chain, with everything inside it.
  void LeaveTabRing(TControl* control);
  bool InTabChain() const;
  // The window the control lies in; null for none.
  TForm* Window();
  // The control's own size changed.
  virtual void BoundsChanged();
  // The control received the keyboard focus: the control that had it in the
  // same window gets OnExit, this one OnEnter.
  void FocusEntered();

  std::vector<TControl*> controls_;
  // The children from the bottom of the stacking order to the top.
  std::vector<TControl*> stacking_;
  // The windowed children hold the tab orders 0 .. windowedCount_ - 1.
  int windowedCount_ = 0;
  int tabOrder_ = -1;
  bool tabStop_ = true;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
};

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner);

  const std::string& Caption() const { return caption_; }
  std::string ShownText() const override { return caption_; }
  void SetCaption(const std::string& caption);
  // bvRaised draws a one-pixel raised edge; bvNone draws none.
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut bevel);

  // Assistive technology sees the panel as its window's status bar.
  void SetStatusBar(bool statusBar);
  // Has a screen reader speak the lines at once, in order, without drawing
  // anything or moving the focus: the panel shows a notification that only
  // assistive technology sees, named by the first line and described by the
  // others. In a status bar it is spoken without its role.
  void Announce(const std::vector<std::string>& lines);

 protected:
  void UpdateAppearance() override;
  void HandOverFace() override { UpdateFace(); }

 private:
  void UpdateFace();
  std::string caption_;
  TBevelCut bevelOuter_ = bvRaised;
  bool statusBar_ = false;
};

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);

  const std::string& Caption() const { return caption_; }
  std::string ShownText() const override { return caption_; }
  void SetCaption(const std::string& caption);
  // On by default: the label takes the size of its text in its font.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);

 protected:
  void UpdateAppearance() override;

 private:
  void FitToText();
  std::string caption_;
  bool autoSize_ = true;
};

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);

  std::string Text() const;
  std::string ShownText() const override { return Text(); }
  // The caret after the text, where typing goes on.
  void SetText(const std::string& text);
  // Puts the caret before the character at the position (0: the text's
  // start; clamped to the text), the text scrolled to show it, nothing
  // selected.
  void SetSelStart(int position);
  // Limits what the user types or pastes; text set by the program is kept
  // whole. 0 means no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int maxLength);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  TBevelKind BevelKind() const { return bevelKind_; }
  void SetBevelKind(TBevelKind kind);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut bevel);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut bevel);

  // Inner space between the bevel and the text: the caret of an empty box
  // stands this far inside the bevel.
  void SetMargins(int left, int right);

  // What the platform is handed of the box's state besides its text.
  platform::EditFace Face() const;

 protected:
  bool AcceptsFocus() const override { return true; }
  void HandOverFace() override { UpdateFace(); }

 private:
  void UpdateFace();
  int maxLength_ = 0;
  bool readOnly_ = false;
  TBorderStyle borderStyle_ = bsSingle;
  TBevelKind bevelKind_ = bkNone;
  // The platform's default bevels: a lowered outer edge and a raised inner one.
  TBevelCut bevelOuter_ = bvLowered;
  TBevelCut bevelInner_ = bvRaised;
  // Below 0: the platform's own.
  int marginLeft_ = -1;
  int marginRight_ = -1;
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);

  const std::string& Caption() const { return caption_; }
  std::string ShownText() const override { return caption_; }
  void SetCaption(const std::string& caption);
  bool Checked() const;
  // A change of the state raises OnClick, whoever makes it.
  void SetChecked(bool checked);

  TNotifyEvent OnClick;

 protected:
  bool AcceptsFocus() const override { return true; }

 private:
  std::string caption_;
};

// A flat picture button: it draws its glyph on its parent's background,
// frames itself while the mouse is over it or holds it down, and never takes
// the keyboard focus. A click is raised on release over the button.
class TSpeedButton : public TControl {
 public:
  explicit TSpeedButton(TComponent* owner);

  const std::string& Caption() const { return caption_; }
  std::string ShownText() const override { return caption_; }
  void SetCaption(const std::string& caption);
  bool Flat() const { return flat_; }
  void SetFlat(bool flat);
  // A strip of NumGlyphs images side by side: normal, disabled, pressed.
  // The colour of the strip's lower-left pixel is drawn transparent.
  TPicture* Glyph() { return &glyph_; }
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int count);

  TNotifyEvent OnClick;

 protected:
  std::string FallbackAccessibleName() const override;
  void HandOverFace() override { UpdateFace(); }

 private:
  void UpdateFace();
  std::string caption_;
  bool flat_ = true;
  TPicture glyph_;
  int numGlyphs_ = 1;
};

class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner);

  // Drawn at its own size from the top-left corner, clipped by the control.
  TPicture* Picture() { return &picture_; }

 protected:
  void UpdateAppearance() override;
  void HandOverFace() override;

 private:
  TPicture picture_;
};

enum TShapeType { stRectangle, stRoundRect };

class TShape : public TControl {
 public:
  explicit TShape(TComponent* owner);

  TShapeType Shape() const { return shape_; }
  // stRoundRect rounds the corners by an ellipse a quarter of the shorter
  // side across.
  void SetShape(TShapeType shape);
  TPen* Pen() { return &pen_; }
  TBrush* Brush() { return &brush_; }

 protected:
  void UpdateAppearance() override;
  void HandOverFace() override;

 private:
  TShapeType shape_ = stRectangle;
  TPen pen_;
  TBrush brush_;
};

class TScrollBox;

class TControlScrollBar {
 public:
  // The scrollable extent of the content.
  int Range() const;
  // Sets the range and turns the box's AutoScroll off.
  void SetRange(int range);
  // Always within 0 .. Range - visible size.
  int Position() const;
  void SetPosition(int position);

 private:
  friend class TScrollBox;
  TControlScrollBar(TScrollBox* box, bool vertical) : box_(box), vertical_(vertical) {}
  TScrollBox* box_;
  bool vertical_;
};

// A scrolling container. The Left and Top of a child are measured from the
// visible part, so a child at content position (x, y) has x minus the
// horizontal and y minus the vertical position.
class TScrollBox : public TWinControl {
 public:
  explicit TScrollBox(TComponent* owner);
  ~TScrollBox() override;

  TControlScrollBar* VertScrollBar() { return &vert_; }
  TControlScrollBar* HorzScrollBar() { return &horz_; }
  // On: the ranges follow the children. Off: they stay as last set.
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool autoScroll);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);

 private:
  friend class TControlScrollBar;
  friend class PlatformEvents;
  void ControlChanged(TControl* control) override;
  void BoundsChanged() override;
  void HandOverFace() override { UpdateFace(); }
  int ClientExtent(bool vertical) const override { return view_[vertical]; }
  // Ranges, scroll bars and visible part after any change of the box or of
  // its children; positions are limited to the new ranges.
  void UpdateScrolling();
  int ContentExtent(bool vertical) const;
  int VisibleSize(bool vertical) const;
  int MaxPosition(bool vertical) const;
  // Moves the view, and with it the children, to the position, and hands
  // the platform the box's face.
  void ScrollTo(bool vertical, int position);
  // Moves the view and the children alone.
  void MoveView(bool vertical, int position);
  void UpdateFace();
  // Index 0 is the horizontal direction, 1 the vertical one.
  int range_[2] = {0, 0};
  int position_[2] = {0, 0};
  // The view's size, within the frame and the bars shown.
  int view_[2] = {0, 0};
  bool barShown_[2] = {false, false};
  int barExtent_ = 0;
  int frame_ = 2;
  bool updating_ = false;
  TControlScrollBar vert_{this, true};
  TControlScrollBar horz_{this, false};
  bool autoScroll_ = true;
  TBorderStyle borderStyle_ = bsSingle;
};

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  // Enabling a running timer changes nothing; switching it off and on starts
  // a fresh period.
  void SetEnabled(bool enabled);

  TNotifyEvent OnTimer;

 private:
  TimerPeer* peer_;
  int interval_ = 1000;
  bool enabled_ = true;
};

}  // namespace vcl
