// The export of the records into a settings file, the dialog's file name in the registry, and the
// parts common to export and import.
#include "config/engine/Exchange.h"

#include "base/DateText.h"
#include "base/Files.h"
#include "base/Strings.h"
#include "config/engine/Messages.h"
#include "config/engine/PageTables.h"
#include "config/engine/SettingsEngine.h"
#include "store/Registry.h"
#include "store/RegistryLayout.h"
#include "store/ini/IniFile.h"
#include "store/ini/SettingsFile.h"
#include "store/services/PasswordScrambling.h"

namespace gv {

namespace {

// The program key of the default user, shared by every administrator of the machine.
bool openDefaultProgramKey(Registry& reg) {
    reg.setRootKey(HKEY_USERS);
    return reg.openKey(layout::kDefaultUserProgramKey, true);
}

// Writes into a copy of the target in the same folder; commit() moves it over the target.
class FileCopyWriter {
public:
    explicit FileCopyWriter(const std::wstring& target) : target_(fullPathName(target)), ini_(L"") {}
    ~FileCopyWriter() {
        if (!copy_.empty()) DeleteFileW(copy_.c_str());
    }
    FileCopyWriter(const FileCopyWriter&) = delete;
    FileCopyWriter& operator=(const FileCopyWriter&) = delete;

    // The file to write into, made on the first call; null when no copy can be made.
    IniFile* file() {
        if (ready_) return &ini_;
        if (tried_ || target_.empty()) return nullptr;
        tried_ = true;
        const size_t slash = target_.find_last_of(L"\\/");
        if (slash == std::wstring::npos) return nullptr;
        const std::wstring folder = target_.substr(0, slash + 1);
        wchar_t temp[MAX_PATH + 1];
        if (!GetTempFileNameW(folder.c_str(), L"gv", 0, temp)) return nullptr;
        copy_ = temp;
        const DWORD attributes = GetFileAttributesW(target_.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            // A folder or a read-only file at the name refuses the export as a write into it would.
            if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) ||
                !CopyFileW(target_.c_str(), copy_.c_str(), FALSE))
                return nullptr;
        }
        ini_ = IniFile(copy_);
        ready_ = true;
        return &ini_;
    }
    // Replaces the target by the copy when anything was written.
    bool commit() {
        if (!tried_) return true;
        if (!ready_) return false;
        ini_.flush();
        // A browser helper reading the file at this moment holds it open without delete sharing,
        // which refuses the move for the length of one read: try again for a short while.
        for (int attempt = 0;; ++attempt) {
            if (MoveFileExW(copy_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) break;
            const DWORD error = GetLastError();
            if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || attempt == 40) return false;
            Sleep(50);
        }
        copy_.clear();
        return true;
    }

private:
    std::wstring target_;
    std::wstring copy_;
    IniFile ini_;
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
        return IniFile(choice.fileName).exists();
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

GroupValues SpyInfoValues(const TSpyInfo& r, const std::wstring& scrambleKey) {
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
    v.EncodedPassword = EncodePassword(scrambleKey, r.Password);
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

// Boxes 1 to 8: the key table is in the export's order (boxes 1, 2, 8, 3, 7, 4, 5, 6).
bool exportBrowserSettings(const OptionTree& tree, const ExchangeChoice& choice, FileCopyWriter& out) {
    if (!anyBrowserBox(choice)) return true;
    SYSTEMTIME now;
    GetLocalTime(&now);
    IniFile* ini = out.file();
    if (!ini || !ini->writeString(settingsfile::kUpdateDateSection, settingsfile::kDateTimeKey, ExportStamp(now)))
        return false;
    for (const auto& key : settingsfile::browserSettingKeys()) {
        const PageTable* table = FindPageTableBySection(key.section);
        if (!table) continue;  // the stamp
        if (!choice.boxes[ExchangeBoxOfNode(table->node)]) continue;
        const PageField* field = FindPageField(*table, key.key);
        TreeNode* node = tree.nodeAt(table->node);
        TNodeRecord* record = node ? node->data() : nullptr;
        if (!field || !record) return false;
        bool written = false;
        if (field->kind == FieldKind::Flag) {
            const bool* flag = field->flag(*record);
            written = flag && ini->writeBool(key.section, key.key, *flag);
        } else {
            const std::wstring* text = field->text(*record);
            written = text && ini->writeString(key.section, key.key, *text);
        }
        if (!written) return false;
    }
    return true;
}

// Boxes 9 and 10.
bool exportWebSpy(const OptionTree& tree, const ExchangeChoice& choice, FileCopyWriter& out) {
    if (choice.boxes[kBoxWebSpy]) {
        const TreeNode* spy = tree.nodeAt(WebSpyIndex);
        if (!spy) return false;
        const std::wstring scrambleKey = spy->childCount() ? passwordScrambleKey() : std::wstring();
        for (size_t i = 0; i < spy->childCount(); ++i) {
            const TreeNode& group = spy->child(i);
            const TSpyInfo* r = group.dataAs<TSpyInfo>();
            IniFile* ini = out.file();
            if (!r || !ini) return false;
            const std::wstring& name = group.text();
            const GroupValues v = SpyInfoValues(*r, scrambleKey);
            if (!ini->writeString(settingsfile::kGroupsSection, std::to_wstring(i), name) ||
                !settingsfile::writeGroupValues(*ini, name, v))
                return false;
            if (!r->URLs.empty()) {
                std::vector<std::pair<std::wstring, std::wstring>> patterns;
                patterns.reserve(r->URLs.size());
                for (size_t j = 0; j < r->URLs.size(); ++j) patterns.emplace_back(std::to_wstring(j), r->URLs[j]);
                if (!ini->writeEntries(name + settingsfile::kUrlsSectionSuffix, patterns)) return false;
            }
        }
    }
    if (choice.boxes[kBoxUserActivity]) {
        const TreeNode* node = tree.nodeAt(UserSettingsIndex + 1);
        const TUserLogTabInfo* r = node ? node->dataAs<TUserLogTabInfo>() : nullptr;
        IniFile* ini = out.file();
        using namespace settingsfile;
        if (!r || !ini || !ini->writeBool(kLogUserSection, kLogUserKey, r->LogUser) ||
            !ini->writeString(kLogUserSection, kLogFileKey, r->LogFile) ||
            !ini->writeBool(kLogUserSection, kInActiveKey, r->InActive) ||
            !ini->writeInteger(kLogUserSection, kInActiveTimeKey, r->InActiveTime))
            return false;
    }
    return true;
}

}  // namespace

bool ExportSettings(const OptionTree& tree, const ExchangeChoice& choice) {
    FileCopyWriter out(choice.fileName);
    if (exportBrowserSettings(tree, choice, out) && exportWebSpy(tree, choice, out) && out.commit()) return true;
    CurrentMessages().showMessage(kCannotExportMsg);
    return false;
}

}  // namespace gv
