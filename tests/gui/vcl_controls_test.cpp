// SPDX-License-Identifier: GPL-3.0-or-later
//
// What each control does for the program: sizes, input, clicks, pictures.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <vector>

#include "gui_test.h"
#include "sysutils.h"
#include "toolkit.h"
#include "widgets.h"

namespace {

using guitest::Place;
using guitest::TestForm;
using namespace vcl;

class ControlsTest : public guitest::GuiTest {};

QImage Snapshot(TControl* control) {
  return vcl::qt::WidgetOf(control)->grab().toImage();
}

QColor Pixel(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

TEST_F(ControlsTest, ALabelTakesTheSizeOfItsTextInItsFont) {
  TestForm* form = ShowForm(600, 100);
  auto* label = Place<TLabel>(form, 241, 0, 10, 10);
  label->Font()->SetName("Times New Roman");
  label->Font()->SetHeight(-32);
  label->Font()->SetStyle(fsBold);
  label->SetCaption("Действия с десятичными дробями");
  const QFontMetrics metrics(vcl::qt::WidgetOf(label)->font());
  EXPECT_EQ(vcl::qt::WidgetOf(label)->font().pixelSize(), 32);
  EXPECT_EQ(label->Width(),
            metrics.horizontalAdvance(QString::fromUtf8("Действия с десятичными дробями")));
  EXPECT_EQ(label->Height(), metrics.height());
  // The face that stands in for the missing one has its widths.
  EXPECT_NEAR(label->Width(), 491, 2);
  EXPECT_NEAR(label->Height(), 36, 1);

  const int before = label->Width();
  label->SetCaption("Действия с десятичными дробями!");
  EXPECT_GT(label->Width(), before);
  EXPECT_EQ(label->Left(), 241);
  EXPECT_EQ(label->AccessibleName(), "Действия с десятичными дробями!");
}

TEST_F(ControlsTest, MaxLengthBindsWhatTheUserTypesOrPastesButNotTheProgram) {
  TestForm* form = ShowForm(200, 100);
  auto* edit = Place<TEdit>(form, 10, 10, 57, 21);
  edit->SetMaxLength(2);
  edit->SetFocus();
  QWidget* box = vcl::qt::WidgetOf(edit);

  QTest::keyClicks(box, "123");
  EXPECT_EQ(edit->Text(), "12");

  edit->SetText("200");
  EXPECT_EQ(edit->Text(), "200");
  QTest::keyClick(box, Qt::Key_End);
  QTest::keyClicks(box, "4");
  EXPECT_EQ(edit->Text(), "200");

  QApplication::clipboard()->setText("98765");
  edit->SetText("1");
  QTest::keyClick(box, Qt::Key_Home);
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->Text(), "91");
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->Text(), "98");
}

TEST_F(ControlsTest, KeyDownGivesVirtualKeysAndTheKeyStillReachesTheBox) {
  TestForm* form = ShowForm(200, 100);
  auto* edit = Place<TEdit>(form, 10, 10, 65, 26);
  edit->SetFocus();
  std::vector<std::pair<uint16_t, TShiftState>> seen;
  edit->OnKeyDown = [&](TObject* sender, uint16_t& key, TShiftState shift) {
    EXPECT_EQ(sender, edit);
    seen.emplace_back(key, shift);
    if (key == 'B') {
      key = 0;
    }
  };
  int returns = 0;
  QObject::connect(static_cast<QLineEdit*>(vcl::qt::WidgetOf(edit)), &QLineEdit::returnPressed,
                   [&] { ++returns; });
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    uint16_t virtualKey;
    TShiftState shift;
  };
  const Case cases[] = {
      {Qt::Key_Return, Qt::NoModifier, VK_RETURN, 0},
      {Qt::Key_Return, Qt::ShiftModifier, VK_RETURN, ssShift},
      {Qt::Key_Return, Qt::ControlModifier, VK_RETURN, ssCtrl},
      {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN, 0},
      {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE, 0},
      {Qt::Key_Backspace, Qt::NoModifier, VK_BACK, 0},
      {Qt::Key_A, Qt::NoModifier, 'A', 0},
      {Qt::Key_7, Qt::NoModifier, '7', 0},
      {Qt::Key_B, Qt::NoModifier, 'B', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.virtualKey);
    seen.clear();
    QTest::keyClick(vcl::qt::WidgetOf(edit), c.key, c.modifiers);
    // A modifier is a key of its own and comes first.
    ASSERT_EQ(seen.size(), c.shift == 0 ? 1u : 2u);
    EXPECT_EQ(seen.back().first, c.virtualKey);
    EXPECT_EQ(seen.back().second, c.shift);
  }
  // Every key went on to the box, but for the one the handler cleared.
  EXPECT_EQ(returns, 4);
  EXPECT_EQ(edit->Text(), "a7");
}

