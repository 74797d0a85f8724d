/*
 * Reuses the held bitmap while the wanted size matches and otherwise replaces it.
 */
#include "common/CompatibleBitmap.h"

bool EnsureCompatibleBitmap(std::unique_ptr<CBitmap>& bitmap, int& width, int& height, CDC* dc, int left,
                            int top, int right, int bottom) {
    const int wanted = right - left;
    const int wantedHeight = bottom - top;
    if (bitmap && bitmap->IsValid() && width == wanted && height == wantedHeight)
        return true;
    // The old bitmap goes first, so a failed creation leaves none held and the next call tries
    // again.
    bitmap.reset();
    auto made = std::make_unique<CBitmap>();
    if (made->CreateCompatibleBitmap(dc, wanted, wantedHeight)) {
        bitmap = std::move(made);
        width = wanted;
        height = wantedHeight;
    }
    return bitmap != nullptr;
}
