// The test browser: a fake IWebBrowser2 with a DWebBrowserEvents2 connection point.
#include "tests/browser/TestBrowser.h"

#include <exdispid.h>
#include <oleauto.h>
#include <olectl.h>

#include <new>
#include <utility>

using Microsoft::WRL::ComPtr;

namespace gv::test {
namespace {

// SysAllocStringLen takes the length from the view, so an empty view still gives an allocated,
// zero-length BSTR, not null; null comes back only when allocation fails, which get_LocationURL
// turns into E_OUTOFMEMORY.
BSTR allocText(std::wstring_view s) { return SysAllocStringLen(s.data(), static_cast<UINT>(s.size())); }

// Treats an optional argument as absent when the pointer is null or the variant is VT_EMPTY,
// VT_NULL, any VT_ERROR whatever its code, or a zero-length BSTR. A VT_I4 holding 0 counts as
// present.
bool emptyOption(const VARIANT* v) {
    if (!v) return true;
    // Follows a by-reference variant to what it points at, so a VT_BYREF|VT_VARIANT pointing at an
    // empty BSTR counts as absent. A null reference ends in the null check above.
    if (V_VT(v) == (VT_BYREF | VT_VARIANT)) return emptyOption(V_VARIANTREF(v));
    return V_VT(v) == VT_EMPTY || V_VT(v) == VT_ERROR || V_VT(v) == VT_NULL ||
           (V_VT(v) == VT_BSTR && SysStringLen(V_BSTR(v)) == 0);
}

}  // namespace

// ---- EventArgs

EventArgs::~EventArgs() {
    // By-reference entries point into referenced_, bools_ or wherever a test aimed them, so only
    // directly held values (the AddRef'd IDispatch, owned BSTRs) are cleared here. The referenced
    // variants are cleared next, which frees their BSTRs.
    for (auto& v : args_)
        if (!(V_VT(&v) & VT_BYREF)) VariantClear(&v);
    for (auto& v : referenced_) VariantClear(&v);
}

// Pushes the seven arguments in declaration order: pDisp, URL, Flags 0, TargetFrameName "",
// PostData empty, Headers "", Cancel false. Because push inserts at the front, Cancel ends at
// index 0 and pDisp at index 6.
EventArgs EventArgs::BeforeNavigate2(IDispatch* browser, std::wstring_view url) {
    EventArgs a;
    a.dispatch(browser).refVariantText(url).refVariantInt(0).refVariantText(L"").refVariantEmpty()
        .refVariantText(L"").refBool(VARIANT_FALSE);
    return a;
}

// Two arguments: index 0 is the URL reference and index 1 is pDisp.
EventArgs EventArgs::DocumentComplete(IDispatch* browser, std::wstring_view url) {
    EventArgs a;
    a.dispatch(browser).refVariantText(url);
    return a;
}

// The AddRef gives the variant its own reference, which the destructor's VariantClear releases. A
// null value is stored as a null VT_DISPATCH with no AddRef.
EventArgs& EventArgs::dispatch(IDispatch* value) {
    VARIANTARG v;
    VariantInit(&v);
    V_VT(&v) = VT_DISPATCH;
    V_DISPATCH(&v) = value;
    if (value) value->AddRef();
    push(v);
    return *this;
}

EventArgs& EventArgs::text(std::wstring_view value) {
    VARIANTARG v;
    VariantInit(&v);
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = allocText(value);
    push(v);
    return *this;
}

EventArgs& EventArgs::integer(long value) {
    VARIANTARG v;
    VariantInit(&v);
    V_VT(&v) = VT_I4;
    V_I4(&v) = value;
    push(v);
    return *this;
}

// The target lives in referenced_. Appending to a deque leaves earlier elements where they are, so
// the pointers in arguments pushed before stay valid. A sink sees and may change this target, not
// a copy.
EventArgs& EventArgs::refVariantText(std::wstring_view value) {
    VARIANT& target = referenced_.emplace_back();
    VariantInit(&target);
    V_VT(&target) = VT_BSTR;
    V_BSTR(&target) = allocText(value);
    VARIANTARG v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&v) = &target;
    push(v);
    return *this;
}

