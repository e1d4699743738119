// The page of one security zone: the sites mapped to the zone for the user who runs the program,
// added and removed at once through the browser's URL security manager.
#include <windows.h>
#include <urlmon.h>
#include <wrl/client.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/Messages.h"
#include "config/engine/SecurityZones.h"
#include "config/engine/TypedUrls.h"
#include "config/ui/OptFrame.h"
#include "config/ui/pages/ToolPagesRes.h"
#include "platform/AddressBox.h"
#include "platform/Window.h"
#include "platform/ZoneMappings.h"
#include "store/UserContext.h"

namespace gv {

class TSecZoneTab final : public TOptFrame {
public:
    TSecZoneTab() : TOptFrame(PageKind::SecZone, IDD_SECZONE_PAGE) {}

    // Recreates the browser's managers on every load, so the list shows the zone's current sites.
    // The page's position among its siblings picks the zone; for example, the third zone node
    // (index 2) shows the zone GetZoneAt returns for position 2.
    void LoadPage() override {
        if (!prepared_) prepare();
        setDescription(L"");
        // Everything is cleared first, so a failed creation leaves null members, Add stays
        // disabled, and the button handlers return early.
        mappings_.reset();
        securityManager_.Reset();
        zoneManager_.Reset();
        zone_.reset();
        (void)CoInternetCreateSecurityManager(nullptr, &securityManager_, 0);
        (void)CoInternetCreateZoneManager(nullptr, &zoneManager_, 0);
        std::wstring description;
        if (securityManager_ && zoneManager_ && Node) {
            DWORD enumId = 0, count = 0;
            // The enumerator serves this one lookup and is destroyed right after it. The count it
            // returns is not used.
            if (SUCCEEDED(zoneManager_->CreateZoneEnumerator(&enumId, &count, 0))) {
                DWORD zone = 0;
                if (SUCCEEDED(zoneManager_->GetZoneAt(enumId, static_cast<DWORD>(Node->index()), &zone))) zone_ = zone;
                zoneManager_->DestroyZoneEnumerator(enumId);
            }
            // Mappings need both managers; without a node they are not made.
            mappings_ = CreateZoneMappings(*securityManager_.Get(), zoneManager_.Get());
        }
        HWND list = item(IDC_SECZONE_LIST);
        // The list is emptied even when the managers could not be made.
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        if (zone_ && mappings_) {
            std::vector<std::wstring> patterns;
            (void)mappings_->getMappings(*zone_, patterns);
            for (const auto& p : patterns) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.c_str()));
            ZONEATTRIBUTES attrs{};
            attrs.cbSize = sizeof attrs;
            if (SUCCEEDED(zoneManager_->GetZoneAttributes(*zone_, &attrs))) {
                // The zone description is a fixed-size buffer, so its last character is forced to
                // a terminator before it is copied.
                attrs.szDescription[MAX_ZONE_DESCRIPTION - 1] = L'\0';
                description = attrs.szDescription;
            }
        }
        // Without the browser's managers nothing can be listed or added.
        EnableWindow(item(IDC_SECZONE_ADD), zone_ && mappings_);
        setDescription(description + L"\r\n\r\n" +
                       L"You may add some URL to this zone or remove some URL from the URL list.\r\n\r\n"
                       L"Note: you can manage this zone for the user you have logged-in only.\r\n"
                       L"(You have logged-in as the user \"" +
                       CurrentUser +
                       L"\")\r\n"
                       L"Also you have not to use \"Save\" button, because the modifications for Security Zones are saved "
                       L"automaticaly on fly.");
    }

    // The zone node keeps an empty record, nothing else.
    void StorePage() override {
        // The zone's sites are written at once by Add and Delete, so storing only makes sure the
        // node has a record.
        if (Node && !Node->data()) Node->setData(std::make_unique<TEmptyInfo>());
    }

    // ZoneAddMessage gives an empty text when there is nothing to report. The list is reloaded
    // either way to show what is now mapped.
    void AddBtnClick() {
        if (!zone_ || !mappings_) return;
        const HRESULT hr = mappings_->setMapping(*zone_, text(IDC_SECZONE_NEWURL), SZM_CREATE);
        const std::wstring message = ZoneAddMessage(hr);
        if (!message.empty()) CurrentMessages().showMessage(message);
        reload();
    }

    // The reload empties the list, so no row stays selected and Delete is disabled again.
    void DelBtnClick() {
        HWND list = item(IDC_SECZONE_LIST);
        const auto sel = SendMessageW(list, LB_GETCURSEL, 0, 0);
        if (sel == LB_ERR || !zone_ || !mappings_) return;
        (void)mappings_->setMapping(*zone_, listBoxText(list, static_cast<int>(sel)), SZM_DELETE);
        reload();
        EnableWindow(item(IDC_SECZONE_DELETE), FALSE);
    }

    // Delete is enabled only while a row is selected.
    void URLListClick() {
        EnableWindow(item(IDC_SECZONE_DELETE), SendMessageW(item(IDC_SECZONE_LIST), LB_GETCURSEL, 0, 0) != LB_ERR);
    }

