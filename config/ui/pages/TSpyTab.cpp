// The "Web Spy" page and its group handlers.
#include "config/ui/pages/TSpyTab.h"

#include <commctrl.h>

#include <algorithm>

#include "config/engine/GroupNames.h"
#include "config/engine/Messages.h"
#include "config/engine/SettingsEngine.h"
#include "config/ui/MainFrm.h"
#include "config/ui/Program.h"
#include "config/ui/dialogs/TNewGrFrm.h"
#include "config/ui/dialogs/TTimeEditFrm.h"
#include "config/ui/pages/WebSpyPagesRes.h"
#include "platform/Skins.h"

namespace gv {

namespace {

// Calls RegisterPage with a factory that builds a fresh TSpyTab; the comma expression makes the
// call yield true, so it runs during static initialisation as the initializer of this constant.
const bool registered = (RegisterPage(PageKind::Spy, [] { return std::make_unique<TSpyTab>(); }), true);

// LoadPage clears the description while it rebuilds the list and puts this text in only after the
// rebuild and the first GroupListChange have finished.
constexpr wchar_t kHelp[] =
    L"This section gives you powerful features to control Web sites that users may use.\r\n"
    L"\r\n"
    L"You can create several groups and define different Policy settings for each group. Use the \"Edit Sites List\" "
    L"button to to add or remove Web sites from a group. \r\n"
    L"The \"Enable the selected group\" option enables you to prevent viewing Web sites that are in (out of) the Sites "
    L"List of a group.\r\n"
    L"If you set the \"Set password control\" option the program will require the password when the user tries to view "
    L"disallowed web page.\r\n"
    L"The \"Set time control\" enables you to define the time interval when Sites are disallowed for viewing.\r\n"
    L"\r\n"
    L"Use the \"Save\" button to apply modifications.";

// The two state pictures: 0 a red dot, 1 a green dot.
void paintDot(HDC dc, int index, int x, int y, int size) {
    // Index 0 paints red and any other index paints green. insertRow and setRowState pick state
    // image 1 or 2, and list views number state images from one, so a group in force shows the
    // green dot and any other group shows the red one.
    HBRUSH brush = CreateSolidBrush(index == 0 ? RGB(220, 0, 0) : RGB(0, 170, 0));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // Ellipse leaves out its right and bottom edge, so the +1 lets the dot reach column x+size and
    // row y+size.
    Ellipse(dc, x, y, x + size + 1, y + size + 1);
    // The old pen and brush go back into the DC before the brush is deleted, so the DC never holds
    // a deleted object.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

// Keeps Modified as it was across showing a group.
struct KeepModifiedFlag {
    // Captures the global Modified when constructed, and the destructor writes it back. Whatever
    // the guarded code sets Modified to, it is undone when the scope ends, even if an exception
    // was swallowed inside it.
    bool value = Modified;
    ~KeepModifiedFlag() { Modified = value; }
};

}  // namespace

TSpyTab::TSpyTab() : TOptFrame(PageKind::Spy, IDD_SPYTAB) {}

HWND TSpyTab::list() const { return item(IDC_GROUPLIST); }

void TSpyTab::enable(int id, bool on) { EnableWindow(item(id), on ? TRUE : FALSE); }

// LoadPage calls this on every load. The flag makes later calls return at once, so the column,
// image list, font and hints are added only once per page object.
void TSpyTab::prepare() {
    if (prepared_) return;
    prepared_ = true;
    HWND lv = list();
    ListView_SetExtendedListViewStyle(lv, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<wchar_t*>(L"Group name");
    RECT r{};
    GetClientRect(lv, &r);
    // The column takes the client width minus a vertical scroll bar, with a floor of 50. For
    // example, a 200-pixel client and a 17-pixel scroll bar give a width of 183.
    col.cx = std::max<int>(50, r.right - GetSystemMetrics(SM_CXVSCROLL));
    ListView_InsertColumn(lv, 0, &col);
    // paintDot draws the state images. dots_ keeps the image list for as long as the page lives,
    // because the list view only gets its handle.
    dots_ = ImageList::paint(8, 2, &paintDot);
    ListView_SetImageList(lv, dots_.get(), LVSIL_STATE);
    LOGFONTW lf{};
    HDC screen = GetDC(nullptr);
    // This turns 8 points into pixels for the screen's DPI, and the negative sign asks for a
    // character height. At 96 dpi, MulDiv(8, 96, 72) is 11, so lfHeight becomes -11.
    lf.lfHeight = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    lstrcpyW(lf.lfFaceName, L"Arial");
    // timeFont_ owns the font, and the label only borrows it through WM_SETFONT. The font must
    // therefore outlive the label, which holds because both belong to this page.
    timeFont_.reset(CreateFontIndirectW(&lf));
    SendDlgItemMessageW(body(), IDC_TIMELABEL, WM_SETFONT, reinterpret_cast<WPARAM>(timeFont_.get()), FALSE);
    tips_.add(item(IDC_SPY_ADDBTN), L"Create new group|Click this button to create new Web Spy group and add it to the group list ");
    tips_.add(item(IDC_SPY_DELBTN), L"Delete a group|Click this button to delete the selected group from the group list");
    tips_.add(item(IDC_SPY_EDBTN), L"Edit Sites List|Click this button to Edit Sites list for the selected group");
    tips_.add(item(IDC_EDITTIME), L"Edit the time interval|Click this button to define the time interval when the selected group is available");
}

void TSpyTab::insertRow(int row, const std::wstring& caption, bool inForce) {
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_STATE;
    it.iItem = row;
    it.pszText = const_cast<wchar_t*>(caption.c_str());
    it.stateMask = LVIS_STATEIMAGEMASK;
    // Only the state-image bits are written, because stateMask is LVIS_STATEIMAGEMASK. The new row
    // gets no selection or focus from this call.
    it.state = INDEXTOSTATEIMAGEMASK(inForce ? 2 : 1);
    ListView_InsertItem(list(), &it);
}

void TSpyTab::setRowState(int row, bool inForce) {
    // This uses the same 2-or-1 mapping as insertRow, so the dot follows Disallow when
    // DisallowClick changes it.
    ListView_SetItemState(list(), row, INDEXTOSTATEIMAGEMASK(inForce ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// Searching from -1 starts at the first item. The result is -1 when no row is selected.
int TSpyTab::selectedRow() const { return ListView_GetNextItem(list(), -1, LVNI_SELECTED); }

TreeNode* TSpyTab::selectedGroup() const {
    const int row = selectedRow();
    // Rows match Node's children by index, because LoadPage and AddBtnClick insert them at the
    // child's position. If there is no node, or the row is past the last child, the result is
    // null.
    if (row < 0 || !Node || static_cast<std::size_t>(row) >= Node->childCount()) return nullptr;
    return &Node->child(static_cast<std::size_t>(row));
}

TSpyInfo* TSpyTab::selectedRecord() const {
    TreeNode* group = selectedGroup();
    // A child without a TSpyInfo record also yields null, and every handler treats that the same
    // as having no selection.
    return group ? group->dataAs<TSpyInfo>() : nullptr;
}

void TSpyTab::LoadPage() {
    prepare();
    setDescription(L"");
    // The rebuild runs silently, so the selection notifications it causes do not reach
    // GroupListChange (onBodyMessage checks isSilent). GroupListChange is then called once at the
    // end.
    silently([&] {
        ListView_DeleteAllItems(list());
        if (Node)
            for (std::size_t i = 0; i < Node->childCount(); ++i) {
                const TSpyInfo* r = Node->child(i).dataAs<TSpyInfo>();
                // A child without a record is shown with the red dot.
                insertRow(static_cast<int>(i), Node->child(i).text(), r && r->Disallow);
            }
        // DeleteAllItems clears the selection, and insertRow never selects, so row 0 is selected
        // whenever the list has any rows.
        if (ListView_GetItemCount(list()) > 0 && selectedRow() < 0)
            ListView_SetItemState(list(), 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        GroupListChange();
    });
    setDescription(kHelp);
}

void TSpyTab::ShowSelectedGroup() {
    // The check boxes and the password edit are filled first because EnablePolicyControls reads
    // those checks. If there is no record, the controls keep their old values and are only
    // disabled.
    if (const TSpyInfo* r = selectedRecord()) {
        setCheck(IDC_DISALLOW, r->Disallow);
        setCheck(IDC_OUTTHELIST, !r->inTheList);
        setCheck(IDC_INTHELIST, r->inTheList);
        setCheck(IDC_PASSCONTROL, r->PassControl);
        setCheck(IDC_TIMECONTROL, r->TimeControl);
        setText(IDC_PASSEDIT, r->Password);
        ShowTimeWindow();
    }
    EnablePolicyControls(selectedRecord() != nullptr);
}

void TSpyTab::EnablePolicyControls(bool active) {
    // d holds only when a record is selected and the Disallow box is checked. The four options
    // below follow d, and the password edit and the time controls also need their own box to be
    // checked.
    const bool d = checked(IDC_DISALLOW) && active;
    enable(IDC_DISALLOW, active);
    for (int id : {IDC_INTHELIST, IDC_OUTTHELIST, IDC_PASSCONTROL, IDC_TIMECONTROL}) enable(id, d);
    enable(IDC_PASSEDIT, d && checked(IDC_PASSCONTROL));
    enable(IDC_TIMELABEL, d && checked(IDC_TIMECONTROL));
    enable(IDC_EDITTIME, d && checked(IDC_TIMECONTROL));
}

std::wstring TSpyTab::DayName(int day) {
    static const wchar_t* const kDays[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
    // 0 gives "Sun" and 6 gives "Sat". Any day outside 0..6 gives an empty string.
    return day >= 0 && day <= 6 ? kDays[day] : L"";
}

std::wstring TSpyTab::TwoDigits(int n) {
    std::wstring s = std::to_wstring(n);
    // Only one-character results are padded, so 5 becomes "05" and 12 stays "12". A value of -5 is
    // already two characters and is left as "-5".
    return s.size() == 1 ? L"0" + s : s;
}

std::wstring TSpyTab::TimeWindowText(const TSpyInfo& r) {
    // For example, StartDay 1, 8:00, FinishHour 17, FinishMin 30 and FinishDay 5 give "Mon 08.00
    // -- 17.30 Fri".
    return DayName(r.StartDay) + L" " + TwoDigits(r.StartHour) + L"." + TwoDigits(r.StartMin) + L" -- " + TwoDigits(r.FinishHour) +
           L"." + TwoDigits(r.FinishMin) + L" " + DayName(r.FinishDay);
}

void TSpyTab::ShowTimeWindow() {
    // With no selected record, the label keeps the text it showed before.
    if (const TSpyInfo* r = selectedRecord()) setText(IDC_TIMELABEL, TimeWindowText(*r));
}

void TSpyTab::GroupListChange() {
    // Refreshing the controls for a group must not count as an edit, so Modified is restored when
    // this method returns. Any exception during the refresh is dropped after that restore.
    KeepModifiedFlag keep;
    try {
        // Delete and Edit Sites List are enabled only while a row is selected.
        const bool any = selectedRow() >= 0;
        enable(IDC_SPY_DELBTN, any);
        enable(IDC_SPY_EDBTN, any);
        ShowSelectedGroup();
    } catch (...) {
    }
}

void TSpyTab::DisallowClick() {
    TSpyInfo* r = selectedRecord();
    if (!r) return;
    const bool on = checked(IDC_DISALLOW);
    r->Disallow = on;
    // The row's dot changes together with the record, so the list shows at once which groups are
    // in force.
    setRowState(selectedRow(), on);
    // The argument is true because a record exists at this point. Only the Disallow check decides
    // what else is enabled.
    EnablePolicyControls(true);
    markEdited();
}

void TSpyTab::inTheListClick() {
    TSpyInfo* r = selectedRecord();
    if (!r) return;
    // Both radio buttons arrive here, and only the "in the list" box is read. ShowSelectedGroup
    // always sets the other box to the opposite value.
    r->inTheList = checked(IDC_INTHELIST);
    markEdited();
}

void TSpyTab::PassControlClick() {
    TSpyInfo* r = selectedRecord();
    if (!r) return;
    enable(IDC_PASSEDIT, checked(IDC_PASSCONTROL));
    r->PassControl = checked(IDC_PASSCONTROL);
    markEdited();
}

void TSpyTab::PassEditChange() {
    TSpyInfo* r = selectedRecord();
    // Changes made while the page is silent are ignored, so filling the edit during a silent
    // reload writes nothing back.
    if (!r || isSilent()) return;
    const std::wstring typed = text(IDC_PASSEDIT);
    // A returned message means the typed password is refused. An empty result means it is
    // accepted.
    if (const auto problem = GroupPasswordProblem(typed)) {
        // The group keeps the password it had, and the masked edit shows that one again.
        setText(IDC_PASSEDIT, r->Password);
        // Setting the selection start and end to the password's length puts the caret after the
        // restored text.
        SendDlgItemMessageW(body(), IDC_PASSEDIT, EM_SETSEL, r->Password.size(), r->Password.size());
        CurrentMessages().showMessage(*problem);
        return;
    }
    r->Password = typed;
    markEdited();
}

void TSpyTab::TimeControlClick() {
    TSpyInfo* r = selectedRecord();
    if (!r) return;
    enable(IDC_TIMELABEL, checked(IDC_TIMECONTROL));
    enable(IDC_EDITTIME, checked(IDC_TIMECONTROL));
    r->TimeControl = checked(IDC_TIMECONTROL);
    markEdited();
}

void TSpyTab::AddBtnClick() {
    // Both the group node and the main frame are needed, because the new group is added to the
    // frame's tree.
    if (!Node || !MainFrm) return;
    TNewGrFrm dlg;
    if (!dlg.Execute(GetAncestor(hwnd(), GA_ROOT))) return;
    const std::wstring name = dlg.NewGroup;
    std::vector<std::wstring> names;
    for (std::size_t i = 0; i < Node->childCount(); ++i) names.push_back(Node->child(i).text());
    // A name that is already in the list gets its own message before GroupNameProblem sees it. The
    // comparison is exact, so names that differ only in case pass this test.
    for (const auto& n : names)
        if (n == name) {
            CurrentMessages().showMessage(L"There is the group name " + name + L" in the list already !");
            return;
        }
    if (const auto problem = GroupNameProblem(name, names)) {
        CurrentMessages().showMessage(*problem);
        return;
    }
    TreeNode& added = AddGroupNode(MainFrm->tree(), name, NewDefaultSpyInfo(), kNewGroupPicture);
    // The new node's index becomes its row, which keeps rows and children matched by position.
    const int row = added.index();
    silently([&] {
        insertRow(row, name, false);
        // Item -1 means every row, so all selections are cleared before the new row is selected.
        // This runs silently, so GroupListChange is called once, explicitly, at the end.
        ListView_SetItemState(list(), -1, 0, LVIS_SELECTED);
        ListView_SetItemState(list(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(list(), row, FALSE);
    });
    // Modified is set before GroupListChange, whose KeepModifiedFlag then restores this true
    // value.
    Modified = true;
    markEdited();
    GroupListChange();
}

void TSpyTab::DelBtnClick() {
    TreeNode* group = selectedGroup();
    if (!group || !MainFrm) return;
    // The row is read before the node is deleted, so the matching list row can be removed
    // afterwards.
    const int row = selectedRow();
    if (!CurrentMessages().askYesNo(L"Do you want to delete the group " + group->text() + L" ?", kAppTitle)) return;
    DeleteGroupNode(MainFrm->tree(), *group);
    // After the selected row is deleted, the list normally has no selection. The Delete button is
    // then disabled by hand, and the policy controls follow whatever selection remains.
    silently([&] { ListView_DeleteItem(list(), row); });
    enable(IDC_SPY_DELBTN, false);
    Modified = true;
    markEdited();
    EnablePolicyControls(selectedRow() >= 0);
}

void TSpyTab::EdBtnClick() {
    try {
        const TreeNode* group = selectedGroup();
        if (!group || !MainFrm) return;
        // The tree selects the group's node by its absolute index. Any exception from this is
        // dropped.
        MainFrm->OptTreeView().select(group->absoluteIndex());
    } catch (...) {
    }
}

void TSpyTab::EditTimeClick() {
    TSpyInfo* r = selectedRecord();
    if (!r) return;
    // The six fields are copied into a TimeWindow for the dialog. They are written back only when
    // the dialog is confirmed, so a cancel leaves the record unchanged.
    TimeWindow w{r->StartDay, r->StartHour, r->StartMin, r->FinishDay, r->FinishHour, r->FinishMin};
    TTimeEditFrm dlg(w);
    if (!dlg.Execute(GetAncestor(hwnd(), GA_ROOT))) return;
    r->StartDay = dlg.Interval.StartDay;
    r->FinishDay = dlg.Interval.FinishDay;
    r->StartHour = dlg.Interval.StartHour;
    r->StartMin = dlg.Interval.StartMin;
    r->FinishHour = dlg.Interval.FinishHour;
    r->FinishMin = dlg.Interval.FinishMin;
    ShowTimeWindow();
    Modified = true;
    markEdited();
}

bool TSpyTab::onBodyCommand(int id, int code, HWND) {
    // For codes other than click or edit change, any id from IDC_SPY_LABEL4 to IDC_EDITTIME is
    // reported as handled without doing anything. All other ids go back to the caller.
    if (code != BN_CLICKED && code != EN_CHANGE) return id >= IDC_SPY_LABEL4 && id <= IDC_EDITTIME;
    switch (id) {
    case IDC_SPY_ADDBTN: AddBtnClick(); return true;
    case IDC_SPY_DELBTN: DelBtnClick(); return true;
    case IDC_SPY_EDBTN: EdBtnClick(); return true;
    case IDC_DISALLOW: DisallowClick(); return true;
    case IDC_INTHELIST:
    case IDC_OUTTHELIST: inTheListClick(); return true;
    case IDC_PASSCONTROL: PassControlClick(); return true;
    case IDC_PASSEDIT:
        // The password edit acts only on EN_CHANGE. The buttons reach their handlers on either
        // accepted code.
        if (code == EN_CHANGE) PassEditChange();
        return true;
    case IDC_TIMECONTROL: TimeControlClick(); return true;
    case IDC_EDITTIME: EditTimeClick(); return true;
    }
    return false;
}

bool TSpyTab::onBodyMessage(UINT msg, WPARAM wp, LPARAM lp, INT_PTR& result) {
    if (msg == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (hdr->idFrom == IDC_GROUPLIST && hdr->code == LVN_ITEMCHANGED) {
            auto* nm = reinterpret_cast<NMLISTVIEW*>(lp);
            // setRowState also raises LVN_ITEMCHANGED with LVIF_STATE, but only the state-image
            // bits change. The XOR on LVIS_SELECTED filters those out, so only real selection
            // changes reach GroupListChange.
            if ((nm->uChanged & LVIF_STATE) && ((nm->uOldState ^ nm->uNewState) & LVIS_SELECTED) && !isSilent()) GroupListChange();
            result = 0;
            return true;
        }
        return false;
    }
    if (msg == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lp) == item(IDC_TIMELABEL)) {
        // The time window stands in red on the page's own background.
        HDC dc = reinterpret_cast<HDC>(wp);
        result = reinterpret_cast<INT_PTR>(skins().controlColor(dc));
        // When the label is disabled, its text turns a muted red.
        SetTextColor(dc, IsWindowEnabled(reinterpret_cast<HWND>(lp)) ? RGB(255, 0, 0) : RGB(192, 128, 128));
        return true;
    }
    return false;
}

}  // namespace gv
