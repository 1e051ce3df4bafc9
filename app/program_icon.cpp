/*
 * Builds seven resource paths, one for each square size from 16 to 256, and passes them together
 * to the application object.
 */
#include "program_icon.h"

#include <string>
#include <vector>

#include "forms.h"

void SetProgramIcon() {
  // The sizes compiled in (app/CMakeLists.txt).
  std::vector<std::string> pictures;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string side = std::to_string(size);
    pictures.push_back(":/icons/hicolor/" + side + "x" + side + "/apps/cifrozor.png");
  }
  vcl::Application->SetIcon(pictures);
}
