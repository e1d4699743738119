// The test browser: a fake IWebBrowser2 with a DWebBrowserEvents2 connection point, standing in
// for the browser window that hosts the helper object. It records what the helper asks of it,
// can be told to fail any of those calls, and fires events at its sinks the way the browser does.
#pragma once
#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace gv::test {

// One call the helper made on the browser.
struct BrowserCall {
    std::wstring method;     // "Stop", "Navigate", "Navigate2", "GoHome", "Quit", "put_ToolBar", "get_ToolBar"
    std::wstring argument;   // Navigate/Navigate2: the URL; put_ToolBar: the value
    bool optionalArgsEmpty;  // Navigate/Navigate2: flags, frame, post data and headers all missing or empty
    DWORD threadId;          // thread the call came from
};

// The arguments of one event as the browser passes them: last argument first, most of them as
// references to variants. Built in declaration order; owns every variant and referenced value.
// Tests may change arg(i) or drop arguments to build malformed lists.
class EventArgs {
public:
    EventArgs() = default;
    EventArgs(EventArgs&&) = default;
    EventArgs& operator=(EventArgs&&) = delete;
    EventArgs(const EventArgs&) = delete;
    EventArgs& operator=(const EventArgs&) = delete;
    ~EventArgs();

    // BeforeNavigate2(pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel): URL as a
    // reference to a variant holding the text, Cancel as a reference to a VARIANT_BOOL (false).
    static EventArgs BeforeNavigate2(IDispatch* browser, std::wstring_view url);
    // DocumentComplete(pDisp, URL).
    static EventArgs DocumentComplete(IDispatch* browser, std::wstring_view url);

    // Appends the next argument in declaration order.
    EventArgs& dispatch(IDispatch* value);
    EventArgs& text(std::wstring_view value);                // VT_BSTR
    EventArgs& refVariantText(std::wstring_view value);      // VT_BYREF|VT_VARIANT -> VT_BSTR
    EventArgs& refVariantInt(long value);                    // VT_BYREF|VT_VARIANT -> VT_I4
    EventArgs& refVariantEmpty();                            // VT_BYREF|VT_VARIANT -> VT_EMPTY
    EventArgs& refBool(VARIANT_BOOL value);                  // VT_BYREF|VT_BOOL to a value owned here
    EventArgs& integer(long value);                          // VT_I4

    // The list as the sink receives it; valid while this object lives and is not changed.
    DISPPARAMS* params();
    unsigned count() const { return static_cast<unsigned>(args_.size()); }
    // Argument `index`, last argument first (0 = the last declared).
    VARIANTARG& arg(unsigned index) { return args_[index]; }
    // Keeps only the `n` last declared arguments (indices 0..n-1), as a list with missing leading
    // arguments.
    void keepLast(unsigned n);
    // The first VARIANT_BOOL referenced by refBool (BeforeNavigate2's Cancel); false when none.
    bool cancelled() const { return !bools_.empty() && bools_.front() != VARIANT_FALSE; }

private:
    void push(const VARIANTARG& v) { args_.insert(args_.begin(), v); }

    std::vector<VARIANTARG> args_;    // last declared first
    std::deque<VARIANT> referenced_;  // targets of VT_BYREF|VT_VARIANT; a deque keeps their addresses
    std::deque<VARIANT_BOOL> bools_;
    DISPPARAMS params_{};
};

class TestBrowser final : public IWebBrowser2, public IConnectionPointContainer {
public:
    static Microsoft::WRL::ComPtr<TestBrowser> Create();

    // Behaviour. Method names as in BrowserCall, plus "Advise", "Unadvise" and
    // "FindConnectionPoint"; a failing call is still recorded.
    void failMethod(std::wstring_view method, HRESULT hr);
    void clearFailures();
    void setToolBar(int value);
    void setHwnd(HWND hwnd);
    void setLocationUrl(std::wstring_view url);
    // When false the browser refuses IWebBrowser, IWebBrowserApp and IWebBrowser2 (an unusable site).
    void setOffersWebBrowser(bool offers);
    // The page a GoHome goes to: a GoHome that succeeds fires its BeforeNavigate2 inside the call,
    // as the browser does.
    static constexpr wchar_t kHomePage[] = L"http://home.example/";
    // The next Quit that succeeds runs `action` inside the call, as a browser that closes its window
    // there (firing OnQuit, dropping its references to the helper).
    void setQuitAction(std::function<void()> action);
    // The next Unadvise runs `action` inside the call, on the caller's thread, before it answers
    // (as a browser whose call lets its thread's message loop run).
    void setUnadviseAction(std::function<void()> action);