// Same as refVariantText, with a VT_I4 target (BeforeNavigate2 uses it for Flags, value 0).
EventArgs& EventArgs::refVariantInt(long value) {
    VARIANT& target = referenced_.emplace_back();
    VariantInit(&target);
    V_VT(&target) = VT_I4;
    V_I4(&target) = value;
    VARIANTARG v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&v) = &target;
    push(v);
    return *this;
}

// VariantInit leaves the target VT_EMPTY, which emptyOption and a sink read as a missing value.
EventArgs& EventArgs::refVariantEmpty() {
    VARIANT& target = referenced_.emplace_back();
    VariantInit(&target);
    VARIANTARG v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&v) = &target;
    push(v);
    return *this;
}

// A sink that writes VARIANT_TRUE through this reference changes the element in bools_ itself.
// cancelled() reads the first such element after the event.
EventArgs& EventArgs::refBool(VARIANT_BOOL value) {
    VARIANT_BOOL& target = bools_.emplace_back(value);
    VARIANTARG v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&v) = &target;
    push(v);
    return *this;
}

// Rebuilt on each call because args_.data() moves when arguments are added or dropped. An empty
// list gives a null rgvarg with a count of 0, and no named arguments are passed.
DISPPARAMS* EventArgs::params() {
    params_.rgvarg = args_.empty() ? nullptr : args_.data();
    params_.cArgs = count();
    params_.rgdispidNamedArgs = nullptr;
    params_.cNamedArgs = 0;
    return &params_;
}

// Pops from the back, which holds the earliest declared arguments. For BeforeNavigate2's seven
// arguments, keepLast(2) keeps Cancel (0) and Headers (1) and drops pDisp through PostData. When n
// is at least count(), nothing changes. Values referenced by dropped arguments stay in referenced_
// until destruction.
void EventArgs::keepLast(unsigned n) {
    while (args_.size() > n) {
        VARIANTARG& v = args_.back();
        if (!(V_VT(&v) & VT_BYREF)) VariantClear(&v);
        args_.pop_back();
    }
}

// ---- TestBrowser: set-up and records

ComPtr<TestBrowser> TestBrowser::Create() {
    // The constructor starts refs_ at 1, and Attach takes that reference without another AddRef,
    // so the returned pointer holds the only one.
    ComPtr<TestBrowser> browser;
    browser.Attach(new TestBrowser());
    return browser;
}

// Keyed by method name, so a second failure for the same name replaces the first. Both record and
// failureOf consult this map.
void TestBrowser::failMethod(std::wstring_view method, HRESULT hr) {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_[std::wstring(method)] = hr;
}

void TestBrowser::clearFailures() {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_.clear();
}

void TestBrowser::setToolBar(int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    toolBar_ = value;
}

void TestBrowser::setHwnd(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    hwnd_ = hwnd;
}

void TestBrowser::setLocationUrl(std::wstring_view url) {
    std::lock_guard<std::mutex> lock(mutex_);
    locationUrl_ = url;
}

void TestBrowser::setOffersWebBrowser(bool offers) {
    std::lock_guard<std::mutex> lock(mutex_);
    offersWebBrowser_ = offers;
}

void TestBrowser::setQuitAction(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(mutex_);
    quitAction_ = std::move(action);
}

void TestBrowser::setUnadviseAction(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(mutex_);
    unadviseAction_ = std::move(action);
}

// Returns a copy taken under the lock, so a test can inspect it while other threads keep calling
// the browser.
std::vector<BrowserCall> TestBrowser::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

// Matches names exactly and by case; "navigate" finds nothing.
std::vector<BrowserCall> TestBrowser::callsOf(std::wstring_view method) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<BrowserCall> out;
    for (const auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

void TestBrowser::clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

int TestBrowser::adviseCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return advises_;
}

