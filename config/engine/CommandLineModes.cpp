// The command-line modes' work.
#include "config/engine/CommandLineModes.h"

#include <windows.h>
#include <shellapi.h>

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

void startProgram(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder) {
    ShellExecuteW(nullptr, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                  folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL);
}

std::wstring quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// regsvr32 of the system folder on the library beside the program, named by its full path so no
// other library of that name is registered.
void runRegsvr32(const std::wstring& options, const std::wstring& programFolder) {
    wchar_t system[1024] = {};
    const UINT n = GetSystemDirectoryW(system, 1024);
    if (n == 0 || n >= 1024) return;
    startProgram(std::wstring(system) + L"\\regsvr32.exe", options + L" " + quoted(programFolder + kHelperLibrary),
                 programFolder);
}

}  // namespace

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
    deleteKeyTree(HKEY_LOCAL_MACHINE, layout::kProgramKey);
    deleteKeyTree(HKEY_CURRENT_USER, layout::kProgramKey);
    runRegsvr32(L"/u /s", programFolder);
    const std::wstring uninstaller = programFolder + kUninstaller;
    if (isRegularFile(uninstaller)) startProgram(uninstaller, L"", programFolder);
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
