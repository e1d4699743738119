// Quote stripping for edit boxes.
#include "store/StripQuotes.h"

#include "base/Strings.h"

namespace gv {

std::wstring StripQuotes(std::wstring_view text) {
    std::wstring s(text);
    // Each quote becomes a blank and the trim removes it, so a lone quote gives an empty text.
    if (!s.empty() && s.front() == L'"') s.front() = L' ';
    if (!s.empty() && s.back() == L'"') s.back() = L' ';
    return trim(s);
}

}  // namespace gv
