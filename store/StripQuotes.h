// Cleaning up a text typed or pasted into an edit box, typically a file path in double quotes.
#pragma once
#include <string>
#include <string_view>

namespace gv {

// A double quote as the first and as the last character is dropped, then blanks and control
// characters are removed from both ends. Quotes inside the text stay.
std::wstring StripQuotes(std::wstring_view text);

}  // namespace gv
