// Export of the records into a settings file and import back: the file's order and in-place
// rules, the box subsets, the one failure message with the file left whole, the round trip of
// every field the file carries, the reading rules, long groups and hostile files.
#include "EngineFixture.h"

#include <algorithm>
#include <functional>

#include "base/Strings.h"
#include "base/Unique.h"
#include "config/engine/CommandLineModes.h"
#include "config/engine/Exchange.h"
#include "config/engine/PageTables.h"
#include "store/ini/IniDocument.h"
#include "store/ini/SettingsFile.h"
#include "tests/TestFiles.h"

using namespace gv;
namespace sf = gv::settingsfile;

namespace {

using gv::test::fileText;
using gv::test::writeFile;

// Every key and value under HKEY_USERS\<path>, as text, for comparing a subtree before and after.
std::string registryText(const std::wstring& path) {
    std::string out;
    Registry reg(KEY_READ);
    reg.setRootKey(HKEY_USERS);
    if (!reg.openKeyReadOnly(path)) return out;
    for (const auto& name : reg.valueNames()) {
        const std::optional<std::wstring> text = reg.tryReadString(name);
        const std::optional<DWORD> number = reg.tryReadInteger(name);
        out += toUtf8(path + L" " + name + L"=" + (text ? *text : number ? std::to_wstring(*number) : L"?")) + "\n";
    }
    for (const auto& sub : reg.keyNames()) out += registryText(path + L"\\" + sub);
    return out;
}

// Section names in file order.
std::vector<std::string> sections(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while ((pos = text.find('[', pos)) != std::string::npos) {
        if (pos == 0 || text[pos - 1] == '\n') out.push_back(text.substr(pos + 1, text.find(']', pos) - pos - 1));
        ++pos;
    }
    return out;
}

class ExchangeTest : public gvtest::EngineTest {
protected:
    ExchangeTest() : EngineTest(L"GVEXCHANGE") {}

