// An image rendered through a free-transform record: the upright case is a
// crop, any other a rotation about the record's position.

#include <algorithm>

#include "image/Image.h"

bool C_Image::GetTransformedBounds(const TransformPlacement& transform, C_Image& out) const {
    if (!IsValid())
        return false;
    const int width = std::max(1, transform.width), height = std::max(1, transform.height);
    if (transform.angle == 0 && transform.xSign > 0 && transform.ySign > 0) {
        return out.Copy(this) &&
               out.CropToRect(RECT{transform.x, transform.y, transform.x + width, transform.y + height});
    }
    const SIZE size{width, height};
    if (!out.CreateCompatible(*this, &size))
        return false;
    return out.RotateFrom(*this, transform.x, transform.y, transform.angle, transform.xSign, transform.ySign,
                          0) != 0;
}
