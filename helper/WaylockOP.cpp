// The helper object: creation with its settings, site, event connection, event dispatch and
// destruction.
#include "helper/WaylockOP.h"

#include <exdispid.h>

#include <new>
#include <string>
#include <utility>

#include "helper/Activity.h"
#include "helper/EventArgs.h"
#include "helper/HelperState.h"
#include "helper/Module.h"
#include "helper/Navigation.h"
#include "helper/Trace.h"
#include "helper/UserKeys.h"
#include "store/Registry.h"
#include "store/RegistryLayout.h"
#include "store/UserContext.h"

using Microsoft::WRL::ComPtr;

namespace gv {
namespace {

// Events that are only traced, with the text traced for each.
struct TracedEvent {
    DISPID id;
    const wchar_t* text;
};
constexpr TracedEvent kTracedEvents[] = {
    {DISPID_STATUSTEXTCHANGE, L"STATUSTEXTCHANGE"},
    {DISPID_DOWNLOADCOMPLETE, L"DOWNLOADCOMPLETE"},
    {DISPID_COMMANDSTATECHANGE, L"COMMANDSTATECHANGE"},
    {DISPID_DOWNLOADBEGIN, L"DOWNLOADBEGIN"},
    {DISPID_PROGRESSCHANGE, L"PROGRESSCHANGE"},
    {DISPID_WINDOWMOVE, L"WINDOWMOVE"},
    {DISPID_WINDOWRESIZE, L"WINDOWRESIZE"},
    {DISPID_WINDOWACTIVATE, L"WINDOWACTIVATE"},
    {DISPID_PROPERTYCHANGE, L"PROPERTYCHANGE"},
    {DISPID_TITLECHANGE, L"TITLECHANGE"},
    {DISPID_NAVIGATECOMPLETE2, L"NAVIGATECOMPLETE2"},
    {DISPID_ONVISIBLE, L"ONVISIBLE"},
    {DISPID_ONTOOLBAR, L"ONTOOLBAR"},
    {DISPID_ONMENUBAR, L"ONMENUBAR"},
    {DISPID_ONSTATUSBAR, L"ONSTATUSBAR"},
    {DISPID_ONFULLSCREEN, L"ONFULLSCREEN"},
    {DISPID_ONTHEATERMODE, L"ONTHEATERMODE"},
    {DISPID_ONADDRESSBAR, L"ONADDRESSBAR"},
};

// The values read at creation, before they replace the library-wide ones.
struct CreationSettings {
    std::wstring BlockPage;
    std::wstring AppPath;
    std::wstring ExtSetFile;
    bool UseExtSet = false;
};

std::wstring fromRoot(const wchar_t* path) { return std::wstring(L"\\") + path; }

// The machine key and the default user's key are only read here, so they are opened for reading
// without create: a standard user may not open them for writing, and the administrator's values
// must still apply to that user. The user's own Groups key is opened with create, or for reading
// where the administrator made it read-only for the user.
CreationSettings readCreationSettings() {
    CreationSettings s;
    Registry machine(KEY_READ);
    machine.setMachineProgramRoot();
    if (machine.openKeyReadOnly(fromRoot(layout::kProgramKey))) {
        s.BlockPage = machine.tryReadString(layout::kBlockPage).value_or(L"");
        s.AppPath = machine.tryReadString(layout::kAppPath).value_or(L"");
    }
    if (s.BlockPage.empty() || s.AppPath.empty()) {
        // Both paths come from the user's key then, even the one the machine key had.
        s.BlockPage.clear();
        s.AppPath.clear();
        Registry user(KEY_ALL_ACCESS);
        user.setRootKey(HKEY_CURRENT_USER);
        if (openUserKeyToRead(user, fromRoot(layout::kGroupsKey))) {
            s.BlockPage = user.tryReadString(layout::kBlockPage).value_or(L"");
            s.AppPath = user.tryReadString(layout::kAppPath).value_or(L"");
        }
    }
    Registry defaultUser(KEY_READ);
    defaultUser.setRootKey(HKEY_USERS);
    if (defaultUser.openKeyReadOnly(fromRoot(layout::kDefaultUserProgramKey))) {
        if (auto ext = defaultUser.tryReadString(layout::kExtSet)) s.ExtSetFile = std::move(*ext);
        if (auto use = defaultUser.tryReadBool(layout::kUseExtSet)) s.UseExtSet = *use && !s.ExtSetFile.empty();
    }
    return s;
}

}  // namespace

void LoadHelperSettings() {
    CreationSettings s = readCreationSettings();
    helperState().updateValues([&](THelperValues& v) {
        v.BlockPage = std::move(s.BlockPage);
        v.AppPath = std::move(s.AppPath);
        v.ExtSetFile = std::move(s.ExtSetFile);
        v.UseExtSet = s.UseExtSet;
    });
}

TWaylockOP::TWaylockOP() noexcept : threadId_(GetCurrentThreadId()) { ModuleAddRef(); }

HRESULT TWaylockOP::Create(REFIID riid, void** ppv) noexcept {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    auto* object = new (std::nothrow) TWaylockOP();
    if (!object) return E_OUTOFMEMORY;
    HRESULT hr = object->Initialize();
    if (SUCCEEDED(hr)) hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

HRESULT TWaylockOP::Initialize() noexcept {
    try {
        // The paths of the previous creation stay in force until LoadHelperSettings replaces them
        // whole: windows on other threads check navigations meanwhile, and an empty AppPath or
        // BlockPage would lose an update or show the message in place of the blocked page.
        THelperState& state = helperState();
        // Without the window the watcher cannot reach this thread; the object still guards the
        // window's navigations, so its creation goes on. Made before the watcher, which uses it.
        (void)tasks_.create();
        timerThread_ = TJvTimerThread::CreatePaused(*this);
        if (!timerThread_) return E_OUTOFMEMORY;
        state.InactiveMinutes = kDefaultInactiveMinutes;
        OnHelperObjectCreated(*this);
        activityAttached_ = true;
        state.LastActivity = GetTickCount();
        std::wstring user = GetCurrentUserName();
        if (user.empty()) user = kDefaultUser;
        state.updateValues([&](THelperValues& v) { v.CurrentUser = std::move(user); });
        LoadHelperSettings();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

TWaylockOP::~TWaylockOP() {
    // Calls below may AddRef/Release this object again (a connection point releasing its sink);
    // a count far from zero keeps them from deleting it a second time.
    refs_ = 1L << 30;
    // First: the queued tasks use the watcher and the browser torn down below, and the browser
    // thread's loop may run meanwhile (inside a call out of this teardown, or beside it when the
    // last reference goes on another thread).
    tasks_.close();
    try {
        if (activityAttached_) OnHelperObjectDestroyed(*this);
    } catch (...) {
    }
    try {
        if (timerThread_) timerThread_->Stop();
        timerThread_.reset();
    } catch (...) {
    }
    (void)ConnectEvents(false);
    browser_.Reset();
    ModuleRelease();
}

HRESULT TWaylockOP::QueryInterface(REFIID riid, void** ppv) noexcept {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IObjectWithSite)
        *ppv = static_cast<IObjectWithSite*>(this);
    else if (riid == IID_IDispatch || riid == DIID_DWebBrowserEvents2)
        *ppv = static_cast<IDispatch*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG TWaylockOP::AddRef() noexcept { return static_cast<ULONG>(++refs_); }

ULONG TWaylockOP::Release() noexcept {
    long left = --refs_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT TWaylockOP::SetSite(IUnknown* site) noexcept {
    if (!site) return E_FAIL;
    ComPtr<IWebBrowser2> browser;
    HRESULT hr = site->QueryInterface(IID_PPV_ARGS(&browser));
    // A new site replaces the previous browser and its connection, even when it is unusable.
    (void)ConnectEvents(false);
    browser_.Reset();
    if (FAILED(hr) || !browser) return E_NOINTERFACE;
    browser_ = std::move(browser);
    return ConnectEvents(true);
}

HRESULT TWaylockOP::GetSite(REFIID, void** ppv) noexcept {
    if (ppv) *ppv = nullptr;
    return E_FAIL;
}

HRESULT TWaylockOP::GetTypeInfoCount(UINT* count) noexcept {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT TWaylockOP::GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT TWaylockOP::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) noexcept { return E_NOTIMPL; }

HRESULT TWaylockOP::Invoke(DISPID dispId, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                           UINT*) noexcept {
    // The handlers may drop the connection, the browser's last reference to this object.
    ComPtr<TWaylockOP> keepAlive(this);
    try {
        dispatchEvent(dispId, params);
    } catch (...) {
        // Nothing may reach the browser from here.
    }
    return S_OK;
}

void TWaylockOP::dispatchEvent(DISPID dispId, DISPPARAMS* params) {
    switch (dispId) {
    case DISPID_BEFORENAVIGATE2:
        HandleBeforeNavigate2(*this, params);
        return;
    case DISPID_ONQUIT:
    case DISPID_QUIT:
        try {
            ClearTypedUrls();
        } catch (...) {
            // The sink is dropped all the same.
        }
        (void)ConnectEvents(false);
        return;
    case DISPID_DOCUMENTCOMPLETE:
        DebugTrace(L"DOCUMENTCOMPLETE -> url: " + ArgumentText(params, 0));
        return;
    default:
        for (const auto& e : kTracedEvents) {
            if (e.id == dispId) {
                DebugTrace(e.text);
                return;
            }
        }
        DebugTrace(L"Unknown DispID: " + std::to_wstring(dispId));
    }
}

HRESULT TWaylockOP::ConnectEvents(bool connect) noexcept {
    if (!connect) {
        if (!connection_) return S_OK;
        // Cleared first: Unadvise releases this sink and may re-enter the object.
        ComPtr<IConnectionPoint> point = std::move(connection_);
        DWORD cookie = std::exchange(eventCookie_, 0);
        return point->Unadvise(cookie);
    }
    if (connection_) return S_OK;
    if (!browser_) return E_UNEXPECTED;
    ComPtr<IConnectionPointContainer> container;
    HRESULT hr = browser_.As(&container);
    if (FAILED(hr)) return hr;
    ComPtr<IConnectionPoint> point;
    hr = container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point);
    if (FAILED(hr)) return hr;
    if (!point) return E_UNEXPECTED;
    DWORD cookie = 0;
    hr = point->Advise(static_cast<IDispatch*>(this), &cookie);
    if (FAILED(hr)) return hr;
    connection_ = std::move(point);
    eventCookie_ = cookie;
    return S_OK;
}

bool TWaylockOP::PostToBrowserThread(std::function<void()> task) noexcept {
    return tasks_.post(std::move(task));
}

void TWaylockOP::DebugTrace(std::wstring_view text) const noexcept { gv::DebugTrace(text); }

}  // namespace gv
