// The external settings file's key table and readers.
#include "store/ini/SettingsFile.h"

#include "store/RegistryLayout.h"

namespace gv::settingsfile {

namespace {

using enum Form;

constexpr KeyInfo kBrowserKeys[] = {
    {L"UpdateDate", L"DateTime", Stamp, 0, L""},
    {L"PFavoritiesInfo", L"DAddFavorite", Flag, 1, L"NoFavorites"},
    {L"PFavoritiesInfo", L"DAddSubscriptions", Flag, 2, L"NoAddingSubScriptions"},
    {L"PFileMenuInfo", L"DFileMenu", Flag, 1, L"NoFileMenu"},
    {L"PFileMenuInfo", L"DFileOpen", Flag, 2, L"NoFileOpen"},
    {L"PFileMenuInfo", L"DFileNew", Flag, 3, L"NoFileNew"},
    {L"PFileMenuInfo", L"DSaveAs", Flag, 4, L"NoBrowserSaveAs"},
    {L"PFileMenuInfo", L"DClose", Flag, 5, L"NoBrowserClose"},
    {L"PFileMenuInfo", L"DTheaterMode", Flag, 6, L"NoTheaterMode"},
    {L"PFileMenuInfo", L"DViewSource", Flag, 7, L"NoViewSource"},
    {L"PFileMenuInfo", L"DOptions", Flag, 8, L"NoBrowserOptions"},
    {L"PFileMenuInfo", L"DLinks", Flag, 16, L"NoFolderOptions"},
    {L"PFileMenuInfo", L"DMailNews", Flag, 9, L"RestGoMenu"},
    {L"PFileMenuInfo", L"DWindowsUpdate", Flag, 10, L"NoWindowsUpdate"},
    {L"PFileMenuInfo", L"DHelpMenu", Flag, 11, L"NoHelpMenu"},
    {L"PFileMenuInfo", L"DForNescape", Flag, 12, L"NoHelpItemNetscapeHelp"},
    {L"PFileMenuInfo", L"DSendFeed", Flag, 13, L"NoHelpItemSendFeedback"},
    {L"PFileMenuInfo", L"DTipDay", Flag, 14, L"NoHelpItemTipOfTheDay"},
    {L"PFileMenuInfo", L"DTour", Flag, 15, L"NoHelpItemTutorial"},
    {L"PGeneralTabInfo", L"DGeneralTab", Flag, 1, L"GeneralTab"},
    {L"PGeneralTabInfo", L"DHomepage", Flag, 2, L"Homepage"},
    {L"PGeneralTabInfo", L"DSettings", Flag, 3, L"Settings"},
    {L"PGeneralTabInfo", L"DHistory", Flag, 4, L"History"},
    {L"PGeneralTabInfo", L"DAccessibility", Flag, 5, L"Accessibility"},
    {L"PGeneralTabInfo", L"DColors", Flag, 6, L"Colors"},
    {L"PGeneralTabInfo", L"DFonts", Flag, 7, L"Fonts"},
    {L"PGeneralTabInfo", L"DLanguages", Flag, 8, L"Languages"},
    {L"PSecurityTabInfo", L"DSecurityTab", Flag, 1, L"SecurityTab"},
    {L"PSecurityTabInfo", L"DSecAddSites", Flag, 2, L"SecAddSites"},
    {L"PSecurityTabInfo", L"DSecChangeSettings", Flag, 3, L"SecChangeSettings"},
    {L"PContentTabInfo", L"DContentTab", Flag, 1, L"ContentTab"},
    {L"PContentTabInfo", L"DProfiles", Flag, 2, L"Profiles"},
    {L"PContentTabInfo", L"DCertificates", Flag, 3, L"Certificates"},
    {L"PContentTabInfo", L"DRatings", Flag, 4, L"Ratings"},
    {L"PContentTabInfo", L"DWallet", Flag, 5, L"Wallet"},
    {L"PContentTabInfo", L"DResetWebSettings", Flag, 6, L"ResetWebSettings"},
    {L"PConnectionsTabInfo", L"DConnectionsTab", Flag, 1, L"ConnectionsTab"},
    {L"PConnectionsTabInfo", L"DConnectionWizard", Flag, 2, L"Connwiz Admin Lock"},
    {L"PConnectionsTabInfo", L"DConnectionSettings", Flag, 3, L"Connection Settings"},
    {L"PProgramsTabInfo", L"DProgramsTab", Flag, 1, L"ProgramsTab"},
    {L"PProgramsTabInfo", L"DMessaging", Flag, 2, L"Messaging"},
    {L"PProgramsTabInfo", L"DCalendarContact", Flag, 3, L"CalendarContact"},
    {L"PProgramsTabInfo", L"DCheckIfDefault", Flag, 4, L"Check_If_Default"},
    {L"PAdvancedTabInfo", L"DAdvancedTab", Flag, 1, L"AdvancedTab"},
    {L"PToolbarTabInfo", L"DToolbarOptions", Flag, 6, L"NoToolbarOptions"},
    {L"PToolbarTabInfo", L"DisableTB", Flag, 1, L"NoToolBar"},
    {L"PToolbarTabInfo", L"DisableAB", Flag, 2, L"NoAddressBar"},
    {L"PToolbarTabInfo", L"DisableLB", Flag, 3, L"NoLinksBar"},
    {L"PToolbarTabInfo", L"TBCustomiz", Flag, 4, L"NoToolbarCustomize"},
    {L"PToolbarTabInfo", L"BandCustomiz", Flag, 5, L"NoBandCustomize"},
    {L"PIERestrTabInfo", L"DContextMenu", Flag, 1, L"NoBrowserContextMenu"},
    {L"PIERestrTabInfo", L"DDownload", Flag, 3, L"NoSelectDownloadDir"},
    {L"PIERestrTabInfo", L"DConWiz", Flag, 4, L"Connwiz Admin Lock"},
    {L"PIERestrTabInfo", L"KillPopups", Flag, 5, L""},
    {L"PIERestrTabInfo", L"DLocalFiles", Flag, 2, L"NoFileUrl"},  // and "NoRun"
    {L"PIERestrTabInfo", L"DFormAuto", Text, 6, L"Use FormSuggest"},
    {L"PIERestrTabInfo", L"DPassAuto", Text, 7, L"FormSuggest Passwords"},
    {L"PScreenTabInfo", L"IEAddAnimatedBmp", Text, 1, L"BrandBitMap"},
    {L"PScreenTabInfo", L"IEAddSmallAnimatedBmp", Text, 2, L"SmBrandBitMap"},
    {L"PScreenTabInfo", L"IEAddBigBitmap", Text, 3, L"BigBitMap"},
    {L"PScreenTabInfo", L"IEAddSmallBitmap", Text, 4, L"SmallBitMap"},
    {L"PScreenTabInfo", L"IEAddSkin", Text, 5, L"BackBitmapIE5"},
    {L"PScreenTabInfo", L"IEAddTitle", Text, 6, L"Window Title"},
    {L"PDirectoriesTabInfo", L"SetCacheDirectory", Text, 1, L"Cache"},
    {L"PDirectoriesTabInfo", L"SetHistoryDirectory", Text, 2, L"History"},
    {L"PDirectoriesTabInfo", L"SetFavoritesDirectory", Text, 3, L"Favorites"},
    {L"PDirectoriesTabInfo", L"SetCookiesDirectory", Text, 4, L"Cookies"},
    {L"PDirectoriesTabInfo", L"SetDownloadDirectory", Text, 5, L"Download Directory"},
    {L"PDirectoriesTabInfo", L"SetSaveDirectory", Text, 6, L"Save Directory"},
    {L"PPagesTabInfo", L"SetStartPage", Text, 1, L"Start Page"},
    // The other keys of the pages record lie in a section named without the leading "P".
    {L"PagesTabInfo", L"SetNavigationCanceled", Text, 2, L"NavigationCanceled"},
    {L"PagesTabInfo", L"SetNavigationFailure", Text, 3, L"NavigationFailure"},
    {L"PagesTabInfo", L"SetPostNotCached", Text, 4, L"PostNotCached"},
    {L"PagesTabInfo", L"SetOfflineInformation", Text, 5, L"OfflineInformation"},
};

// Section "" stands for the group's own section (named after the group).
constexpr KeyInfo kGroupKeys[] = {
    {L"", layout::kDisallow, Flag, 1, L""},
    {L"", layout::kInTheList, Flag, 2, L""},
    {L"", layout::kPassControl, Flag, 3, L""},
    {L"", layout::kTimeControl, Flag, 4, L""},
    {L"", layout::kStartDay, Integer, 5, L""},
    {L"", layout::kFinishDay, Integer, 6, L""},
    {L"", layout::kStartHour, Integer, 7, L""},
    {L"", layout::kFinishHour, Integer, 8, L""},
    {L"", layout::kStartMin, Integer, 9, L""},
    {L"", layout::kFinishMin, Integer, 10, L""},
    {L"", layout::kPassword, Password, 11, L""},
};

constexpr KeyInfo kLogUserKeys[] = {
    {kLogUserSection, kLogUserKey, Flag, 1, L""},
    {kLogUserSection, kLogFileKey, Text, 2, L""},
    {kLogUserSection, kInActiveKey, Flag, 3, L""},
    {kLogUserSection, kInActiveTimeKey, Integer, 4, L""},
};

}  // namespace

std::span<const KeyInfo> browserSettingKeys() { return kBrowserKeys; }
std::span<const KeyInfo> groupKeys() { return kGroupKeys; }
std::span<const KeyInfo> logUserKeys() { return kLogUserKeys; }

std::wstring readStamp(const IniDocument& file) { return file.readString(kUpdateDateSection, kDateTimeKey); }

std::vector<std::wstring> readGroupNames(const IniDocument& file) { return file.readNumberedList(kGroupsSection); }

GroupValues readGroupValues(const IniDocument& file, std::wstring_view name) {
    GroupValues g;
    g.Disallow = file.readBool(name, layout::kDisallow, g.Disallow);
    g.inTheList = file.readBool(name, layout::kInTheList, g.inTheList);
    g.PassControl = file.readBool(name, layout::kPassControl, g.PassControl);
    g.TimeControl = file.readBool(name, layout::kTimeControl, g.TimeControl);
    g.StartDay = file.readInteger(name, layout::kStartDay, g.StartDay);
    g.FinishDay = file.readInteger(name, layout::kFinishDay, g.FinishDay);
    g.StartHour = file.readInteger(name, layout::kStartHour, g.StartHour);
    g.FinishHour = file.readInteger(name, layout::kFinishHour, g.FinishHour);
    g.StartMin = file.readInteger(name, layout::kStartMin, g.StartMin);
    g.FinishMin = file.readInteger(name, layout::kFinishMin, g.FinishMin);
    g.EncodedPassword = file.readString(name, layout::kPassword);
    return g;
}

std::vector<std::wstring> readGroupPatterns(const IniDocument& file, std::wstring_view name) {
    return file.readNumberedList(std::wstring(name) + kUrlsSectionSuffix);
}

void writeGroupValues(IniDocument& file, std::wstring_view name, const GroupValues& g) {
    file.writeBool(name, layout::kDisallow, g.Disallow);
    file.writeBool(name, layout::kInTheList, g.inTheList);
    file.writeBool(name, layout::kPassControl, g.PassControl);
    file.writeBool(name, layout::kTimeControl, g.TimeControl);
    file.writeInteger(name, layout::kStartDay, g.StartDay);
    file.writeInteger(name, layout::kFinishDay, g.FinishDay);
    file.writeInteger(name, layout::kStartHour, g.StartHour);
    file.writeInteger(name, layout::kFinishHour, g.FinishHour);
    file.writeInteger(name, layout::kStartMin, g.StartMin);
    file.writeInteger(name, layout::kFinishMin, g.FinishMin);
    file.writeString(name, layout::kPassword, g.EncodedPassword);
}

}  // namespace gv::settingsfile
