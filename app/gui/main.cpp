// SPDX-License-Identifier: MIT
// The program's entry: the application object, the one window, and the event loop until it closes.
#include <QApplication>

#include "app/gui/unit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  velorna::TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