    void SetUp() override {
        EngineTest::SetUp();
        dir_ = gv::test::scratchFolder(L"gv_exchange_");
        file_ = dir_ + L"\\shared.ini";
        LoadAll(tree_);
    }
    void TearDown() override {
        gv::test::removeScratchFolder(dir_);
        EngineTest::TearDown();
    }
    std::vector<std::wstring> folderFiles() const { return gv::test::folderFiles(dir_); }
    ExchangeChoice choice(std::initializer_list<int> boxes = {}) const {
        ExchangeChoice c;
        c.fileName = file_;
        if (boxes.size()) {
            c.boxes.fill(false);
            for (int b : boxes) c.boxes[b] = true;
        }
        return c;
    }
    // Every field the file carries set to a value no default has.
    static void fillRecords(OptionTree& tree) {
        for (const auto& key : sf::browserSettingKeys()) {
            const PageTable* table = FindPageTableBySection(key.section);
            if (!table) continue;
            TNodeRecord& r = *tree.nodeAt(table->node)->data();
            const PageField& f = *FindPageField(*table, key.key);
            if (f.kind == FieldKind::Flag)
                *f.flag(r) = true;
            else
                *f.text(r) = std::wstring(L"C:\\Some Folder\\") + key.key + L".bmp";
        }
        auto alpha = NewDefaultSpyInfo();
        alpha->Disallow = true;
        alpha->inTheList = false;
        alpha->PassControl = true;
        alpha->TimeControl = true;
        alpha->StartDay = 1, alpha->FinishDay = 5, alpha->StartHour = 8, alpha->FinishHour = 17;
        alpha->StartMin = 30, alpha->FinishMin = -1;
        alpha->Password = L"p\u00e9ss w\u00f6rd longer than its key \u00ff";
        alpha->URLs = {L"*.games.example", L"news.example/*", L"*"};
        AddGroupNode(tree, L"Alpha", std::move(alpha));
        AddGroupNode(tree, L"Beta", NewDefaultSpyInfo());
        auto& log = *UserActivityNode(tree)->dataAs<TUserLogTabInfo>();
        log.LogUser = true;
        log.LogFile = L"C:\\logs\\web.log";
        log.InActive = true;
        log.InActiveTime = 17;
    }
    // The export of the filled records, changed by `spoil`, is refused with "Can not export data !"
    // and `problem`, and leaves the file as it was with no copy beside it.
    void expectRefusedExport(const std::function<void(OptionTree&)>& spoil, const std::wstring& problem) {
        SCOPED_TRACE(toUtf8(problem.substr(0, 200)));
        const std::string before = "[UpdateDate]\r\nDateTime=old stamp\r\n[URLsGroups]\r\n0=Old\r\n";
        OptionTree tree;
        LoadAll(tree);
        fillRecords(tree);
        spoil(tree);
        writeFile(file_, before);
        messages_.messages.clear();
        EXPECT_FALSE(ExportSettings(tree, choice()));
        ASSERT_EQ(messages_.messages.size(), 1u);
        EXPECT_EQ(messages_.messages[0], std::wstring(kCannotExportMsg) + L"\r\n\r\n" + problem);
        EXPECT_EQ(fileText(file_), before);
        EXPECT_EQ(folderFiles(), std::vector<std::wstring>{L"shared.ini"});
    }
    std::wstring dir_, file_;
    OptionTree tree_;
};

TEST_F(ExchangeTest, ANewFileHoldsTheSectionsInExportOrder) {
    fillRecords(tree_);
    ASSERT_TRUE(ExportSettings(tree_, choice()));
    EXPECT_TRUE(messages_.messages.empty());
    const std::string text = fileText(file_);
    EXPECT_EQ(sections(text),
              (std::vector<std::string>{"UpdateDate", "PFavoritiesInfo", "PFileMenuInfo", "PGeneralTabInfo",
                                        "PSecurityTabInfo", "PContentTabInfo", "PConnectionsTabInfo",
                                        "PProgramsTabInfo", "PAdvancedTabInfo", "PToolbarTabInfo", "PIERestrTabInfo",
                                        "PScreenTabInfo", "PDirectoriesTabInfo", "PPagesTabInfo", "PagesTabInfo",
                                        "URLsGroups", "Alpha", "Alpha_URLs", "Beta", "Log User"}));
    // Keys in table order, not in record order: "DLinks" (field 16) comes before "DMailNews".
    EXPECT_LT(text.find("DLinks=1"), text.find("DMailNews=1"));
    EXPECT_LT(text.find("DToolbarOptions=1"), text.find("DisableTB=1"));
    EXPECT_EQ(text.find("ToolBarBtns"), std::string::npos);
    EXPECT_NE(text.find("[Alpha]\r\nDisallow=1\r\ninTheList=0\r\nPassControl=1\r\nTimeControl=1\r\nStartDay=1\r\n"
                        "FinishDay=5\r\nStartHour=8\r\nFinishHour=17\r\nStartMin=30\r\nFinishMin=-1\r\nPassword="),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[Alpha_URLs]\r\n0=*.games.example\r\n1=news.example/*\r\n2=*\r\n"), std::string::npos);
    EXPECT_NE(text.find("[Beta]\r\nDisallow=0\r\ninTheList=1\r\n"), std::string::npos);
    EXPECT_NE(text.find("Password=\r\n[Log User]\r\nLogUser=1\r\nLogFile=C:\\logs\\web.log\r\nInActive=1\r\n"
                        "InActiveTime=17\r\n"),
              std::string::npos);
    // The stamp: the user's short date and long time of the moment, as text.
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::wstring stamp = sf::readStamp(readIniFile(file_).document);
    EXPECT_EQ(stamp.substr(0, stamp.find(L' ')), ExportStamp(now).substr(0, ExportStamp(now).find(L' ')));
    EXPECT_EQ(folderFiles(), std::vector<std::wstring>{L"shared.ini"});  // no copy left behind
}

TEST(ExportStamp, DateAndLongTimeTheTimeLeftOutAtMidnight) {
    SYSTEMTIME t{2026, 12, 1, 14, 0, 0, 0, 0};
    wchar_t date[64];
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, date, 64);
    EXPECT_EQ(ExportStamp(t), date);
    t.wMilliseconds = 1;
    EXPECT_NE(ExportStamp(t), date);
    t.wSecond = 7;
    EXPECT_NE(ExportStamp(t).find(L"07"), std::wstring::npos);
}

TEST_F(ExchangeTest, BoxesChooseSectionsAndOnlyBrowserBoxesWriteTheStamp) {
    fillRecords(tree_);
    struct Case {
        std::initializer_list<int> boxes;
        std::vector<std::string> sections;
    } cases[] = {
        {{kBoxWebSpy, kBoxUserActivity}, {"URLsGroups", "Alpha", "Alpha_URLs", "Beta", "Log User"}},
        {{kBoxUserActivity}, {"Log User"}},
        {{kBoxToolbarOptions}, {"UpdateDate", "PToolbarTabInfo"}},
        {{kBoxPages, kBoxFavorities}, {"UpdateDate", "PFavoritiesInfo", "PPagesTabInfo", "PagesTabInfo"}},
        {{kBoxIEOptionsTabs},
         {"UpdateDate", "PGeneralTabInfo", "PSecurityTabInfo", "PContentTabInfo", "PConnectionsTabInfo",
          "PProgramsTabInfo", "PAdvancedTabInfo"}},
    };
    for (const auto& c : cases) {
        DeleteFileW(file_.c_str());
        ASSERT_TRUE(ExportSettings(tree_, choice(c.boxes)));
        EXPECT_EQ(sections(fileText(file_)), c.sections);
    }
    // No box: nothing is written and no file made.
    DeleteFileW(file_.c_str());
    ExchangeChoice none = choice();
    none.boxes.fill(false);
    EXPECT_TRUE(ExportSettings(tree_, none));
    EXPECT_TRUE(folderFiles().empty());
    EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(ExchangeTest, AnExportUpdatesInPlaceKeepingForeignAndStaleKeys) {
    writeFile(file_,
            "; made by hand\r\n[Foreign]\r\nKeep=me\r\n[UpdateDate]\r\nDateTime=old stamp\r\n"
            "[URLsGroups]\r\n0=Old0\r\n1=Old1\r\n2=Old2\r\n[Alpha_URLs]\r\n0=x\r\n1=y\r\n2=z\r\n3=stale\r\n");
    fillRecords(tree_);
    ASSERT_TRUE(ExportSettings(tree_, choice({kBoxWebSpy})));
    const IniDocument ini = readIniFile(file_).document;
    EXPECT_EQ(ini.readString(L"Foreign", L"Keep"), L"me");
    EXPECT_EQ(sf::readStamp(ini), L"old stamp");  // no browser box: the stamp stays
    EXPECT_EQ(sf::readGroupNames(ini), (std::vector<std::wstring>{L"Alpha", L"Beta", L"Old2"}));
    EXPECT_EQ(sf::readGroupPatterns(ini, L"Alpha"),
              (std::vector<std::wstring>{L"*.games.example", L"news.example/*", L"*", L"stale"}));
    EXPECT_EQ(fileText(file_).rfind("; made by hand\r\n[Foreign]", 0), 0u);
}

TEST_F(ExchangeTest, AFailedExportLeavesTheFileAsItWasWithOneMessage) {
    const std::string before = "[UpdateDate]\r\nDateTime=old stamp\r\n[URLsGroups]\r\n0=Old\r\n";
    writeFile(file_, before);
    fillRecords(tree_);
    // The activity record is missing: the failure comes after the stamp and the groups.
    UserActivityNode(tree_)->freeData();
    EXPECT_FALSE(ExportSettings(tree_, choice()));
    EXPECT_EQ(messages_.messages, std::vector<std::wstring>{kCannotExportMsg});
    EXPECT_EQ(fileText(file_), before);
    EXPECT_EQ(folderFiles(), std::vector<std::wstring>{L"shared.ini"});

    // A browser-setting node without record, and a folder that does not exist.
    messages_.messages.clear();
    tree_.nodeAt(kScreenOptionsNode)->freeData();
    EXPECT_FALSE(ExportSettings(tree_, choice({kBoxScreenOptions})));
    ExchangeChoice nowhere = choice({kBoxFavorities});
    nowhere.fileName = dir_ + L"\\no such folder\\x.ini";
    EXPECT_FALSE(ExportSettings(tree_, nowhere));
    EXPECT_EQ(messages_.messages, (std::vector<std::wstring>{kCannotExportMsg, kCannotExportMsg}));
    EXPECT_EQ(fileText(file_), before);

    // A reader that keeps the file open without delete sharing all along: the file stays whole.
    HANDLE reader = CreateFileW(file_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ExportSettings(tree_, choice({kBoxFavorities})));
    CloseHandle(reader);
    EXPECT_EQ(messages_.messages.size(), 3u);
    EXPECT_EQ(fileText(file_), before);
    EXPECT_EQ(folderFiles(), std::vector<std::wstring>{L"shared.ini"});
}

TEST_F(ExchangeTest, ARoundTripGivesBackEveryFieldTheFileCarries) {
    fillRecords(tree_);
    auto& sourceLog = *UserActivityNode(tree_)->dataAs<TUserLogTabInfo>();
    sourceLog.InActiveClose = true;  // not in the file
    sourceLog.LogPeriod = 9;
    ASSERT_TRUE(ExportSettings(tree_, choice()));

    OptionTree target;
    LoadAll(target);
    AddGroupNode(target, L"Gone", NewDefaultSpyInfo());
    ASSERT_TRUE(ImportSettings(target, choice()));
    EXPECT_TRUE(messages_.messages.empty());
    for (const auto& table : OptionPageTables()) {
        if (!table.section) continue;
        EXPECT_TRUE(*target.nodeAt(table.node)->data() == *tree_.nodeAt(table.node)->data())
            << toUtf8(table.section);
    }
    TreeNode& spy = *WebSpyNode(target);
    ASSERT_EQ(spy.childCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(spy.child(i).text(), WebSpyNode(tree_)->child(i).text());
        EXPECT_EQ(*spy.child(i).dataAs<TSpyInfo>(), *WebSpyNode(tree_)->child(i).dataAs<TSpyInfo>());
        EXPECT_EQ(spy.child(i).imageIndex(), kNewGroupPicture);
    }
    const auto* log = UserActivityNode(target)->dataAs<TUserLogTabInfo>();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->LogUser && log->InActive);
    EXPECT_EQ(log->LogFile, L"C:\\logs\\web.log");
    EXPECT_EQ(log->InActiveTime, 17);
    EXPECT_FALSE(log->InActiveClose);
    EXPECT_EQ(log->LogPeriod, 6);
    EXPECT_EQ(PageKindAt(CookiesIndex), PageKind::Cookies);
    EXPECT_EQ(PageKindAt(TypedUrlsIndex), PageKind::TypedUrl);
}

TEST_F(ExchangeTest, TheImportFollowsTheReadingRules) {
    writeFile(file_,
            "[PFavoritiesInfo]\r\nDAddFavorite=2\r\nDAddSubscriptions=0x10\r\n"
            "[PFileMenuInfo]\r\nDFileMenu=yes\r\nDFileOpen=-1\r\n"
            "[PIERestrTabInfo]\r\nDConWiz=1\r\n[PConnectionsTabInfo]\r\nDConnectionWizard=0\r\n"
            "[URLsGroups]\r\n0=First\r\n5=Ignored\r\n"
            "[First]\r\nDisallow=1\r\nStartDay=x\r\n[First_URLs]\r\n1=b\r\n0=a\r\n"
            "[Log User]\r\nLogUser=1\r\n");
    auto& screen = *tree_.nodeAt(kScreenOptionsNode)->dataAs<TScreenTabInfo>();
    screen.IEAddTitle = L"was set";
    auto& restr = *tree_.nodeAt(kIERestrictionsNode)->dataAs<TIERestrTabInfo>();
    restr.DFormAuto = L"no";
    UserActivityNode(tree_)->dataAs<TUserLogTabInfo>()->InActiveTime = 30;
    ASSERT_TRUE(ImportSettings(tree_, choice()));

    const auto& fav = *tree_.nodeAt(kFavoritiesNode)->dataAs<TFavoritiesInfo>();
    EXPECT_TRUE(fav.DAddFavorite && fav.DAddSubscriptions);
    const auto& menu = *tree_.nodeAt(kMenuOptionsNode)->dataAs<TFileMenuInfo>();
    EXPECT_FALSE(menu.DFileMenu);  // no number: default
    EXPECT_TRUE(menu.DFileOpen);
    EXPECT_EQ(screen.IEAddTitle, L"");  // missing section: emptied
    EXPECT_EQ(restr.DFormAuto, L"");
    EXPECT_TRUE(restr.DConWiz);
    EXPECT_FALSE(tree_.nodeAt(kConnectionsTabNode)->dataAs<TConnectionsTabInfo>()->DConnectionWizard);

    TreeNode& spy = *WebSpyNode(tree_);
    // Groups take their place by name, as the registry enumerates them: the unnamed one first.
    ASSERT_EQ(spy.childCount(), 2u);
    EXPECT_EQ(spy.child(0).text(), L"");  // key "1" is missing
    EXPECT_EQ(spy.child(1).text(), L"First");
    const auto& first = *spy.child(1).dataAs<TSpyInfo>();
    EXPECT_TRUE(first.Disallow && first.inTheList);
    EXPECT_EQ(first.StartDay, 0);
    EXPECT_EQ(first.FinishDay, 6);
    EXPECT_EQ(first.FinishHour, 24);
    EXPECT_EQ(first.URLs, (std::vector<std::wstring>{L"a", L"b"}));
    const auto& unnamed = *spy.child(0).dataAs<TSpyInfo>();
    EXPECT_FALSE(unnamed.Disallow);
    EXPECT_TRUE(unnamed.URLs.empty());
    EXPECT_EQ(UserActivityNode(tree_)->dataAs<TUserLogTabInfo>()->InActiveTime, 5);

    // The groups box with a file without groups removes every group.
    writeFile(file_, "[Other]\r\nA=1\r\n");
    ASSERT_TRUE(ImportSettings(tree_, choice({kBoxWebSpy})));
    EXPECT_EQ(WebSpyNode(tree_)->childCount(), 0u);
    EXPECT_EQ(PageKindAt(UserSettingsIndex + 1), PageKind::UserLog);
}

TEST_F(ExchangeTest, AFileThatIsMissingOrCannotBeReadChangesNothing) {
    AddGroupNode(tree_, L"Kept", NewDefaultSpyInfo());
    tree_.nodeAt(kFavoritiesNode)->dataAs<TFavoritiesInfo>()->DAddFavorite = true;
    ExchangeChoice c = choice();
    for (const std::wstring& name : {dir_ + L"\\missing.ini", dir_, std::wstring()}) {
        c.fileName = name;
        EXPECT_FALSE(ImportSettings(tree_, c));
    }
    EXPECT_EQ(messages_.messages, std::vector<std::wstring>(3, kNoSettingsFileMsg));

    // There, but held open without sharing by another program, or larger than any settings file:
    // read as a file without keys it would clear every setting.
    messages_.messages.clear();
    writeFile(file_, "[URLsGroups]\r\n0=Other\r\n");
    {
        UniqueFile holder(CreateFileW(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_FALSE(ImportSettings(tree_, choice()));
    }
    const std::wstring big = dir_ + L"\\big.ini";
    {
        UniqueFile file(CreateFileW(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(kIniFileLimit) + 1;
        ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.get()));
    }
    c.fileName = big;
    EXPECT_FALSE(ImportSettings(tree_, c));
    EXPECT_EQ(messages_.messages, std::vector<std::wstring>(2, kCannotImportMsg));

    ASSERT_EQ(WebSpyNode(tree_)->childCount(), 1u);
    EXPECT_EQ(WebSpyNode(tree_)->child(0).text(), L"Kept");
    EXPECT_TRUE(tree_.nodeAt(kFavoritiesNode)->dataAs<TFavoritiesInfo>()->DAddFavorite);
}

TEST_F(ExchangeTest, AGroupOfTenThousandPatternsTravelsWhole) {
    auto big = NewDefaultSpyInfo();
    for (int i = 0; i < 10000; ++i) big->URLs.push_back(L"site" + std::to_wstring(i) + L".blocked.example");
    const std::vector<std::wstring> urls = big->URLs;
    AddGroupNode(tree_, L"Big", std::move(big));
    ASSERT_TRUE(ExportSettings(tree_, choice({kBoxWebSpy})));
    OptionTree target;
    LoadAll(target);
    ASSERT_TRUE(ImportSettings(target, choice({kBoxWebSpy})));
    ASSERT_EQ(WebSpyNode(target)->childCount(), 1u);
    EXPECT_EQ(WebSpyNode(target)->child(0).dataAs<TSpyInfo>()->URLs, urls);
}

TEST_F(ExchangeTest, HostileFilesAreReadWithoutHarm) {
    std::string longLine(300000, 'A');
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 37);
    const std::string files[] = {
        "[URLsGroups]\r\n0=" + longLine + "\r\n",
        binary,
        "[URLsGroups]\r\n0=]\r\n1=[\r\n2==\r\n[]]\r\nDisallow=1\r\n[=]\r\n",
        "[URLsGroups]\r\n" + [] {
            std::string s;
            for (int i = 0; i < 500; ++i) s += std::to_string(i) + "=Same\r\n";
            return s;
        }() + "[Same_URLs]\r\n0=a\r\n",
    };
    for (const auto& text : files) {
        writeFile(file_, text);
        EXPECT_TRUE(ImportSettings(tree_, choice()));
        const TreeNode& spy = *WebSpyNode(tree_);
        for (size_t i = 0; i < spy.childCount(); ++i) EXPECT_LE(spy.child(i).text().size(), kIniValueChars);
    }
    EXPECT_EQ(WebSpyNode(tree_)->childCount(), 500u);
}

// The remembered file name and the external file of the default user's program key.
TEST_F(ExchangeTest, PreparationReadsTheDefaultUsersProgramKey) {
    gvtest::DefaultProgramValues defaults;
    Registry& reg = defaults.reg();
    ASSERT_TRUE(reg.hasCurrentKey());
    writeFile(file_, "[UpdateDate]\r\nDateTime=1\r\n");

    RememberExchangeFile(L"C:\\remembered.ini");
    ASSERT_TRUE(reg.writeString(layout::kExtSet, file_));
    ExchangeChoice c;
    EXPECT_FALSE(PrepareExchangeFile(c, ExchangeMode::Export));
    EXPECT_EQ(c.fileName, L"C:\\remembered.ini");
    EXPECT_FALSE(PrepareExchangeFile(c, ExchangeModeFromText(L"import")));
    EXPECT_EQ(c.fileName, L"C:\\remembered.ini");
    EXPECT_TRUE(PrepareExchangeFile(c, ExchangeModeFromText(L"update")));
    EXPECT_EQ(c.fileName, file_);
    EXPECT_EQ(ExchangeModeFromText(L"Update"), ExchangeMode::Export);
    ASSERT_TRUE(reg.writeString(layout::kExtSet, dir_));  // a folder is no settings file
    EXPECT_FALSE(PrepareExchangeFile(c, ExchangeMode::Update));
}

// "/UPDATE" writes as the Save command does: a refused policy write is reported by its first
// value, and the groups are written all the same.
TEST_F(ExchangeTest, TheUpdateReportsARefusedPolicyWriteAndStillWritesTheGroups) {
    gvtest::DefaultProgramValues defaults;
    Registry& reg = defaults.reg();
    ASSERT_TRUE(reg.hasCurrentKey());
    writeFile(file_, "[PFavoritiesInfo]\r\nDAddFavorite=1\r\n[URLsGroups]\r\n0=Shared\r\n[Shared]\r\nDisallow=1\r\n");
    ASSERT_TRUE(reg.writeString(layout::kExtSet, file_));
    ASSERT_NO_FATAL_FAILURE(refusePolicyWrites());

    EXPECT_TRUE(RunUpdate(tree_));
    EXPECT_EQ(messages_.errors, std::vector<std::wstring>{L"Failed to set data for 'NoFavorites'"});
    EXPECT_TRUE(raw(std::wstring(layout::kGroupsKey) + L"\\Shared", layout::kDisallow));
}

// "/UPDATE" from a file that another program holds open without sharing (a scanner, a backup, or
// any user, since every user may read the file): nothing is imported, saved or shown.
TEST_F(ExchangeTest, AnUpdateFromAFileThatCannotBeReadLeavesTheRegistryAsItWas) {
    gvtest::DefaultProgramValues defaults;
    ASSERT_TRUE(defaults.reg().hasCurrentKey());
    fillRecords(tree_);
    ASSERT_TRUE(SaveAll(tree_));
    const std::string before = registryText(keyName_);
    ASSERT_NE(before.find("Alpha"), std::string::npos);

    writeFile(file_, "[UpdateDate]\r\nDateTime=new\r\n[PFavoritiesInfo]\r\nDAddFavorite=0\r\n");
    ASSERT_TRUE(defaults.reg().writeString(layout::kExtSet, file_));
    OptionTree loaded;
    LoadAll(loaded);
    {
        UniqueFile holder(CreateFileW(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_FALSE(RunUpdate(loaded));
    }
    EXPECT_EQ(registryText(keyName_), before);
    EXPECT_TRUE(messages_.messages.empty());
    EXPECT_TRUE(messages_.errors.empty());

    // Readable again, the same file is imported.
    EXPECT_TRUE(RunUpdate(loaded));
    EXPECT_NE(registryText(keyName_), before);
}

// A text the file's code page cannot hold would reach the file changed, a site pattern then
// matching other sites or none: the export refuses and names it, and writes nothing.
TEST_F(ExchangeTest, AnEntryTheCodePageCannotHoldRefusesTheExport) {
    const std::wstring foreign = L"\u4E2D\u6587";
    if (tryToAnsiExact(foreign)) GTEST_SKIP() << "the system code page holds every character";
    const auto alpha = [](OptionTree& t) -> TSpyInfo& { return *WebSpyNode(t)->child(0).dataAs<TSpyInfo>(); };
    struct Case {
        std::function<void(OptionTree&)> spoil;
        std::wstring named;
    } cases[] = {
        {[&](OptionTree& t) { alpha(t).URLs[1] = L"news." + foreign + L".example"; },
         L"The site \"news." + foreign + L".example\" of the group \"Alpha\""},
        {[&](OptionTree& t) { WebSpyNode(t)->child(1).setText(L"Beta " + foreign); },
         L"The group name \"Beta " + foreign + L"\""},
        {[&](OptionTree& t) { UserActivityNode(t)->dataAs<TUserLogTabInfo>()->LogFile = L"C:\\" + foreign + L".log"; },
         L"The log file \"C:\\" + foreign + L".log\""},
        {[&](OptionTree& t) { t.nodeAt(kScreenOptionsNode)->dataAs<TScreenTabInfo>()->IEAddTitle = foreign; },
         L"The value \"" + foreign + L"\" of IEAddTitle"},
        // Stored as "??", it would be opened by every password of that length.
        {[&](OptionTree& t) { alpha(t).Password = foreign; }, L"The password of the group \"Alpha\""},
    };
    for (const auto& c : cases) expectRefusedExport(c.spoil, c.named + L" has characters that the system's code page can not hold !");
    // What the code page holds is written as it stands.
    const std::wstring accented = L"caf\u00e9.example";
    if (tryToAnsiExact(accented)) {
        fillRecords(tree_);
        alpha(tree_).URLs = {accented};
        ASSERT_TRUE(ExportSettings(tree_, choice({kBoxWebSpy})));
        EXPECT_EQ(sf::readGroupPatterns(readIniFile(file_).document, L"Alpha"), std::vector<std::wstring>{accented});
    }
}

// A group whose name the file's layout would read as something else (the group list, another
// section, another group's sites, a trimmed or unquoted name) would change what every reader
// enforces: the export refuses it, names it, and writes nothing.
TEST_F(ExchangeTest, AGroupNameTheFileCannotCarryRefusesTheExport) {
    struct Case {
        std::wstring name;
        const wchar_t* why;
    } cases[] = {
        {L"URLsGroups", L"it is reserved for the settings file"},
        {L"log user", L"it is reserved for the settings file"},
        {L"Alpha_URLs", L"it is reserved for the settings file"},
        {L"ALPHA", L"the group Alpha has the same name"},
        {L" lead", L"it begins or ends with a blank"},
        {L"", L"it is empty"},
        {L"\"Kids\"", L"it is enclosed in quote marks"},
        {L"a]b", L"it contains one of the characters [ ] or a line break"},
        {L"a\r\nb", L"it contains one of the characters [ ] or a line break"},
    };
    for (const auto& c : cases)
        expectRefusedExport([&](OptionTree& t) { AddGroupNode(t, c.name, NewDefaultSpyInfo()); },
                            L"The group name \"" + c.name + L"\" can not be used in the settings file: " + c.why + L" !");
}

// A site pattern that the file would give back changed (cut to the readers' 2,047 characters,
// trimmed, its quote marks taken off) would match other sites, and more of them when cut: the
// export refuses it, names it (cut for the message) and its group, and writes nothing. Patterns
// at those limits travel whole.
TEST_F(ExchangeTest, ASitePatternTheFileCannotGiveBackRefusesTheExport) {
    struct Case {
        std::wstring pattern;
        const wchar_t* why;
    } cases[] = {
        {std::wstring(kIniValueChars + 1, L's'), L"it is longer than 2047 characters"},
        {std::wstring(16383, L's'), L"it is longer than 2047 characters"},
        {L"'games.example'", L"it is enclosed in quote marks"},
        {L"\"games.example\"", L"it is enclosed in quote marks"},
        {L" games.example", L"it begins or ends with a blank"},
        {L"games.example\t", L"it begins or ends with a blank"},
        {L"games\r\n.example", L"it contains a line break"},
    };
    for (const auto& c : cases) {
        const std::wstring named = QuotedName(c.pattern, L'"');
        EXPECT_LT(named.size(), 200u) << "cut for the message";
        expectRefusedExport([&](OptionTree& t) { WebSpyNode(t)->child(0).dataAs<TSpyInfo>()->URLs[1] = c.pattern; },
                            L"The site " + named + L" of the group \"Alpha\" can not be used in the settings file: " + c.why + L" !");
    }
    const std::vector<std::wstring> whole = {std::wstring(kIniValueChars, L's'), L"'games.example\"", L"'", L"a b", L"\"x"};
    fillRecords(tree_);
    WebSpyNode(tree_)->child(0).dataAs<TSpyInfo>()->URLs = whole;
    ASSERT_TRUE(ExportSettings(tree_, choice({kBoxWebSpy})));
    EXPECT_EQ(sf::readGroupPatterns(readIniFile(file_).document, L"Alpha"), whole);
}

// Names close to those: the file carries them, and every one comes back as the group it was.
TEST_F(ExchangeTest, GroupNamesNearTheFilesOwnTravelWhole) {
    const std::vector<std::wstring> names = {L"URLs", L"Log User 2", L"Kids_URLs2", L"'", L"a \"b\"", L"x=y", L";x",
                                             L"back\\slash", std::wstring(300, L'n')};
    std::vector<TSpyInfo> records;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto r = NewDefaultSpyInfo();
        r->StartHour = static_cast<int>(i);
        r->URLs = {L"site" + std::to_wstring(i) + L".example"};
        records.push_back(*r);
        AddGroupNode(tree_, names[i], std::move(r));
    }
    ASSERT_TRUE(ExportSettings(tree_, choice({kBoxWebSpy})));
    OptionTree target;
    LoadAll(target);
    ASSERT_TRUE(ImportSettings(target, choice({kBoxWebSpy})));
    EXPECT_TRUE(messages_.messages.empty());
    const TreeNode& spy = *WebSpyNode(target);
    ASSERT_EQ(spy.childCount(), names.size());
    for (std::size_t i = 0; i < spy.childCount(); ++i) {
        const auto at = std::find(names.begin(), names.end(), spy.child(i).text());
        ASSERT_NE(at, names.end()) << toUtf8(spy.child(i).text());
        EXPECT_EQ(*spy.child(i).dataAs<TSpyInfo>(), records[static_cast<std::size_t>(at - names.begin())])
            << toUtf8(spy.child(i).text());
    }
}

// The activity values come in as the activity page would hold them: the idle time within the
// page's 5 to 120 minutes, and the file's go-home action, when set, turning off the close action
// (which the file does not carry), so that a save writes what the page shows.
TEST_F(ExchangeTest, TheImportPutsTheActivityValuesAsThePageHoldsThem) {
    struct Case {
        const char* file;
        bool closeBefore;
        bool goHome, close;
        int minutes;
    } cases[] = {
        {"InActive=1\r\nInActiveTime=0\r\n", true, true, false, 5},
        {"InActive=0\r\nInActiveTime=200\r\n", true, false, true, 120},
        {"InActive=1\r\nInActiveTime=-3\r\n", false, true, false, 5},
        {"InActive=1\r\nInActiveTime=30\r\n", false, true, false, 30},
        {"InActiveTime=120\r\n", true, false, true, 120},
    };
    for (const auto& c : cases) {
        writeFile(file_, std::string("[Log User]\r\n") + c.file);
        auto& log = *UserActivityNode(tree_)->dataAs<TUserLogTabInfo>();
        log.InActiveClose = c.closeBefore;
        ASSERT_TRUE(ImportSettings(tree_, choice({kBoxUserActivity})));
        EXPECT_EQ(log.InActive, c.goHome) << c.file;
        EXPECT_EQ(log.InActiveClose, c.close) << c.file;
        EXPECT_EQ(log.InActiveTime, c.minutes) << c.file;
    }
    // What the first case saves: the browser goes home after 5 minutes, and only that.
    writeFile(file_, std::string("[Log User]\r\n") + cases[0].file);
    UserActivityNode(tree_)->dataAs<TUserLogTabInfo>()->InActiveClose = true;
    ASSERT_TRUE(ImportSettings(tree_, choice({kBoxUserActivity})));
    ASSERT_TRUE(SaveAll(tree_));
    EXPECT_EQ(raw(layout::kGroupsKey, layout::kInActiveTime)->number, 5u);
    EXPECT_EQ(raw(layout::kGroupsKey, layout::kInActive)->number, 1u);
    EXPECT_EQ(raw(layout::kGroupsKey, layout::kInActiveClose)->number, 0u);
}

// The administrator protected the shared file (an access list of its own without Everyone, the
// hidden attribute): the export replaces its content and keeps that protection.
TEST_F(ExchangeTest, AnExportKeepsTheProtectionOfTheFileItReplaces) {
    writeFile(file_, "[Foreign]\r\nKeep=me\r\n");
    const gv::test::FileProtection inherited = gv::test::fileProtection(file_);
    const gv::test::FileProtection protection = gv::test::protectFile(file_);
    ASSERT_NE(protection.dacl, inherited.dacl) << "no access list of the file's own can be seen here";
    ASSERT_TRUE(protection.attributes & FILE_ATTRIBUTE_HIDDEN);
    fillRecords(tree_);
    ASSERT_TRUE(ExportSettings(tree_, choice({kBoxWebSpy})));
    EXPECT_EQ(gv::test::fileProtection(file_), protection);
    const IniDocument ini = readIniFile(file_).document;
    EXPECT_EQ(ini.readString(L"Foreign", L"Keep"), L"me");
    EXPECT_EQ(sf::readGroupNames(ini), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
    EXPECT_EQ(folderFiles(), std::vector<std::wstring>{L"shared.ini"});
}

TEST(ExchangeChoice, OkNeedsAFileNameUnlessNoBoxIsChecked) {
    ExchangeChoice c;
    EXPECT_FALSE(ExchangeChoiceComplete(c));
    c.boxes.fill(false);
    EXPECT_TRUE(ExchangeChoiceComplete(c));
    c.boxes[kBoxUserActivity] = true;
    EXPECT_FALSE(ExchangeChoiceComplete(c));
    c.fileName = L"x.ini";
    EXPECT_TRUE(ExchangeChoiceComplete(c));
}

}  // namespace
