// Entry of gatevane.exe: the module's globals, the application object and the message loop.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "config/ui/MainFrm.h"
#include "config/ui/ModeHooks.h"
#include "config/ui/Program.h"
#include "platform/App.h"
#include "platform/Guard.h"
#include "platform/MessageDlg.h"
#include "store/UserContext.h"

namespace {

std::wstring firstArgument() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring first;
    if (argv && argc > 1) first = argv[1];
    if (argv) LocalFree(argv);
    return first;
}

struct OleScope {
    bool ok = SUCCEEDED(OleInitialize(nullptr));
    ~OleScope() {
        if (ok) OleUninitialize();
    }
};

int run() {
    using namespace gv;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    OleScope ole;  // the zone manager of the settings engine is a COM object

    // Module start: Reg (a global of the store) exists already; then the settings store.
    SettingsStore = std::make_unique<TEncriptor>(Application::programFolder() + kSettingsFileName, true);

    static BoxMessages boxes;
    SetMessages(&boxes);
    RouteKitMessagesToEngine();

    Application& app = Application::instance();
    app.setTitle(kAppTitle);
    app.setShowMainForm(false);

    int code = 1;
    {
        TMainFrm mainFrm;
        SetModeHooks(mainFrm);
        if (!mainFrm.Create(firstArgument())) {
            ShowError(L"Can not create the main window !");
        } else {
            code = app.run();
        }
    }

    // Module end, on every path: the store is not saved here (every writer saved at once).
    SettingsStore.reset();
    UserInfos.clear();
    CurrentUser.clear();
    CurrentUserSid.clear();
    SelectedUser.clear();
    return code;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    try {
        return run();
    } catch (...) {
        gv::reportCurrentException();
        return 1;
    }
}