protected:
    // All four controls' notices are claimed, and only the ones shown act.
    bool onBodyCommand(int id, int code, HWND) override {
        switch (id) {
        case IDC_SECZONE_ADD:
            if (code == BN_CLICKED) AddBtnClick();
            return true;
        case IDC_SECZONE_DELETE:
            if (code == BN_CLICKED) DelBtnClick();
            return true;
        case IDC_SECZONE_LIST:
            if (code == LBN_SELCHANGE) URLListClick();
            return true;
        case IDC_SECZONE_NEWURL: return true;  // typing an address is no edit of the settings
        }
        return false;
    }

    bool onBodyMessage(UINT msg, WPARAM, LPARAM, INT_PTR&) override {
        if (msg == WM_SIZE) layoutBody();
        return false;
    }

private:
    // Runs once, at the first load.
    void prepare() {
        prepared_ = true;
        // The address box is the site list page's: typed addresses offered and completed.
        newUrl_.attach(item(IDC_SECZONE_NEWURL), RunningUserTypedUrls());
        layoutBody();
    }

    // Reruns LoadPage under silently(), recreating the managers and refilling the list after each
    // Add or Delete.
    void reload() {
        silently([&] { LoadPage(); });
    }

    // The address box and the list take the width left of the buttons; the list the height too.
    void layoutBody() {
        // The list's left edge stays put. The right edge is the client width less 8, the button
        // width and 8 more, but at least 60 pixels past the list's left edge. For example, a
        // 400-pixel body with 75-pixel buttons gives a right edge of 309 and puts the buttons at x
        // 317, each keeping its own top.
        RECT r{}, b{}, l{};
        GetClientRect(body(), &r);
        GetWindowRect(item(IDC_SECZONE_ADD), &b);
        GetWindowRect(item(IDC_SECZONE_LIST), &l);
        MapWindowPoints(nullptr, body(), reinterpret_cast<POINT*>(&b), 2);
        MapWindowPoints(nullptr, body(), reinterpret_cast<POINT*>(&l), 2);
        const int bw = b.right - b.left, left = l.left;
        const int right = std::max<int>(left + 60, r.right - 8 - bw - 8);
        RECT e{};
        GetWindowRect(item(IDC_SECZONE_NEWURL), &e);
        MapWindowPoints(nullptr, body(), reinterpret_cast<POINT*>(&e), 2);
        // A combo box's height is that of its open list.
        SetWindowPos(item(IDC_SECZONE_NEWURL), nullptr, 0, 0, right - left, e.bottom - e.top + kDropHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The list reaches 8 pixels above the body's bottom and is never shorter than 24 pixels.
        SetWindowPos(item(IDC_SECZONE_LIST), nullptr, 0, 0, right - left, std::max<int>(24, r.bottom - 8 - l.top),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        for (int id : {IDC_SECZONE_ADD, IDC_SECZONE_DELETE}) {
            RECT c{};
            GetWindowRect(item(id), &c);
            MapWindowPoints(nullptr, body(), reinterpret_cast<POINT*>(&c), 2);
            SetWindowPos(item(id), nullptr, right + 8, c.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    // Both managers are recreated on each load and kept for the button handlers.
    Microsoft::WRL::ComPtr<IInternetSecurityManager> securityManager_;
    Microsoft::WRL::ComPtr<IInternetZoneManager> zoneManager_;
    std::unique_ptr<ZoneMappings> mappings_;
    AddressBox newUrl_;
    static constexpr int kDropHeight = 160;
    // Empty when the zone for this node could not be looked up.
    std::optional<DWORD> zone_;
    bool prepared_ = false;
};

namespace {
const bool registered = [] {
    RegisterPage(PageKind::SecZone, [] { return std::make_unique<TSecZoneTab>(); });
    return true;
}();
}  // namespace

}  // namespace gv
