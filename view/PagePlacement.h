#pragma once
// Where an image goes on the printed page, kept with the image document
// (CKZRDoc::GetPrintPlacement / SetPrintPlacement as six integers in this
// order). Lengths in thousandths of an inch; a record that is not valid means
// the image has not been placed yet.

#include <cstdint>

struct PagePlacement {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = -1;
    std::int32_t height = -1;
    std::int32_t keepAspect = 1;
    std::int32_t valid = 0;

    static PagePlacement FromArray(const int values[6]) {
        return {values[0], values[1], values[2], values[3], values[4], values[5]};
    }
    void ToArray(int values[6]) const {
        values[0] = left;
        values[1] = top;
        values[2] = width;
        values[3] = height;
        values[4] = keepAspect;
        values[5] = valid;
    }
};
static_assert(sizeof(PagePlacement) == 24);