int TestBrowser::unadviseCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unadvises_;
}

size_t TestBrowser::sinkCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sinks_.size();
}

int TestBrowser::toolBar() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return toolBar_;
}

// The call is stored before the failure lookup, so a failed call still shows up in calls(), with
// the calling thread's id. std::less<> lets find take the string_view without building a wstring.
HRESULT TestBrowser::record(std::wstring_view method, std::wstring argument, bool optionalArgsEmpty) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({std::wstring(method), std::move(argument), optionalArgsEmpty, GetCurrentThreadId()});
    auto it = failures_.find(method);
    return it == failures_.end() ? S_OK : it->second;
}

// Looks up a failure without recording, so get_HWND and get_LocationURL never appear in calls().
HRESULT TestBrowser::failureOf(std::wstring_view method) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = failures_.find(method);
    return it == failures_.end() ? S_OK : it->second;
}

// ---- Events

int TestBrowser::fire(DISPID dispId, DISPPARAMS* params) {
    // Sinks are copied under the lock and invoked after it is released. A sink can then Advise,
    // Unadvise or call the browser during Invoke without deadlocking on the non-recursive mutex.
    // The ComPtr copies keep a sink alive for this event even if it disconnects during it.
    std::vector<ComPtr<IDispatch>> sinks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& s : sinks_) sinks.push_back(s.second);
    }
    // One result per sink, in connection order. The list replaces the previous event's results.
    // The return value counts sinks reached, not sinks that succeeded.
    std::vector<HRESULT> results;
    for (const auto& sink : sinks)
        results.push_back(sink->Invoke(dispId, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, params, nullptr, nullptr,
                                       nullptr));
    std::lock_guard<std::mutex> lock(mutex_);
    lastResults_ = std::move(results);
    return static_cast<int>(sinks.size());
}

bool TestBrowser::fireBeforeNavigate2(std::wstring_view url) {
    // The cast picks the IWebBrowser2 base, since the two base interfaces each have their own
    // IUnknown. Cancel is read after every sink has run, so any sink that sets it cancels.
    EventArgs args = EventArgs::BeforeNavigate2(static_cast<IWebBrowser2*>(this), url);
    fire(DISPID_BEFORENAVIGATE2, args);
    return args.cancelled();
}

int TestBrowser::fireDocumentComplete(std::wstring_view url) {
    EventArgs args = EventArgs::DocumentComplete(static_cast<IWebBrowser2*>(this), url);
    return fire(DISPID_DOCUMENTCOMPLETE, args);
}

int TestBrowser::fireOnQuit() {
    // OnQuit carries no arguments: a zeroed DISPPARAMS with null arrays and zero counts.
    DISPPARAMS none{};
    return fire(DISPID_ONQUIT, &none);
}

std::vector<HRESULT> TestBrowser::lastInvokeResults() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastResults_;
}

void TestBrowser::dropSinks() {
    // Swapping under the lock empties sinks_ at once. The sinks are released when `dropped` is
    // destroyed at return, with the lock no longer held.
    std::vector<std::pair<DWORD, ComPtr<IDispatch>>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(sinks_);
    }
    // Released here, outside the lock: a sink's destruction may call Unadvise.
}

// ---- IUnknown, IDispatch

HRESULT TestBrowser::QueryInterface(REFIID riid, void** ppv) {
    // The flag is copied under the lock, and the lock is let go before AddRef. IUnknown, IDispatch
    // and IConnectionPointContainer are answered even when the flag is false; only the three
    // browser interfaces depend on it.
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    bool offers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        offers = offersWebBrowser_;
    }
    if (riid == IID_IUnknown || riid == IID_IDispatch)
        *ppv = static_cast<IWebBrowser2*>(this);
    else if (offers && (riid == IID_IWebBrowser || riid == IID_IWebBrowserApp || riid == IID_IWebBrowser2))
        *ppv = static_cast<IWebBrowser2*>(this);
    else if (riid == IID_IConnectionPointContainer)
        *ppv = static_cast<IConnectionPointContainer*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Atomic, because references are taken from any thread. Point forwards its AddRef and Release
