// The machine facts the user list and hive loading depend on, gathered in one replaceable place so
// both Windows families and every failure path can be exercised on any machine.
#pragma once
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace gv {

struct UserPlatform {
    // Windows NT family (profiles by security identifier, privileges for hive loading) or 9x.
    bool isNT = true;
    // Where the profile lists are read (HKEY_LOCAL_MACHINE and the system's paths on a real machine).
    HKEY profileRoot = HKEY_LOCAL_MACHINE;
    std::wstring ntProfileList = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
    std::wstring profileList9x = L"Software\\Microsoft\\Windows\\CurrentVersion\\ProfileList";
    // The security identifier of the process token's user in text form ("S-1-5-21-..."), which
    // names that user's ProfileList subkey; empty when it cannot be read (no SIDs on the 9x family).
    std::function<std::wstring()> currentUserSid;
    // Environment variable of the process; nullopt when it is not set.
    std::function<std::optional<std::wstring>(const std::wstring& name)> environment;
    // True for an existing file (a folder does not count).
    std::function<bool(const std::wstring& path)> fileExists;
    // Switches a named privilege of the process token on or off; false when that failed.
    std::function<bool(const wchar_t* name, bool enable)> setPrivilege;
    // Loads `file` as the hive `key` under `root` (RegLoadKey); a Win32 code.
    std::function<LONG(HKEY root, const std::wstring& key, const std::wstring& file)> loadHive;
    // An ownerless message box (MessageBoxW with a null owner).
    std::function<void(const std::wstring& text, const std::wstring& caption, UINT type)> messageBox;
};

// The facts of the machine the program runs on.
UserPlatform machineUserPlatform();

// The facts in use: the machine's unless a test replaced them. Main thread only.
UserPlatform& userPlatform();

}  // namespace gv