TEST_F(ControlsTest, AKeyHandlerMayDestroyItsOwnBox) {
  TestForm* form = ShowForm(200, 100);
  auto* edit = Place<TEdit>(form, 10, 10, 65, 26);
  edit->SetFocus();
  const QPointer<QWidget> box = vcl::qt::WidgetOf(edit);
  edit->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { delete edit; };
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(form->ControlCount(), 0);
  EXPECT_EVENTUALLY(box.isNull());
}

TEST_F(ControlsTest, ASpeedButtonClicksOnReleaseOverItselfAndLeavesTheFocusAlone) {
  TestForm* form = ShowForm(300, 100);
  auto* edit = Place<TEdit>(form, 10, 10, 65, 21);
  edit->SetFocus();
  EXPECT_EVENTUALLY(edit->Focused());
  auto* button = Place<TSpeedButton>(form, 150, 10, 40, 30);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };

  QTest::mouseClick(vcl::qt::WidgetOf(button), Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(edit->Focused());

  // Through the window, as the platform delivers it: the button keeps the
  // mouse while it is held and hears of the release outside.
  QWindow* window = vcl::qt::WidgetOf(form)->windowHandle();
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(155, 15));
  QTest::mouseMove(window, QPoint(290, 90));
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(290, 90));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(static_cast<QAbstractButton*>(vcl::qt::WidgetOf(button))->isDown());
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(155, 15));
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(edit->Focused());
}

// A strip of three 8 x 8 images on magenta, each with a centre of its own
// colour: red for normal, green for disabled, blue for pressed. At scale 2
// the file is the sharper variant, twice as large in pixels.
QString WriteGlyphStrip(const QTemporaryDir& folder, int scale) {
  QImage strip(24 * scale, 8 * scale, QImage::Format_RGB32);
  strip.fill(Qt::magenta);
  const QColor centres[] = {Qt::red, Qt::green, Qt::blue};
  for (int i = 0; i < 3; ++i) {
    for (int y = 2 * scale; y < 6 * scale; ++y) {
      for (int x = 2 * scale; x < 6 * scale; ++x) {
        strip.setPixelColor((i * 8) * scale + x, y, centres[i]);
      }
    }
  }
  const QString path = folder.filePath(scale == 1 ? "strip.png" : "strip@2x.png");
  EXPECT_TRUE(strip.save(path));
  return path;
}

class SpeedButtonGlyphTest : public guitest::GuiTest, public ::testing::WithParamInterface<int> {};

