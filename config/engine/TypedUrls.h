// The selected user's typed addresses (the browser's TypedUrls key) and the user's clear-on-quit
// choice (ClearTypedURL in the user's program key, acted on by the browser helper). Deletions act
// on the registry at once. Main thread of gatevane.exe; never shows a message.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gv {

class Registry;

// The addresses in the registry's order: the text data of every string value. A missing key
// gives an empty list and is not created; values of other types are passed over.
std::vector<std::wstring> ReadTypedUrls();

// The running user's addresses for the address boxes: the string values "url1" .. "url25" of the
// typed-address key under HKEY_CURRENT_USER, in that order, missing and empty ones skipped.
// Whoever is selected, the boxes offer what the administrator typed. Read only.
std::vector<std::wstring> RunningUserTypedUrls();

// Deletes the first string value (registry order) whose data equals `address` exactly (case
// included); the other values keep their names. False when the key does not open or nothing
// matched.
bool DeleteTypedUrl(std::wstring_view address);

// Deletes one value of the open typed-address key; false when the deletion failed.
using TypedUrlDeleter = std::function<bool(Registry& key, const std::wstring& name)>;

// Deletes every value of the key, whose names are all taken before the first deletion; the key
// stays. Gives the addresses the key holds afterwards, read again, so that a value whose
// deletion failed is still listed. A missing key holds nothing: an empty list, and the key is not
// created. nullopt when the key is there but does not open: what it holds is unknown.
// `deleteValue` replaces the registry's own deletion (tests make one fail).
std::optional<std::vector<std::wstring>> DeleteAllTypedUrls(const TypedUrlDeleter& deleteValue = {});

// Whether ClearTypedURL exists in the user's program key (created when missing); nullopt when
// that key can be neither opened nor created.
std::optional<bool> ReadClearTypedUrl();

// Writes ClearTypedURL as an empty text when `clear`, otherwise deletes it. False when the
// program key cannot be opened or the write fails.
bool WriteClearTypedUrl(bool clear);

}  // namespace gv
