// The skin manager: which skins it offers, and which colours an active or inactive skin gives.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/Skins.h"

namespace gv {
namespace {

class SkinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        root = std::wstring(temp) + L"gv_skins_test";
        cleanup();
        CreateDirectoryW(root.c_str(), nullptr);
        makeSkin(L"Ocean", "[Colors]\r\nWindow=102030\r\nTitle=0A0B0C\r\n");
        makeSkin(L"Broken", "[Colors]\r\nWindow=zzzzzz\r\nText=12345\r\n");
        CreateDirectoryW((root + L"\\NotASkin").c_str(), nullptr);  // no skin.ini
    }
    void TearDown() override { cleanup(); }

    void makeSkin(const std::wstring& name, const std::string& ini) {
        const std::wstring dir = root + L"\\" + name;
        CreateDirectoryW(dir.c_str(), nullptr);
        HANDLE f = CreateFileW((dir + L"\\skin.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(f, ini.data(), static_cast<DWORD>(ini.size()), &written, nullptr);
        CloseHandle(f);
    }
    void cleanup() {
        for (const wchar_t* n : {L"Ocean", L"Broken"}) DeleteFileW((root + L"\\" + n + L"\\skin.ini").c_str());
        for (const wchar_t* n : {L"Ocean", L"Broken", L"NotASkin"}) RemoveDirectoryW((root + L"\\" + n).c_str());
        RemoveDirectoryW(root.c_str());
    }
    std::wstring root;
};

TEST_F(SkinsTest, OffersTheBuiltInSkinFirstThenFoldersHoldingASkin) {
    SkinManager sm;
    auto names = sm.skinNames();
    ASSERT_EQ(names.size(), 1u) << "no folder: only the built-in skin";
    EXPECT_EQ(names[0], L"Neutral (internal)");
    sm.setSkinsDirectory(root);
    names = sm.skinNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], L"Neutral (internal)");
    EXPECT_NE(std::find(names.begin(), names.end(), L"Ocean"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), L"Broken"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), L"NotASkin"), names.end());
    sm.setSkinsDirectory(root + L"\\missing");
    EXPECT_EQ(sm.skinNames().size(), 1u);
}

TEST_F(SkinsTest, ColoursFollowTheSkinOnlyWhileActive) {
    SkinManager sm;
    sm.setSkinsDirectory(root);
    const COLORREF neutralWindow = sm.color(SkinPart::Window);
    sm.setSkinName(L"Ocean");
    EXPECT_EQ(sm.color(SkinPart::Window), neutralWindow) << "switched off: the neutral look, name kept";
    EXPECT_EQ(sm.skinName(), L"Ocean");
    sm.setActive(true);
    EXPECT_EQ(sm.color(SkinPart::Window), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(sm.color(SkinPart::Title), RGB(0x0A, 0x0B, 0x0C));
    sm.setSkinName(L"Broken");
    EXPECT_EQ(sm.color(SkinPart::Window), neutralWindow) << "unreadable colours fall back";
    sm.setSkinName(L"No such skin");
    EXPECT_EQ(sm.skinName(), L"No such skin") << "a name no skin answers to is still taken";
    EXPECT_EQ(sm.color(SkinPart::Window), neutralWindow);
    sm.setSkinName(L"Ocean");
    sm.setActive(false);
    EXPECT_EQ(sm.color(SkinPart::Window), neutralWindow);
}

}  // namespace
}  // namespace gv
