// The base writers and readers of the policy store: Boolean coding, the backup-once and restore
// cycle of the text settings, the folder writer's types, deletes and reads of missing values.
#include <gtest/gtest.h>

#include "store/policy/PolicyStore.h"
#include "tests/store/policy/PolicyFixture.h"

using namespace gv;
using namespace gvtest;

namespace {

constexpr wchar_t kName[] = L"GvTest Value";

class PolicyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        selectCurrentUser();
        guards_ = guardPolicyKeys(HKEY_CURRENT_USER, L"", SelectedUser);
    }
    std::wstring backupKey() const { return backupKeyOf(SelectedUser); }
    std::optional<RawValue> user(const wchar_t* key, const wchar_t* name = kName) const {
        return readRaw(HKEY_CURRENT_USER, key, name);
    }
    std::optional<RawValue> recorded(const wchar_t* name = kName) const {
        return readRaw(HKEY_LOCAL_MACHINE, backupKey(), name);
    }
    std::list<KeyGuard> guards_;
};

// The four writers that back up and restore, each with its key and the type its values have.
struct TextWriter {
    const char* name;
    bool (*write)(std::wstring_view, std::wstring_view, int) noexcept;
    const wchar_t* key;
    DWORD type;
};
const TextWriter kTextWriters[] = {
    {"WriteAboutURL", WriteAboutURL, kAbout, REG_SZ},
    {"WriteIEValue", WriteIEValue, kIEKey, REG_SZ},
    {"WriteIEMainValue", WriteIEMainValue, kMain, REG_SZ},
    {"WriteShellFolder", WriteShellFolder, kShell, REG_EXPAND_SZ},
};

}  // namespace

TEST_F(PolicyStoreTest, ControlPanelCountsOnlyOneOtherKeysAnyNonZeroDword) {
    struct Reader {
        const wchar_t* key;
        bool (*read)(std::wstring_view) noexcept;
        bool onlyOne;
    };
    const Reader readers[] = {
        {kCP, ReadControlPanelRestriction, true},        {kInfo, ReadInfodeliveryRestriction, false},
        {kTbRes, ReadToolbarRestriction, false},         {kIERes, ReadIERestriction, false},
        {kExpl, ReadExplorerRestriction, false},
    };
    const BYTE one[4] = {1, 0, 0, 0};
    const wchar_t textOne[] = L"1";
    struct Case {
        const char* what;
        DWORD type;  // REG_NONE: no value
        const void* data;
        DWORD size;
        DWORD number;
        bool setForControlPanel, setForOthers;
    };
    const Case cases[] = {
        {"absent", REG_NONE, nullptr, 0, 0, false, false},
        {"0", REG_DWORD, nullptr, 0, 0, false, false},
        {"1", REG_DWORD, nullptr, 0, 1, true, true},
        {"2", REG_DWORD, nullptr, 0, 2, false, true},
        {"FFFFFFFF", REG_DWORD, nullptr, 0, 0xFFFFFFFFu, false, true},
        {"REG_SZ \"1\"", REG_SZ, textOne, sizeof textOne, 0, false, false},
        {"REG_BINARY 1", REG_BINARY, one, sizeof one, 0, false, false},
    };
    for (const Reader& r : readers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << " in " << std::string(r.key, r.key + wcslen(r.key)));
            deleteRaw(HKEY_CURRENT_USER, r.key, kName);
            if (c.type == REG_DWORD)
                writeRawDword(HKEY_CURRENT_USER, r.key, kName, c.number);
            else if (c.type != REG_NONE)
                writeRaw(HKEY_CURRENT_USER, r.key, kName, c.type, c.data, c.size);
            EXPECT_EQ(r.read(kName), r.onlyOne ? c.setForControlPanel : c.setForOthers);
        }
    }
}