// here, so the browser lives while either interface is held.
ULONG TestBrowser::AddRef() { return static_cast<ULONG>(++refs_); }

// Deletes at zero. Only Create allocates, since the constructor is private.
ULONG TestBrowser::Release() {
    long left = --refs_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

// No type information is offered, so count is 0 and the other IDispatch methods answer E_NOTIMPL.
// The browser is a source of events, not a sink.
HRESULT TestBrowser::GetTypeInfoCount(UINT* count) {
    if (count) *count = 0;
    return S_OK;
}
HRESULT TestBrowser::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT TestBrowser::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT TestBrowser::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) { return E_NOTIMPL; }

// ---- The calls the helper makes

HRESULT TestBrowser::GoHome() {
    // Only a GoHome that succeeds navigates. It fires BeforeNavigate2 for kHomePage inside the
    // call and moves the location only if no sink cancelled. A failure set for GoHome fires
    // nothing.
    const HRESULT hr = record(L"GoHome");
    if (SUCCEEDED(hr) && !fireBeforeNavigate2(kHomePage)) setLocationUrl(kHomePage);
    return hr;
}

HRESULT TestBrowser::Stop() { return record(L"Stop"); }

// The action is taken and cleared under the lock, then run after it, so it runs once and may fire
// OnQuit or drop sinks without deadlocking. A failing Quit leaves the action for the next Quit.
HRESULT TestBrowser::Quit() {
    const HRESULT hr = record(L"Quit");
    std::function<void()> action;
    if (SUCCEEDED(hr)) {
        std::lock_guard<std::mutex> lock(mutex_);
        action = std::exchange(quitAction_, nullptr);
    }
    if (action) action();
    return hr;
}

HRESULT TestBrowser::Navigate(BSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                              VARIANT* Headers) {
    // A null BSTR records an empty URL. SysStringLen keeps the full length. Navigate fires no
    // events and moves the location only on success.
    std::wstring url = URL ? std::wstring(URL, SysStringLen(URL)) : std::wstring();
    bool empty = emptyOption(Flags) && emptyOption(TargetFrameName) && emptyOption(PostData) && emptyOption(Headers);
    HRESULT hr = record(L"Navigate", url, empty);
    if (SUCCEEDED(hr)) setLocationUrl(url);
    return hr;
}

HRESULT TestBrowser::Navigate2(VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                               VARIANT* Headers) {
    std::wstring url;
    // Only a direct, non-null VT_BSTR URL is read. A by-reference variant or any other type
    // records an empty URL, which then becomes the location on success.
    if (URL && V_VT(URL) == VT_BSTR && V_BSTR(URL)) url.assign(V_BSTR(URL), SysStringLen(V_BSTR(URL)));
    bool empty = emptyOption(Flags) && emptyOption(TargetFrameName) && emptyOption(PostData) && emptyOption(Headers);
    HRESULT hr = record(L"Navigate2", url, empty);
    if (SUCCEEDED(hr)) setLocationUrl(url);
    return hr;
}

// On failure Value is left as it was. toolBar() takes the lock itself, so it is called here
// without the lock held.
HRESULT TestBrowser::get_ToolBar(int* Value) {
    if (!Value) return E_POINTER;
    HRESULT hr = record(L"get_ToolBar");
    if (FAILED(hr)) return hr;
    *Value = toolBar();
    return S_OK;
}

// The value is recorded as decimal text, so put_ToolBar(0) records "0". The stored value changes
// only on success.
HRESULT TestBrowser::put_ToolBar(int Value) {
    HRESULT hr = record(L"put_ToolBar", std::to_wstring(Value));
    if (SUCCEEDED(hr)) setToolBar(Value);
    return hr;
}

