// The program's registry layout under Software\Gatevane, shared by gatevane.exe and gatevane.dll.
// Every key path and value name that both deliverables use lives here and nowhere else.
#pragma once

namespace gv::layout {

// Key paths.
inline constexpr wchar_t kProgramKey[] = L"Software\\Gatevane";                  // machine, default user and per user
inline constexpr wchar_t kGroupsKey[] = L"Software\\Gatevane\\Groups";           // per user
inline constexpr wchar_t kBackupKey[] = L"Software\\Gatevane\\Settings";         // machine; one subkey per user name
inline constexpr wchar_t kDefaultUserKey[] = L".Default";                         // under HKEY_USERS
inline constexpr wchar_t kDefaultUserProgramKey[] = L".Default\\Software\\Gatevane";  // under HKEY_USERS
inline constexpr wchar_t kUrlsSubkey[] = L"URLs";                                 // site list of one group
// The browser's list of typed addresses (per user): one text value per address.
inline constexpr wchar_t kTypedUrlsKey[] = L"Software\\Microsoft\\Internet Explorer\\TypedUrls";

// Machine key (HKLM\Software\Gatevane); also present in the user's Groups key.
inline constexpr wchar_t kBlockPage[] = L"5";     // path of the page shown in place of a blocked page
inline constexpr wchar_t kAppPath[] = L"AppPath";  // path of gatevane.exe, started with "/UPDATE"

// Default user's program key (HKU\.Default\Software\Gatevane).
inline constexpr wchar_t kExtSet[] = L"ExtSet";        // full path of the external settings file
inline constexpr wchar_t kUseExtSet[] = L"UseExtSet";  // flag: take the site groups from that file
inline constexpr wchar_t kExpURLsFN[] = L"ExpURLsFN";  // last file name of the export/import dialog

// Per-user program key.
inline constexpr wchar_t kClearTypedURL[] = L"ClearTypedURL";  // presence alone = clear typed URLs on quit

// Per-user Groups key.
inline constexpr wchar_t kKillPopups[] = L"KillPopups";
inline constexpr wchar_t kUpdateDate[] = L"UpdateDate";
inline constexpr wchar_t kLogUser[] = L"LogUser";
inline constexpr wchar_t kLogFile[] = L"LogFile";
inline constexpr wchar_t kLogPeriod[] = L"LogPeriod";
inline constexpr wchar_t kInActive[] = L"InActive";
inline constexpr wchar_t kInActiveClose[] = L"InActiveClose";
inline constexpr wchar_t kInActiveTime[] = L"InActiveTime";

inline constexpr unsigned kDefaultLogPeriod = 6;
inline constexpr unsigned kDefaultInActiveTime = 5;

// Values of one group subkey, in the order the save writes them.
inline constexpr wchar_t kDisallow[] = L"Disallow";
inline constexpr wchar_t kInTheList[] = L"inTheList";
inline constexpr wchar_t kPassControl[] = L"PassControl";
inline constexpr wchar_t kTimeControl[] = L"TimeControl";
inline constexpr wchar_t kPassword[] = L"Password";
inline constexpr wchar_t kStartDay[] = L"StartDay";
inline constexpr wchar_t kFinishDay[] = L"FinishDay";
inline constexpr wchar_t kStartHour[] = L"StartHour";
inline constexpr wchar_t kFinishHour[] = L"FinishHour";
inline constexpr wchar_t kStartMin[] = L"StartMin";
inline constexpr wchar_t kFinishMin[] = L"FinishMin";
inline constexpr const wchar_t* kGroupValueNames[] = {
    kDisallow, kInTheList, kPassControl, kTimeControl, kPassword, kStartDay,
    kFinishDay, kStartHour, kFinishHour, kStartMin, kFinishMin,
};

// Defaults of a group's values when absent.
inline constexpr bool kDefaultDisallow = false;
inline constexpr bool kDefaultInTheList = true;
inline constexpr bool kDefaultPassControl = false;
inline constexpr bool kDefaultTimeControl = false;
inline constexpr unsigned kDefaultStartDay = 0;
inline constexpr unsigned kDefaultFinishDay = 6;
inline constexpr unsigned kDefaultStartHour = 0;
inline constexpr unsigned kDefaultFinishHour = 24;
inline constexpr unsigned kDefaultStartMin = 0;
inline constexpr unsigned kDefaultFinishMin = 0;

// Machine setting (read-only for both deliverables): the key that scrambles group passwords.
inline constexpr wchar_t kScrambleKeyValue[] = L"PasswordKey";

// Explorer policies the helper reads (per user).
inline constexpr wchar_t kExplorerPolicyKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

// Browser helper registration.
inline constexpr wchar_t kHelperClsid[] = L"{49E0E0F0-5C30-11D4-945D-000000000000}";
inline constexpr wchar_t kHelperProgId[] = L"Waylock.Gatevane";
inline constexpr wchar_t kBrowserHelperKeyPrefix[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects\\";

// Program files beside gatevane.exe.
inline constexpr wchar_t kSettingsFileName[] = L"gatevane.dat";
inline constexpr wchar_t kPlacementFileName[] = L"gatevane.ini";

}  // namespace gv::layout
