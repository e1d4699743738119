// TSpyTab, the page of the "Web Spy" node: the list of the selected user's groups and the group
// policy of the group selected in it. Every handler writes into the group's record at once.
#pragma once
#include <string>

#include "base/Unique.h"
#include "config/ui/OptFrame.h"
#include "platform/ImageList.h"
#include "platform/Hints.h"

namespace gv {

class TSpyTab final : public TOptFrame {
public:
    TSpyTab();
    void LoadPage() override;
    void StorePage() override {}

    void AddBtnClick();
    void DelBtnClick();
    void EdBtnClick();
    void GroupListChange();
    void DisallowClick();
    void inTheListClick();
    void PassControlClick();
    void PassEditChange();
    void TimeControlClick();
    void EditTimeClick();

    // "Sun 00.00 -- 24.00 Sat" for a group's window.
    static std::wstring TimeWindowText(const TSpyInfo& r);
    static std::wstring DayName(int day);
    static std::wstring TwoDigits(int n);

    // The selected row (-1 for none) and the record of the selected group (null for none).
    int selectedRow() const;
    TSpyInfo* selectedRecord() const;

protected:
    bool onBodyCommand(int id, int code, HWND ctrl) override;
    bool onBodyMessage(UINT msg, WPARAM wp, LPARAM lp, INT_PTR& result) override;

private:
    void prepare();
    // The node of the selected group (null for none).
    TreeNode* selectedGroup() const;
    void ShowSelectedGroup();
    void EnablePolicyControls(bool active);
    void ShowTimeWindow();
    void enable(int id, bool on);
    void setRowState(int row, bool inForce);
    void insertRow(int row, const std::wstring& caption, bool inForce);
    HWND list() const;
    bool prepared_ = false;
    ImageList dots_;
    Hints tips_;
    UniqueGdi timeFont_;
};

}  // namespace gv
