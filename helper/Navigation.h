// The navigation check run for every BeforeNavigate2 event of a browser window.
#pragma once
#include <windows.h>
#include <oaidl.h>

namespace gv {

class TWaylockOP;

// Decides whether the navigation described by `params` (the event's arguments as the browser
// passed them, last argument first; may be null or malformed) may go on, on `self`'s window
// thread. Exceptions are caught by the caller, Invoke.
void HandleBeforeNavigate2(TWaylockOP& self, DISPPARAMS* params);

}  // namespace gv
