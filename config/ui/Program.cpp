// Program globals, the administrator password check and the message boxes.
#include "config/ui/Program.h"

#include <windows.h>

#include "config/ui/MainFrm.h"
#include "platform/App.h"
#include "platform/MessageDlg.h"
#include "store/services/AdminPassword.h"
#include "store/services/PasswordDlg.h"

namespace gv {

std::unique_ptr<TEncriptor> SettingsStore;
TMainFrm* MainFrm = nullptr;
TOptFrame* CurrentPage = nullptr;

// A store that is missing, holds no password, or throws on reading lets the program go on without
// a prompt.
bool CheckAdminPassword() {
    std::wstring stored;
    try {
        if (SettingsStore) stored = SettingsStore->ReadText(settings::kAdminPass, L"");
    } catch (...) {
        stored.clear();
    }
    if (stored.empty()) return true;
    TPasswordDlg prompt;
    // A value written before the password was kept as a hash still opens with that password.
    prompt.setVerifier(isAdminPasswordHash(stored) ? adminHashVerifier(stored) : plainPasswordVerifier(stored));
    // The dialog's Execute result decides whether the program may go on.
    return prompt.Execute();
}

void BoxMessages::showMessage(const std::wstring& text) { BoxMessageSink().showMessage(text); }

SaveAnswer BoxMessages::askSaveQuestion() {
    // Before the main window exists the question box has no owner.
    HWND owner = MainFrm ? MainFrm->hwnd() : nullptr;
    switch (BoxMessageSink().askYesNoCancel(owner, kSaveQuestion)) {
    case DialogAnswer::Yes: return SaveAnswer::Yes;
    case DialogAnswer::No: return SaveAnswer::No;
    // Any answer but Yes or No, Cancel included, counts as Cancel.
    default: return SaveAnswer::Cancel;
    }
}

void BoxMessages::showError(const std::wstring& text) { BoxMessageSink().showError(text); }

bool BoxMessages::askYesNo(const std::wstring& text, const std::wstring& caption) {
    // These two go straight to MessageBoxW, owned by the active window, not through
    // BoxMessageSink.
    return MessageBoxW(GetActiveWindow(), text.c_str(), caption.c_str(), MB_YESNO) == IDYES;
}

void BoxMessages::showCaptioned(const std::wstring& text, const std::wstring& caption) {
    MessageBoxW(GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK);
}

namespace {
class EngineRoute final : public MessageSink {
public:
    void showMessage(std::wstring_view text) override { CurrentMessages().showMessage(std::wstring(text)); }
    // Owner and text are ignored: the kit's three-way question always becomes the engine's save
    // question.
    DialogAnswer askYesNoCancel(HWND, std::wstring_view) override {
        switch (CurrentMessages().askSaveQuestion()) {
        case SaveAnswer::Yes: return DialogAnswer::Yes;
        case SaveAnswer::No: return DialogAnswer::No;
        default: return DialogAnswer::Cancel;
        }
    }
    void showError(std::wstring_view text) override { CurrentMessages().showError(std::wstring(text)); }
};
}  // namespace

void RouteKitMessagesToEngine() {
    // A static object, so the registered pointer stays valid until program end; a second call
    // registers the same object again.
    static EngineRoute route;
    setMessageSink(&route);
}

}  // namespace gv
