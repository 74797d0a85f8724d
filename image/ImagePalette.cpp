// Palettes, colour counts, palette entry deletion and the histogram of C_Image.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "common/ColorOps.h"
#include "common/Palettes.h"
#include "common/ToneTables.h"
#include "image/Image.h"

namespace {

// The mask is used only when it is a valid 8-bit image of the image's size.
const C_Image* UsableMask(const C_Image& image, const C_Image* mask) {
    // A null result means no restriction, so a rejected mask makes CountColors and
    // ComputeHistogram cover the whole image instead of failing.
    if (mask == nullptr || !mask->IsValid() || mask->Is24Bit() || !image.IsSameSize(*mask)) {
        return nullptr;
    }
    return mask;
}

}  // namespace

bool C_Image::CreateGdiPalette(CPalette& palette) const {
    if (!IsValid() || Is24Bit()) {
        return false;
    }
    return CreatePaletteFromRgbQuads(palette, GetPalette(), GetColorCount());
}

// With n of 0 the length comes from the image's own colour count, and the return value is the
// number of entries written.
int C_Image::CopyPaletteTo(RGBQUAD* buffer, int n) const {
    if (!IsValid()) {
        return 0;
    }
    if (n == 0) {
        n = GetColorCount();
    }
    // The buffer must hold as many entries as this leaves: a request for 300 copies 256, and a
    // negative one copies nothing and returns 0.
    n = std::clamp(n, 0, 256);
    if (n == 0) {
        return 0;
    }
    std::memcpy(buffer, GetPalette(), static_cast<std::size_t>(n) * sizeof(RGBQUAD));
    return n;
}

// Works in two ways. A 24-bit image marks each colour in a bit set and leaves the histogram
// argument untouched; an 8-bit image needs a histogram of 256 ints and counts its non-zero bins.
// On failure countOut is 0.
bool C_Image::CountColors(int& countOut, int* histogram, const C_Image* mask) const {
    countOut = 0;
    if (!IsValid()) {
        return false;
    }
    mask = UsableMask(*this, mask);
    const int width = Width(), height = GetHeight();
    if (Is24Bit()) {
        // One bit per colour: 2^24 bits.
        std::unique_ptr<std::uint32_t[]> seen(new (std::nothrow) std::uint32_t[1 << 19]());
        // The allocation does not throw, so running out of memory is reported as false.
        if (!seen) {
            return false;
        }
        int count = 0;
        for (int y = 0; y < height; ++y) {
            const BYTE* p = GetPixelAddress(0, y);
            const BYTE* m = mask ? mask->GetPixelAddress(0, y) : nullptr;
            for (int x = 0; x < width; ++x, p += 3) {
                if (m != nullptr && m[x] == 0) {
                    continue;
                }
                // The colour value selects one bit. Blue 5, green 1, red 2 gives ((1 + 512) << 8)
                // + 5 = 131333, which is bit 5 of word 4104.
                const std::uint32_t bit = ((p[1] + 256u * p[2]) << 8) + p[0];
                const std::uint32_t flag = 1u << (bit & 31);
                if ((seen[bit >> 5] & flag) == 0) {
                    seen[bit >> 5] |= flag;
                    ++count;
                }
            }
        }
        countOut = count;
        return true;
    }
    if (histogram == nullptr) {
        return false;
    }
    // Cleared here, so the caller may pass an uninitialised array.
    std::fill(histogram, histogram + 256, 0);
    for (int y = 0; y < height; ++y) {
        const BYTE* p = GetPixelAddress(0, y);
        const BYTE* m = mask ? mask->GetPixelAddress(0, y) : nullptr;
        for (int x = 0; x < width; ++x) {
            if (m == nullptr || m[x] != 0) {
                ++histogram[p[x]];
            }
        }
    }
    // This counts indices, not distinct colours: two entries with equal RGB values that both occur
    // count as two.
    countOut = static_cast<int>(std::count_if(histogram, histogram + 256, [](int n) { return n != 0; }));
    return true;
}

int C_Image::SortPalette(const PaletteSortSpec& criterion, PaletteSortError& result) {
    if (!IsValid() || Is24Bit()) {
        return 0;
    }
    int histogram[256];
    int used = 0;
    if (!CountColors(used, histogram, nullptr)) {
        return 0;
    }
    DWORD usage[256];
    std::copy(histogram, histogram + 256, usage);
    const int count = GetColorCount();
    RGBQUAD table[256] = {};
    // The sort runs on a copy, so when it fails the image keeps its table and pixels.
    std::copy_n(GetPalette(), count, table);
    BYTE map[256];
    if (!SortPaletteEntries(table, count, criterion, usage, map, result)) {
        return 0;
    }
    // The new table goes in before the remap, because RemapPaletteIndices ends by looking up the
    // drawing colours again with TableColor.
    SetPalette(table, count, false);
    RemapPaletteIndices(map);
    return 1;
}

