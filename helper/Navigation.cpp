// The navigation check run for every BeforeNavigate2 event of a browser window.
#include "base/Files.h"
#include "helper/Navigation.h"

#include "base/Strings.h"
#include "helper/Activity.h"
#include "helper/Alert.h"
#include "helper/CheckWindow.h"
#include "helper/HelperState.h"
#include "helper/SiteCheck.h"
#include "helper/WaylockOP.h"
#include "store/Registry.h"
#include "store/RegistryLayout.h"

namespace gv {

namespace {

constexpr wchar_t kNoFileUrl[] = L"NoFileUrl";
constexpr wchar_t kNoRun[] = L"NoRun";

// Set on this thread while the helper itself navigates to the blocked page, so the event that
// navigation raises inside the call passes whatever form the browser gives its URL.
thread_local int tOwnNavigation = 0;

class OwnNavigation {
public:
    OwnNavigation() { ++tOwnNavigation; }
    ~OwnNavigation() { --tOwnNavigation; }
    OwnNavigation(const OwnNavigation&) = delete;
    OwnNavigation& operator=(const OwnNavigation&) = delete;
};

// "file:///C:/a%20b.htm" -> "c:\a b.htm", "file://server/share/b.htm" -> "\\server\share\b.htm":
// the form in which a file URL and a path compare. A file URL whose path does not begin with a
// drive names a share, its host being the server (browsers give two to five slashes there).
std::wstring fileForm(std::wstring_view url) {
    std::wstring s = asciiLowerCase(url);
    if (s.rfind(L"file:", 0) == 0) {
        s.erase(0, 5);
        s.erase(0, s.find_first_not_of(L"/\\"));
        if (!(s.size() >= 2 && s[1] == L':')) s.insert(0, L"\\\\");
    }
    std::wstring out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == L'%' && i + 2 < s.size() && hexDigitValue(s[i + 1]) >= 0 && hexDigitValue(s[i + 2]) >= 0) {
            out.push_back(static_cast<wchar_t>(hexDigitValue(s[i + 1]) * 16 + hexDigitValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i] == L'/' ? L'\\' : s[i]);
        }
    }
    return asciiLowerCase(out);
}

std::wstring errorText(HRESULT hr) {
    std::wstring text = trim(win32ErrorText(static_cast<unsigned long>(hr)));
    if (text.empty()) {
        wchar_t buf[32];
        swprintf(buf, 32, L"error 0x%08lX", static_cast<unsigned long>(hr));
        text = buf;
    }
    return text;
}

// The helper object's window as the check sees it.
class ObjectWindow final : public TCheckWindow {
public:
    explicit ObjectWindow(TWaylockOP& object) : object_(object), browser_(object.Browser()) {}
    std::optional<bool> toolBarShown() override {
        int shown = 0;
        if (!browser_ || FAILED(browser_->get_ToolBar(&shown))) return std::nullopt;
        return shown != 0;
    }
    bool quit() override { return browser_ && SUCCEEDED(browser_->Quit()); }
    void resumeWatcher() override {
        if (TJvTimerThread* t = object_.TimerThread()) t->Resume();
    }
    void pauseWatcher() override {
        if (TJvTimerThread* t = object_.TimerThread()) t->Pause();
    }

private:
    TWaylockOP& object_;
    Microsoft::WRL::ComPtr<IWebBrowser2> browser_;
};

// Replaces the cancelled navigation with the blocked page, or says it is disallowed.
void showBlocked(TWaylockOP& self, const std::wstring& blockPage) {
    Microsoft::WRL::ComPtr<IWebBrowser2> browser = self.Browser();
    HRESULT hr = browser ? browser->Stop() : E_NOINTERFACE;
    if (SUCCEEDED(hr)) {
        if (isRegularFile(blockPage)) {
            BSTR target = SysAllocString(blockPage.c_str());
            if (!target) {
                hr = E_OUTOFMEMORY;
            } else {
                VARIANT empty;
                VariantInit(&empty);
                OwnNavigation own;
                hr = browser->Navigate(target, &empty, &empty, &empty, &empty);
                SysFreeString(target);
            }
        } else {
            ShowAlert(L"This web page is disallowed !", L"Gatevane");
        }
    }
    if (FAILED(hr)) ShowAlert(L"Exception raised: " + errorText(hr), L"WaylockOP");
}

}  // namespace

std::optional<BeforeNavigate2Args> tryBeforeNavigate2Args(const DISPPARAMS* params) {
    if (!params || params->cArgs != 7 || !params->rgvarg) return std::nullopt;
    const VARIANT& cancel = params->rgvarg[0];
    const VARIANT& url = params->rgvarg[5];
    if (cancel.vt != (VT_BYREF | VT_BOOL) || !cancel.pboolVal) return std::nullopt;
    if (url.vt != (VT_BYREF | VT_VARIANT) || !url.pvarVal || url.pvarVal->vt != VT_BSTR) return std::nullopt;
    const BSTR text = url.pvarVal->bstrVal;
    return BeforeNavigate2Args{text ? std::wstring(text, SysStringLen(text)) : std::wstring(), cancel.pboolVal};
}

bool isLocalPath(std::wstring_view url) noexcept {
    if (url.size() >= 3 && url[1] == L':' && (url[2] == L'\\' || url[2] == L'{')) return true;
    return url.find(L':') == std::wstring_view::npos;
}

bool ReadExplorerPolicy(const wchar_t* name) {
    // Read only, without create: a standard user may not open the policy key for writing, and the
    // administrator's policy must still apply to that very user.
    Registry reg(KEY_READ);
    reg.setRootKey(HKEY_CURRENT_USER);
    if (!reg.openKeyReadOnly(layout::kExplorerPolicyKey)) return false;
    return reg.tryReadBool(name).value_or(false);
}

bool LocalPathsRestricted() { return ReadExplorerPolicy(kNoFileUrl) || ReadExplorerPolicy(kNoRun); }

bool isBlockPage(std::wstring_view url, std::wstring_view blockPage) {
    if (asciiLowerCase(url) == asciiLowerCase(blockPage)) return true;
    return !blockPage.empty() && fileForm(url) == fileForm(blockPage);
}

void HandleBeforeNavigate2(TWaylockOP& self, DISPPARAMS* params) {
    std::optional<BeforeNavigate2Args> args = tryBeforeNavigate2Args(params);
    if (!args) return;
    const std::wstring& url = args->url;
    self.DebugTrace(L"BEFORENAVIGATE2: " + url);

    if (isLocalPath(url) && !LocalPathsRestricted()) return;
    const std::wstring blockPage = helperState().values().BlockPage;
    if (tOwnNavigation > 0 || isBlockPage(url, blockPage)) return;

    ObjectWindow window(self);
    if (!IsUrlBlocked(window, url)) return;
    *args->cancel = VARIANT_TRUE;
    showBlocked(self, blockPage);
}

}  // namespace gv
