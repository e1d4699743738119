// The work of the command-line modes: "/I" registers the helper libraries and points the
// installer's uninstall entry at "/U"; "/U" removes what the system set up; "/UPDATE" imports the
// external settings file for the running user. Window-free; main thread of gatevane.exe.
#pragma once
#include <functional>
#include <string>

#include "config/engine/OptionTree.h"

namespace gv {

// The installer's uninstall entry under HKEY_LOCAL_MACHINE and its value.
inline constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Gatevane_is1";
inline constexpr wchar_t kUninstallString[] = L"UninstallString";
// The 32-bit helper library beside the program, and the 64-bit one that 64-bit browsers load.
inline constexpr wchar_t kHelperLibrary[] = L"gatevane.dll";
inline constexpr wchar_t kHelperLibrary64[] = L"x64\\gatevane.dll";
inline constexpr wchar_t kProgramFile[] = L"gatevane.exe";
inline constexpr wchar_t kUninstaller[] = L"unins000.exe";

// The machine facts that decide which registration program registers which library, gathered in
// one replaceable place so every size of Windows can be exercised on any machine.
struct ModePlatform {
    // Windows itself is 64-bit: always for a 64-bit process, WOW64 for a 32-bit one.
    bool is64BitWindows = false;
    // This process's own system folder (GetSystemDirectory), holding the regsvr32 of its size.
    std::wstring systemFolder;
    // The 64-bit system folder as a 32-bit process on 64-bit Windows reaches it (<Windows>\Sysnative:
    // its System32 is redirected to the 32-bit folder). Empty on 32-bit Windows.
    std::wstring sysnativeFolder;
    // The 32-bit system folder of 64-bit Windows (GetSystemWow64Directory). Empty on 32-bit Windows.
    std::wstring sysWow64Folder;
    // Starts a program through the shell's "open" verb, without owner, with a normal window,
    // without waiting; the result is not looked at.
    std::function<void(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder)> start;
};

// The facts of the machine the program runs on.
ModePlatform machineModePlatform();

// The facts in use: the machine's unless a test replaced them. Main thread only.
ModePlatform& modePlatform();

// `programFolder` ends with "\". Each library is handed to the registration program of its own
// size: the 32-bit gatevane.dll to the 32-bit regsvr32, and on 64-bit Windows also
// x64\gatevane.dll to the 64-bit one. A library or registration program that is missing is
// skipped, as is a missing uninstaller.

// "/I": regsvr32 /s on the full quoted path of each library in `programFolder`; then, when the
// uninstall entry exists, its command becomes the quoted full path of gatevane.exe in
// `programFolder` followed by " /U". A missing entry is not made.
void Install(const std::wstring& programFolder);

// "/U": tells a companion window, resets every reachable listed user (backed-up texts restored),
// deletes the machine's and the running user's Software\Gatevane keys, unregisters the libraries
// (regsvr32 /u /s) and starts the installer's uninstaller when it is in `programFolder`.
void Uninstall(const std::wstring& programFolder);

// "/UPDATE": when the default user's "ExtSet" names a regular file that can be read whole, imports
// all of it into the loaded records and writes them for the selected user as the Save command
// does (SaveAll: the first refused write is shown as an error). Otherwise nothing changes and
// nothing is shown. True when it imported.
bool RunUpdate(OptionTree& tree);

}  // namespace gv
