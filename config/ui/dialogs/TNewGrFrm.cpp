// The new group name dialog.
#include "config/ui/dialogs/TNewGrFrm.h"

#include "config/ui/pages/WebSpyPagesRes.h"

namespace gv {

// True only when the dialog ends with IDOK; on Cancel, NewGroup keeps the value it had before.
bool TNewGrFrm::Execute(HWND owner) { return runModal(GetModuleHandleW(nullptr), IDD_NEWGROUP, owner) == IDOK; }

BOOL TNewGrFrm::onInit() {
    centreOnOwner(hwnd());
    // At most 1024 characters can be typed into the name box.
    SendDlgItemMessageW(hwnd(), IDC_NEWGROUP, EM_LIMITTEXT, 1024, 0);
    SetFocus(item(IDC_NEWGROUP));
    // FALSE keeps the focus in the name box.
    return FALSE;
}

bool TNewGrFrm::onCommand(int id, int code, HWND ctrl) {
    if (id == IDOK) {
        OKBtnClick();
        return true;
    }
    return Dialog::onCommand(id, code, ctrl);
}

void TNewGrFrm::OKBtnClick() {
    // The name is read before EndDialog, while the box still exists.
    NewGroup = windowText(item(IDC_NEWGROUP));
    EndDialog(hwnd(), IDOK);
}

}  // namespace gv
