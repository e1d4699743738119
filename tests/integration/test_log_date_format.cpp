// The activity log's date and time in the machine's formats, whatever formats the browsing user
// set for himself: in the helper's lines and in the program's header. Runs in a prefix of its
// own: it changes the user's regional formats, which every process of the prefix would read.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "base/Strings.h"
#include "config/engine/ActivityLogFile.h"
#include "helper/ActivityLog.h"
#include "tests/TestFiles.h"

using namespace gv;
using namespace gv::test;

namespace {

constexpr wchar_t kInternational[] = L"Control Panel\\International";

// Sets one of the user's own regional formats and puts the old value back at the end.
class UserFormat {
public:
    UserFormat(const wchar_t* name, const wchar_t* value) : name_(name) {
        wchar_t old[256];
        DWORD size = sizeof old;
        if (RegGetValueW(HKEY_CURRENT_USER, kInternational, name, RRF_RT_REG_SZ, nullptr, old, &size) == ERROR_SUCCESS)
            old_ = old;
        set_ = RegSetKeyValueW(HKEY_CURRENT_USER, kInternational, name, REG_SZ, value,
                               static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    ~UserFormat() {
        if (old_)
            RegSetKeyValueW(HKEY_CURRENT_USER, kInternational, name_, REG_SZ, old_->c_str(),
                            static_cast<DWORD>((old_->size() + 1) * sizeof(wchar_t)));
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kInternational, name_);
    }
    UserFormat(const UserFormat&) = delete;
    UserFormat& operator=(const UserFormat&) = delete;
    bool set() const { return set_; }

private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
    bool set_ = false;
};

// The machine's formats, asked for by the system locale's name.
std::wstring systemDate(const SYSTEMTIME& t) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH], text[128];
    GetSystemDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    return GetDateFormatEx(name, DATE_SHORTDATE | LOCALE_NOUSEROVERRIDE, &t, nullptr, text, 128, nullptr) > 0 ? text : L"";
}
std::wstring systemTime(const SYSTEMTIME& t) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH], text[128];
    GetSystemDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    return GetTimeFormatEx(name, LOCALE_NOUSEROVERRIDE, &t, nullptr, text, 128) > 0 ? text : L"";
}

}  // namespace

// A user's short date of "'01/01/2000'" and long time of "'00:00:00'" would let him date his
// own log lines as he likes. (Wine reads the user's formats once per process, at their first
// use: they are set before this process formats any date.)
TEST(LogDateFormat, TheLinesAndTheHeaderTakeTheMachinesFormatsNotTheUsersOwn) {
    UserFormat date(L"sShortDate", L"'01/01/2000'");
    UserFormat time(L"sTimeFormat", L"'00:00:00'");
    ASSERT_TRUE(date.set() && time.set());
    // Year, month, day of the week, day, hour, minute, second, milliseconds.
    const SYSTEMTIME t{2026, 12, 1, 14, 23, 5, 6, 0};
    wchar_t userDate[64] = {}, userTime[64] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, userDate, 64);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, nullptr, userTime, 64);
    ASSERT_STREQ(userDate, L"01/01/2000") << "the user's own formats are in force";
    ASSERT_STREQ(userTime, L"00:00:00");

    const std::wstring machine = systemDate(t) + L"," + systemTime(t);
    ASSERT_NE(machine.find(L"2026"), std::wstring::npos) << toUtf8(machine);
    EXPECT_EQ(FormatLogLine(L"KID", L"http://a.example/", t), L"KID,http://a.example/," + machine);

    const std::wstring dir = scratchFolder(L"gv_log_date_");
    const std::wstring log = dir + L"\\new.log";
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::wstring today = systemDate(now);
    ASSERT_EQ(CreateLogFile(log, L"Kid", ShortDateToday(), [](const std::wstring&) { return true; }), LogFileCreation::Created);
    GetLocalTime(&now);
    const std::string header = fileText(log);
    removeScratchFolder(dir);
    const std::string start = "[Web sites activity for the user : Kid]\r\nStartDate=";
    EXPECT_TRUE(header == start + toAnsi(today) + "\r\n" || header == start + toAnsi(systemDate(now)) + "\r\n") << header;
}