TEST_P(SpeedButtonGlyphTest, DrawsTheImageOfItsStateOnItsParent) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TestForm* form = ShowForm(100, 100);
  form->SetColor(clGray);
  auto* button = Place<TSpeedButton>(form, 10, 10, 20, 20);
  button->Glyph()->LoadFromFile(WriteGlyphStrip(folder, GetParam()).toStdString());
  EXPECT_EQ(button->Glyph()->Width(), 24);
  button->SetNumGlyphs(3);
  const QColor gray(128, 128, 128);
  // The mouse goes through the window, so that widgets hear it come and go.
  QWindow* window = vcl::qt::WidgetOf(form)->windowHandle();
  QTest::mouseMove(window, QPoint(90, 90));
  EXPECT_EVENTUALLY(!vcl::qt::WidgetOf(button)->underMouse());

  // The glyph is centred: its image spans 6..13, its centre 8..11.
  QImage image = Snapshot(button);
  EXPECT_EQ(Pixel(image, 9, 9), QColor(Qt::red));
  EXPECT_EQ(Pixel(image, 11, 11), QColor(Qt::red));
  EXPECT_EQ(Pixel(image, 6, 6), gray);  // the magenta background is cut out
  EXPECT_EQ(Pixel(image, 13, 13), gray);
  EXPECT_EQ(Pixel(image, 0, 0), gray);  // no frame while the mouse is away

  QTest::mouseMove(window, QPoint(13, 13));
  EXPECT_EVENTUALLY(vcl::qt::WidgetOf(button)->underMouse());
  image = Snapshot(button);
  EXPECT_EQ(Pixel(image, 0, 0), QColor(Qt::white));  // raised frame
  EXPECT_EQ(Pixel(image, 19, 19), QColor(160, 160, 160));

  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(13, 13));
  image = Snapshot(button);
  EXPECT_EQ(Pixel(image, 0, 0), QColor(160, 160, 160));  // sunken frame
  EXPECT_EQ(Pixel(image, 19, 19), QColor(Qt::white));
  EXPECT_EQ(Pixel(image, 12, 12), QColor(Qt::blue));  // shifted right and down
  EXPECT_EQ(Pixel(image, 8, 8), gray);
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(13, 13));

  button->SetEnabled(false);
  image = Snapshot(button);
  EXPECT_EQ(Pixel(image, 9, 9), QColor(Qt::green));
}

INSTANTIATE_TEST_SUITE_P(Scales, SpeedButtonGlyphTest, ::testing::Values(1, 2));

TEST_F(ControlsTest, APictureBoxDrawsItsPictureFromTheCornerClipped) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QImage picture(16, 15, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(folder.filePath("ok.png")));
  TestForm* form = ShowForm(100, 100);
  form->SetColor(clWhite);
  auto* model = Place<TImage>(form, 0, 0, 17, 17);
  model->Picture()->LoadFromFile(folder.filePath("ok.png").toStdString());
  EXPECT_EQ(model->Picture()->Width(), 16);
  EXPECT_EQ(model->Picture()->Height(), 15);

  auto* copy = Place<TImage>(form, 40, 40, 10, 20);
  copy->Picture()->Assign(*model->Picture());
  const QImage image = Snapshot(copy);
  EXPECT_EQ(Pixel(image, 9, 14), QColor(Qt::red));
  EXPECT_EQ(Pixel(image, 9, 15), QColor(Qt::white));

  EXPECT_THROW(model->Picture()->LoadFromFile(folder.filePath("none.png").toStdString()),
               Exception);
}

QAccessibleInterface* Accessible(TControl* control) {
  return QAccessible::queryAccessibleInterface(vcl::qt::WidgetOf(control));
}

