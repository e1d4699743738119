// The program settings dialog and its command.
#include "config/ui/dialogs/TOptForm.h"

#include "config/engine/Messages.h"
#include "config/ui/MainFrm.h"
#include "config/ui/Resources.h"
#include "config/ui/dialogs/DialogSupport.h"
#include "config/ui/dialogs/DialogsRes.h"
#include "config/ui/dialogs/TPass.h"

namespace gv {

INT_PTR TOptForm::show(HWND owner) { return runModal(GetModuleHandleW(nullptr), IDD_PROGSETTINGS, owner); }

BOOL TOptForm::onInit() {
    // The file box takes at most 255 characters.
    SendDlgItemMessageW(hwnd(), IDC_PROGSET_FILE, EM_LIMITTEXT, 255, 0);
    SetDlgItemTextW(hwnd(), IDC_PROGSET_FILE, choice.fileName.c_str());
    CheckRadioButton(hwnd(), IDC_PROGSET_LOCAL, IDC_PROGSET_EXTERNAL, choice.use ? IDC_PROGSET_EXTERNAL : IDC_PROGSET_LOCAL);
    // Brings the file box and Browse button into line with the radio button checked at open.
    RadioButton2Click();
    centreOnOwner(hwnd());
    return TRUE;
}

void TOptForm::RadioButton2Click() {
    const bool external = IsDlgButtonChecked(hwnd(), IDC_PROGSET_EXTERNAL) == BST_CHECKED;
    EnableWindow(item(IDC_PROGSET_FILE), external);
    EnableWindow(item(IDC_PROGSET_BROWSE), external);
}

bool TOptForm::onCommand(int id, int code, HWND ctrl) {
    switch (id) {
    case IDC_PROGSET_LOCAL:
    case IDC_PROGSET_EXTERNAL: RadioButton2Click(); return true;
    // The password dialog stores its own result, whatever this dialog ends with.
    case IDC_PROGSET_CHANGEPASS: cmdPasswordExecute(hwnd()); return true;
    case IDC_PROGSET_BROWSE:
        // Browsing only fills the box; choice changes on OK.
        if (auto file = dlg::browseForFile(hwnd())) SetDlgItemTextW(hwnd(), IDC_PROGSET_FILE, dlg::cleanFileName(*file).c_str());
        return true;
    case IDOK: {
        // The cleaned name is put back into the box, so the box shows the name that is kept.
        choice.fileName = dlg::cleanFileName(windowText(item(IDC_PROGSET_FILE)));
        SetDlgItemTextW(hwnd(), IDC_PROGSET_FILE, choice.fileName.c_str());
        choice.use = IsDlgButtonChecked(hwnd(), IDC_PROGSET_EXTERNAL) == BST_CHECKED;
        // With the external file chosen but no name, a message is shown and the dialog stays open;
        // choice already holds the new values.
        if (choice.use && choice.fileName.empty()) {
            CurrentMessages().showMessage(kSetUpExternalFileMsg);
            return true;
        }
        EndDialog(hwnd(), IDOK);
        return true;
    }
    default: return Dialog::onCommand(id, code, ctrl);
    }
}

void cmdSettingsExecute(HWND owner) {
    TOptForm form;
    // With nothing stored, the dialog shows the default choice, and on OK nothing is written.
    const std::optional<ExternalFileChoice> stored = ReadExternalFileChoice();
    if (stored) form.choice = *stored;
    if (form.show(owner) != IDOK || !stored) return;
    if (!WriteExternalFileChoice(form.choice)) CurrentMessages().showError(kCannotStoreSettingsMsg);
}

namespace {

// Registered during static initialization; each Program settings command calls cmdSettingsExecute.
const bool registered = [] {
    TMainFrm::RegisterCommandDialog(ID_CMD_SETTINGS, [](TMainFrm& frm) { cmdSettingsExecute(frm.hwnd()); });
    return true;
}();

}  // namespace

}  // namespace gv
