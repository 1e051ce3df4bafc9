// SPDX-License-Identifier: GPL-3.0-or-later
#include "box_owner.h"

namespace vcl {

BoxOwner MessageBoxOwner(const BoxOwnerCandidates& candidates) {
  // The order of the tests is the priority: with a modal and a main window both present, the modal
  // one wins.
  if (candidates.modalWindow) {
    return BoxOwner::kModalWindow;
  }
  if (candidates.activeWindow) {
    return BoxOwner::kActiveWindow;
  }
  if (candidates.mainWindow) {
    return BoxOwner::kMainWindow;
  }
  return BoxOwner::kNone;
}

}  // namespace vcl
