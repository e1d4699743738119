// The activity log file: path, creation with header and rights, locked read and rewrite.
#include "config/engine/ActivityLogFile.h"

#include <windows.h>

#include <algorithm>

#include "base/DateText.h"
#include "base/Files.h"
#include "base/Strings.h"
#include "base/Unique.h"
#include "store/FileAccess.h"
#include "store/LogFileLock.h"
#include "store/LogText.h"

namespace gv {

std::wstring LogFilePath(std::wstring_view name) {
    if (name.empty() || name.find_first_of(L"\\/:") != std::wstring_view::npos) return std::wstring(name);
    return fullPathName(name);
}

std::wstring LogHeaderSection(std::wstring_view user) {
    return L"Web sites activity for the user : " + logText(user);
}

LogFileCreation CreateLogFile(const std::wstring& path, std::wstring_view user, std::wstring_view date, GrantRights grant) {
    if (path.empty()) return LogFileCreation::Failed;
    // CREATE_NEW decides in one step whether the file is ours: a file that someone put there,
    // even a moment ago, is never given away. The header goes in through the same handle: the
    // 8-bit path that the private-profile writer takes may name another file (a character the
    // code page lacks becomes a look-alike).
    bool written = false;
    {
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return GetLastError() == ERROR_FILE_EXISTS || isRegularFile(path) ? LogFileCreation::Existed : LogFileCreation::Failed;
        // The file as WritePrivateProfileString makes it: a section line and one key line. The log's
        // 8-bit form holds no line break and converts without loss.
        const std::wstring header = L"[" + LogHeaderSection(user) + L"]\r\nStartDate=" + logText(date) + L"\r\n";
        written = writeAll(file.get(), toAnsi(header));
    }
    if (!written) {
        DeleteFileW(path.c_str());
        return LogFileCreation::Failed;
    }
    (void)(grant ? grant(path) : GrantFullAccess(path));
    return LogFileCreation::Created;
}

std::wstring ShortDateToday() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return MachineShortDate(now);
}

namespace {
constexpr wchar_t kPictures = 0x2400;  // U+2400 SYMBOL FOR NULL; U+2400 + c for every C0 code c
constexpr wchar_t kPictureDel = 0x2421;
}  // namespace

std::wstring LogTextFromBytes(std::string_view bytes) {
    const std::wstring raw = fromAnsi(bytes);
    std::wstring text;
    text.reserve(raw.size() + raw.size() / 64);
    const std::size_t n = raw.size();
    for (std::size_t i = 0; i < n; ++i) {
        const wchar_t c = raw[i];
        if (lineEndAt(raw, i)) {
            text += L"\r\n";
        } else if (c == 0x7F) {
            text += kPictureDel;
        } else if (c < 0x20 && c != L'\t') {
            text += static_cast<wchar_t>(kPictures + c);
        } else {
            text += c;
        }
    }
    return text;
}

std::optional<std::string> LogBytesFromText(std::wstring_view text) {
    std::wstring plain;
    plain.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const wchar_t c = text[i];
        if (lineEndAt(text, i)) {
            plain += L"\r\n";
        } else if (c >= kPictures && c < kPictures + 0x20 && c != kPictures + L'\r' && c != kPictures + L'\n') {
            plain += static_cast<wchar_t>(c - kPictures);
        } else if (c == kPictureDel) {
            plain += wchar_t{0x7F};
        } else {
            // Among them the pictures of CR and LF: line ends show as line breaks, so these were
            // typed, and as bytes they would put a line end into the file that is not CR LF.
            plain += c;
        }
    }
    return tryToAnsiExact(plain);
}

bool LogFileView::load(const std::wstring& path, std::uint64_t shownBytes) {
    path_ = path;
    auto tail = readLockedTail(path, shownBytes, inUse_);
    read_ = tail.has_value();
    head_ = read_ ? tail->from : 0;
    shown_ = read_ ? std::move(tail->bytes) : std::string();
    return read_;
}

LogFileView::SaveResult LogFileView::save(std::wstring_view text, bool wholeLog) {
    std::optional<std::string> converted = LogBytesFromText(text);
    if (!converted) {
        refusedLine_.clear();
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = std::min(text.find_first_of(L"\r\n", start), text.size());
            const std::wstring_view line = text.substr(start, end - start);
            if (!LogBytesFromText(line)) {
                refusedLine_ = line;
                break;
            }
            if (end < text.size()) lineEndAt(text, end);  // onto the line end's last character
            start = end + 1;
        }
        return SaveResult::Foreign;
    }
    std::string bytes = std::move(*converted);
    if (!bytes.empty() && !bytes.ends_with("\r\n")) bytes += "\r\n";
    std::uint64_t from = wholeLog ? 0 : head_;
    if (!read_) {
        // Nothing of the log was shown: only a missing file is made anew. One that is there was
        // held or unreadable when it was loaded, and a save over it would lose all of it.
        switch (createLockedFile(path_, bytes, from)) {
        case CreateResult::Created: break;
        case CreateResult::Existed: return SaveResult::Unread;
        case CreateResult::Failed: return SaveResult::Failed;
        case CreateResult::InUse: return SaveResult::InUse;
        }
    } else {
        // The shown part must still be where it was read; what follows it now came later and stays.
        switch (spliceLockedFile(path_, from, head_ + shown_.size(), shown_, bytes)) {
        case SpliceResult::Done: break;
        case SpliceResult::Changed: return SaveResult::Changed;
        case SpliceResult::Failed: return SaveResult::Failed;
        case SpliceResult::InUse: return SaveResult::InUse;
        }
    }
    read_ = true;
    head_ = from;
    shown_ = std::move(bytes);
    return SaveResult::Saved;
}

}  // namespace gv