TEST_F(PolicyStoreTest, FlagWritersWriteZeroForFalseAndTwoOnlyWhenAskedTo) {
    EXPECT_TRUE(WriteExplorerRestriction(kName, true, true));
    EXPECT_EQ(user(kExpl)->dword(), 2u);
    EXPECT_TRUE(ReadExplorerRestriction(kName));
    EXPECT_TRUE(WriteExplorerRestriction(kName, true, false));
    EXPECT_EQ(user(kExpl)->dword(), 1u);
    EXPECT_TRUE(WriteExplorerRestriction(kName, false, true));
    EXPECT_EQ(user(kExpl)->dword(), 0u);
    EXPECT_TRUE(WriteControlPanelRestriction(L"", true));  // the key's unnamed value
    EXPECT_EQ(user(kCP, L"")->dword(), 1u);
}

TEST_F(PolicyStoreTest, ReadingAMissingValueCreatesTheKeyAndGivesTheNeutralValue) {
    ASSERT_EQ(deleteKeyTree(HKEY_CURRENT_USER, kInfo), ERROR_SUCCESS);
    ASSERT_EQ(deleteKeyTree(HKEY_CURRENT_USER, kTb), ERROR_SUCCESS);
    EXPECT_FALSE(ReadInfodeliveryRestriction(kName));
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, kInfo));
    EXPECT_EQ(ReadToolbarBitmap(kName), L"");
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, kTb));
    writeRawDword(HKEY_CURRENT_USER, kMain, kName, 1);  // a text setting of the wrong type
    EXPECT_EQ(ReadIEMainValue(kName), L"");
    writeRawText(HKEY_CURRENT_USER, kShell, kName, L"%USERPROFILE%\\Fav", REG_EXPAND_SZ);
    EXPECT_EQ(ReadShellFolder(kName), L"%USERPROFILE%\\Fav");  // as stored, not expanded
}

TEST_F(PolicyStoreTest, TheBackupKeepsTheValueFoundBeforeTheFirstSaveAndRestoresIt) {
    for (const TextWriter& w : kTextWriters) {
        SCOPED_TRACE(w.name);
        ASSERT_EQ(deleteKeyTree(HKEY_LOCAL_MACHINE, backupKey(), kMachineProgramView), ERROR_SUCCESS);
        writeRawText(HKEY_CURRENT_USER, w.key, kName, L"C:\\original", w.type);

        EXPECT_TRUE(w.write(kName, L"C:\\first", kModeBackup));
        EXPECT_EQ(user(w.key)->text(), L"C:\\first");
        EXPECT_TRUE(w.write(kName, L"C:\\second", kModeBackup));
        EXPECT_EQ(user(w.key)->text(), L"C:\\second");
        auto rec = recorded();
        ASSERT_TRUE(rec);
        EXPECT_EQ(rec->type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(rec->text(), L"C:\\original");

        EXPECT_TRUE(w.write(kName, L"C:\\ignored", kModeRestore));
        EXPECT_EQ(user(w.key)->text(), L"C:\\original");
        EXPECT_EQ(user(w.key)->type, w.type);
    }
}

TEST_F(PolicyStoreTest, ASettingAbsentBeforeTheFirstSaveComesBackAsAnEmptyText) {
    for (const TextWriter& w : kTextWriters) {
        SCOPED_TRACE(w.name);
        ASSERT_EQ(deleteKeyTree(HKEY_LOCAL_MACHINE, backupKey(), kMachineProgramView), ERROR_SUCCESS);
        deleteRaw(HKEY_CURRENT_USER, w.key, kName);
        const bool folder = w.write == WriteShellFolder;

        EXPECT_TRUE(w.write(kName, L"C:\\saved", kModeBackup));
        ASSERT_TRUE(recorded());
        EXPECT_EQ(recorded()->text(), L"");
        // A folder the user does not have is never created.
        EXPECT_EQ(user(w.key).has_value(), !folder);

        EXPECT_TRUE(w.write(kName, L"C:\\ignored", kModeRestore));
        if (folder) {
            EXPECT_FALSE(user(w.key));
        } else {
            ASSERT_TRUE(user(w.key));  // an empty value, not an absent one
            EXPECT_EQ(user(w.key)->type, static_cast<DWORD>(REG_SZ));
            EXPECT_EQ(user(w.key)->text(), L"");
        }
    }
    // A folder recorded as empty is not cleared by the restore.
    writeRawText(HKEY_CURRENT_USER, kShell, kName, L"C:\\later", REG_EXPAND_SZ);
    EXPECT_TRUE(WriteShellFolder(kName, L"", kModeRestore));
    EXPECT_EQ(user(kShell)->text(), L"C:\\later");
}

TEST_F(PolicyStoreTest, RestoreWithoutABackupKeyWritesNothingAndWithoutTheNameWritesEmpty) {
    for (const TextWriter& w : kTextWriters) {
        SCOPED_TRACE(w.name);
        ASSERT_EQ(deleteKeyTree(HKEY_LOCAL_MACHINE, backupKey(), kMachineProgramView), ERROR_SUCCESS);
        writeRawText(HKEY_CURRENT_USER, w.key, kName, L"C:\\current", w.type);

        EXPECT_TRUE(w.write(kName, L"C:\\given", kModeRestore));
        EXPECT_EQ(user(w.key)->text(), L"C:\\current");
        EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, backupKey()));

        writeRawText(HKEY_LOCAL_MACHINE, backupKey(), L"Other", L"x");
        EXPECT_TRUE(w.write(kName, L"C:\\given", kModeRestore));
        EXPECT_EQ(user(w.key)->text(), w.write == WriteShellFolder ? L"C:\\current" : L"");
    }
}