TEST_F(ControlsTest, AssistiveTechnologyReadsEveryControl) {
  TestForm* form = ShowForm(300, 200);
  auto* label = Place<TLabel>(form, 10, 10, 0, 0);
  label->SetCaption("Заданий:");
  EXPECT_EQ(label->AccessibleName(), "Заданий:");

  auto* box = Place<TCheckBox>(form, 10, 40, 97, 17);
  box->SetCaption("есть");
  EXPECT_EQ(box->AccessibleName(), "есть");
  EXPECT_EQ(Accessible(box)->role(), QAccessible::CheckBox);

  auto* edit = Place<TEdit>(form, 10, 70, 57, 21);
  edit->SetText("9");
  ASSERT_NE(Accessible(edit)->textInterface(), nullptr);
  EXPECT_EQ(Accessible(edit)->textInterface()->text(0, 1), "9");

  auto* button = Place<TSpeedButton>(form, 10, 100, 97, 22);
  EXPECT_EQ(Accessible(button)->role(), QAccessible::Button);
  button->SetCaption("Сохранить");
  EXPECT_EQ(button->AccessibleName(), "Сохранить");
  button->SetHint("Выйти");
  EXPECT_EQ(button->AccessibleName(), "Выйти");
  button->SetAccessibleName("Закрыть");
  EXPECT_EQ(button->AccessibleName(), "Закрыть");
}

TEST_F(ControlsTest, AssistiveTechnologyReadsTheControlsOfAScrollBoxAsChildrenOfItsContent) {
  TestForm* form = ShowForm(400, 300);
  auto* box = Place<TScrollBox>(form, 0, 0, 400, 300);
  auto* label = Place<TLabel>(box, 5, 5, 0, 0);
  label->SetCaption("первая");
  std::vector<TPanel*> panels;
  for (int i = 0; i < 100; ++i) {
    panels.push_back(Place<TPanel>(box, 0, 30 * i, 100, 20));
  }
  QAccessibleInterface* content = Accessible(panels[0])->parent();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->parent()->parent()->object(), vcl::qt::WidgetOf(box));
  // From the bottom of the stacking order: the label, then the panels.
  ASSERT_EQ(content->childCount(), 101);
  EXPECT_EQ(content->child(0)->object(), vcl::qt::WidgetOf(label));
  EXPECT_EQ(Accessible(label)->parent(), content);
  for (const int i : {0, 39, 40, 41, 99}) {
    EXPECT_EQ(content->child(i + 1)->object(), vcl::qt::WidgetOf(panels[i])) << "panel " << i;
    EXPECT_EQ(content->indexOfChild(Accessible(panels[i])), i + 1) << "panel " << i;
    EXPECT_EQ(Accessible(panels[i])->parent(), content) << "panel " << i;
  }
}

// The notification a panel shows for its announcement, if any.
QAccessibleInterface* Announcement(TPanel* panel) {
  QAccessibleInterface* strip = Accessible(panel);
  for (int i = 0; i < strip->childCount(); ++i) {
    if (strip->child(i)->role() == QAccessible::Notification) {
      return strip->child(i);
    }
  }
  return nullptr;
}

TEST_F(ControlsTest, APanelAnnouncesToAssistiveTechnologyAlone) {
  TestForm* form = ShowForm(300, 200);
  auto* strip = Place<TPanel>(form, 0, 150, 300, 50);
  EXPECT_NE(Accessible(strip)->role(), QAccessible::StatusBar);
  strip->SetStatusBar(true);
  EXPECT_EQ(Accessible(strip)->role(), QAccessible::StatusBar);
  EXPECT_EQ(Announcement(strip), nullptr);
  const QImage before = vcl::qt::WidgetOf(strip)->grab().toImage();

  const struct {
    std::vector<std::string> lines;
    const char* name;
    const char* description;
  } cases[] = {{{"Неверно!", "Ответ: 3,75"}, "Неверно!", "Ответ: 3,75"},
               {{"Верно!"}, "Верно!", ""},
               {{"Верно!", "Неправильно: 2", "Оценка: 2"}, "Верно!", "Неправильно: 2. Оценка: 2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    strip->Announce(c.lines);
    QAccessibleInterface* note = Announcement(strip);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(QAccessible::Name), c.name);
    EXPECT_EQ(note->text(QAccessible::Description), c.description);
    EXPECT_FALSE(note->state().invisible) << "the announcement is shown";
    EXPECT_TRUE(note->rect().isEmpty());
    EXPECT_FALSE(note->state().focusable);
  }
  EXPECT_EQ(vcl::qt::WidgetOf(strip)->grab().toImage(), before) << "an announcement draws nothing";
  EXPECT_EQ(strip->ControlCount(), 0);
  EXPECT_EQ(QApplication::widgetAt(vcl::qt::WidgetOf(strip)->mapToGlobal(QPoint(0, 0))),
            vcl::qt::WidgetOf(strip));
}

