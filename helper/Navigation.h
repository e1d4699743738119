// The navigation check run for every BeforeNavigate2 event of a browser window.
#pragma once
#include <windows.h>
#include <oaidl.h>

#include <optional>
#include <string>
#include <string_view>

namespace gv {

class TWaylockOP;

// The two arguments of BeforeNavigate2 that the check uses. The event has seven arguments, last
// first: 0 is Cancel (a reference to a VARIANT_BOOL), 5 the URL (a reference to a variant holding
// the text). Anything else (another count, other types, null references) is no BeforeNavigate2.
struct BeforeNavigate2Args {
    std::wstring url;
    VARIANT_BOOL* cancel;
};
std::optional<BeforeNavigate2Args> tryBeforeNavigate2Args(const DISPPARAMS* params);

// A path of the local disk (drive letter and ":\" or ":{", or no ":" at all), which passes
// unchecked unless the user's Explorer policies forbid file URLs or the Run command.
bool isLocalPath(std::wstring_view url) noexcept;
// The user's Explorer policy `name` (HKCU ...\Policies\Explorer, opened for reading) as a flag;
// false when missing or not a flag.
bool ReadExplorerPolicy(const wchar_t* name);
bool LocalPathsRestricted();

// True when `url` is the blocked page `blockPage`: equal without regard to the case of A-Z, or
// the same file given as a file URL ("file:///C:/...", or "file://server/share/..." for a page on
// a share), as the browser reports the helper's own navigation to it.
bool isBlockPage(std::wstring_view url, std::wstring_view blockPage);

// Decides whether the navigation described by `params` (the event's arguments as the browser
// passed them; may be null or malformed) may go on, on `self`'s window thread, and cancels and
// replaces it when not. Exceptions are caught by the caller, Invoke.
void HandleBeforeNavigate2(TWaylockOP& self, DISPPARAMS* params);

}  // namespace gv
