// The values of one Web Spy group as both readers hold them (the program's loading and the
// browser helper's check), with the defaults a missing value takes, and their registry reader.
#pragma once
#include <cstdint>
#include <string>

#include "store/Registry.h"
#include "store/RegistryLayout.h"

namespace gv {

struct GroupValues {
    bool Disallow = layout::kDefaultDisallow;
    bool inTheList = layout::kDefaultInTheList;
    bool PassControl = layout::kDefaultPassControl;
    bool TimeControl = layout::kDefaultTimeControl;
    std::int32_t StartDay = layout::kDefaultStartDay;
    std::int32_t FinishDay = layout::kDefaultFinishDay;
    std::int32_t StartHour = layout::kDefaultStartHour;
    std::int32_t FinishHour = layout::kDefaultFinishHour;
    std::int32_t StartMin = layout::kDefaultStartMin;
    std::int32_t FinishMin = layout::kDefaultFinishMin;
    std::wstring EncodedPassword;  // as stored; the reader decodes it with the scrambling key

    bool operator==(const GroupValues&) const = default;
};

// The group values of the key `reg` has open: a missing value, a value of another type, or no open
// key at all gives the default.
GroupValues readGroupValues(const Registry& reg);

}  // namespace gv
