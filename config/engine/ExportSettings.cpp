// The export of the records into a settings file, the dialog's file name in the registry, and the
// parts common to export and import.
#include "config/engine/Exchange.h"

#include "base/DateText.h"
#include "base/Files.h"
#include "base/Strings.h"
#include "config/engine/GroupNames.h"
#include "config/engine/Messages.h"
#include "config/engine/PageTables.h"
#include "config/engine/SettingsEngine.h"
#include "store/Registry.h"
#include "store/RegistryLayout.h"
#include "store/ini/IniDocument.h"
#include "store/ini/SettingsFile.h"
#include "store/services/PasswordScrambling.h"

namespace gv {

namespace {

// The program key of the default user, shared by every administrator of the machine.
bool openDefaultProgramKey(Registry& reg) {
    reg.setRootKey(HKEY_USERS);
    return reg.openKey(layout::kDefaultUserProgramKey, true);
}

// The target file as the export edits it: read whole at the first write (a missing file is an
// empty one), edited in memory, and written back once by commit().
class ExportFile {
public:
    explicit ExportFile(const std::wstring& target) : target_(target) {}

    // The file's content to write into, read on the first call; null when the target is there
    // but cannot be read whole, whose other sections would be lost.
    IniDocument* document() {
        if (!tried_) {
            tried_ = true;
            IniFileRead read = readIniFile(target_);
            if (read.state != IniFileState::Unusable) {
                document_ = std::move(read.document);
                ready_ = true;
            }
        }
        return ready_ ? &document_ : nullptr;
    }
    // Replaces the target with the edited content when anything was written.
    bool commit() { return !tried_ || (ready_ && replaceIniFile(target_, document_)); }

private:
    std::wstring target_;
    IniDocument document_;
    bool tried_ = false;
    bool ready_ = false;
};

}  // namespace

ExchangeMode ExchangeModeFromText(std::wstring_view mode) noexcept {
    if (mode == L"import") return ExchangeMode::Import;
    if (mode == L"update") return ExchangeMode::Update;
    return ExchangeMode::Export;
}

bool PrepareExchangeFile(ExchangeChoice& choice, ExchangeMode mode) {
    Registry reg;
    choice.fileName.clear();
    if (!openDefaultProgramKey(reg)) return false;
    if (mode == ExchangeMode::Update) {
        choice.fileName = reg.tryReadString(layout::kExtSet).value_or(L"");
        return isRegularFile(fullPathName(choice.fileName));
    }
    choice.fileName = reg.tryReadString(layout::kExpURLsFN).value_or(L"");
    return false;
}

std::optional<ExternalFileChoice> ReadExternalFileChoice() {
    Registry reg;
    if (!openDefaultProgramKey(reg)) return std::nullopt;
    ExternalFileChoice choice;
    choice.fileName = reg.tryReadString(layout::kExtSet).value_or(L"");
    choice.use = reg.tryReadBool(layout::kUseExtSet).value_or(false);
    return choice;
}

bool WriteExternalFileChoice(const ExternalFileChoice& choice) {
    Registry reg;
    return openDefaultProgramKey(reg) && reg.writeString(layout::kExtSet, choice.fileName) &&
           reg.writeBool(layout::kUseExtSet, choice.use);
}

void RememberExchangeFile(const std::wstring& fileName) {
    Registry reg;
    if (openDefaultProgramKey(reg)) (void)reg.writeString(layout::kExpURLsFN, fileName);
}

bool ExchangeChoiceComplete(const ExchangeChoice& choice) noexcept {
    if (!choice.fileName.empty()) return true;
    for (bool box : choice.boxes)
        if (box) return false;
    return true;
}

std::wstring ExportStamp(const SYSTEMTIME& t) { return LocaleDateTimeText(t); }

std::optional<GroupValues> trySpyInfoValues(const TSpyInfo& r, const std::wstring& scrambleKey) {
    std::optional<std::wstring> password = tryEncodePassword(scrambleKey, r.Password);
    if (!password) return std::nullopt;
    GroupValues v;
    v.Disallow = r.Disallow;
    v.inTheList = r.inTheList;
    v.PassControl = r.PassControl;
    v.TimeControl = r.TimeControl;
    v.StartDay = r.StartDay;
    v.FinishDay = r.FinishDay;
    v.StartHour = r.StartHour;
    v.FinishHour = r.FinishHour;
    v.StartMin = r.StartMin;
    v.FinishMin = r.FinishMin;
    v.EncodedPassword = std::move(*password);
    return v;
}

void SetSpyInfoValues(TSpyInfo& r, const GroupValues& v, const std::wstring& scrambleKey) {
    r.Disallow = v.Disallow;
    r.inTheList = v.inTheList;
    r.PassControl = v.PassControl;
    r.TimeControl = v.TimeControl;
    r.StartDay = v.StartDay;
    r.FinishDay = v.FinishDay;
    r.StartHour = v.StartHour;
    r.FinishHour = v.FinishHour;
    r.StartMin = v.StartMin;
    r.FinishMin = v.FinishMin;
    r.Password = v.EncodedPassword.empty() ? std::wstring() : DecodePassword(scrambleKey, v.EncodedPassword);
}

int ExchangeBoxOfNode(int node) noexcept {
    switch (node) {
        case kFavoritiesNode: return kBoxFavorities;
        case kMenuOptionsNode: return kBoxMenuOptions;
        case kToolbarOptionsNode: return kBoxToolbarOptions;
        case kScreenOptionsNode: return kBoxScreenOptions;
        case kDirectoriesNode: return kBoxDirectories;
        case kPagesNode: return kBoxPages;
        case kIERestrictionsNode: return kBoxIERestrictions;
        case kGeneralTabNode:
        case kSecurityTabNode:
        case kContentTabNode:
        case kConnectionsTabNode:
        case kProgramsTabNode:
        case kAdvancedTabNode: return kBoxIEOptionsTabs;
        default: return -1;
    }
}

namespace {

bool anyBrowserBox(const ExchangeChoice& choice) {
    for (int b = kBoxFavorities; b <= kBoxIEOptionsTabs; ++b)
        if (choice.boxes[b]) return true;
    return false;
}

// The file is 8-bit text in the system's code page: a text with a character the code page lacks
// would reach the file changed (a question mark in its place), a site pattern then matching other
// sites or none. Such a text refuses the export; `problem` names it as `entry` () describes it.
template <class Entry>
bool fitsCodePage(const std::wstring& text, Entry entry, std::wstring& problem) {
    if (tryToAnsiExact(text)) return true;
    problem = entry() + L" has characters that the system's code page can not hold !";
    return false;
}

// Boxes 1 to 8: the key table is in the export's order (boxes 1, 2, 8, 3, 7, 4, 5, 6).
bool exportBrowserSettings(const OptionTree& tree, const ExchangeChoice& choice, ExportFile& out, std::wstring& problem) {
    if (!anyBrowserBox(choice)) return true;
    SYSTEMTIME now;
    GetLocalTime(&now);
    IniDocument* ini = out.document();
    if (!ini) return false;
    // The stamp is only compared as text: a character lost from it does no harm.
    ini->writeString(settingsfile::kUpdateDateSection, settingsfile::kDateTimeKey, ExportStamp(now));
    for (const auto& key : settingsfile::browserSettingKeys()) {
        const PageTable* table = FindPageTableBySection(key.section);
        if (!table) continue;  // the stamp
        if (!choice.boxes[ExchangeBoxOfNode(table->node)]) continue;
        const PageField* field = FindPageField(*table, key.key);
        TreeNode* node = tree.nodeAt(table->node);
        TNodeRecord* record = node ? node->data() : nullptr;
        if (!field || !record) return false;
        if (field->kind == FieldKind::Flag) {
            const bool* flag = field->flag(*record);
            if (!flag) return false;
            ini->writeBool(key.section, key.key, *flag);
        } else {
            const std::wstring* text = field->text(*record);
            if (!text) return false;
            const auto entry = [&] { return L"The value " + QuotedName(*text, L'"') + L" of " + key.key; };
            if (!fitsCodePage(*text, entry, problem)) return false;
            ini->writeString(key.section, key.key, *text);
        }
    }
    return true;
}

// Boxes 9 and 10.
bool exportWebSpy(const OptionTree& tree, const ExchangeChoice& choice, ExportFile& out, std::wstring& problem) {
    if (choice.boxes[kBoxWebSpy]) {
        const TreeNode* spy = tree.nodeAt(WebSpyIndex);
        if (!spy) return false;
        const std::wstring scrambleKey = spy->childCount() ? passwordScrambleKey() : std::wstring();
        std::vector<std::wstring> written;
        for (size_t i = 0; i < spy->childCount(); ++i) {
            const TreeNode& group = spy->child(i);
            const TSpyInfo* r = group.dataAs<TSpyInfo>();
            IniDocument* ini = out.document();
            if (!r || !ini) return false;
            const std::wstring& name = group.text();
            if (!fitsCodePage(name, [&] { return L"The group name " + QuotedName(name, L'"'); }, problem)) return false;
            // A name that the file's layout would read as another group (or as part of one) would
            // change what every reader enforces.
            if (auto why = SettingsFileGroupNameProblem(name, written)) {
                problem = std::move(*why);
                return false;
            }
            const std::optional<GroupValues> values = trySpyInfoValues(*r, scrambleKey);
            if (!values) {
                problem = L"The password of the group " + QuotedName(name, L'"') +
                          L" has characters that the system's code page can not hold !";
                return false;
            }
            written.push_back(name);
            ini->writeString(settingsfile::kGroupsSection, std::to_wstring(i), name);
            settingsfile::writeGroupValues(*ini, name, *values);
            const std::wstring urls = name + settingsfile::kUrlsSectionSuffix;
            for (size_t j = 0; j < r->URLs.size(); ++j) {
                const std::wstring& pattern = r->URLs[j];
                const auto entry = [&] { return L"The site " + QuotedName(pattern, L'"') + L" of the group " + QuotedName(name, L'"'); };
                if (!fitsCodePage(pattern, entry, problem)) return false;
                // Read back changed (cut, trimmed, unquoted), a pattern would match other sites.
                if (auto why = SettingsFileSiteProblem(pattern, name)) {
                    problem = std::move(*why);
                    return false;
                }
                ini->writeString(urls, std::to_wstring(j), pattern);
            }
        }
    }
    if (choice.boxes[kBoxUserActivity]) {
        const TreeNode* node = tree.nodeAt(UserSettingsIndex + 1);
        const TUserLogTabInfo* r = node ? node->dataAs<TUserLogTabInfo>() : nullptr;
        IniDocument* ini = out.document();
        if (!r || !ini) return false;
        if (!fitsCodePage(r->LogFile, [&] { return L"The log file " + QuotedName(r->LogFile, L'"'); }, problem)) return false;
        using namespace settingsfile;
        ini->writeBool(kLogUserSection, kLogUserKey, r->LogUser);
        ini->writeString(kLogUserSection, kLogFileKey, r->LogFile);
        ini->writeBool(kLogUserSection, kInActiveKey, r->InActive);
        ini->writeInteger(kLogUserSection, kInActiveTimeKey, r->InActiveTime);
    }
    return true;
}

}  // namespace

bool ExportSettings(const OptionTree& tree, const ExchangeChoice& choice) {
    std::wstring problem;
    try {
        ExportFile out(choice.fileName);
        if (exportBrowserSettings(tree, choice, out, problem) && exportWebSpy(tree, choice, out, problem) && out.commit())
            return true;
    } catch (const std::bad_alloc&) {
        // Too much to hold: the file stays as it was.
    }
    CurrentMessages().showMessage(problem.empty() ? std::wstring(kCannotExportMsg)
                                                  : std::wstring(kCannotExportMsg) + L"\r\n\r\n" + problem);
    return false;
}

}  // namespace gv