TEST_F(PolicyStoreTest, WhenTheBackupCannotBeWrittenTheValueIsLeftAlone) {
    // A volatile key refuses a lasting child. The user's name reaches one level below it, so only
    // this user's backup is affected; the name is not in the user list, so the user root is the
    // default profile's.
    const std::wstring volatileKey = backupKeyOf(L"GvTestVolatile");
    SelectedUser = L"GvTestVolatile\\User";
    std::list<KeyGuard> guards = guardPolicyKeys(HKEY_USERS, L".Default\\", SelectedUser);
    guards.emplace_front(HKEY_LOCAL_MACHINE, volatileKey);
    UniqueHKey parent;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, volatileKey.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS | kMachineProgramView, nullptr, parent.put(), nullptr),
              ERROR_SUCCESS);
    UniqueHKey probe;
    ASSERT_NE(RegCreateKeyExW(HKEY_LOCAL_MACHINE, backupKey().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS | kMachineProgramView, nullptr, probe.put(), nullptr),
              ERROR_SUCCESS);

    for (const TextWriter& w : kTextWriters) {
        SCOPED_TRACE(w.name);
        const std::wstring key = std::wstring(L".Default\\") + w.key;
        writeRawText(HKEY_USERS, key, kName, L"C:\\original", w.type);
        EXPECT_FALSE(w.write(kName, L"C:\\new", kModeBackup));
        EXPECT_EQ(readRaw(HKEY_USERS, key, kName)->text(), L"C:\\original");
        EXPECT_TRUE(w.write(kName, L"C:\\new", kModePlain));
        EXPECT_EQ(readRaw(HKEY_USERS, key, kName)->text(), L"C:\\new");
    }
}

