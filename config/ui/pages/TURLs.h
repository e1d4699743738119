// TURLs, the page of a Web Spy group node: the group's site list. Every change goes into the
// group's record at once. Adding or deleting a site touches only its own row, so neither grows
// slower with the length of the list.
#pragma once
#include "config/engine/SiteNames.h"
#include "config/ui/OptFrame.h"
#include "platform/AddressBox.h"
#include "platform/Hints.h"

namespace gv {

class TURLs final : public TOptFrame {
public:
    TURLs();
    void LoadPage() override;
    void StorePage() override {}

    void AddBtnClick();
    void DelBtnClick();
    void URLListClick();
    void SaveListClick();
    void ImportListClick();

    // The entries of the page's list, in order (read from the list box row by row).
    std::vector<std::wstring> entries() const;
    const AddressBox& NewUrl() const noexcept { return newUrl_; }

protected:
    bool onBodyCommand(int id, int code, HWND ctrl) override;

private:
    void prepare();
    void fillList(const std::vector<std::wstring>& items);
    void appendRow(const std::wstring& url);
    HWND list() const;
    bool prepared_ = false;
    int extent_ = 0;        // the list's horizontal extent: its widest row and a margin
    SiteNameCounts names_;  // the record's sites, for the test whether a typed one is listed
    AddressBox newUrl_;
    Hints tips_;
};

}  // namespace gv
