#include <cstdio>
#include <string>

#include "forms.h"
#include "main_form.h"
#include "preferences_form.h"
#include "program_icon.h"
#include "task_generator.h"

int main(int argc, char** argv) {
  std::string why;
  if (!vcl::TApplication::DisplayAvailable(&why)) {
    std::fprintf(stderr, "cifrozor: %s\n", why.c_str());
    return 1;
  }
  vcl::TApplication application(argc, argv);
  // Whatever escapes the creation of the windows or the event loop is shown
  // in the error box; the program then ends normally.
  vcl::Dispatch([] {
    vcl::Application->SetTitle("Цифрозор - Десятичные дроби");
    SetProgramIcon();
    vcl::Application->CreateForm(MainForm);
    vcl::Application->CreateForm(PreferencesForm);
    vcl::Application->Run();
  });
  // The run goes while the main window, whose work area holds its cards'
  // panels, still exists; the application object then takes the windows.
  taskGenerator.reset();
  return 0;
}
