// Zone mappings under Wine, whose security manager answers E_NOTIMPL: add, list and delete a site
// through the domain keys, the manager's MapUrlToZone agreeing; the duplicate, other-zone and
// non-SSL results; hostile patterns refused; and a manager that has the calls is used as it is.
#include <gtest/gtest.h>

#include <windows.h>
#include <urlmon.h>
#include <wrl/client.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Unique.h"
#include "platform/ZoneMappings.h"

using namespace gv;
using Microsoft::WRL::ComPtr;

namespace {

// Every pattern the tests write contains this domain, so clean() can remove all of them through
// the one domain key, and listed() can pick the tests' own mappings out of whatever else the
// machine holds.
constexpr wchar_t kDomain[] = L"gvzonetest.example";

// Each test gets fresh COM managers and a ZoneMappings built over the system security manager,
// with the domain key wiped before and after the test.
class ZoneMappingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        ASSERT_HRESULT_SUCCEEDED(CoInternetCreateSecurityManager(nullptr, &sm, 0));
        ASSERT_HRESULT_SUCCEEDED(CoInternetCreateZoneManager(nullptr, &zm, 0));
        // The key is cleared before the mappings object is made, so keys left by an aborted
        // earlier run cannot turn a create into a duplicate.
        clean();
        mappings = CreateZoneMappings(*sm.Get(), zm.Get());
    }
    void TearDown() override {
        // The mappings object goes first, before clean() runs and before the managers it was built
        // from are released.
        mappings.reset();
        clean();
        sm.Reset();
        zm.Reset();
        CoUninitialize();
    }
    static void clean() {
        // Both results are ignored, so clean() also runs without complaint when no key exists.
        RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(kZoneMapDomainsKey) + L"\\" + kDomain).c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, (std::wstring(kZoneMapDomainsKey) + L"\\" + kDomain).c_str());
    }
    // getMappings returns every pattern in the zone, and only those containing kDomain are kept,
    // so mappings outside the tests never make a list unequal.
    std::vector<std::wstring> listed(DWORD zone) {
        std::vector<std::wstring> all, mine;
        EXPECT_HRESULT_SUCCEEDED(mappings->getMappings(zone, all));
        for (const auto& p : all)
            if (p.find(kDomain) != std::wstring::npos) mine.push_back(p);
        return mine;
    }
    DWORD zoneOf(const wchar_t* url) {
        // The zone starts at a value that no URLZONE constant checked here equals, so a call that
        // fails without writing cannot pass for a zone.
        DWORD zone = 99;
        EXPECT_HRESULT_SUCCEEDED(sm->MapUrlToZone(url, &zone, 0));
        return zone;
    }
    ComPtr<IInternetSecurityManager> sm;
    ComPtr<IInternetZoneManager> zm;
    std::unique_ptr<ZoneMappings> mappings;
};

TEST_F(ZoneMappingsTest, AddListAndDeleteASiteAsTheSecurityManagerSeesIt) {
    const std::wstring site = std::wstring(L"http://www.") + kDomain;
    // The zone before any write is kept. Asserting that it is not already untrusted makes the
    // later check prove the write took effect, and the final check proves the delete restores it.
    const DWORD before = zoneOf(site.c_str());
    ASSERT_NE(before, static_cast<DWORD>(URLZONE_UNTRUSTED));
    EXPECT_EQ(mappings->setMapping(URLZONE_UNTRUSTED, site, SZM_CREATE), S_OK);
    EXPECT_EQ(listed(URLZONE_UNTRUSTED), std::vector<std::wstring>{site});
    EXPECT_EQ(zoneOf(site.c_str()), static_cast<DWORD>(URLZONE_UNTRUSTED)) << "MapUrlToZone reads what was written";

    // A second create in the same zone gives E_FAIL, while a create in another zone gives
    // ERROR_FILE_EXISTS; the intranet list check then shows the refused create left nothing
    // behind.
    EXPECT_EQ(mappings->setMapping(URLZONE_UNTRUSTED, site, SZM_CREATE), E_FAIL) << "the mapping exists";
    EXPECT_EQ(mappings->setMapping(URLZONE_INTRANET, site, SZM_CREATE), HRESULT_FROM_WIN32(ERROR_FILE_EXISTS))
        << "the site stands in another zone";
    EXPECT_TRUE(listed(URLZONE_INTRANET).empty());

    EXPECT_EQ(mappings->setMapping(URLZONE_UNTRUSTED, site, SZM_DELETE), S_OK);
    EXPECT_TRUE(listed(URLZONE_UNTRUSTED).empty());
    EXPECT_EQ(zoneOf(site.c_str()), before);
    // After the delete the whole domain key must be gone, not merely emptied, so opening it for
    // reading has to fail.
    UniqueHKey gone;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(kZoneMapDomainsKey) + L"\\" + kDomain).c_str(), 0, KEY_READ, gone.put()),
              ERROR_SUCCESS)
        << "keys left empty are removed";
}

