// The helper object's event sink: what each DISPID traces, and that no argument list, however
// malformed, makes Invoke fail or crash.
#include <gtest/gtest.h>
#include <windows.h>
#include <exdispid.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <mutex>
#include <string>
#include <vector>

#include "helper/Trace.h"
#include "helper/WaylockOP.h"
#include "tests/browser/TestBrowser.h"
#include "tests/helper/RegistrySandbox.h"

using Microsoft::WRL::ComPtr;

namespace gv::test {
namespace {

std::mutex gTraceLock;
std::vector<std::wstring> gTrace;

void captureTrace(std::wstring_view text) {
    std::lock_guard<std::mutex> lock(gTraceLock);
    gTrace.emplace_back(text);
}

class HelperDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        SetTraceSink(captureTrace);
        ASSERT_EQ(TWaylockOP::Create(IID_PPV_ARGS(&sink_)), S_OK);
        browser_ = TestBrowser::Create();
        gTrace.clear();
    }
    void TearDown() override {
        sink_.Reset();
        browser_.Reset();
        SetTraceSink(nullptr);
        CoUninitialize();
    }
    std::vector<std::wstring> traceOf(DISPID id, DISPPARAMS* params) {
        gTrace.clear();
        EXPECT_EQ(sink_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, params, nullptr, nullptr, nullptr),
                  S_OK);
        return gTrace;
    }

    // Isolates the user's keys that the quit handling reads.
    RegistrySandbox sandbox_{HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_USER};
    ComPtr<IDispatch> sink_;
    ComPtr<TestBrowser> browser_;
};

TEST_F(HelperDispatch, EachEventTracesItsName) {
    struct Row {
        DISPID id;
        const wchar_t* trace;
    };
    const Row rows[] = {
        {102, L"STATUSTEXTCHANGE"},  {104, L"DOWNLOADCOMPLETE"},  {105, L"COMMANDSTATECHANGE"},
        {106, L"DOWNLOADBEGIN"},     {108, L"PROGRESSCHANGE"},    {109, L"WINDOWMOVE"},
        {110, L"WINDOWRESIZE"},      {111, L"WINDOWACTIVATE"},    {112, L"PROPERTYCHANGE"},
        {113, L"TITLECHANGE"},       {252, L"NAVIGATECOMPLETE2"}, {254, L"ONVISIBLE"},
        {255, L"ONTOOLBAR"},         {256, L"ONMENUBAR"},         {257, L"ONSTATUSBAR"},
        {258, L"ONFULLSCREEN"},      {260, L"ONTHEATERMODE"},     {261, L"ONADDRESSBAR"},
        {107, L"Unknown DispID: 107"}, {251, L"Unknown DispID: 251"}, {0, L"Unknown DispID: 0"},
        {-1, L"Unknown DispID: -1"},   {100, L"Unknown DispID: 100"}, {273, L"Unknown DispID: 273"},
    };
    DISPPARAMS none{};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(traceOf(r.id, &none), std::vector<std::wstring>{r.trace});
        EXPECT_EQ(traceOf(r.id, nullptr), std::vector<std::wstring>{r.trace});
    }
}

TEST_F(HelperDispatch, DocumentCompleteTracesTheUrlInAnyForm) {
    const std::wstring prefix = L"DOCUMENTCOMPLETE -> url: ";
    EXPECT_EQ(traceOf(DISPID_DOCUMENTCOMPLETE, EventArgs::DocumentComplete(browser_.Get(), L"http://a.example/x,y").params()),
              std::vector<std::wstring>{prefix + L"http://a.example/x,y"});

    EventArgs direct;
    direct.dispatch(browser_.Get()).text(L"http://b.example/");
    EXPECT_EQ(traceOf(DISPID_DOCUMENTCOMPLETE, direct.params()), std::vector<std::wstring>{prefix + L"http://b.example/"});

    EventArgs number;
    number.dispatch(browser_.Get()).refVariantInt(5);
    EXPECT_EQ(traceOf(DISPID_DOCUMENTCOMPLETE, number.params()), std::vector<std::wstring>{prefix + L"5"});

    // Lists without a usable URL trace an empty one.
    EventArgs empty;
    empty.dispatch(browser_.Get()).refVariantEmpty();
    EventArgs onlyDispatch;
    onlyDispatch.dispatch(browser_.Get());
    EventArgs none;
    EventArgs nullRef = EventArgs::DocumentComplete(browser_.Get(), L"x");
    V_VARIANTREF(&nullRef.arg(0)) = nullptr;
    DISPPARAMS countWithoutArgs{nullptr, nullptr, 2, 0};
    for (DISPPARAMS* p : {empty.params(), onlyDispatch.params(), none.params(), nullRef.params(), &countWithoutArgs,
                          static_cast<DISPPARAMS*>(nullptr)})
        EXPECT_EQ(traceOf(DISPID_DOCUMENTCOMPLETE, p), std::vector<std::wstring>{prefix});
}

TEST_F(HelperDispatch, MalformedListsAlwaysAnswerOk) {
    std::vector<EventArgs> lists;
    lists.push_back(EventArgs::BeforeNavigate2(browser_.Get(), L"http://a.example/"));
    for (unsigned n : {0u, 1u, 5u, 6u}) {
        lists.push_back(EventArgs::BeforeNavigate2(browser_.Get(), L"http://a.example/"));
        lists.back().keepLast(n);
    }
    // Every argument replaced by one of the wrong type, one at a time.
    for (unsigned i = 0; i < 7; ++i) {
        lists.push_back(EventArgs::BeforeNavigate2(browser_.Get(), L"http://a.example/"));
        VARIANTARG& a = lists.back().arg(i);
        if (!(V_VT(&a) & VT_BYREF)) VariantClear(&a);
        V_VT(&a) = VT_I4;
        V_I4(&a) = 1;
    }
    EventArgs nullUrl = EventArgs::BeforeNavigate2(browser_.Get(), L"x");
    V_VARIANTREF(&nullUrl.arg(5)) = nullptr;
    lists.push_back(std::move(nullUrl));
    EventArgs nullCancel = EventArgs::BeforeNavigate2(browser_.Get(), L"x");
    V_BOOLREF(&nullCancel.arg(0)) = nullptr;
    lists.push_back(std::move(nullCancel));

    DISPPARAMS countWithoutArgs{nullptr, nullptr, 7, 0};
    for (DISPID id : {DISPID_BEFORENAVIGATE2, DISPID_DOCUMENTCOMPLETE, DISPID_NAVIGATECOMPLETE2, DISPID_NEWWINDOW2}) {
        SCOPED_TRACE(id);
        for (auto& l : lists)
            EXPECT_EQ(sink_->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, l.params(), nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(sink_->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &countWithoutArgs, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(sink_->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), S_OK);
    }
    // Quit events with odd lists still answer S_OK (and drop a connection that does not exist).
    for (DISPID id : {DISPID_ONQUIT, DISPID_QUIT}) {
        EXPECT_EQ(sink_->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(sink_->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, lists.front().params(), nullptr, nullptr, nullptr),
                  S_OK);
    }
}

TEST_F(HelperDispatch, TypeInformationIsNotOffered) {
    UINT count = 99;
    EXPECT_EQ(sink_->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(sink_->GetTypeInfo(0, 0, &info), E_NOTIMPL);
    EXPECT_EQ(info, nullptr);
    LPOLESTR name = const_cast<LPOLESTR>(L"Navigate");
    DISPID id = 0;
    EXPECT_EQ(sink_->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), E_NOTIMPL);
}

}  // namespace
}  // namespace gv::test
