#pragma once
// The record a user-defined image filter is kept in: a name and a 7 x 7
// convolution kernel with its bias, divisor and channel flag. Owned by the
// caller of the user filter dialog (1913); stored by the option groups
// (LoadUserImageFilter, SaveUserImageFilter in common/OptionGroups.h) and
// run through C_Image::ApplyFilter.

#include <cstdint>
#include <string>

struct C_UserFilterSpec {
    std::string name;              // at most 25 characters in the dialog; empty means no filter
    std::int32_t kernel[49] = {};  // row by row from the top-left, each -255..255
    std::int32_t bias = 0;         // -255..255
    std::int32_t divisor = 1;      // 1..255
    std::int32_t flag = 0;         // 0 each colour channel, 1 the intensity
};
