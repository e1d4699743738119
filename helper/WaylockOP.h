// The helper object: one per browser window, created by the browser on the window's thread. It
// takes the window's IWebBrowser2 from its site, listens to the window's DWebBrowserEvents2 and
// hands each event to the check or the trace.
#pragma once
#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>

#include "helper/HelperWindow.h"

namespace gv {

class TJvTimerThread;

class TWaylockOP final : public IObjectWithSite, public IDispatch {
public:
    // Creates an object and runs Initialize (settings, watcher, message window) on the calling
    // thread, then answers `riid` in *ppv. The class factory's CreateInstance.
    static HRESULT Create(REFIID riid, void** ppv) noexcept;

    TWaylockOP(const TWaylockOP&) = delete;
    TWaylockOP& operator=(const TWaylockOP&) = delete;

    // IUnknown: answers IUnknown, IObjectWithSite, IDispatch and DIID_DWebBrowserEvents2.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) noexcept override;
    ULONG STDMETHODCALLTYPE AddRef() noexcept override;
    ULONG STDMETHODCALLTYPE Release() noexcept override;

    // IObjectWithSite. SetSite(null) answers E_FAIL and keeps the connection (it is dropped at
    // quit or destruction); a new site first releases the previous browser and its connection.
    HRESULT STDMETHODCALLTYPE SetSite(IUnknown* site) noexcept override;
    HRESULT STDMETHODCALLTYPE GetSite(REFIID riid, void** ppv) noexcept override;

    // IDispatch: the event sink. Invoke answers S_OK for every event, whatever happens in it.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) noexcept override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) noexcept override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispId, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) noexcept override;

    // Connects (true) this object as sink to the browser's DWebBrowserEvents2 connection point,
    // or drops that connection (false; no connection counts as dropped).
    HRESULT ConnectEvents(bool connect) noexcept;
    bool Connected() const noexcept { return connection_ != nullptr; }

    // The window's browser; empty before the first SetSite. Browser thread only.
    Microsoft::WRL::ComPtr<IWebBrowser2> Browser() const { return browser_; }
    // The object's idle watcher (never null after a successful creation).
    TJvTimerThread* TimerThread() const noexcept { return timerThread_.get(); }
    // The browser thread the object was created on.
    DWORD ThreadId() const noexcept { return threadId_; }
    // Runs `task` later on the browser thread, from its message loop. Safe to call from any
    // thread while the object lives; false when it could not be queued. Tasks still queued when
    // the object is destroyed are dropped without running.
    bool PostToBrowserThread(std::function<void()> task) noexcept;

    // Hands `text` to the debug trace.
    void DebugTrace(std::wstring_view text) const noexcept;

private:
    TWaylockOP() noexcept;
    ~TWaylockOP();
    HRESULT Initialize() noexcept;
    void dispatchEvent(DISPID dispId, DISPPARAMS* params);

    std::atomic<long> refs_{1};
    DWORD eventCookie_ = 0;
    Microsoft::WRL::ComPtr<IWebBrowser2> browser_;
    Microsoft::WRL::ComPtr<IConnectionPoint> connection_;
    std::unique_ptr<TJvTimerThread> timerThread_;
    DWORD threadId_;
    HelperTasks tasks_;  // the tasks other threads hand to the browser thread, with its window
    bool activityAttached_ = false;  // OnHelperObjectCreated ran, so destruction owes the matching call
};

// Loads the settings read at object creation into the library-wide state (machine key, then the
// user's Groups key, then the default user's key): all are read first, then replaced at once under
// the state's lock, so no other window ever sees them half replaced. Never fails: a key that
// cannot be opened or a value of an unexpected type reads as absent.
void LoadHelperSettings();

}  // namespace gv
