// The command-line modes' work.
#include "config/engine/CommandLineModes.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "base/Files.h"
#include "config/engine/Exchange.h"
#include "config/engine/Messages.h"
#include "config/engine/SettingsEngine.h"
#include "store/Registry.h"
#include "store/RegistryLayout.h"
#include "store/UserContext.h"

namespace gv {

namespace {

// The companion program's window and the message that tells it the system goes.
constexpr wchar_t kCompanionClass[] = L"TQRVForm";
constexpr wchar_t kCompanionCaption[] = L"QRV";
constexpr UINT kCompanionMessage = WM_USER + 0x102;

constexpr bool k64BitProcess = sizeof(void*) == 8;

std::wstring quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// A folder the system names into a buffer of 1024 characters; empty when that failed.
template <class F>
std::wstring systemPath(F&& get) {
    wchar_t buffer[1024] = {};
    const UINT n = get(buffer, 1024);
    return n == 0 || n >= 1024 ? std::wstring() : std::wstring(buffer, n);
}

// One library and the folder of the registration program of its size, as this process names it.
struct Registration {
    std::wstring programFolder;
    std::wstring library;
};

// A 64-bit browser loads only a 64-bit library registered in the 64-bit view, and each regsvr32
// registers in the view of its own size: so each library goes to the regsvr32 of its size.
std::vector<Registration> registrations(const std::wstring& programFolder) {
    const ModePlatform& p = modePlatform();
    std::vector<Registration> list;
    list.push_back({k64BitProcess ? p.sysWow64Folder : p.systemFolder, programFolder + kHelperLibrary});
    if (p.is64BitWindows)
        list.push_back({k64BitProcess ? p.systemFolder : p.sysnativeFolder, programFolder + kHelperLibrary64});
    return list;
}

// regsvr32 on each library beside the program, named by its full path so no other library of
// that name is registered.
void runRegsvr32(const std::wstring& options, const std::wstring& programFolder) {
    for (const Registration& r : registrations(programFolder)) {
        if (r.programFolder.empty()) continue;
        const std::wstring regsvr32 = r.programFolder + L"\\regsvr32.exe";
        if (!isRegularFile(regsvr32) || !isRegularFile(r.library)) continue;
        modePlatform().start(regsvr32, options + L" " + quoted(r.library), programFolder);
    }
}

}  // namespace

ModePlatform machineModePlatform() {
    ModePlatform p;
    p.systemFolder = systemPath(GetSystemDirectoryW);
    if (k64BitProcess) {
        p.is64BitWindows = true;
    } else {
        BOOL wow64 = FALSE;
        p.is64BitWindows = IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
    }
    if (p.is64BitWindows) {
        p.sysWow64Folder = systemPath(GetSystemWow64DirectoryW);
        // The shared Windows folder, not a terminal-server user's own.
        const std::wstring windows = systemPath(GetSystemWindowsDirectoryW);
        if (!windows.empty()) p.sysnativeFolder = windows + (windows.back() == L'\\' ? L"" : L"\\") + L"Sysnative";
    }
    p.start = [](const std::wstring& file, const std::wstring& parameters, const std::wstring& folder) {
        ShellExecuteW(nullptr, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                      folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL);
    };
    return p;
}

ModePlatform& modePlatform() {
    static ModePlatform platform = machineModePlatform();
    return platform;
}

void Install(const std::wstring& programFolder) {
    runRegsvr32(L"/s", programFolder);
    Registry reg;
    reg.setRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.openKey(kUninstallKey, false)) return;
    // The installer's value may hold its uninstaller with or without quotes: the whole command is
    // written anew from the program's own path.
    (void)reg.deleteValue(kUninstallString);
    (void)reg.writeString(kUninstallString, quoted(programFolder + kProgramFile) + L" /U");
}

void Uninstall(const std::wstring& programFolder) {
    if (HWND companion = FindWindowW(kCompanionClass, kCompanionCaption))
        PostMessageW(companion, kCompanionMessage, 0, 0);
    const std::vector<TUserInfo> users = UserInfos;
    for (const auto& user : users) {
        if (!SelectUser(user.UserName)) continue;
        ResetAll();
        Reg.closeKey();
    }
    deleteKeyTree(HKEY_LOCAL_MACHINE, layout::kProgramKey, kMachineProgramView);
    deleteKeyTree(HKEY_CURRENT_USER, layout::kProgramKey);
    runRegsvr32(L"/u /s", programFolder);
    const std::wstring uninstaller = programFolder + kUninstaller;
    if (isRegularFile(uninstaller)) modePlatform().start(uninstaller, L"", programFolder);
}

bool RunUpdate(OptionTree& tree) {
    ExchangeChoice choice;  // every box
    if (!PrepareExchangeFile(choice, ExchangeMode::Update)) return false;
    // A file that cannot be read whole (held open by another program, too large) is left alone
    // as a missing one is: imported in part, its missing keys would clear the user's settings.
    const IniFileRead file = readIniFile(choice.fileName);
    if (file.state != IniFileState::Read) return false;
    if (!ImportSettingsFrom(tree, choice, file.document)) return false;
    // The Save command's own writing: a refused policy write is reported like a failed group.
    (void)SaveAll(tree);
    return true;
}

}  // namespace gv
