// The browser-setting pages made from their field tables; registers the thirteen that need
// nothing beyond their table (the toolbar page registers itself).
#include "config/ui/pages/FieldPage.h"

#include <algorithm>
#include <stdexcept>

#include "config/ui/dialogs/DialogSupport.h"
#include "config/ui/pages/OptionPagesRes.h"
#include "platform/FileDialogs.h"
#include "store/StripQuotes.h"

namespace gv {

namespace {

// Looks up the page's field table and throws when there is none. The constructor binds table_ to
// this result, so a page kind without a table stops construction instead of leaving a reference to
// nothing.
const PageTable& tableOf(PageKind kind) {
    const PageTable* t = FindPageTable(kind);
    if (!t) throw std::logic_error("No field table for the page !");
    return *t;
}

// kSaveHint closes most check-box pages' descriptions. LoadPage appends kApplyHint after a blank
// line to the three text pages' descriptions.
constexpr wchar_t kSaveHint[] = L"Set some restrictions and apply modifications using the \"Save\" button.";
constexpr wchar_t kApplyHint[] = L"Apply modifications using the \"Save\" button.";

// One row of kDescriptions. LoadPage passes wrap to setDescriptionWrap and shows text in the
// description box.
struct Description {
    PageKind kind;
    bool wrap;
    const wchar_t* text;
};

// The description box's lines of each page.
const Description kDescriptions[] = {
    {PageKind::Favorities, true,
     L"Disable Favorites menu, adding to favorites, or organizing favorites.\r\n\r\n"
     L"Set some restrictions and apply modifications using the \"Save\" button."},
    {PageKind::FileMenu, false,
     L"Here you can disable many menu items of IE browser.\r\n\r\n"
     L"Set some restrictions and apply modifications using the \"Save\" button."},
    {PageKind::ToolBar, true,
     L"Here you can restrict access to the Tool Bar functions.\r\n\r\n"
     L"'\"No adding or removing menu or toolbars\" - If you want to lockdown the Explorer toolbars to prevent users from "
     L"chosing which toolbars to display, apply this restriction.\r\n"
     L"To remove the customize option only, apply the \"Disable Toolbar customization\" restriction.\r\n\r\n"
     L"Apply modifications using the \"Save\" button."},
    {PageKind::IERestrictions, true,
     L"Here you can disable some the Internet Explorer browser functions.\r\n\r\n"
     L"The \"Kill pop-up windows\" is an excellent feature to avoid annoying popup-windows from ever being displayed.\r\n"
     L"Disallow users to download files from Internet by using the option \"Disable Files Downloading\".\r\n"
     L"The \"Disable Context Menu - Disables right-click menu\" option enables you to hide the IE context menu.\r\n"
     L"\"Disable the ability to browse to the local file system\" - Setting this value disables viewing local files by "
     L"typing a file address or URL  (for example, \"file://c:\\\") in the Address box, and also disables the Run command "
     L"on the Start menu.\r\n"
     L"\"Disable Form Autocomplete\" - Disables AutoComplete for forms. \r\n"
     L"\"Disable Password Autocomplete\" - Prevents Prompt me to save password from being displayed. \r\n\r\n"
     L"Apply modifications using the \"Save\" button."},
    {PageKind::GeneralTab, true, kSaveHint},
    {PageKind::SecurityTab, true, kSaveHint},
    {PageKind::PrivacyTab, true, L" Set some restrictions and apply modifications using the \"Save\" button."},
    {PageKind::ContentTab, true, kSaveHint},
    {PageKind::ConnectionsTab, true, kSaveHint},
    {PageKind::ProgramsTab, true, kSaveHint},
    {PageKind::AdvancedTab, true, kSaveHint},
    {PageKind::Screen, true, L"Here you can change the title caption, toolbar background, and animated icon."},
    {PageKind::Directories, true, L"Here you can change the default folders."},
    {PageKind::Pages, true, L"Here you can replace standard error information pages."},
};

// These three pages get their description box cleared first and kApplyHint appended to their
// description.
bool isTextPage(PageKind kind) {
    return kind == PageKind::Screen || kind == PageKind::Directories || kind == PageKind::Pages;
}

// The two connection-wizard boxes stand for one value: storing either page copies its box into
// the other page's record.
void coupleConnectionWizard(PageKind stored, TNodeRecord& record, OptionTree& tree) {
    // Nothing is copied when the other node is missing or its record is of another type, because
    // dataAs then gives null. The static_cast of `record` relies on `stored` matching the record's
    // type, which fieldRecord ensures for the storing page.
    if (stored == PageKind::IERestrictions) {
        TreeNode* other = tree.nodeAt(kConnectionsTabNode);
        if (auto* r = other ? other->dataAs<TConnectionsTabInfo>() : nullptr)
            r->DConnectionWizard = static_cast<TIERestrTabInfo&>(record).DConWiz;
    } else if (stored == PageKind::ConnectionsTab) {
        TreeNode* other = tree.nodeAt(kIERestrictionsNode);
        if (auto* r = other ? other->dataAs<TIERestrTabInfo>() : nullptr)
            r->DConWiz = static_cast<TConnectionsTabInfo&>(record).DConnectionWizard;
    }
}

// The form auto-complete texts: the box is checked exactly for "no".
constexpr wchar_t kNo[] = L"no";
// Written when the box is unchecked. Any loaded text other than "no", an empty one included, shows
// an unchecked box and is stored back as "yes".
constexpr wchar_t kYes[] = L"yes";

}  // namespace

// table_ refers to the page's table for the page's whole life; the table itself is not copied.
TFieldPage::TFieldPage(PageKind kind) : TOptFrame(kind, IDD_OPTIONPAGE), table_(tableOf(kind)) {}

// Converts a rectangle in the body's dialog units to pixels. Callers that need only a height pass
// (0, 0, 0, h) and read .bottom. For example, dialogRect(0, 0, 0, 4).bottom is the pixel gap
// between two check-box rows.
RECT TFieldPage::dialogRect(int x, int y, int w, int h) const {
    RECT r{x, y, x + w, y + h};
    MapDialogRect(body(), &r);
    return r;
}

// The control id travels as the HMENU argument, which is how a child window gets its id. Each
// control is given the body's font, because a window made with CreateWindowExW would otherwise
// draw in the system font.
HWND TFieldPage::makeControl(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle, const RECT& at, int id) {
    HWND h = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, at.left, at.top, at.right - at.left,
                             at.bottom - at.top, body(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(h, WM_SETFONT, SendMessageW(body(), WM_GETFONT, 0, 0), FALSE);
    return h;
}

// Lays the fields out from top to bottom. y is the next free pixel row, and right is the widest
// control's right edge, which sets the body's width at the end.
void TFieldPage::onBodyCreated() {
    const RECT margin = dialogRect(8, 8, 0, 0);
    int y = margin.top, right = 0;
    for (const PageField* f : FieldsInScreenOrder(table_)) {
        if (f->edit == EditKind::CheckBox) {
            // Only box.left (8 dialog units in pixels) and box.bottom (a 10-unit height) are used.
            // The row's top comes from y.
            const RECT box = dialogRect(8, 0, 0, 10);
            // A check box is as wide as its caption plus the check mark and 12 pixels, so the
            // caption is never clipped.
            const int w = textWidth(body(), f->caption) + GetSystemMetrics(SM_CXMENUCHECK) + 12;
            const RECT at{box.left, y, box.left + w, y + box.bottom};
            makeControl(L"BUTTON", f->caption, BS_AUTOCHECKBOX | WS_TABSTOP, 0, at, IDC_FIELD + f->field);
            right = std::max<int>(right, at.right);
            y = at.bottom + dialogRect(0, 0, 0, 4).bottom;
            continue;
        }
        // A text field takes two rows: a 230-unit label, then 2 units below it an edit of the same
        // width.
        const RECT label = dialogRect(8, 0, 230, 8);
        makeControl(L"STATIC", f->caption, SS_NOPREFIX, 0, {label.left, y, label.right, y + label.bottom}, IDC_FIELDLABEL + f->field);
        y += label.bottom + dialogRect(0, 0, 0, 2).bottom;
        const RECT edit = dialogRect(8, 0, 230, 13);
        HWND e = makeControl(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, {edit.left, y, edit.right, y + edit.bottom},
                             IDC_FIELD + f->field);
        // Paths stop at 255 characters; the window title has no limit of its own.
        SendMessageW(e, EM_LIMITTEXT, f->edit == EditKind::Plain ? 0 : 255, 0);
        right = std::max<int>(right, edit.right);
        // File-name and folder fields get a "..." button at x 242 units, which is 4 units right of
        // the edit's edge at 8 + 230.
        if (f->edit != EditKind::Plain) {
            const RECT button = dialogRect(242, 0, 16, 13);
            makeControl(L"BUTTON", L"...", BS_PUSHBUTTON | WS_TABSTOP, 0, {button.left, y, button.right, y + button.bottom},
                        IDC_FIELDBROWSE + f->field);
            right = std::max<int>(right, button.right);
        }
        y += edit.bottom + dialogRect(0, 0, 0, 6).bottom;
    }
    // Subclass controls start below the last field row.
    y = addControls(y);
    RECT client{};
    GetClientRect(body(), &client);
    // The body never gets narrower than its current client area. Its height adds a bottom margin
    // equal to the top one.
    resizeBody(std::max<int>(right + margin.left, client.right), y + margin.top);
}

// Gives null both for a name the table does not know and for a field whose control was not made.
HWND TFieldPage::control(const wchar_t* name) const {
    const PageField* f = FindPageField(table_, name);
    return f ? GetDlgItem(body(), IDC_FIELD + f->field) : nullptr;
}

// Returns the node's record, replacing it with a fresh one of the table's type when the node has
// none or has one of another type. A replaced record's values are lost.
TNodeRecord& TFieldPage::fieldRecord() {
    if (!Node) throw std::logic_error("The page has no node !");
    // The accessors give null for a record of another type.
    auto fits = [this](TNodeRecord& r) {
        // The type is judged by the first field's accessor alone.
        const PageField& f = table_.fields.front();
        return f.kind == FieldKind::Flag ? f.flag(r) != nullptr : f.text(r) != nullptr;
    };
    if (!Node->data() || !fits(*Node->data())) Node->setData(table_.newRecord());
    return *Node->data();
}

// Copies every field from the record into its control. A check box over a text field is checked
// exactly when the text is "no".
void TFieldPage::LoadPage() {
    TNodeRecord& r = fieldRecord();
    if (isTextPage(kind())) setDescription(L"");
    for (const PageField& f : table_.fields) {
        const int id = IDC_FIELD + f.field;
        if (f.edit != EditKind::CheckBox) setText(id, *f.text(r));
        else if (f.kind == FieldKind::Flag) setCheck(id, *f.flag(r));
        else setCheck(id, *f.text(r) == kNo);
    }
    // kDescriptions has one row per kind, so at most one row applies. Text pages get, for example,
    // "Here you can change the default folders." followed by a blank line and kApplyHint.
    for (const Description& d : kDescriptions)
        if (d.kind == kind()) {
            setDescriptionWrap(d.wrap);
            setDescription(isTextPage(kind()) ? std::wstring(d.text) + L"\r\n\r\n" + kApplyHint : std::wstring(d.text));
        }
}

// The reverse of LoadPage: each control's value goes into the record, then the connection-wizard
// value is mirrored into the other page's record.
void TFieldPage::StorePage() {
    TNodeRecord& r = fieldRecord();
    for (const PageField& f : table_.fields) {
        const int id = IDC_FIELD + f.field;
        if (f.edit != EditKind::CheckBox) *f.text(r) = text(id);
        else if (f.kind == FieldKind::Flag) *f.flag(r) = checked(id);
        else *f.text(r) = checked(id) ? kNo : kYes;
    }
    // Node is not null here: fieldRecord has already thrown if it were.
    coupleConnectionWizard(kind(), r, Node->tree());
}

// Removes quotes from a file-name edit while keeping the caret in place. The early return when
// nothing changed also ends the chain, since setText raises EN_CHANGE and brings the call back
// here.
void TFieldPage::stripQuotes(int id) {
    HWND edit = GetDlgItem(body(), id);
    const std::wstring typed = text(id);
    const std::wstring stripped = StripQuotes(typed);
    if (stripped == typed) return;
    // The caret stays where it was in the text that remains.
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // dropped counts the characters removed in front of the kept text. For example, typing
    // "C:\a.exe" with its quotes (10 characters) gives dropped 1, and a caret at 10 moves to
    // min(9, 8) = 8, the end of the stripped path.
    const std::size_t dropped = stripped.empty() ? 0 : typed.find(stripped);
    auto place = [&](DWORD p) {
        const std::size_t at = p > dropped ? p - dropped : 0;
        return static_cast<LPARAM>(std::min(at, stripped.size()));
    };
    setText(id, stripped);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(place(start)), place(end));
}

// Ids are decoded by field number. The index arithmetic takes field n to be fields[n - 1]; for
// example, IDC_FIELDBROWSE + 3 maps to fields[2].
bool TFieldPage::onBodyCommand(int id, int code, HWND ctrl) {
    // Commands without a control, from menus or accelerators, are left to the caller.
    if (!ctrl) return false;
    if (id > IDC_FIELDBROWSE && id <= IDC_FIELDBROWSE + static_cast<int>(table_.fields.size()) && code == BN_CLICKED) {
        const PageField& f = table_.fields[static_cast<std::size_t>(id - IDC_FIELDBROWSE - 1)];
        // Folder fields open a folder chooser and file-name fields open a file dialog. Cancelling
        // leaves the edit as it was.
        const auto chosen = f.edit == EditKind::Folder ? ChooseFolder(hwnd()) : dlg::browseForFile(hwnd());
        // The chosen path is the administrator's edit, and goes through the edit's change handler.
        if (chosen) SetDlgItemTextW(body(), IDC_FIELD + f.field, chosen->c_str());
        return true;
    }
    if (id > IDC_FIELD && id <= IDC_FIELD + static_cast<int>(table_.fields.size()) && code == EN_CHANGE) {
        // Also when code sets the text: a loaded path is shown, and stored again, without quotes.
        if (table_.fields[static_cast<std::size_t>(id - IDC_FIELD - 1)].edit == EditKind::FileName) stripQuotes(id);
        markEdited();
        return true;
    }
    return false;
}

namespace {

// The pages that need nothing beyond their field table.
const bool registered = [] {
    // Thirteen kinds, with the toolbar left out. Each factory captures its kind by value, so every
    // call builds a TFieldPage for that kind.
    for (PageKind kind : {PageKind::Favorities, PageKind::FileMenu, PageKind::Screen, PageKind::Directories, PageKind::Pages,
                          PageKind::IERestrictions, PageKind::GeneralTab, PageKind::SecurityTab, PageKind::PrivacyTab,
                          PageKind::ContentTab, PageKind::ConnectionsTab, PageKind::ProgramsTab, PageKind::AdvancedTab})
        RegisterPage(kind, [kind] { return std::make_unique<TFieldPage>(kind); });
    return true;
}();

}  // namespace

}  // namespace gv
