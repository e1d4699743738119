// The work of the command-line modes: "/I" registers the helper library and points the
// installer's uninstall entry at "/U"; "/U" removes what the system set up; "/UPDATE" imports the
// external settings file for the running user. Window-free; main thread of gatevane.exe.
#pragma once
#include <string>

#include "config/engine/OptionTree.h"

namespace gv {

// The installer's uninstall entry under HKEY_LOCAL_MACHINE and its value.
inline constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Gatevane_is1";
inline constexpr wchar_t kUninstallString[] = L"UninstallString";
inline constexpr wchar_t kHelperLibrary[] = L"gatevane.dll";
inline constexpr wchar_t kProgramFile[] = L"gatevane.exe";
inline constexpr wchar_t kUninstaller[] = L"unins000.exe";

// `programFolder` ends with "\". Programs are started through the shell's "open" verb without
// waiting; a missing one does nothing.

// "/I": regsvr32 /s on the full quoted path of the library in `programFolder`; then, when the
// uninstall entry exists, its command becomes the quoted full path of gatevane.exe in
// `programFolder` followed by " /U". A missing entry is not made.
void Install(const std::wstring& programFolder);

// "/U": tells a companion window, resets every reachable listed user (backed-up texts restored),
// deletes the machine's and the running user's Software\Gatevane keys, unregisters the library
// and starts the installer's uninstaller when it is in `programFolder`.
void Uninstall(const std::wstring& programFolder);

// "/UPDATE": when the default user's "ExtSet" names a regular file that can be read whole, imports
// all of it into the loaded records and writes them for the selected user as the Save command
// does (SaveAll: the first refused write is shown as an error). Otherwise nothing changes and
// nothing is shown. True when it imported.
bool RunUpdate(OptionTree& tree);

}  // namespace gv