HRESULT TestBrowser::get_HWND(SHANDLE_PTR* pHWND) {
    if (!pHWND) return E_POINTER;
    HRESULT hr = failureOf(L"get_HWND");
    if (FAILED(hr)) return hr;
    std::lock_guard<std::mutex> lock(mutex_);
    *pHWND = reinterpret_cast<SHANDLE_PTR>(hwnd_);
    return S_OK;
}

// The caller owns the returned BSTR. It is allocated under the lock, so a concurrent
// setLocationUrl cannot change the text mid-copy.
HRESULT TestBrowser::get_LocationURL(BSTR* LocationURL) {
    if (!LocationURL) return E_POINTER;
    HRESULT hr = failureOf(L"get_LocationURL");
    if (FAILED(hr)) return hr;
    std::lock_guard<std::mutex> lock(mutex_);
    *LocationURL = allocText(locationUrl_);
    return *LocationURL ? S_OK : E_OUTOFMEMORY;
}

// ---- Everything else the helper has no use for

HRESULT TestBrowser::GoBack() { return E_NOTIMPL; }
// These answer E_NOTIMPL without recording and without writing their out-pointers.
HRESULT TestBrowser::GoForward() { return E_NOTIMPL; }
HRESULT TestBrowser::GoSearch() { return E_NOTIMPL; }
HRESULT TestBrowser::Refresh() { return E_NOTIMPL; }
HRESULT TestBrowser::Refresh2(VARIANT*) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Application(IDispatch**) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Parent(IDispatch**) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Container(IDispatch**) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Document(IDispatch**) { return E_NOTIMPL; }
HRESULT TestBrowser::get_TopLevelContainer(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Type(BSTR*) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Left(LONG*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_Left(LONG) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Top(LONG*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_Top(LONG) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Width(LONG*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_Width(LONG) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Height(LONG*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_Height(LONG) { return E_NOTIMPL; }
HRESULT TestBrowser::get_LocationName(BSTR*) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Busy(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT TestBrowser::ClientToWindow(int*, int*) { return E_NOTIMPL; }
HRESULT TestBrowser::PutProperty(BSTR, VARIANT) { return E_NOTIMPL; }
HRESULT TestBrowser::GetProperty(BSTR, VARIANT*) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Name(BSTR*) { return E_NOTIMPL; }
HRESULT TestBrowser::get_FullName(BSTR*) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Path(BSTR*) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Visible(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_Visible(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT TestBrowser::get_StatusBar(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_StatusBar(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT TestBrowser::get_StatusText(BSTR*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_StatusText(BSTR) { return E_NOTIMPL; }
HRESULT TestBrowser::get_MenuBar(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_MenuBar(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT TestBrowser::get_FullScreen(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_FullScreen(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT TestBrowser::QueryStatusWB(OLECMDID, OLECMDF*) { return E_NOTIMPL; }
HRESULT TestBrowser::ExecWB(OLECMDID, OLECMDEXECOPT, VARIANT*, VARIANT*) { return E_NOTIMPL; }
HRESULT TestBrowser::ShowBrowserBar(VARIANT*, VARIANT*, VARIANT*) { return E_NOTIMPL; }
HRESULT TestBrowser::get_ReadyState(READYSTATE*) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Offline(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_Offline(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Silent(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_Silent(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT TestBrowser::get_RegisterAsBrowser(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_RegisterAsBrowser(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT TestBrowser::get_RegisterAsDropTarget(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_RegisterAsDropTarget(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT TestBrowser::get_TheaterMode(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_TheaterMode(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT TestBrowser::get_AddressBar(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_AddressBar(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT TestBrowser::get_Resizable(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT TestBrowser::put_Resizable(VARIANT_BOOL) { return E_NOTIMPL; }

// ---- Connection point

HRESULT TestBrowser::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
    // The out-pointer is nulled before refusing, so a caller never finds an uninitialised
    // interface there.
    if (ppEnum) *ppEnum = nullptr;
    return E_NOTIMPL;
}

// The call is recorded before the IID is checked, so a request for another event interface is
// recorded too and answers CONNECT_E_NOCONNECTION. The returned point is embedded in the browser,
// and its AddRef counts on the browser.
HRESULT TestBrowser::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
    if (!ppCP) return E_POINTER;
    *ppCP = nullptr;
    HRESULT hr = record(L"FindConnectionPoint");
    if (FAILED(hr)) return hr;
    if (riid != DIID_DWebBrowserEvents2) return CONNECT_E_NOCONNECTION;
    *ppCP = &point_;
    point_.AddRef();
    return S_OK;
}

// Answers only IUnknown and IConnectionPoint. Its IUnknown pointer differs from the browser's, and
// it does not answer the container interface.
HRESULT TestBrowser::Point::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT TestBrowser::Point::GetConnectionInterface(IID* pIID) {
    if (!pIID) return E_POINTER;
    *pIID = DIID_DWebBrowserEvents2;
    return S_OK;
}

// Hands back the owning browser through its container interface, with a reference counted on the
// browser.
HRESULT TestBrowser::Point::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
    if (!ppCPC) return E_POINTER;
    *ppCPC = &owner_;
    owner_.AddRef();
    return S_OK;
}

// advises_ counts every attempt, including ones that fail in record or because the sink refuses
// both interfaces; then the cookie stays 0. Cookies start at 1 and only grow, so one is never
// reused.
HRESULT TestBrowser::Point::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    {
        std::lock_guard<std::mutex> lock(owner_.mutex_);
        ++owner_.advises_;
    }
    HRESULT hr = owner_.record(L"Advise");
    if (FAILED(hr)) return hr;
    // The browser asks the sink for the event interface first, then for plain IDispatch.
    ComPtr<IDispatch> dispatch;
    // The event interface's IID is asked for into an IDispatch pointer, since DWebBrowserEvents2
    // is a dispinterface.
    if (FAILED(sink->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(dispatch.GetAddressOf()))) &&
        FAILED(sink->QueryInterface(IID_PPV_ARGS(&dispatch))))
        return CONNECT_E_CANNOTCONNECT;
    std::lock_guard<std::mutex> lock(owner_.mutex_);
    *cookie = owner_.nextCookie_++;
    owner_.sinks_.emplace_back(*cookie, std::move(dispatch));
    return S_OK;
}

// Counted and recorded before anything else. The unadvise action runs even when the recorded call
// fails, outside the lock and before the sink is removed, so a nested call still finds the sink
// connected. A cookie not in sinks_, such as one already emptied by dropSinks, answers
// CONNECT_E_NOCONNECTION.
HRESULT TestBrowser::Point::Unadvise(DWORD cookie) {
    {
        std::lock_guard<std::mutex> lock(owner_.mutex_);
        ++owner_.unadvises_;
    }
    HRESULT hr = owner_.record(L"Unadvise", std::to_wstring(cookie));
    std::function<void()> action;
    {
        std::lock_guard<std::mutex> lock(owner_.mutex_);
        action = std::exchange(owner_.unadviseAction_, nullptr);
    }
    if (action) action();
    if (FAILED(hr)) return hr;
    ComPtr<IDispatch> released;
    {
        std::lock_guard<std::mutex> lock(owner_.mutex_);
        for (auto it = owner_.sinks_.begin(); it != owner_.sinks_.end(); ++it) {
            if (it->first == cookie) {
                released = std::move(it->second);
                owner_.sinks_.erase(it);
                break;
            }
        }
    }
    // The sink is released after the lock: its destruction may call back into the browser.
    return released ? S_OK : CONNECT_E_NOCONNECTION;
}

// The out-pointer is nulled; listing connections is not offered, and tests read sinkCount()
// instead.
HRESULT TestBrowser::Point::EnumConnections(IEnumConnections** ppEnum) {
    if (ppEnum) *ppEnum = nullptr;
    return E_NOTIMPL;
}

}  // namespace gv::test
