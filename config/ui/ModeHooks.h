// Plugs the command-line modes' work into the start-up of the real program.
#pragma once

namespace gv {

class TMainFrm;

// Sets the frame's removal, registration and update hooks to the modes' work for the program's
// own folder. The program calls it before Create; tests that build the frame leave the hooks
// empty, so no mode of theirs changes the machine.
void SetModeHooks(TMainFrm& frame);

}  // namespace gv