// Where Qt passes announcements on, a screen reader (Orca 48) speaks a change
// of focus before anything that arrives with it, so the panel's message goes
// with the focus when a control of its window takes it before the event has
// been handled: Qt raises the accessible focus event right after the focus
// has moved, with the name the control then has. Otherwise the message is
// announced alone (an event that only a platform with assistive technology
// passes on; the end-to-end screen-reader scenario hears it).
TEST_F(ControlsTest, WhereQtAnnouncesAMessageGoesWithTheFocus) {
  struct AnnouncingQt {
    const bool before = QtAnnounces();
    AnnouncingQt() { SetQtAnnounces(true); }
    ~AnnouncingQt() { SetQtAnnounces(before); }
  } announcing;
  TestForm* form = ShowForm(300, 200);
  auto* strip = Place<TPanel>(form, 0, 150, 300, 50);
  auto* first = Place<TEdit>(form, 10, 10, 65, 26);
  auto* second = Place<TEdit>(form, 10, 50, 65, 26);
  first->SetAccessibleName("Задание 1: 2,5 - 2,5 =");
  second->SetAccessibleName("Задание 2: 7,18 - 3,25 =");
  first->SetFocus();
  QApplication::processEvents();

  strip->Announce({"Неверно!", "Ответ: 0"});
  second->SetFocus();
  EXPECT_EQ(Accessible(second)->text(QAccessible::Name),
            "Неверно! Ответ: 0. Задание 2: 7,18 - 3,25 =");
  QApplication::processEvents();
  EXPECT_EQ(Accessible(second)->text(QAccessible::Name),
            "Неверно! Ответ: 0. Задание 2: 7,18 - 3,25 =")
      << "while it has the focus";
  EXPECT_EQ(Accessible(first)->text(QAccessible::Name), "Задание 1: 2,5 - 2,5 =");
  EXPECT_EQ(Accessible(strip)->childCount(), 0) << "no notification besides";

  // The control that loses the focus gives the message up; one that takes
  // the focus later, without a new message, carries none.
  first->SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(Accessible(second)->text(QAccessible::Name), "Задание 2: 7,18 - 3,25 =");
  EXPECT_EQ(Accessible(first)->text(QAccessible::Name), "Задание 1: 2,5 - 2,5 =");

  // A message that no change of focus takes leaves every name alone.
  strip->Announce({"Верно!", "Оценка: 5"});
  QApplication::processEvents();
  second->SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(Accessible(second)->text(QAccessible::Name), "Задание 2: 7,18 - 3,25 =");
  EXPECT_EQ(Accessible(strip)->childCount(), 0);
}

// The toolkit tells assistive technology of every caret move; a screen
// reader that hears of one in a box just before the box takes the focus
// moves there silently and then says nothing of the focus.
TEST_F(ControlsTest, SettingTheTextAnEditHoldsMovesNoCaret) {
  TestForm* form = ShowForm(300, 200);
  auto* edit = Place<TEdit>(form, 10, 10, 57, 21);
  auto* box = static_cast<QLineEdit*>(vcl::qt::WidgetOf(edit));
  int moves = 0;
  QObject::connect(box, &QLineEdit::cursorPositionChanged, [&moves] { ++moves; });
  edit->SetText("");
  EXPECT_EQ(moves, 0);
  edit->SetText("9");
  EXPECT_EQ(moves, 1);
  edit->SetText("9");
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(edit->Text(), "9");
}

}  // namespace