// "*.<domain>" is the domain's own key: the security manager then puts the domain and every site
// below it into the zone (a subkey "*" it would pass over). "<domain>" names the same mapping.
TEST_F(ZoneMappingsTest, AWildcardSiteTakesTheDomainAndEverySiteBelowItIntoTheZone) {
    const std::wstring d = kDomain;
    const std::wstring www = L"http://www." + d + L"/", bare = L"http://" + d + L"/", deep = L"https://a.b." + d + L"/";
    const DWORD before = zoneOf(www.c_str());
    ASSERT_NE(before, static_cast<DWORD>(URLZONE_UNTRUSTED));
    struct Case {
        std::wstring pattern;
        bool https;  // whether an https site below the domain is covered too
    } cases[] = {{L"*." + d, true}, {L"http://*." + d, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern.begin(), c.pattern.end()));
        // ASSERT ends the test on a failed create, so the delete and the later checks never run
        // against a mapping that was not made.
        ASSERT_EQ(mappings->setMapping(URLZONE_UNTRUSTED, c.pattern, SZM_CREATE), S_OK);
        EXPECT_EQ(listed(URLZONE_UNTRUSTED), std::vector<std::wstring>{c.pattern});
        EXPECT_EQ(zoneOf(www.c_str()), static_cast<DWORD>(URLZONE_UNTRUSTED));
        EXPECT_EQ(zoneOf(bare.c_str()), static_cast<DWORD>(URLZONE_UNTRUSTED));
        EXPECT_EQ(zoneOf(deep.c_str()) == static_cast<DWORD>(URLZONE_UNTRUSTED), c.https);
        const std::wstring sameMapping = c.https ? d : L"http://" + d;
        EXPECT_EQ(mappings->setMapping(URLZONE_UNTRUSTED, sameMapping, SZM_CREATE), E_FAIL) << "the domain names the same mapping";
        EXPECT_EQ(mappings->setMapping(URLZONE_INTRANET, c.pattern, SZM_CREATE), HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));

        EXPECT_EQ(mappings->setMapping(URLZONE_UNTRUSTED, c.pattern, SZM_DELETE), S_OK);
        EXPECT_TRUE(listed(URLZONE_UNTRUSTED).empty());
        EXPECT_EQ(zoneOf(www.c_str()), before);
        UniqueHKey gone;
        EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(kZoneMapDomainsKey) + L"\\" + d).c_str(), 0, KEY_READ, gone.put()),
                  ERROR_SUCCESS);
    }
}

TEST_F(ZoneMappingsTest, AZoneThatRequiresVerificationRefusesSitesWithoutSsl) {
    ZONEATTRIBUTES attrs{};
    attrs.cbSize = sizeof attrs;
    ASSERT_HRESULT_SUCCEEDED(zm->GetZoneAttributes(URLZONE_TRUSTED, &attrs));
    // The test is skipped when the trusted zone's flags carry no verification requirement, because
    // the refusals below would then not hold.
    if (!(attrs.dwFlags & ZAFLAGS_REQUIRE_VERIFICATION)) GTEST_SKIP() << "this prefix's trusted zone asks for no SSL";
    EXPECT_EQ(mappings->setMapping(URLZONE_TRUSTED, std::wstring(L"http://a.") + kDomain, SZM_CREATE), E_ACCESSDENIED);
    // A schemeless pattern also covers http, so it is refused just like the explicit http site.
    EXPECT_EQ(mappings->setMapping(URLZONE_TRUSTED, std::wstring(L"*.") + kDomain, SZM_CREATE), E_ACCESSDENIED);
    EXPECT_TRUE(listed(URLZONE_TRUSTED).empty());
    // This mapping is left in place; the fixture's clean() removes it along with the domain key.
    EXPECT_EQ(mappings->setMapping(URLZONE_TRUSTED, std::wstring(L"https://a.") + kDomain, SZM_CREATE), S_OK);
    EXPECT_EQ(listed(URLZONE_TRUSTED), std::vector<std::wstring>{std::wstring(L"https://a.") + kDomain});
}