TEST_F(PolicyStoreTest, TheFolderWriterKeepsOrWidensTheTypeAndNeverCreates) {
    struct Case {
        const char* what;
        DWORD before;  // REG_NONE: no value
        const wchar_t* text;
        DWORD after;  // REG_NONE: still no value
        const wchar_t* stored;
    };
    const Case cases[] = {
        {"text stays text", REG_SZ, L"D:\\Fav", REG_SZ, L"D:\\Fav"},
        {"text with a variable widens", REG_SZ, L"%USERPROFILE%\\Fav", REG_EXPAND_SZ, L"%USERPROFILE%\\Fav"},
        {"expandable stays expandable", REG_EXPAND_SZ, L"D:\\Fav", REG_EXPAND_SZ, L"D:\\Fav"},
        {"expandable with a variable", REG_EXPAND_SZ, L"%APPDATA%\\Fav", REG_EXPAND_SZ, L"%APPDATA%\\Fav"},
        {"empty text never clears", REG_SZ, L"", REG_SZ, L"C:\\before"},
        {"missing is not created", REG_NONE, L"D:\\Fav", REG_NONE, nullptr},
        {"another type is left alone", REG_DWORD, L"D:\\Fav", REG_DWORD, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deleteRaw(HKEY_CURRENT_USER, kShell, kName);
        if (c.before == REG_DWORD)
            writeRawDword(HKEY_CURRENT_USER, kShell, kName, 7);
        else if (c.before != REG_NONE)
            writeRawText(HKEY_CURRENT_USER, kShell, kName, L"C:\\before", c.before);
        EXPECT_TRUE(WriteShellFolder(kName, c.text, kModePlain));
        auto v = user(kShell);
        if (c.after == REG_NONE) {
            EXPECT_FALSE(v);
            continue;
        }
        ASSERT_TRUE(v);
        EXPECT_EQ(v->type, c.after);
        if (c.stored) {
            EXPECT_EQ(v->text(), c.stored);
        }
    }
}

TEST_F(PolicyStoreTest, DeletesSucceedOnMissingValuesAndNeedNoBackupKey) {
    ASSERT_EQ(deleteKeyTree(HKEY_LOCAL_MACHINE, backupKey(), kMachineProgramView), ERROR_SUCCESS);
    writeRawText(HKEY_CURRENT_USER, kMain, kName, L"title");
    EXPECT_TRUE(WriteIEMainValue(kName, L"", kModeDelete));
    EXPECT_FALSE(user(kMain));
    EXPECT_TRUE(WriteIEMainValue(kName, L"", kModeDelete));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, backupKey()));

    EXPECT_TRUE(WriteToolbarBitmap(kName, L""));  // missing already
    EXPECT_TRUE(WriteToolbarBitmap(kName, L"C:\\bar.bmp"));
    EXPECT_EQ(user(kTb)->type, static_cast<DWORD>(REG_SZ));
    EXPECT_TRUE(WriteToolbarBitmap(kName, L""));
    EXPECT_FALSE(user(kTb));
}

TEST_F(PolicyStoreTest, AnUnreachableUserRootFailsWithoutRecordingABackup) {
    // The user's root is a volatile key, under which no lasting key can be made: every open of
    // the user root fails, as for a hive that is gone.
    const std::wstring rootKey = L"GvTestVolatileRoot";
    UserInfos = {{L"GvTestUnreachable", rootKey, L""}};
    SelectedUser = L"GvTestUnreachable";
    std::list<KeyGuard> guards;
    guards.emplace_back(HKEY_USERS, rootKey);
    guards.emplace_back(HKEY_LOCAL_MACHINE, backupKeyOf(SelectedUser));
    UniqueHKey root;
    ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, rootKey.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              root.put(), nullptr),
              ERROR_SUCCESS);

    for (const TextWriter& w : kTextWriters) {
        SCOPED_TRACE(w.name);
        EXPECT_FALSE(w.write(kName, L"C:\\new", kModeBackup));
    }
    // An empty record here would later "restore" an empty text over the user's real value.
    EXPECT_FALSE(recorded());
    EXPECT_FALSE(WriteIERestriction(kName, true));
    EXPECT_FALSE(WriteIEMainValue(kName, L"", kModeDelete));
    EXPECT_FALSE(WriteToolbarBitmap(kName, L"x.bmp"));
    EXPECT_FALSE(ReadIERestriction(kName));
    EXPECT_EQ(ReadIEMainValue(kName), L"");
}
