// Export, then read: the groups an export writes are the groups that the browser helper reads
// from the external settings file and that the import (the "/UPDATE" run) builds, all of them,
// long site lists and scrambled passwords included.
#include <gtest/gtest.h>
#include <windows.h>

#include "config/engine/Exchange.h"
#include "config/engine/OptionTree.h"
#include "helper/SiteCheck.h"
#include "store/ini/IniDocument.h"
#include "store/services/PasswordScrambling.h"

using namespace gv;

TEST(ExportThenRead, TheHelperAndTheImportReadEveryGroupOfTheExport) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    // The name carries the process id, so runs in separate processes write separate files; any
    // file left from an earlier run is deleted first.
    const std::wstring file = std::wstring(tmp) + L"gv_export_read_" + std::to_wstring(GetCurrentProcessId()) + L".ini";
    DeleteFileW(file.c_str());

    OptionTree tree;
    SetIndicesFromTree(tree);
    auto big = NewDefaultSpyInfo();
    big->Disallow = true;
    // 6000 names make one group's site list long.
    for (int i = 0; i < 6000; ++i) big->URLs.push_back(L"site" + std::to_wstring(i) + L".example");
    auto locked = NewDefaultSpyInfo();
    locked->PassControl = true;
    // A non-ASCII password, which must come back unchanged after being scrambled on export and
    // unscrambled here.
    locked->Password = L"pass\u00e9word";
    locked->URLs = {L"games"};
    AddGroupNode(tree, L"Big", std::move(big));
    AddGroupNode(tree, L"Locked", std::move(locked));
    AddGroupNode(tree, L"Empty", NewDefaultSpyInfo());

    ExchangeChoice choice;
    // Only the Web Spy box is chosen, so the export and the import carry just these groups.
    choice.boxes.fill(false);
    choice.boxes[kBoxWebSpy] = true;
    choice.fileName = file;
    ASSERT_TRUE(ExportSettings(tree, choice));

    OptionTree imported;
    SetIndicesFromTree(imported);
    // The import reads the same file into a fresh tree, which must end up with the same groups as
    // the exported one.
    ASSERT_TRUE(ImportSettings(imported, choice));

    const IniDocument ini = readIniFile(file).document;
    // The helper's reader yields groups in file order, so the i-th group it reads is checked
    // against the i-th exported child.
    auto source = fileGroups(ini);
    const TreeNode& exported = *WebSpyNode(tree);
    ASSERT_EQ(WebSpyNode(imported)->childCount(), exported.childCount());
    const std::wstring key = passwordScrambleKey();
    SiteGroup read;
    for (size_t i = 0; i < exported.childCount(); ++i) {
        const TSpyInfo& original = *exported.child(i).dataAs<TSpyInfo>();
        ASSERT_TRUE(source->next(read)) << i;
        EXPECT_EQ(read.patterns, original.URLs) << i;
        EXPECT_EQ(read.values.Disallow, original.Disallow);
        EXPECT_EQ(read.values.PassControl, original.PassControl);
        EXPECT_EQ(DecodePassword(key, read.values.EncodedPassword), original.Password);
        EXPECT_EQ(WebSpyNode(imported)->child(i).text(), exported.child(i).text());
        EXPECT_EQ(*WebSpyNode(imported)->child(i).dataAs<TSpyInfo>(), original) << i;
    }
    // Once the last exported group is read, the reader reports no more, so the export wrote no
    // extra group.
    EXPECT_FALSE(source->next(read));
    DeleteFileW(file.c_str());
}
