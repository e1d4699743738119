// Clear on quit: the value that the typed-address page writes for the logged-on user is the one
// on which the browser helper empties that user's typed addresses when the browser quits.
#include <gtest/gtest.h>
#include <windows.h>

#include "config/engine/TypedUrls.h"
#include "helper/Activity.h"
#include "store/RegistryLayout.h"
#include "store/UserContext.h"
#include "tests/helper/RegistrySandbox.h"

using namespace gv;
using namespace gv::test;

TEST(TypedUrlsCleared, TheHelperActsOnTheChoiceThePageStores) {
    RegistrySandbox sandbox{HKEY_CURRENT_USER};
    CurrentUser = GetCurrentUserName();
    SelectedUser = CurrentUser;
    UserInfos = {{CurrentUser, CurrentUser, L""}};
    for (bool clear : {false, true}) {
        setString(HKEY_CURRENT_USER, layout::kTypedUrlsKey, L"url1", L"http://a.example/");
        setString(HKEY_CURRENT_USER, layout::kTypedUrlsKey, L"url2", L"http://b.example/");
        ASSERT_TRUE(WriteClearTypedUrl(clear));
        Reg.closeKey();
        ClearTypedUrls();
        EXPECT_EQ(ReadTypedUrls().size(), clear ? 0u : 2u) << clear;
        EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, layout::kTypedUrlsKey)) << "the key itself stays";
    }
    Reg.closeKey();
}