TEST_F(ZoneMappingsTest, PatternsThatAreNoPlainHostAreRefusedAndWriteNothing) {
    const std::wstring d = kDomain;
    // The list holds empty text, a scheme alone, backslashes and dot-dot segments, doubled or
    // leading dots, blanks, a wildcard over a single label, a wildcard that is not leftmost, and a
    // path after the host.
    const std::vector<std::wstring> hostile = {L"", L"http://", L"x\\..\\..\\..\\Policies." + d, L"http://a/../" + d,
                                               L"a.." + d, L"." + d, L"http://a b." + d, L"*.example", L"a.*." + d,
                                               L"ht tp://a." + d, L"http://a." + d + L"/path"};
    for (const std::wstring& bad : hostile) {
        EXPECT_EQ(mappings->setMapping(URLZONE_UNTRUSTED, bad, SZM_CREATE), E_INVALIDARG) << std::string(bad.begin(), bad.end());
    }
    // None of the refused patterns may leave a mapping behind.
    EXPECT_TRUE(listed(URLZONE_UNTRUSTED).empty());
    struct Case {
        const wchar_t* pattern;
        const wchar_t* scheme;
        const wchar_t* domain;
        const wchar_t* sub;
    } cases[] = {
        {L"example.com", L"*", L"example.com", L""},
        {L"*.example.com", L"*", L"example.com", L""},
        {L"http://*.b.example.com", L"http", L"example.com", L"*.b"},
        {L"https://a.b.example.com/", L"https", L"example.com", L"a.b"},
        {L"localhost", L"*", L"localhost", L""},
    };
    for (const auto& c : cases) {
        const auto key = ParseZonePattern(c.pattern);
        ASSERT_TRUE(key.has_value()) << c.pattern;
        EXPECT_EQ(key->scheme, c.scheme);
        EXPECT_EQ(key->domain, c.domain);
        EXPECT_EQ(key->sub, c.sub);
    }
}

// A security manager that has the mapping calls: its answers pass unchanged, no key is written.
class WorkingManager final : public IInternetSecurityManager {
public:
    // Counts SetZoneMapping calls, so the test can check that the call reached this manager
    // exactly once.
    int sets = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The object lives on the test's stack, so no count is kept and both calls return a constant.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE SetSecuritySite(IInternetSecurityMgrSite*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSecuritySite(IInternetSecurityMgrSite**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MapUrlToZone(LPCWSTR, DWORD*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSecurityId(LPCWSTR, BYTE*, DWORD*, DWORD_PTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ProcessUrlAction(LPCWSTR, DWORD, BYTE*, DWORD, BYTE*, DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryCustomPolicy(LPCWSTR, REFGUID, BYTE**, DWORD*, BYTE*, DWORD, DWORD) override { return E_NOTIMPL; }
    // Answers ERROR_FILE_EXISTS without writing anything; together with the count, this shows that
    // the result setMapping returns came from this call.
    HRESULT STDMETHODCALLTYPE SetZoneMapping(DWORD, LPCWSTR, DWORD) override {
        ++sets;
        return HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
    }
    // E_ACCESSDENIED is what the test expects getMappings to hand back unchanged.
    HRESULT STDMETHODCALLTYPE GetZoneMappings(DWORD, IEnumString**, DWORD) override { return E_ACCESSDENIED; }
};

TEST_F(ZoneMappingsTest, AManagerWithTheCallsIsAskedAndTheStandInStaysOut) {
    WorkingManager manager;
    // manager is declared first, so real, which was given a reference to it, is destroyed before
    // it.
    auto real = CreateZoneMappings(manager, zm.Get());
    EXPECT_EQ(real->setMapping(URLZONE_UNTRUSTED, std::wstring(L"http://www.") + kDomain, SZM_CREATE), HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
    EXPECT_EQ(manager.sets, 1);
    std::vector<std::wstring> patterns;
    EXPECT_EQ(real->getMappings(URLZONE_UNTRUSTED, patterns), E_ACCESSDENIED);
    // listed() reads through the fixture's own mappings over the system manager, so an empty list
    // shows that no domain key was created.
    EXPECT_TRUE(listed(URLZONE_UNTRUSTED).empty()) << "nothing went into the domain keys";
}

}  // namespace