    // Records.
    std::vector<BrowserCall> calls() const;
    std::vector<BrowserCall> callsOf(std::wstring_view method) const;
    void clearCalls();
    int adviseCount() const;
    int unadviseCount() const;
    size_t sinkCount() const;
    int toolBar() const;

    // Fires one event at every connected sink on the calling thread, as the browser does; sinks
    // that connect or disconnect during the event take effect for the next one. Returns the
    // number of sinks reached; lastInvokeResults() holds what each answered.
    int fire(DISPID dispId, DISPPARAMS* params);
    int fire(DISPID dispId, EventArgs& args) { return fire(dispId, args.params()); }
    // A BeforeNavigate2 of `url`; true when a sink set Cancel.
    bool fireBeforeNavigate2(std::wstring_view url);
    int fireDocumentComplete(std::wstring_view url);
    int fireOnQuit();
    std::vector<HRESULT> lastInvokeResults() const;
    // Releases every sink without Unadvise, as a browser that goes away does.
    void dropSinks();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
    // IWebBrowser
    HRESULT STDMETHODCALLTYPE GoBack() override;
    HRESULT STDMETHODCALLTYPE GoForward() override;
    HRESULT STDMETHODCALLTYPE GoHome() override;
    HRESULT STDMETHODCALLTYPE GoSearch() override;
    HRESULT STDMETHODCALLTYPE Navigate(BSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                                       VARIANT* Headers) override;
    HRESULT STDMETHODCALLTYPE Refresh() override;
    HRESULT STDMETHODCALLTYPE Refresh2(VARIANT* Level) override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE get_Application(IDispatch** ppDisp) override;
    HRESULT STDMETHODCALLTYPE get_Parent(IDispatch** ppDisp) override;
    HRESULT STDMETHODCALLTYPE get_Container(IDispatch** ppDisp) override;
    HRESULT STDMETHODCALLTYPE get_Document(IDispatch** ppDisp) override;
    HRESULT STDMETHODCALLTYPE get_TopLevelContainer(VARIANT_BOOL* pBool) override;
    HRESULT STDMETHODCALLTYPE get_Type(BSTR* Type) override;
    HRESULT STDMETHODCALLTYPE get_Left(LONG* pl) override;
    HRESULT STDMETHODCALLTYPE put_Left(LONG Left) override;
    HRESULT STDMETHODCALLTYPE get_Top(LONG* pl) override;
    HRESULT STDMETHODCALLTYPE put_Top(LONG Top) override;
    HRESULT STDMETHODCALLTYPE get_Width(LONG* pl) override;
    HRESULT STDMETHODCALLTYPE put_Width(LONG Width) override;
    HRESULT STDMETHODCALLTYPE get_Height(LONG* pl) override;
    HRESULT STDMETHODCALLTYPE put_Height(LONG Height) override;
    HRESULT STDMETHODCALLTYPE get_LocationName(BSTR* LocationName) override;
    HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR* LocationURL) override;
    HRESULT STDMETHODCALLTYPE get_Busy(VARIANT_BOOL* pBool) override;
    // IWebBrowserApp
    HRESULT STDMETHODCALLTYPE Quit() override;
    HRESULT STDMETHODCALLTYPE ClientToWindow(int* pcx, int* pcy) override;
    HRESULT STDMETHODCALLTYPE PutProperty(BSTR Property, VARIANT vtValue) override;
    HRESULT STDMETHODCALLTYPE GetProperty(BSTR Property, VARIANT* pvtValue) override;
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* Name) override;
    HRESULT STDMETHODCALLTYPE get_HWND(SHANDLE_PTR* pHWND) override;
    HRESULT STDMETHODCALLTYPE get_FullName(BSTR* FullName) override;
    HRESULT STDMETHODCALLTYPE get_Path(BSTR* Path) override;
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* pBool) override;
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_StatusBar(VARIANT_BOOL* pBool) override;
    HRESULT STDMETHODCALLTYPE put_StatusBar(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_StatusText(BSTR* StatusText) override;
    HRESULT STDMETHODCALLTYPE put_StatusText(BSTR StatusText) override;
    HRESULT STDMETHODCALLTYPE get_ToolBar(int* Value) override;
    HRESULT STDMETHODCALLTYPE put_ToolBar(int Value) override;
    HRESULT STDMETHODCALLTYPE get_MenuBar(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_MenuBar(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_FullScreen(VARIANT_BOOL* pbFullScreen) override;
    HRESULT STDMETHODCALLTYPE put_FullScreen(VARIANT_BOOL bFullScreen) override;
    // IWebBrowser2
    HRESULT STDMETHODCALLTYPE Navigate2(VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                                        VARIANT* Headers) override;
    HRESULT STDMETHODCALLTYPE QueryStatusWB(OLECMDID cmdID, OLECMDF* pcmdf) override;
    HRESULT STDMETHODCALLTYPE ExecWB(OLECMDID cmdID, OLECMDEXECOPT cmdexecopt, VARIANT* pvaIn, VARIANT* pvaOut) override;
    HRESULT STDMETHODCALLTYPE ShowBrowserBar(VARIANT* pvaClsid, VARIANT* pvarShow, VARIANT* pvarSize) override;
    HRESULT STDMETHODCALLTYPE get_ReadyState(READYSTATE* plReadyState) override;
    HRESULT STDMETHODCALLTYPE get_Offline(VARIANT_BOOL* pbOffline) override;
    HRESULT STDMETHODCALLTYPE put_Offline(VARIANT_BOOL bOffline) override;
    HRESULT STDMETHODCALLTYPE get_Silent(VARIANT_BOOL* pbSilent) override;
    HRESULT STDMETHODCALLTYPE put_Silent(VARIANT_BOOL bSilent) override;
    HRESULT STDMETHODCALLTYPE get_RegisterAsBrowser(VARIANT_BOOL* pbRegister) override;
    HRESULT STDMETHODCALLTYPE put_RegisterAsBrowser(VARIANT_BOOL bRegister) override;
    HRESULT STDMETHODCALLTYPE get_RegisterAsDropTarget(VARIANT_BOOL* pbRegister) override;
    HRESULT STDMETHODCALLTYPE put_RegisterAsDropTarget(VARIANT_BOOL bRegister) override;
    HRESULT STDMETHODCALLTYPE get_TheaterMode(VARIANT_BOOL* pbRegister) override;
    HRESULT STDMETHODCALLTYPE put_TheaterMode(VARIANT_BOOL bRegister) override;
    HRESULT STDMETHODCALLTYPE get_AddressBar(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_AddressBar(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_Resizable(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_Resizable(VARIANT_BOOL Value) override;
    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

private:
    // The DWebBrowserEvents2 connection point; lives inside the browser and shares its count.
    class Point final : public IConnectionPoint {
    public:
        explicit Point(TestBrowser& owner) : owner_(owner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
        ULONG STDMETHODCALLTYPE AddRef() override { return owner_.AddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return owner_.Release(); }
        HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* pIID) override;
        HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
        HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
        HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
        HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** ppEnum) override;

    private:
        TestBrowser& owner_;
    };

    TestBrowser() : point_(*this) {}
    ~TestBrowser() = default;
    // Records the call and answers the failure set for it (S_OK when none).
    HRESULT record(std::wstring_view method, std::wstring argument = {}, bool optionalArgsEmpty = true);
    HRESULT failureOf(std::wstring_view method) const;

    std::atomic<long> refs_{1};
    Point point_;
    mutable std::mutex mutex_;
    std::vector<BrowserCall> calls_;
    std::map<std::wstring, HRESULT, std::less<>> failures_;
    std::vector<std::pair<DWORD, Microsoft::WRL::ComPtr<IDispatch>>> sinks_;
    std::vector<HRESULT> lastResults_;
    DWORD nextCookie_ = 1;
    int advises_ = 0;
    int unadvises_ = 0;
    int toolBar_ = 1;
    HWND hwnd_ = nullptr;
    std::wstring locationUrl_;
    bool offersWebBrowser_ = true;
    std::function<void()> quitAction_;
    std::function<void()> unadviseAction_;
};

}  // namespace gv::test
