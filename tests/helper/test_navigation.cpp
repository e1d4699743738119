// The navigation event's arguments, the local-path exemption and the blocked page's own forms.
#include <gtest/gtest.h>

#include "HelperFixture.h"
#include "base/Strings.h"
#include "helper/Navigation.h"

using namespace gv;
using namespace gv::test;

namespace {

// The seven arguments of BeforeNavigate2 as a browser passes them, last first.
struct Event {
    // cancel and url are the storage that the by-reference arguments point to; other is an empty
    // VARIANT that every remaining slot points to.
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT url{};
    VARIANT other{};
    VARIANT args[7]{};
    // DISPPARAMS lists arguments last first, so args[0] is cancel and args[6] is the first
    // argument, the dispatch pointer. No named arguments are given.
    DISPPARAMS params{args, nullptr, 7, 0};
    explicit Event(const wchar_t* text) {
        url.vt = VT_BSTR;
        url.bstrVal = SysAllocString(text);
        for (auto& a : args) {
            a.vt = VT_BYREF | VT_VARIANT;
            a.pvarVal = &other;
        }
        args[6].vt = VT_DISPATCH;
        args[6].pdispVal = nullptr;
        // The URL is the second argument, which is args[5] in reverse order.
        args[5].pvarVal = &url;
        args[0].vt = VT_BYREF | VT_BOOL;
        args[0].pboolVal = &cancel;
    }
    // The "url by value" case copies url into args[5] by struct copy, sharing the BSTR, so it is
    // freed here exactly once.
    ~Event() { SysFreeString(url.bstrVal); }
};

}  // namespace

TEST(BeforeNavigate2Arguments, OnlyTheRealSevenArgumentsOfTheirTypesAreTaken) {
    {
        Event e(L"http://a.example/");
        // An unspoiled event yields the text and a pointer into this event's own cancel flag.
        auto args = tryBeforeNavigate2Args(&e.params);
        ASSERT_TRUE(args);
        EXPECT_EQ(args->url, L"http://a.example/");
        EXPECT_EQ(args->cancel, &e.cancel);
    }
    struct Case {
        const char* name;
        void (*spoil)(Event&);
    } cases[] = {
        {"five arguments", [](Event& e) { e.params.cArgs = 5; }},
        {"eight arguments", [](Event& e) { e.params.cArgs = 8; }},
        {"no argument list", [](Event& e) { e.params.rgvarg = nullptr; }},
        {"cancel by value", [](Event& e) { e.args[0].vt = VT_BOOL; }},
        {"cancel reference null", [](Event& e) { e.args[0].pboolVal = nullptr; }},
        {"url by value", [](Event& e) { e.args[5] = e.url; }},
        {"url reference null", [](Event& e) { e.args[5].pvarVal = nullptr; }},
        {"url not text", [](Event& e) { e.args[5].pvarVal = &e.other; }},
    };
    // Each case spoils one detail of an otherwise valid event, and each spoiled event must be
    // refused.
    for (const auto& c : cases) {
        Event e(L"http://a.example/");
        c.spoil(e);
        EXPECT_FALSE(tryBeforeNavigate2Args(&e.params)) << c.name;
    }
    EXPECT_FALSE(tryBeforeNavigate2Args(nullptr));
}

TEST(LocalPaths, DrivePathsAndTextsWithoutColon) {
    struct Case {
        const wchar_t* url;
        bool local;
    } cases[] = {
        {L"C:\\page.htm", true},       {L"c:{guid}", true},           {L"about", true},
        {L"", true},                   {L"ab", true},                 {L"C:/page.htm", false},
        {L"http://a.example/", false}, {L"file:///C:/x.htm", false},  {L"\\\\server\\share\\x", true},
    };
    // The cases show that a drive letter and colon count as local unless a forward slash follows,
    // that text with no colon counts as local (empty text and UNC paths included), and that http
    // and file URLs do not.
    for (const auto& c : cases) EXPECT_EQ(isLocalPath(c.url), c.local) << testing::PrintToString(std::wstring(c.url));
}

TEST(BlockedPage, ItsPathPassesInAnyLetterCaseAndAsAFileUrl) {
    const wchar_t* drive = L"C:\\Program Files\\Gatevane\\Blocked.htm";
    const wchar_t* share = L"\\\\Server\\Share\\Gatevane\\Blocked.htm";
    struct Case {
        const wchar_t* page;
        const wchar_t* url;
        bool same;
    } cases[] = {
        {drive, L"C:\\Program Files\\Gatevane\\Blocked.htm", true},
        {drive, L"c:\\PROGRAM FILES\\gatevane\\blocked.HTM", true},
        {drive, L"file:///C:/Program%20Files/Gatevane/Blocked.htm", true},
        {drive, L"file://c:\\program files\\gatevane\\blocked.htm", true},
        {drive, L"C:\\Program Files\\Gatevane\\Blocked.html", false},
        {drive, L"http://C:/Program Files/Gatevane/Blocked.htm", false},
        {share, L"\\\\server\\share\\gatevane\\blocked.htm", true},
        {share, L"file://server/share/Gatevane/Blocked.htm", true},
        {share, L"file:////Server/Share/Gatevane/Blocked.htm", true},
        {share, L"file://///Server/Share/Gatevane/Blocked.htm", true},
        {share, L"file://server/share/Gatevane%5CBlocked%2Ehtm", true},
        {share, L"file://other/share/Gatevane/Blocked.htm", false},
        {share, L"file:///C:/share/Gatevane/Blocked.htm", false},
        {share, L"file://server/share/Gatevane/Blocked.html", false},
        {L"C:\\Server\\Share\\Blocked.htm", L"file://Server/Share/Blocked.htm", false},  // a share is no drive's folder
    };
    // The blocked page matches its path in any case, in file-URL form with %-escapes, and, for a
    // share, with two to five slashes. A different host, a different extension, or an http scheme
    // does not match.
    for (const auto& c : cases)
        EXPECT_EQ(isBlockPage(c.url, c.page), c.same) << testing::PrintToString(std::wstring(c.url));
    // An empty page path never matches.
    EXPECT_FALSE(isBlockPage(L"http://a/", L""));
}

class NavigationTest : public HelperTest {};

TEST_F(NavigationTest, EitherExplorerPolicyRestrictsLocalPaths) {
    EXPECT_FALSE(LocalPathsRestricted());
    // After the first query, the policy key must still be absent.
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, layout::kExplorerPolicyKey)) << "only read, never created";
    for (const wchar_t* policy : {L"NoFileUrl", L"NoRun"}) {
        Registry reg;
        reg.setRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.openKey(layout::kExplorerPolicyKey, true));
        // A DWORD 1 under either value name restricts local paths.
        ASSERT_TRUE(reg.writeInteger(policy, 1));
        EXPECT_TRUE(LocalPathsRestricted()) << toUtf8(policy);
        // The same value as a string does not count as set.
        ASSERT_TRUE(reg.writeString(policy, L"1"));
        EXPECT_FALSE(LocalPathsRestricted()) << "not a flag: not set";
        // Deleting the value lets the next name be tested on its own.
        ASSERT_TRUE(reg.deleteValue(policy));
    }
}
