// TURLs, the page of a Web Spy group node: the group's site list. Every change goes into the
// group's record at once.
#pragma once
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

    // The entries of the page's list, in order.
    std::vector<std::wstring> entries() const;
    const AddressBox& NewUrl() const noexcept { return newUrl_; }

protected:
    bool onBodyCommand(int id, int code, HWND ctrl) override;

private:
    void prepare();
    void fillList(const std::vector<std::wstring>& items);
    HWND list() const;
    bool prepared_ = false;
    AddressBox newUrl_;
    Hints tips_;
};

}  // namespace gv
