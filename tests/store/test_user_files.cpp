// Quote stripping, and the access rights that open the activity log to every user.
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "store/FileAccess.h"
#include "store/StripQuotes.h"

using namespace gv;
namespace fs = std::filesystem;

// A quote is removed only when it is the very first or very last character of the raw input, each
// end on its own. Surrounding spaces, tabs, CR and LF are trimmed after that. So in the second
// case, leading blanks protect the quotes, while `" spaced "` loses both quotes and then its inner
// blanks.
TEST(StripQuotes, Table) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"\"C:\\Program Files\\log.txt\"", L"C:\\Program Files\\log.txt"},
        {L"  \"C:\\a b\\c.ini\" ", L"\"C:\\a b\\c.ini\""},  // quotes not at the very ends stay
        {L"\"", L""},
        {L"\"\"", L""},
        {L"", L""},
        {L"  plain text \t\r\n", L"plain text"},
        {L"say \"hi\" there", L"say \"hi\" there"},
        {L"\"only leading", L"only leading"},
        {L"only trailing\"", L"only trailing"},
        {L"\" spaced \"", L"spaced"},
    };
    // PrintToString shows the input escaped in a failure message, which matters because several
    // cases differ only in whitespace.
    for (const auto& [in, out] : cases) EXPECT_EQ(StripQuotes(in), out) << testing::PrintToString(in);
}

namespace {

// Owns a descriptor parsed from SDDL text and frees it with LocalFree. If parsing fails, sd stays
// null, which the first GrantFullAccess test checks before use.
struct Sd {
    explicit Sd(const wchar_t* text) {
        ConvertStringSecurityDescriptorToSecurityDescriptorW(text, SDDL_REVISION_1, &sd, nullptr);
    }
    ~Sd() { LocalFree(sd); }
    // For "D:" the descriptor carries an access list with no entries, not a missing list.
    PACL dacl() const {
        BOOL present = FALSE, defaulted = FALSE;
        PACL acl = nullptr;
        GetSecurityDescriptorDacl(sd, &present, &acl, &defaulted);
        return acl;
    }
    PSECURITY_DESCRIPTOR sd = nullptr;
};

// The access-allowed entries of an access list: SID text -> rights.
std::map<std::wstring, DWORD> allowed(PACL acl) {
    std::map<std::wstring, DWORD> out;
    // Entries other than access-allowed ones, such as denied entries, are skipped. Rights from
    // several entries for one SID are OR-ed, so each map value is their union.
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(acl, i, &ace)) continue;
        auto* a = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        if (a->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        LPWSTR sid = nullptr;
        ConvertSidToStringSidW(&a->SidStart, &sid);
        // operator[] starts a new SID at 0, so the OR needs no prior insert.
        out[sid] |= a->Mask;
        LocalFree(sid);
    }
    return out;
}

}  // namespace

TEST(GrantFullAccess, EveryoneGetsReadAndWriteInPlaceOfWhatItHadOthersKeepTheirs) {
    // SY, WD and BA are the SDDL aliases for LocalSystem (S-1-5-18), Everyone (S-1-1-0) and
    // built-in Administrators (S-1-5-32-544). Each is given FA, i.e. FILE_ALL_ACCESS. Afterwards,
    // only Everyone's rights are cut down to kSharedFileRights.
    Sd before(L"D:(A;;FA;;;SY)(A;;FA;;;WD)(A;;FA;;;BA)");
    ASSERT_NE(before.sd, nullptr);
    UniqueLocal dacl = sharedFileDacl(before.dacl());
    ASSERT_TRUE(dacl);
    auto entries = allowed(static_cast<PACL>(dacl.get()));
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[L"S-1-5-18"], static_cast<DWORD>(FILE_ALL_ACCESS));
    EXPECT_EQ(entries[L"S-1-5-32-544"], static_cast<DWORD>(FILE_ALL_ACCESS));
    EXPECT_EQ(entries[L"S-1-1-0"], kSharedFileRights);
}

TEST(GrantFullAccess, AUserWithOnlyTheEveryoneEntryMayAppendButNotDeleteOrTakeOver) {
    // An empty access list opened up; the file belongs to SYSTEM, so this process has no owner's
    // rights on it.
    Sd empty(L"D:");
    // Starting from an empty list, the checks below run against the Everyone entry that
    // sharedFileDacl adds.
    UniqueLocal dacl = sharedFileDacl(empty.dacl());
    ASSERT_TRUE(dacl);
    BYTE system[SECURITY_MAX_SID_SIZE];
    DWORD systemSize = sizeof(system);
    ASSERT_TRUE(CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &systemSize));
    SECURITY_DESCRIPTOR sd;
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    // With SYSTEM as owner, the test's token gets no implicit owner rights. Such rights would
    // otherwise let the WRITE_DAC check below succeed regardless of the list.
    ASSERT_TRUE(SetSecurityDescriptorOwner(&sd, system, FALSE));
    ASSERT_TRUE(SetSecurityDescriptorGroup(&sd, system, FALSE));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, static_cast<PACL>(dacl.get()), FALSE));

    UniqueHandle process, token;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, process.put()));
    // AccessCheck requires an impersonation token, so the process's primary token is duplicated at
    // SecurityImpersonation level.
    ASSERT_TRUE(DuplicateToken(process.get(), SecurityImpersonation, token.put()));
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    auto granted = [&](DWORD wanted) {
        PRIVILEGE_SET privileges{};
        DWORD size = sizeof(privileges), grantedAccess = 0;
        BOOL status = FALSE;
        // status says whether every requested right was granted. The call's own return value only
        // says whether the check could be carried out.
        EXPECT_TRUE(AccessCheck(&sd, token.get(), wanted, &mapping, &privileges, &size, &grantedAccess, &status));
        return status == TRUE;
    };
    // What the browser helper's append asks for (CreateFile adds the last two itself).
    EXPECT_TRUE(granted(FILE_APPEND_DATA | SYNCHRONIZE | FILE_READ_ATTRIBUTES));
    EXPECT_TRUE(granted(FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE));  // with its lock
    EXPECT_TRUE(granted(FILE_GENERIC_READ));
    // Each refused right is checked alone. FILE_WRITE_DATA being refused while FILE_APPEND_DATA is
    // allowed means a user can add to the log but not overwrite what is there.
    for (DWORD right : {DWORD(DELETE), DWORD(WRITE_DAC), DWORD(WRITE_OWNER), DWORD(FILE_WRITE_DATA)})
        EXPECT_FALSE(granted(right)) << right;
}

TEST(GrantFullAccess, TheLogStillTakesTheHelpersAppend) {
    fs::path file = fs::temp_directory_path() / L"GatevaneTestUsers-activity.log";
    { std::ofstream(file, std::ios::binary) << "header\r\n"; }
    EXPECT_TRUE(GrantFullAccess(file.wstring()));
    {
        // Only FILE_APPEND_DATA is requested, so the write lands after the existing header no
        // matter where the file pointer starts.
        UniqueFile h(CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(h);
        const char line[] = "USER\thttp://example.com/\r\n";
        DWORD written = 0;
        // sizeof(line) - 1 leaves out the terminating NUL.
        EXPECT_TRUE(WriteFile(h.get(), line, sizeof(line) - 1, &written, nullptr));
    }
    std::stringstream content;
    content << std::ifstream(file, std::ios::binary).rdbuf();
    EXPECT_EQ(content.str(), "header\r\nUSER\thttp://example.com/\r\n");
    fs::remove(file);
    // With the file gone, GrantFullAccess returns false and does not create it.
    EXPECT_FALSE(GrantFullAccess(file.wstring()));  // no such file
}
