#pragma once
// Logical colour palettes: the display palette the program shares and hands
// to its drawing code.

#include <memory>
#include <vector>

#include "platform/Win32Types.h"

// A palette description: version (0x300) and its entries.
struct LOGPALETTE {
    WORD palVersion = 0x300;
    std::vector<PALETTEENTRY> palPalEntry;
};

// The system object behind a CPalette; shared, immutable once made.
using HPALETTE = std::shared_ptr<const std::vector<PALETTEENTRY>>;

// Null when the description is refused (wrong version, no entries, more than 65536).
HPALETTE CreatePalette(const LOGPALETTE& description);

class CPalette {
public:
    // Takes a palette object; false for null, or when one is already attached.
    bool Attach(HPALETTE handle);
    HPALETTE Detach();
    bool DeleteObject();

    HPALETTE GetSafeHandle() const { return handle_; }
    int GetEntryCount() const { return handle_ ? static_cast<int>(handle_->size()) : 0; }
    // Copies up to count entries from start; returns how many were copied.
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;

private:
    HPALETTE handle_;
};
