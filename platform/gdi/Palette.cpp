/*
 * Makes shared, immutable entry lists and lets a CPalette hold one at a time; a second Attach
 * fails until Detach or DeleteObject lets go.
 */
#include "platform/gdi/Palette.h"

#include <algorithm>

HPALETTE CreatePalette(const LOGPALETTE& description) {
    const std::size_t n = description.palPalEntry.size();
    if (description.palVersion != 0x300 || n == 0 || n > 65536) {
        return nullptr;
    }
    return std::make_shared<const std::vector<PALETTEENTRY>>(description.palPalEntry);
}

bool CPalette::Attach(HPALETTE handle) {
    if (!handle || handle_) {
        return false;
    }
    handle_ = std::move(handle);
    return true;
}

HPALETTE CPalette::Detach() {
    return std::exchange(handle_, nullptr);
}

bool CPalette::DeleteObject() {
    // Drops only this reference; the entries live on while another handle shares them.
    return Detach() != nullptr;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
    if (!handle_ || start >= handle_->size()) {
        return 0;
    }
    // With 256 entries, start 250 and count 10, this copies 6.
    const UINT n = std::min<UINT>(count, static_cast<UINT>(handle_->size() - start));
    std::copy_n(handle_->begin() + start, n, entries);
    return n;
}
