// The site list page of a Web Spy group.
#include "config/ui/pages/TURLs.h"

#include <optional>
#include <stdexcept>

#include "config/engine/Messages.h"
#include "config/engine/SettingsEngine.h"
#include "config/engine/SiteListFile.h"
#include "config/engine/TextFile.h"
#include "config/engine/TypedUrls.h"
#include "config/ui/pages/WebSpyPagesRes.h"
#include "platform/FileDialogs.h"
#include "platform/Window.h"

namespace gv {

namespace {
// Room right of the widest row in the list's horizontal extent, in pixels.
constexpr int kRowMargin = 8;
// Uses the same pattern as the other pages: the comma expression calls RegisterPage with a TURLs
// factory and yields true during static initialisation.
const bool registered = (RegisterPage(PageKind::URLs, [] { return std::make_unique<TURLs>(); }), true);
}  // namespace

TURLs::TURLs() : TOptFrame(PageKind::URLs, IDD_URLS) {}

HWND TURLs::list() const { return item(IDC_URLLIST); }

void TURLs::prepare() {
    if (prepared_) return;
    prepared_ = true;
    // The new-address box gets RunningUserTypedUrls, and this happens only once per page object,
    // behind the prepared_ flag.
    newUrl_.attach(item(IDC_NEWURL), RunningUserTypedUrls());
    tips_.add(item(IDC_URLS_ADDBTN), L"Add new Web site to the list");
    tips_.add(item(IDC_URLS_DELBTN), L"Remove the Web site from the list");
    tips_.add(item(IDC_SAVELIST), L"Save the list to a file");
    tips_.add(item(IDC_IMPORTLIST), L"Import the list from a file");
}

void TURLs::fillList(const std::vector<std::wstring>& items) {
    silently([&] {
        // Redraw is switched off so the list repaints once after filling. fillListBox returns the
        // horizontal extent, which includes kRowMargin.
        SendMessageW(list(), WM_SETREDRAW, FALSE, 0);
        extent_ = fillListBox(list(), items, kRowMargin);
        SendMessageW(list(), WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list(), nullptr, TRUE);
    });
    // names_ is reset to the same items, so the duplicate test in AddBtnClick matches what the
    // list shows.
    names_.assign(items);
    // A freshly filled list has no selection, so Delete starts out disabled.
    EnableWindow(item(IDC_URLS_DELBTN), FALSE);
}

void TURLs::appendRow(const std::wstring& url) {
    silently([&] {
        const auto row = SendMessageW(list(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(url.c_str()));
        const int width = TextMeasure(list()).width(url) + kRowMargin;
        // The extent only grows. For example, an extent of 200 and a new row 230 pixels wide give
        // 238. Deleting rows never shrinks the extent.
        if (width > extent_) {
            extent_ = width;
            SendMessageW(list(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent_), 0);
        }
        // The list scrolls so the new row is at the top. A negative row means LB_ADDSTRING failed,
        // and the list is not scrolled.
        if (row >= 0) SendMessageW(list(), LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    });
}

// This reads the list box itself, not the group's record.
std::vector<std::wstring> TURLs::entries() const {
    std::vector<std::wstring> out;
    const int n = static_cast<int>(SendMessageW(list(), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) out.push_back(listBoxText(list(), i));
    return out;
}

void TURLs::LoadPage() {
    prepare();
    setDescription(L"");
    fillList(record<TSpyInfo>().URLs);
    setDescription(L"Use the \"Add new\" button to add new Web site to the list.\r\n"
                   L"Use the \"Delete\" button to remove a Web site from the list.");
}

void TURLs::AddBtnClick() {
    const std::wstring url = text(IDC_NEWURL);
    // An empty address is ignored without a message. A listed address is ignored too, but an
    // unstorable one is named in a message.
    if (url.empty()) return;
    if (!IsStorableSite(url)) {
        CurrentMessages().showMessage(RefusedSitesText({url}, false));
        return;
    }
    if (names_.contains(url)) return;
    record<TSpyInfo>().URLs.push_back(url);
    names_.add(url);
    appendRow(url);
    Modified = true;
    markEdited();
}

void TURLs::URLListClick() {
    // LB_GETCURSEL returns LB_ERR (-1) when nothing is selected, which disables Delete.
    EnableWindow(item(IDC_URLS_DELBTN), SendMessageW(list(), LB_GETCURSEL, 0, 0) >= 0);
}

void TURLs::DelBtnClick() {
    const int sel = static_cast<int>(SendMessageW(list(), LB_GETCURSEL, 0, 0));
    TSpyInfo& r = record<TSpyInfo>();
    // The row index doubles as the index into URLs, so rows must stay in record order. A row past
    // the end of the record returns without a change.
    if (sel < 0 || static_cast<std::size_t>(sel) >= r.URLs.size()) return;
    // The name is removed from names_ first, because the string is read from the vector entry that
    // the erase then removes.
    names_.remove(r.URLs[sel]);
    r.URLs.erase(r.URLs.begin() + sel);
    silently([&] { SendMessageW(list(), LB_DELETESTRING, static_cast<WPARAM>(sel), 0); });
    EnableWindow(item(IDC_URLS_DELBTN), FALSE);
    Modified = true;
    markEdited();
}

void TURLs::SaveListClick() {
    FileDialogRequest request;
    request.owner = GetAncestor(hwnd(), GA_ROOT);
    request.save = true;
    const auto path = ChooseFile(request);
    if (!path) return;
    std::wstring error;
    // Save writes the record's URLs, not the list box rows. A cancelled dialog writes nothing, and
    // a failure shows the error text.
    if (!WriteTextLines(*path, record<TSpyInfo>().URLs, error)) CurrentMessages().showMessage(error);
}

void TURLs::ImportListClick() {
    FileDialogRequest request;
    request.owner = GetAncestor(hwnd(), GA_ROOT);
    std::optional<std::vector<std::wstring>> items;
    std::vector<std::wstring> refused;
    try {
        if (const auto path = ChooseFile(request)) {
            items = ReadSiteList(*path);
            if (!items) throw std::runtime_error("unreadable");
            // A line the registry could never store is left out here, where it can be named.
            refused = TakeUnstorableSites(*items);
        }
    } catch (...) {
        // An unreadable file or any exception shows this message and leaves the record and the
        // list untouched.
        CurrentMessages().showMessage(L"Can not import data !");
        return;
    }
    // Importing replaces the list; a cancelled dialog keeps it (and still counts as an edit).
    if (items) {
        // The list is filled before the items are moved into the record, because the move leaves
        // *items empty.
        fillList(*items);
        record<TSpyInfo>().URLs = std::move(*items);
    }
    Modified = true;
    markEdited();
    // Refused lines are reported after the list is replaced, so the message names what was left
    // out.
    if (!refused.empty()) CurrentMessages().showMessage(RefusedSitesText(refused, true));
}

bool TURLs::onBodyCommand(int id, int code, HWND) {
    switch (id) {
    case IDC_URLS_ADDBTN:
        if (code == BN_CLICKED) AddBtnClick();
        return true;
    case IDC_URLS_DELBTN:
        if (code == BN_CLICKED) DelBtnClick();
        return true;
    case IDC_SAVELIST:
        if (code == BN_CLICKED) SaveListClick();
        return true;
    case IDC_IMPORTLIST:
        if (code == BN_CLICKED) ImportListClick();
        return true;
    case IDC_URLLIST:
        // Both a selection change and a cancelled selection re-check whether Delete can be used.
        if (code == LBN_SELCHANGE || code == LBN_SELCANCEL) URLListClick();
        return true;
    case IDC_NEWURL: return true;  // typing an address is no edit of the list
    }
    return false;
}

}  // namespace gv
