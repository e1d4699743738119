// The command-line modes' hooks of the real program.
#include "config/ui/ModeHooks.h"

#include "config/engine/CommandLineModes.h"
#include "config/ui/MainFrm.h"
#include "platform/App.h"

namespace gv {

void SetModeHooks(TMainFrm& frame) {
    frame.hooks.registrationMode = [] { Install(Application::programFolder()); };
    frame.hooks.removalMode = [] { Uninstall(Application::programFolder()); };
    frame.hooks.updateMode = [&frame] { (void)RunUpdate(frame.tree()); };
}

}  // namespace gv
