// The about box: the program's icon, a banner, the version line and two links (support mail and
// home page) on a white panel. Opened from the "About..." menu item, modal, freed on return.
#include <memory>
#include <string>

#include "config/ui/MainFrm.h"
#include "config/ui/Program.h"
#include "config/ui/Resources.h"
#include "config/ui/pages/ToolPagesRes.h"
#include "platform/WebLabel.h"
#include "platform/Window.h"

namespace gv {

namespace {
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
}  // namespace

class TAboutBox final : public Dialog {
protected:
    BOOL onInit() override {
        mail_.attach(item(IDC_ABOUT_MAIL));
        SetWindowTextW(mail_.hwnd(), kSupportAddress);
        mail_.url = std::wstring(L"mailto:") + kSupportAddress;
        home_.attach(item(IDC_ABOUT_HOME));
        SetWindowTextW(home_.hwnd(), kHomePageUrl);
        home_.url = kHomePageUrl;
        for (WebLabel* link : {&mail_, &home_}) {
            link->setFont(L"MS Sans Serif", 8, false);
            link->setColor(GetSysColor(COLOR_WINDOWTEXT));
        }
        LOGFONTW lf{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0)), sizeof lf, &lf);
        lf.lfHeight = lf.lfHeight * 2;
        bannerFont_.reset(CreateFontIndirectW(&lf));
        whiteBrush_.reset(CreateSolidBrush(kWhite));
        centreOnOwner(hwnd());
        return TRUE;
    }

    bool onMessage(UINT msg, WPARAM wp, LPARAM lp, INT_PTR& result) override {
        switch (msg) {
        case WM_CTLCOLORSTATIC: {
            // Everything but the dialog itself stands on the white panel.
            HDC dc = reinterpret_cast<HDC>(wp);
            SetBkColor(dc, kWhite);
            SetTextColor(dc, reinterpret_cast<HWND>(lp) == item(IDC_ABOUT_VERSION) ? kNavy : GetSysColor(COLOR_WINDOWTEXT));
            result = reinterpret_cast<INT_PTR>(whiteBrush_.get());
            return true;
        }
        case WM_DRAWITEM: {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            if (d->CtlID == IDC_ABOUT_PANEL) paintPanel(*d);
            else if (d->CtlID == IDC_ABOUT_BANNER) paintBanner(*d);
            else return false;
            result = TRUE;
            return true;
        }
        }
        return false;
    }

private:
    void paintPanel(const DRAWITEMSTRUCT& d) {
        RECT r = d.rcItem;
        FillRect(d.hDC, &r, static_cast<HBRUSH>(whiteBrush_.get()));
        // Raised inner and lowered outer bevel.
        DrawEdge(d.hDC, &r, BDR_RAISEDINNER | BDR_SUNKENOUTER, BF_RECT);
    }
    void paintBanner(const DRAWITEMSTRUCT& d) {
        RECT r = d.rcItem;
        const int w = r.right - r.left;
        for (int x = 0; x < w; ++x) {
            // Navy fading to a light blue.
            const int t = w > 1 ? x * 255 / (w - 1) : 0;
            HBRUSH b = CreateSolidBrush(RGB(t * 3 / 5, t * 3 / 5 + 20, 128 + t / 2));
            RECT line{r.left + x, r.top, r.left + x + 1, r.bottom};
            FillRect(d.hDC, &line, b);
            DeleteObject(b);
        }
        HGDIOBJ old = SelectObject(d.hDC, bannerFont_.get());
        SetBkMode(d.hDC, TRANSPARENT);
        SetTextColor(d.hDC, kWhite);
        DrawTextW(d.hDC, L"Gatevane", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        SelectObject(d.hDC, old);
    }

    WebLabel mail_, home_;
    UniqueGdi bannerFont_;
    UniqueGdi whiteBrush_;
};

namespace {
const bool registered = [] {
    TMainFrm::RegisterCommandDialog(ID_ABOUT, [](TMainFrm& frm) {
        // A new window each time, freed when the modal loop ends.
        auto box = std::make_unique<TAboutBox>();
        box->runModal(GetModuleHandleW(nullptr), IDD_ABOUTBOX, frm.hwnd());
    });
    return true;
}();
}  // namespace

}  // namespace gv
