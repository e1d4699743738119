// The import of a settings file into the records, rebuilding the group nodes.
#include "config/engine/Exchange.h"

#include "config/engine/Messages.h"
#include "config/engine/PageTables.h"
#include "config/engine/SettingsEngine.h"
#include "store/ini/IniDocument.h"
#include "store/ini/SettingsFile.h"
#include "store/services/PasswordScrambling.h"

namespace gv {

namespace {

// Boxes 1 to 8, in the key table's order; a missing key clears a flag and empties a text.
bool importBrowserSettings(OptionTree& tree, const ExchangeChoice& choice, const IniDocument& ini) {
    for (const auto& key : settingsfile::browserSettingKeys()) {
        const PageTable* table = FindPageTableBySection(key.section);
        if (!table || !choice.boxes[ExchangeBoxOfNode(table->node)]) continue;
        const PageField* field = FindPageField(*table, key.key);
        TreeNode* node = tree.nodeAt(table->node);
        TNodeRecord* record = node ? node->data() : nullptr;
        if (!field || !record) return false;
        if (field->kind == FieldKind::Flag) {
            bool* flag = field->flag(*record);
            if (!flag) return false;
            *flag = ini.readBool(key.section, key.key, false);
        } else {
            std::wstring* text = field->text(*record);
            if (!text) return false;
            *text = ini.readString(key.section, key.key);
        }
    }
    return true;
}

// Box 9: the groups of the file replace every group node.
bool importGroups(OptionTree& tree, const IniDocument& ini) {
    TreeNode* spy = tree.nodeAt(WebSpyIndex);
    if (!spy) return false;
    tree.deleteChildren(*spy);
    spy->setData(std::make_unique<TEmptyInfo>());
    SetGroupCountIndices(0);
    const std::vector<std::wstring> names = settingsfile::readGroupNames(ini);
    const std::wstring scrambleKey = names.empty() ? std::wstring() : passwordScrambleKey();
    for (const auto& name : names) {
        auto r = std::make_unique<TSpyInfo>();
        SetSpyInfoValues(*r, settingsfile::readGroupValues(ini, name), scrambleKey);
        r->URLs = settingsfile::readGroupPatterns(ini, name);
        AddGroupNode(tree, name, std::move(r), kNewGroupPicture);
    }
    return true;
}

// Box 10: the main activity values, put in as the activity page would hold them (the time in the
// page's range; the file's go-home action, when set, turns off the close action, which the file
// does not carry); the others of the record stay.
bool importUserActivity(OptionTree& tree, const IniDocument& ini) {
    TreeNode* node = tree.nodeAt(UserSettingsIndex + 1);
    TUserLogTabInfo* r = node ? node->dataAs<TUserLogTabInfo>() : nullptr;
    if (!r) return false;
    using namespace settingsfile;
    r->LogUser = ini.readBool(kLogUserSection, kLogUserKey, false);
    r->LogFile = ini.readString(kLogUserSection, kLogFileKey);
    SetInActive(*r, ini.readBool(kLogUserSection, kInActiveKey, false));
    r->InActiveTime = InActiveTimeInRange(
        ini.readInteger(kLogUserSection, kInActiveTimeKey, static_cast<int>(layout::kDefaultInActiveTime)));
    return true;
}

}  // namespace

bool ImportSettingsFrom(OptionTree& tree, const ExchangeChoice& choice, const IniDocument& ini) {
    bool ok = importBrowserSettings(tree, choice, ini);
    if (ok && choice.boxes[kBoxWebSpy]) {
        ok = importGroups(tree, ini);
        // The indices follow the groups the tree holds, whatever happened.
        SetIndicesFromTree(tree);
    }
    if (ok && choice.boxes[kBoxUserActivity]) ok = importUserActivity(tree, ini);
    if (!ok) CurrentMessages().showMessage(kCannotImportMsg);
    return ok;
}

bool ImportSettings(OptionTree& tree, const ExchangeChoice& choice) {
    const IniFileRead file = readIniFile(choice.fileName);
    switch (file.state) {
        case IniFileState::Missing: CurrentMessages().showMessage(kNoSettingsFileMsg); return false;
        case IniFileState::Unusable: CurrentMessages().showMessage(kCannotImportMsg); return false;
        case IniFileState::Read: break;
    }
    return ImportSettingsFrom(tree, choice, file.document);
}

}  // namespace gv