// The map goes from old index to new index and must have 256 entries, as pixel bytes index it
// without a check.
void C_Image::RemapPaletteIndices(const BYTE* map) {
    if (!IsValid() || Is24Bit()) {
        return;
    }
    // The drawing indices go through the same map as the pixels, so they follow their entries to
    // the new positions.
    m_foregroundIndex = map[m_foregroundIndex];
    m_backgroundIndex = map[m_backgroundIndex];
    m_transparentIndex = map[m_transparentIndex];
    for (int y = 0; y < GetHeight(); ++y) {
        BYTE* row = GetPixelAddress(0, y);
        for (int x = 0; x < Width(); ++x) {
            row[x] = map[row[x]];
        }
    }
    m_foregroundColor = TableColor(m_foregroundIndex);
    m_backgroundColor = TableColor(m_backgroundIndex);
    m_transparentColor = TableColor(m_transparentIndex);
}

// Marks the entries to drop, closes the gaps in the table, then sends each dropped entry's pixels
// to the nearest colour that is left.
void C_Image::DeletePaletteEntries(const PaletteDeleteRequest& request) {
    if (!IsValid() || Is24Bit()) {
        return;
    }
    int histogram[256];
    int used = 0;
    if (!CountColors(used, histogram, nullptr)) {
        return;
    }
    const int count = GetColorCount();
    bool deleted[256] = {};
    switch (request.rule) {
        case PaletteDeleteRequest::foreground:
        case PaletteDeleteRequest::background:
        case PaletteDeleteRequest::transparent: {
            // One entry always stays.
            if (count > 1) {
                const int which = request.rule == PaletteDeleteRequest::foreground   ? GetForegroundIndex()
                                  : request.rule == PaletteDeleteRequest::background ? GetBackgroundIndex()
                                                                                     : GetTransparentIndex();
                deleted[which] = true;
            }
            break;
        }
        case PaletteDeleteRequest::unused:
        case PaletteDeleteRequest::rarelyUsed: {
            // Unused is the same test with a threshold of 1: only entries with no pixels fall
            // below it.
            const int threshold = request.rule == PaletteDeleteRequest::unused ? 1 : request.threshold;
            int marked = 0;
            // Runs from the last entry down and stops after count - 2 marks, so two entries remain
            // even if all qualify. With five such entries 4, 3 and 2 go, while 0 and 1 stay.
            for (int i = count - 1; i >= 0 && marked < count - 2; --i) {
                if (histogram[i] < threshold) {
                    deleted[i] = true;
                    ++marked;
                }
            }
            break;
        }
        default:
            return;
    }
    // The old colours are still needed after SetPalette, to find replacements for the deleted
    // entries.
    RGBQUAD old[256];
    std::memcpy(old, GetPalette(), sizeof old);
    RGBQUAD kept[256];
    BYTE map[256];
    for (int i = 0; i < 256; ++i) {
        map[i] = static_cast<BYTE>(i);
    }
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (!deleted[i]) {
            // Kept entries move down over the gaps. Deleting entry 1 of 4 maps 0 to 0, 2 to 1 and
            // 3 to 2, and n ends at 3.
            map[i] = static_cast<BYTE>(n);
            kept[n++] = old[i];
        }
    }
    SetPalette(kept, n, false);
    for (int i = 0; i < count; ++i) {
        if (deleted[i]) {
            // The search must come after SetPalette, so that the index it returns belongs to the
            // shortened table.
            map[i] = FindNearestIndex(RGB(old[i].rgbRed, old[i].rgbGreen, old[i].rgbBlue), 0);
        }
    }
    RemapPaletteIndices(map);
}

void C_Image::ComputeHistogram(HistogramRecord& record, const C_Image* mask) const {
    // An invalid image therefore yields a record of zeros.
    std::memset(&record, 0, sizeof record);
    if (!IsValid()) {
        return;
    }
    mask = UsableMask(*this, mask);
    const RGBQUAD* table = GetPalette();
    const bool is24 = Is24Bit();
    for (int y = 0; y < GetHeight(); ++y) {
        const BYTE* p = GetPixelAddress(0, y);
        const BYTE* m = mask ? mask->GetPixelAddress(0, y) : nullptr;
        for (int x = 0; x < Width(); ++x) {
            // An RGBQUAD begins with blue, green and red like a 24-bit pixel, so both formats are
            // counted by colour and not by index.
            const BYTE* bgr = is24 ? p + 3 * x : reinterpret_cast<const BYTE*>(&table[p[x]]);
            if (m != nullptr && m[x] == 0) {
                continue;
            }
            ++record.blue[bgr[0]];
            ++record.green[bgr[1]];
            ++record.red[bgr[2]];
            ++record.pixelCount;
        }
    }
    for (int i = 0; i < 256; ++i) {
        // The division truncates per bin: counts of 1, 1 and 0 give a mean of 0.
        record.mean[i] = (record.red[i] + record.green[i] + record.blue[i]) / 3;
    }
    const std::int32_t* groups[4] = {record.mean, record.red, record.green, record.blue};
    for (int k = 0; k < 4; ++k) {
        HistogramStatistics(256, groups[k], record.medianIndex[k], record.meanIndex[k],
                            record.medianCount[k]);
    }
}
