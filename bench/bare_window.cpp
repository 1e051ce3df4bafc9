// SPDX-License-Identifier: GPL-3.0-or-later
//
// The floor for the start-up benchmark: the least a Qt Widgets program does
// to show what the drill shows first. A frameless window fills the screen's
// available area (there may be no window manager to maximise it), with a
// label and an edit that has the keyboard focus, in the look the drill uses.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyleFactory>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

  QWidget window(nullptr, Qt::FramelessWindowHint);
  window.setWindowTitle(QStringLiteral("Цифрозор"));
  window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
  QLabel label(QStringLiteral("Задание 1: 7,18 + 3,25 ="), &window);
  label.move(20, 60);
  QLineEdit edit(&window);
  edit.setGeometry(200, 58, 65, 26);
  edit.setFocus();

  window.show();
  window.raise();
  window.activateWindow();
  return QApplication::exec();
}
