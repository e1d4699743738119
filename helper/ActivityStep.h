// The activity step that opens every site-group check: pop-up killing, the activity log line,
// the idle switches and the idle limit, read afresh from the user's Groups key.
#pragma once
#include <string>

namespace gv {

class TCheckWindow;

enum class ActivityOutcome {
    GoOn,           // the check goes on with the groups
    WindowClosing,  // a pop-up window was asked to quit: the check ends, not blocked
};

// Runs on the window's thread. Never throws for a missing or unreadable setting; a log line that
// cannot be written is lost and the check goes on.
ActivityOutcome RunActivityStep(TCheckWindow& window, const std::wstring& url);

}  // namespace gv
