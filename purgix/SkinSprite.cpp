/*
 * Holds one or two pictures and draws them in the way its kind asks for: a plain image, two masks
 * filled with colour, or an image through a mask. Init sets the pictures, the ownership and the
 * bounding box; Draw only reads them. If the sprite owns its pictures, the destructor deletes
 * both.
 */
#include <algorithm>

#include "purgix/DibImage.h"
#include "purgix/SkinElements.h"

SkinSprite::SkinSprite() = default;

SkinSprite::~SkinSprite() {
    if (ownsImages) {
        delete first;
        delete second;
    }
}

void SkinSprite::Init(int newKind, DibImage* newFirst, DibImage* newSecond, int newOffsetX, int newOffsetY,
                      bool owns) {
    kind = newKind;
    first = newFirst;
    second = newSecond;
    offsetX = newOffsetX;
    offsetY = newOffsetY;
    ownsImages = owns;
    const int w1 = first != nullptr ? first->GetWidth() : 0;
    const int h1 = first != nullptr ? first->GetHeight() : 0;
    if (kind == kTwoMasks || kind == kImageWithMask) {
        // The second rectangle: the second image at (0, 0), or the first
        // image's size at the offset when there is none.
        const int x2 = second != nullptr ? 0 : offsetX;
        const int y2 = second != nullptr ? 0 : offsetY;
        const int w2 = second != nullptr ? second->GetWidth() : w1;
        const int h2 = second != nullptr ? second->GetHeight() : h1;
        // The box covers both rectangles and can start left of or above the origin. A 20 x 10
        // first image with offset (-3, 2) and no second gives left -3, top 0, width 20 + 3 = 23
        // and height 12.
        left = std::min(0, x2);
        top = std::min(0, y2);
        width = std::max(w1, x2 + w2) - left;
        height = std::max(h1, y2 + h2) - top;
    } else {
        left = 0;
        top = 0;
        width = w1;
        height = h1;
    }
}

void SkinSprite::Draw(DibImage& target, int x, int y, COLORREF colour1, COLORREF colour2, int opacity,
                      int givenOffsetX, int givenOffsetY) const {
    if (first == nullptr)
        return;
    switch (kind) {
        case kImage:
            if (opacity == 255)
                BlitCopyAll(target, x, y, *first);
            else
                BlitAlphaFrom(target, x, y, *first, 0, 0, opacity);
            break;
        case kTwoMasks: {
            // A given offset of (0, 0) means the sprite's own. One non-zero part is enough to
            // replace both.
            const bool ownOffset = givenOffsetX == 0 && givenOffsetY == 0;
            const int dx = ownOffset ? offsetX : givenOffsetX;
            const int dy = ownOffset ? offsetY : givenOffsetY;
            // The second mask goes down first, in colour1, so that the first mask lies on top of
            // it in colour2.
            if (second != nullptr)
                FillColourMaskedFrom(target, x + dx, y + dy, *second, 0, 0, colour1, opacity);
            FillColourMaskedFrom(target, x, y, *first, 0, 0, colour2, opacity);
            break;
        }
        case kImageWithMask:
            BlitAlphaMasked(target, x, y, *first, 0, 0, first->GetWidth(), first->GetHeight(), opacity,
                            second);
            break;
        default:
            break;
    }
}
