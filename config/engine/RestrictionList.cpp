// The list of set restrictions and its text file.
#include "config/engine/RestrictionList.h"

#include <windows.h>

#include "base/Strings.h"
#include "config/engine/PageTables.h"
#include "config/engine/TextFile.h"

namespace gv {

namespace {

// The viewer's own captions: several differ from the pages' (blanks, wording).
constexpr RestrictionRow kRows[] = {
    {kFavoritiesNode, L"DAddFavorite", L"Disable \"Add-Favorite dialog\" "},
    {kFavoritiesNode, L"DAddSubscriptions", L"Disable \"Make available offline\" option on \"Add-Favorite\" dialog "},
    {kMenuOptionsNode, L"DFileMenu", L"Disable the \"File\" item of the main menu"},
    {kMenuOptionsNode, L"DFileOpen", L"Disable the \"Open\" item of the \"File-menu"},
    {kMenuOptionsNode, L"DFileNew", L"Disable the \"New\" item of the \"File-menu\" "},
    {kMenuOptionsNode, L"DSaveAs", L"Disable the \"Save As\" item of the \"File-menu\" "},
    {kMenuOptionsNode, L"DClose", L"Disable the \"Close\" item of the \"File-menu\" "},
    {kMenuOptionsNode, L"DTheaterMode", L"Disable the \"Theater Mode\" item of the \"View-menu\" "},
    {kMenuOptionsNode, L"DViewSource", L"Disable the \"View Source\" item of the \"View-menu\""},
    {kMenuOptionsNode, L"DOptions", L"Disable the \"Internet Options\" item of \"Tools-menu\" "},
    {kMenuOptionsNode, L"DLinks", L"Disable the \"Show Related Links\" item of \"Tools-menu\" "},
    {kMenuOptionsNode, L"DMailNews", L"Disable the \"Mail and News\" item of \"Tools-menu\""},
    {kMenuOptionsNode, L"DWindowsUpdate", L"Disable the \"Windows update\" item of \"Tools-menu\" "},
    {kMenuOptionsNode, L"DHelpMenu", L"Disable the \"Help\" item of main menu "},
    {kMenuOptionsNode, L"DForNescape", L"Disable the \"ForNetscapeUsers\" menu item "},
    {kMenuOptionsNode, L"DSendFeed", L"Disable the \"SendFeedback\" menu item "},
    {kMenuOptionsNode, L"DTipDay", L"Disable the \"TipOfTheDay\" menu item "},
    {kMenuOptionsNode, L"DTour", L"Disable the \"Tour\" menu item "},
    {kGeneralTabNode, L"DGeneralTab", L"Disable the \"General\" Tab on the \"Internet Options\""},
    {kGeneralTabNode, L"DHomepage", L"Disable the \"Homepage\" option"},
    {kGeneralTabNode, L"DSettings", L"Disable the \"Settings\" option"},
    {kGeneralTabNode, L"DHistory", L"Disable the \"History\" option"},
    {kGeneralTabNode, L"DAccessibility", L"Disable the \"Accessibility\" option"},
    {kGeneralTabNode, L"DColors", L"Disable the \"Colors\" option"},
    {kGeneralTabNode, L"DFonts", L"Disable the \"Fonts\" option"},
    {kGeneralTabNode, L"DLanguages", L"Disable the \"Languages\" option"},
    {kSecurityTabNode, L"DSecurityTab", L"Disable the \"Security\" Tab on the \"Internet Options\""},
    {kSecurityTabNode, L"DSecAddSites", L"Disable the \"Add Sites\" option"},
    {kSecurityTabNode, L"DSecChangeSettings", L"Disable the \"Change Settings\" option"},
    {kContentTabNode, L"DContentTab", L"Disable the \"Content\" Tab on the \"Internet Options\""},
    {kContentTabNode, L"DProfiles", L"Disable the \"Profiles\" option"},
    {kContentTabNode, L"DCertificates", L"Disable the \"Certificates\" option"},
    {kContentTabNode, L"DRatings", L"Disable the \"Ratings\" option"},
    {kContentTabNode, L"DWallet", L"Disable the \"Wallet\" option"},
    {kContentTabNode, L"DResetWebSettings", L"Disable the \"Reset Web Settings \" option"},
    {kConnectionsTabNode, L"DConnectionsTab", L"Disable the \"Connections\" Tab on the \"Internet Options\""},
    {kConnectionsTabNode, L"DConnectionSettings", L"Disable the \"Connection Settings \" option"},
    {kProgramsTabNode, L"DProgramsTab", L"Disable the \"Programs\" Tab on the \"Internet Options\""},
    {kProgramsTabNode, L"DMessaging", L"Disable the \"Messaging\" option"},
    {kProgramsTabNode, L"DCalendarContact", L"Disable the \"Calendar Contact\" option"},
    {kProgramsTabNode, L"DCheckIfDefault", L"Disable the \"Check If Default\" option"},
    {kAdvancedTabNode, L"DAdvancedTab", L"Disable the \"Advanced\" Tab on the \"Internet Options\""},
    {kToolbarOptionsNode, L"DToolbarOptions", L"Disable the \"Toolbar Options\" - resizing/replacing of Toolbar"},
    {kToolbarOptionsNode, L"DisableTB", L"Disable Tool Bar"},
    {kToolbarOptionsNode, L"DisableAB", L"Disable Address Bar"},
    {kToolbarOptionsNode, L"DisableLB", L"Disable Links Bar"},
    {kToolbarOptionsNode, L"TBCustomiz", L"Disable Toolbar customization"},
    {kToolbarOptionsNode, L"BandCustomiz", L"No adding or removing menu or toolbars"},
    {kIERestrictionsNode, L"DContextMenu", L"Disable Context Menu - Disable right-click menu"},
    {kIERestrictionsNode, L"DDownload", L"Disable Files Downloading "},
    {kIERestrictionsNode, L"DConWiz", L"Disable the Internet Connection Wizard"},
    {kIERestrictionsNode, L"DLocalFiles", L"Disable the ability to browse to the local file system "},
    {kIERestrictionsNode, L"KillPopups", L"Kill pop-up windows"},
    {kIERestrictionsNode, L"DFormAuto", L"Disable Form Autocomplete"},
    {kIERestrictionsNode, L"DPassAuto", L"Disable Password Autocomplete"},
};

// Each step can come up empty: no node at the row's index, no table for that node's page kind, no
// row of that name in the table, or a node without its record. Any of these makes the restriction
// read as not set, so it never shows in the list.
bool isSet(const OptionTree& tree, const RestrictionRow& row) {
    const TreeNode* node = tree.nodeAt(row.node);
    // The field name is looked up only among the rows of the page the node belongs to. A name that
    // page does not list finds no field.
    const PageTable* table = FindPageTable(PageKindAt(row.node));
    const PageField* field = table ? FindPageField(*table, row.field) : nullptr;
    TNodeRecord* record = node ? node->data() : nullptr;
    if (!field || !record) return false;
    if (field->kind == FieldKind::Flag) {
        // The accessor gives null when the record is not of the page's record type, and that also
        // counts as not set.
        const bool* flag = field->flag(*record);
        return flag && *flag;
    }
    // Only text rows reach here. The test is exact and case-sensitive, so "No" or "no " leaves the
    // row out of the list.
    const std::wstring* text = field->text(*record);
    return text && *text == L"no";
}

}  // namespace

// The span views the static table, so it stays valid for the whole run. Its order is the order the
// list shows.
std::span<const RestrictionRow> RestrictionRows() noexcept { return kRows; }

std::wstring NodePath(const OptionTree& tree, int index) {
    std::wstring path;
    // Starts at the node and climbs through its parents, putting each ancestor's text in front.
    // For example, node C under B under root A gives "A\B\C". When `nodeAt` finds no node, the
    // loop never runs and the path stays empty.
    for (const TreeNode* n = tree.nodeAt(index); n; n = n->parent()) path = path.empty() ? n->text() : n->text() + L"\\" + path;
    return path;
}

std::vector<std::wstring> FillRestrictionList(const OptionTree& tree) {
    std::vector<std::wstring> rows;
    // `isSet` is false when the node is missing, so a shown line always has a non-empty path
    // before its caption. A caption's trailing blank stays at the end of the line.
    for (const auto& row : kRows)
        if (isSet(tree, row)) rows.push_back(NodePath(tree, row.node) + L"\\" + row.caption);
    return rows;
}

bool WriteRestrictionFile(const std::wstring& path, const std::wstring& dateText, const std::wstring& user,
                          const std::vector<std::wstring>& rows, std::wstring& error) {
    // The date line is only read by a person: a character of the locale's date or time (an AM/PM
    // marker in Korean or Greek, say) that the code page lacks may be lost, not the whole save.
    std::vector<std::wstring> lines{fromAnsi(toAnsi(dateText)), L"List of Set restrictions for user " + user + L" :", L""};
    // The rows follow the date line, the title line and the empty line. With no rows set, the file
    // still gets those three lines.
    lines.insert(lines.end(), rows.begin(), rows.end());
    // The result and any error text come straight from `WriteTextLines`. Only the date line went
    // through the code-page round trip, so any other line the code page cannot hold is refused
    // there.
    return WriteTextLines(path, lines, error);
}

}  // namespace gv
