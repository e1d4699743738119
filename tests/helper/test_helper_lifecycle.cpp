// Life cycle of the helper object in the built gatevane.dll: class factory and module count,
// site and event connection, disconnection at quit, at a new site and at destruction.
#include <gtest/gtest.h>
#include <windows.h>
#include <exdispid.h>
#include <ocidl.h>
#include <wrl/client.h>

#include "helper/Server.h"
#include "tests/browser/TestBrowser.h"
#include "tests/helper/HelperDll.h"
#include "tests/helper/RegistrySandbox.h"

using Microsoft::WRL::ComPtr;

namespace gv::test {
namespace {

class HelperLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_TRUE(dll_.ok());
        ASSERT_EQ(dll_.getClassObject(CLSID_Gatevane, IID_PPV_ARGS(&factory_)), S_OK);
    }
    void TearDown() override {
        factory_.Reset();
        EXPECT_EQ(dll_.canUnloadNow(), S_OK);
        CoUninitialize();
    }
    ComPtr<IObjectWithSite> create() {
        ComPtr<IObjectWithSite> object;
        EXPECT_EQ(factory_->CreateInstance(nullptr, IID_PPV_ARGS(&object)), S_OK);
        return object;
    }

    // The object reads and creates keys at creation; keep them away from the prefix's own.
    RegistrySandbox sandbox_{HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_USER};
    HelperDll dll_{builtHelperDll()};
    ComPtr<IClassFactory> factory_;
};

TEST_F(HelperLifecycle, FactoryAndModuleCount) {
    ComPtr<IClassFactory> other;
    const CLSID unknown = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
    EXPECT_EQ(dll_.getClassObject(unknown, IID_PPV_ARGS(&other)), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_FALSE(other);

    EXPECT_EQ(dll_.canUnloadNow(), S_FALSE);  // the factory is referenced
    auto outer = TestBrowser::Create();
    ComPtr<IUnknown> aggregated;
    EXPECT_EQ(factory_->CreateInstance(static_cast<IWebBrowser2*>(outer.Get()), IID_PPV_ARGS(&aggregated)),
              CLASS_E_NOAGGREGATION);

    EXPECT_EQ(factory_->LockServer(TRUE), S_OK);
    factory_.Reset();
    EXPECT_EQ(dll_.canUnloadNow(), S_FALSE);  // a server lock
    ASSERT_EQ(dll_.getClassObject(CLSID_Gatevane, IID_PPV_ARGS(&factory_)), S_OK);
    EXPECT_EQ(factory_->LockServer(FALSE), S_OK);

    ComPtr<IObjectWithSite> object = create();
    factory_.Reset();
    EXPECT_EQ(dll_.canUnloadNow(), S_FALSE);  // a live object
    object.Reset();
    EXPECT_EQ(dll_.canUnloadNow(), S_OK);
    ASSERT_EQ(dll_.getClassObject(CLSID_Gatevane, IID_PPV_ARGS(&factory_)), S_OK);
}

TEST_F(HelperLifecycle, SiteConnectsOnceAndQuitDisconnects) {
    auto browser = TestBrowser::Create();
    ComPtr<IObjectWithSite> object = create();

    EXPECT_EQ(object->SetSite(nullptr), E_FAIL);
    EXPECT_EQ(browser->adviseCount(), 0);
    IUnknown* site = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(object->GetSite(IID_IUnknown, reinterpret_cast<void**>(&site)), E_FAIL);
    EXPECT_EQ(site, nullptr);

    EXPECT_EQ(object->SetSite(static_cast<IWebBrowser2*>(browser.Get())), S_OK);
    EXPECT_EQ(browser->adviseCount(), 1);
    EXPECT_EQ(browser->sinkCount(), 1u);
    // The browser stays with the object when the host withdraws the site.
    EXPECT_EQ(object->SetSite(nullptr), E_FAIL);
    EXPECT_EQ(browser->unadviseCount(), 0);

    EXPECT_EQ(browser->fireDocumentComplete(L"http://a.example/"), 1);
    EXPECT_EQ(browser->lastInvokeResults(), std::vector<HRESULT>{S_OK});
    EXPECT_EQ(browser->fireOnQuit(), 1);
    EXPECT_EQ(browser->lastInvokeResults(), std::vector<HRESULT>{S_OK});
    EXPECT_EQ(browser->unadviseCount(), 1);
    EXPECT_EQ(browser->sinkCount(), 0u);
    EXPECT_EQ(browser->fireDocumentComplete(L"http://b.example/"), 0);  // nothing reaches it any more

    object.Reset();
    EXPECT_EQ(dll_.canUnloadNow(), S_FALSE);  // the factory only
    EXPECT_EQ(browser->unadviseCount(), 1);
}

TEST_F(HelperLifecycle, OldQuitEventDisconnectsToo) {
    auto browser = TestBrowser::Create();
    ComPtr<IObjectWithSite> object = create();
    ASSERT_EQ(object->SetSite(static_cast<IWebBrowser2*>(browser.Get())), S_OK);
    DISPPARAMS none{};
    EXPECT_EQ(browser->fire(DISPID_QUIT, &none), 1);
    EXPECT_EQ(browser->sinkCount(), 0u);
}

TEST_F(HelperLifecycle, NewSiteReleasesThePreviousConnection) {
    auto first = TestBrowser::Create();
    auto second = TestBrowser::Create();
    ComPtr<IObjectWithSite> object = create();
    ASSERT_EQ(object->SetSite(static_cast<IWebBrowser2*>(first.Get())), S_OK);
    ASSERT_EQ(object->SetSite(static_cast<IWebBrowser2*>(second.Get())), S_OK);
    EXPECT_EQ(first->unadviseCount(), 1);
    EXPECT_EQ(first->sinkCount(), 0u);
    EXPECT_EQ(second->adviseCount(), 1);
    EXPECT_EQ(second->sinkCount(), 1u);

    // A site that is no browser leaves the object without one.
    auto notABrowser = TestBrowser::Create();
    notABrowser->setOffersWebBrowser(false);
    EXPECT_EQ(object->SetSite(static_cast<IConnectionPointContainer*>(notABrowser.Get())), E_NOINTERFACE);
    EXPECT_EQ(second->sinkCount(), 0u);
    EXPECT_EQ(notABrowser->adviseCount(), 0);

    // A browser that refuses the connection: the failure is reported.
    auto refusing = TestBrowser::Create();
    refusing->failMethod(L"Advise", E_FAIL);
    EXPECT_EQ(object->SetSite(static_cast<IWebBrowser2*>(refusing.Get())), E_FAIL);
    EXPECT_EQ(refusing->sinkCount(), 0u);
}

TEST_F(HelperLifecycle, DestructionDisconnects) {
    auto browser = TestBrowser::Create();
    ComPtr<IObjectWithSite> object = create();
    ASSERT_EQ(object->SetSite(static_cast<IWebBrowser2*>(browser.Get())), S_OK);
    ASSERT_EQ(browser->adviseCount(), 1);  // the test browser's first cookie is 1
    // The browser lets go of its sinks without disconnecting them; the object's destruction
    // then drops its side of the connection.
    browser->dropSinks();
    object.Reset();
    EXPECT_EQ(dll_.canUnloadNow(), S_FALSE);  // the factory only
    auto unadvises = browser->callsOf(L"Unadvise");
    ASSERT_EQ(unadvises.size(), 1u);
    EXPECT_EQ(unadvises[0].argument, L"1");
}

}  // namespace
}  // namespace gv::test
