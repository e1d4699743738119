// The export/import dialog and the Export and Import commands of the main window.
#include "config/ui/dialogs/Texpimpfrm.h"

#include "config/engine/Messages.h"
#include "config/engine/SettingsEngine.h"
#include "config/ui/MainFrm.h"
#include "config/ui/Resources.h"
#include "config/ui/dialogs/DialogSupport.h"
#include "config/ui/dialogs/DialogsRes.h"

namespace gv {

bool PrepareExchange(Texpimpfrm& form, std::wstring_view mode) {
    form.mode = ExchangeModeFromText(mode);
    return PrepareExchangeFile(form.choice, form.mode);
}

INT_PTR Texpimpfrm::show(HWND owner) { return runModal(GetModuleHandleW(nullptr), IDD_EXPIMP, owner); }

BOOL Texpimpfrm::onInit() {
    if (mode == ExchangeMode::Import) {
        SetWindowTextW(hwnd(), L"Import settings");
        SetDlgItemTextW(hwnd(), IDC_EXPIMP_OPTLABEL, L"Select options you would like to import :");
        SetDlgItemTextW(hwnd(), IDC_EXPIMP_FILELABEL, L"Enter the import file :");
    }
    for (int i = 0; i < kExchangeBoxCount; ++i)
        CheckDlgButton(hwnd(), IDC_EXPIMP_BOX1 + i, choice.boxes[i] ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageW(hwnd(), IDC_EXPIMP_FILE, EM_LIMITTEXT, 255, 0);
    SetDlgItemTextW(hwnd(), IDC_EXPIMP_FILE, dlg::cleanFileName(choice.fileName).c_str());
    centreOnOwner(hwnd());
    return TRUE;
}

bool Texpimpfrm::onCommand(int id, int code, HWND ctrl) {
    switch (id) {
    case IDOK: Button2Click(); return true;
    case IDC_EXPIMP_BROWSE:
        if (auto file = dlg::browseForFile(hwnd())) SetDlgItemTextW(hwnd(), IDC_EXPIMP_FILE, dlg::cleanFileName(*file).c_str());
        return true;
    default: return Dialog::onCommand(id, code, ctrl);
    }
}

void Texpimpfrm::Button2Click() {
    // Quotes and outer blanks go when the name is taken: stripped while typing, a name could
    // never hold a blank typed at its end before the next letter.
    choice.fileName = dlg::cleanFileName(windowText(item(IDC_EXPIMP_FILE)));
    SetDlgItemTextW(hwnd(), IDC_EXPIMP_FILE, choice.fileName.c_str());
    for (int i = 0; i < kExchangeBoxCount; ++i)
        choice.boxes[i] = IsDlgButtonChecked(hwnd(), IDC_EXPIMP_BOX1 + i) == BST_CHECKED;
    if (!ExchangeChoiceComplete(choice)) {
        CurrentMessages().showMessage(kEnterExportFileMsg);
        return;
    }
    RememberExchangeFile(choice.fileName);
    EndDialog(hwnd(), IDOK);
}

namespace {

void cmdExportExecute(TMainFrm& frm) {
    Texpimpfrm form;
    PrepareExchange(form, L"export");
    if (form.show(frm.hwnd()) != IDOK) return;
    (void)ExportSettings(frm.tree(), form.choice);
}

void cmdImportExecute(TMainFrm& frm) {
    Texpimpfrm form;
    PrepareExchange(form, L"import");
    if (form.show(frm.hwnd()) != IDOK) return;
    // A group page on show goes to the Web Spy page before the import removes its node.
    const TreeNode* selected = frm.tree().nodeAt(frm.OptTreeView().selectedIndex());
    if (form.choice.boxes[kBoxWebSpy] && selected && selected->parent() &&
        selected->parent()->absoluteIndex() == WebSpyIndex) {
        frm.OptTreeView().selectQuietly(WebSpyIndex);
        frm.OptTreeViewChange();
    }
    (void)ImportSettings(frm.tree(), form.choice);
    Modified = true;
}

const bool registered = [] {
    TMainFrm::RegisterCommandDialog(ID_CMD_EXPORT, &cmdExportExecute);
    TMainFrm::RegisterCommandDialog(ID_CMD_IMPORT, &cmdImportExecute);
    return true;
}();

}  // namespace

}  // namespace gv
