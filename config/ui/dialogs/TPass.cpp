// The administrator password dialog and its command.
#include "config/ui/dialogs/TPass.h"

#include "config/engine/Messages.h"
#include "config/ui/MainFrm.h"
#include "config/ui/Program.h"
#include "config/ui/Resources.h"
#include "config/ui/dialogs/DialogsRes.h"
#include "store/services/AdminPassword.h"

namespace gv {

INT_PTR TPass::show(HWND owner) { return runModal(GetModuleHandleW(nullptr), IDD_ADMINPASS, owner); }

BOOL TPass::onInit() {
    for (int id : {IDC_ADMINPASS_ENTER, IDC_ADMINPASS_CONFIRM}) SendDlgItemMessageW(hwnd(), id, EM_SETPASSWORDCHAR, L'*', 0);
    centreOnOwner(hwnd());
    return TRUE;
}

bool TPass::onCommand(int id, int code, HWND ctrl) {
    if (id != IDOK) return Dialog::onCommand(id, code, ctrl);
    // Enter in either entry comes here too, through the default button.
    const std::wstring entered = windowText(item(IDC_ADMINPASS_ENTER));
    if (entered != windowText(item(IDC_ADMINPASS_CONFIRM))) {
        CurrentMessages().showMessage(kConfirmPasswordMsg);
        SetDlgItemTextW(hwnd(), IDC_ADMINPASS_CONFIRM, L"");
        SetFocus(item(IDC_ADMINPASS_CONFIRM));
        return true;
    }
    password = entered;
    EndDialog(hwnd(), IDOK);
    return true;
}

void cmdPasswordExecute(HWND owner) {
    TPass form;
    if (form.show(owner) != IDOK || !SettingsStore) return;
    // Only the salted hash is kept; an empty value means no password.
    std::optional<std::wstring> stored = form.password.empty() ? std::optional<std::wstring>(L"")
                                                               : tryMakeAdminPasswordHash(form.password);
    SecureZeroMemory(form.password.data(), form.password.size() * sizeof(wchar_t));
    // A refused save leaves the store with the password it had: a later save (a skin, a column
    // width) must not write the refused one.
    if (stored && SettingsStore->WriteTextAndSave(settings::kAdminPass, *stored)) return;
    CurrentMessages().showError(kCannotStorePasswordMsg);
}

namespace {

const bool registered = [] {
    TMainFrm::RegisterCommandDialog(ID_CMD_PASSWORD, [](TMainFrm& frm) { cmdPasswordExecute(frm.hwnd()); });
    return true;
}();

}  // namespace

}  // namespace gv
