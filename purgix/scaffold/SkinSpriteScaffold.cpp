// Temporary: the skin's sprite drawing until the skin reader's branch lands.
#include "purgix/DibImage.h"
#include "purgix/SkinElements.h"

SkinSprite::SkinSprite() = default;

// Unless ownsImages is set, the images belong to someone else and are left alone here.
SkinSprite::~SkinSprite() {
    if (ownsImages) {
        delete first;
        delete second;
    }
}

void SkinSprite::Draw(DibImage& target, int x, int y, COLORREF colour1, COLORREF colour2, int opacity) const {
    if (!first)
        return;
    switch (kind) {
        case kImage:
            // An opacity of 255 or more takes the plain copy; anything below it blends.
            if (opacity >= 255)
                BlitCopyAll(target, x, y, *first);
            else
                BlitAlphaFrom(target, x, y, *first, 0, 0, opacity);
            break;
        case kTwoMasks:
            // The second mask goes down first, shifted by the offset, so the first one covers it
            // where they overlap. A missing second mask is skipped.
            if (second)
                FillColourMaskedFrom(target, x + offsetX, y + offsetY, *second, 0, 0, colour1, opacity);
            FillColourMaskedFrom(target, x, y, *first, 0, 0, colour2, opacity);
            break;
        case kImageWithMask:
            BlitAlphaMasked(target, x, y, *first, 0, 0, first->GetWidth(), first->GetHeight(), opacity,
                            second);
            break;
        default:
            break;
    }
}
