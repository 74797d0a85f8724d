// Undo records of layer pixels and geometry: whole layer images (1, 2, 21),
// linked positions (3), flips (5), rectangles of image, alpha and mask (6,
// 13, 22, 25), the palette (12), mask displacement (23), the transparency
// settings (27), and the push that matches a running paint stroke.
//
// Rectangle records keep rectangles in the coordinates of the image they
// saved; painting may later extend that image to the left or top, so each
// apply first moves its rectangle by the growth since the push.
//
// Once its stroke is written, a stroke's record (13, 25) keeps only the bytes
// the stroke changed, XOR-ed: undo and redo apply the same blocks in place,
// reading each once and writing only the layer's changed pieces.

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#define QV_WIDE_CHANGES 1
#endif

#include "document/PaintSession.h"
#include "document/UndoRecords.h"
#include "platform/Pages.h"

namespace {

POINT Difference(POINT a, POINT b) {
    return {a.x - b.x, a.y - b.y};
}

// The record's rectangle moved by the image growth since the push.
RECT MovedImageRect(const C_ImageLayer& layer, const C_UndoSnapshot& record) {
    POINT imageGrowth, maskGrowth;
    layer.GetGrowthOffsets(imageGrowth, maskGrowth);
    const POINT d = Difference(imageGrowth, record.m_imageGrowth);
    return OffsetRectBy(record.m_rect, d.x, d.y);
}

// The mask rectangle of a record whose rectangle is in layer coordinates:
// where the saved mask block came from (layer to mask coordinates with the
// position and mask offset of the push), moved by the mask growth since.
// The mask grows by its own amounts, so its growth alone says where the
// same mask pixels are now.
RECT MovedMaskRectOfLayerRect(const C_ImageLayer& layer, const C_UndoSnapshot& record) {
    POINT imageGrowth, maskGrowth;
    layer.GetGrowthOffsets(imageGrowth, maskGrowth);
    const POINT d = Difference(maskGrowth, record.m_maskGrowth);
    return OffsetRectBy(record.m_rect, record.m_position.x - record.m_maskOffset.x + d.x,
                        record.m_position.y - record.m_maskOffset.y + d.y);
}

// A record's rectangle in mask coordinates moved by the mask growth.
RECT MovedMaskRect(const C_ImageLayer& layer, const C_UndoSnapshot& record) {
    POINT imageGrowth, maskGrowth;
    layer.GetGrowthOffsets(imageGrowth, maskGrowth);
    const POINT d = Difference(maskGrowth, record.m_maskGrowth);
    return OffsetRectBy(record.m_rect, d.x, d.y);
}

POINT TopLeft(const RECT& r) {
    return {r.left, r.top};
}

// Kinds 13 and 25: the image (13 only), alpha and mask blocks of a rectangle
// in layer coordinates. The stored mask offset is whatever places the mask
// block: the layer's at the push, for a reverse record the one that puts it
// where its apply will write. Blocks marked in `deferred` are left null: the
// apply hands them over (DeferredSwap).
bool SavePaintBlocks(C_UndoSnapshot& record, C_ImageLayer& layer, const RECT& rect, const C_Image* image,
                     const C_Image* alpha, const C_Image* mask, const RECT* maskRect, bool withImage,
                     const bool* deferred = nullptr) {
    const bool none[3] = {};
    if (!deferred)
        deferred = none;
    record.m_rect = rect;
    if (withImage && !deferred[0] &&
        !SaveUndoBlock(image ? *image : *layer.GetImage(), rect, record.m_pSavedBlock1))
        return false;
    if (!deferred[1] && !SaveUndoBlock(alpha ? *alpha : *layer.GetAlphaImage(), rect, record.m_pSavedBlock2))
        return false;
    if (!layer.GetMask())
        return true;
    RECT at = maskRect ? *maskRect
                       : OffsetRectBy(rect, record.m_position.x - record.m_maskOffset.x,
                                      record.m_position.y - record.m_maskOffset.y);
    record.m_maskOffset = {rect.left + record.m_position.x - at.left,
                           rect.top + record.m_position.y - at.top};
    return deferred[2] || SaveUndoBlock(mask ? *mask : *layer.GetMaskImage(), at, record.m_pSavedBlock3);
}

// Undoing a paint record saves the pixels it is about to overwrite and then
// writes its own: where a block of the record covers exactly the area the
// reverse record would save, both happen at once by exchanging the block's
// pixels with the layer's, and the block passes to the reverse record. The
// reverse is made first (ReversePaintBlocks marks the blocks and saves the
// rest, so running out of memory still changes nothing); its apply then
// exchanges and hands over the marked blocks.
struct DeferredSwap {
    const C_UndoSnapshot* record = nullptr;
    const C_UndoSnapshot* reverse = nullptr;
    bool blocks[3] = {};
};
thread_local DeferredSwap t_swap;

// The three targets of a paint record's blocks and the rectangles they were
// saved from, as they lie now.
struct PaintBlockPlaces {
    C_Image* images[3] = {};
    RECT rects[3] = {};
};

PaintBlockPlaces PlacesOf(C_ImageLayer& layer, const C_UndoSnapshot& record, bool withImage) {
    PaintBlockPlaces places;
    const RECT rect = MovedImageRect(layer, record);
    places.images[0] = withImage ? layer.GetImage() : nullptr;
    places.images[1] = layer.GetAlphaImage();
    places.images[2] = layer.GetMaskImage();
    places.rects[0] = places.rects[1] = rect;
    places.rects[2] = MovedMaskRectOfLayerRect(layer, record);
    return places;
}

BYTE** BlocksOf(C_UndoSnapshot& record, int k) {
    BYTE** blocks[3] = {&record.m_pSavedBlock1, &record.m_pSavedBlock2, &record.m_pSavedBlock3};
    return blocks[k];
}

// ---- Change blocks ----
// A change block has the head and row layout of a saved block; its bytes are
// the two states XOR-ed, so applying it turns either state into the other.

// Where a block placed with its rectangle's top-left at origin lies; false
// unless all of it lies inside the image (a change cannot be clipped).
bool ChangeBlockArea(const C_Image& image, const BYTE* block, POINT origin, RECT& area) {
    std::int32_t head[4];
    std::memcpy(head, block, sizeof head);
    int width = 0, height = 0;
    image.GetSize(width, height);
    const std::int64_t left = std::int64_t{origin.x} + head[0], top = std::int64_t{origin.y} + head[1];
    if (head[2] <= 0 || head[3] <= 0 || left < 0 || top < 0 || left + head[2] > width ||
        top + head[3] > height)
        return false;
    area = {LONG(left), LONG(top), LONG(left + head[2]), LONG(top + head[3])};
    return true;
}

// t ^= d. 64-byte pieces without changes are only read from d, so the
// image's bytes that a stroke left alone are not touched.
void ApplyChangeBytes(BYTE* t, const BYTE* d, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 64 <= n; i += 64) {
        const auto* pd = reinterpret_cast<const __m128i*>(d + i);
        const __m128i d0 = _mm_loadu_si128(pd), d1 = _mm_loadu_si128(pd + 1);
        const __m128i d2 = _mm_loadu_si128(pd + 2), d3 = _mm_loadu_si128(pd + 3);
        const __m128i any = _mm_or_si128(_mm_or_si128(d0, d1), _mm_or_si128(d2, d3));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xFFFF)
            continue;
        auto* pt = reinterpret_cast<__m128i*>(t + i);
        _mm_storeu_si128(pt, _mm_xor_si128(_mm_loadu_si128(pt), d0));
        _mm_storeu_si128(pt + 1, _mm_xor_si128(_mm_loadu_si128(pt + 1), d1));
        _mm_storeu_si128(pt + 2, _mm_xor_si128(_mm_loadu_si128(pt + 2), d2));
        _mm_storeu_si128(pt + 3, _mm_xor_si128(_mm_loadu_si128(pt + 3), d3));
    }
#endif
    for (; i < n; ++i)
        t[i] ^= d[i];
}

// d ^= t.
void XorBytes(BYTE* d, const BYTE* t, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        auto* pd = reinterpret_cast<__m128i*>(d + i);
        _mm_storeu_si128(
            pd, _mm_xor_si128(_mm_loadu_si128(pd), _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i))));
    }
#endif
    for (; i < n; ++i)
        d[i] ^= t[i];
}

#if defined(QV_WIDE_CHANGES)
// The same with one 512-bit register a piece where the processor has them:
// a quarter of the instructions, and the image's pieces are whole cache
// lines (the ends go through masks), which a stroke in cache notices.
__attribute__((target("avx512f,avx512bw"))) void ApplyChangeBytesWide(BYTE* t, const BYTE* d, std::size_t n) {
    std::size_t head = (64 - (reinterpret_cast<std::uintptr_t>(t) & 63)) & 63;
    if (head > n)
        head = n;
    if (head) {
        const __mmask64 m = (__mmask64{1} << head) - 1;
        const __m512i change = _mm512_maskz_loadu_epi8(m, d);
        _mm512_mask_storeu_epi8(t, m, _mm512_xor_si512(_mm512_maskz_loadu_epi8(m, t), change));
    }
    std::size_t i = head;
    for (; i + 64 <= n; i += 64) {
        const __m512i change = _mm512_loadu_si512(d + i);
        if (_mm512_test_epi64_mask(change, change) == 0)
            continue;
        _mm512_store_si512(t + i, _mm512_xor_si512(_mm512_load_si512(t + i), change));
    }
    if (i < n) {
        const __mmask64 m = (__mmask64{1} << (n - i)) - 1;
        const __m512i change = _mm512_maskz_loadu_epi8(m, d + i);
        _mm512_mask_storeu_epi8(t + i, m, _mm512_xor_si512(_mm512_maskz_loadu_epi8(m, t + i), change));
    }
}

// d ^= t, the block's pieces whole cache lines.
__attribute__((target("avx512f,avx512bw"))) void XorBytesWide(BYTE* d, const BYTE* t, std::size_t n) {
    std::size_t head = (64 - (reinterpret_cast<std::uintptr_t>(d) & 63)) & 63;
    if (head > n)
        head = n;
    if (head) {
        const __mmask64 m = (__mmask64{1} << head) - 1;
        _mm512_mask_storeu_epi8(
            d, m, _mm512_xor_si512(_mm512_maskz_loadu_epi8(m, d), _mm512_maskz_loadu_epi8(m, t)));
    }
    std::size_t i = head;
    for (; i + 64 <= n; i += 64)
        _mm512_store_si512(d + i, _mm512_xor_si512(_mm512_load_si512(d + i), _mm512_loadu_si512(t + i)));
    if (i < n) {
        const __mmask64 m = (__mmask64{1} << (n - i)) - 1;
        _mm512_mask_storeu_epi8(
            d + i, m, _mm512_xor_si512(_mm512_maskz_loadu_epi8(m, d + i), _mm512_maskz_loadu_epi8(m, t + i)));
    }
}
#endif

using XorRowFunction = void (*)(BYTE*, const BYTE*, std::size_t);

// The kernels this processor runs best, chosen once.
struct ChangeKernels {
    XorRowFunction apply = ApplyChangeBytes;
    XorRowFunction make = XorBytes;
    ChangeKernels() {
#if defined(QV_WIDE_CHANGES)
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
            apply = ApplyChangeBytesWide;
            make = XorBytesWide;
        }
#endif
    }
};

const ChangeKernels& Kernels() {
    static const ChangeKernels kernels;
    return kernels;
}

// The image rows of an area: the first row's address and the step to the next.
struct AreaRows {
    BYTE* first;
    std::ptrdiff_t step;
    std::size_t bytes;
};
AreaRows RowsOf(const C_Image& image, const RECT& area) {
    BYTE* first = image.GetPixelAddress(area.left, area.top);
    const std::ptrdiff_t step =
        area.bottom - area.top > 1 ? image.GetPixelAddress(area.left, area.top + 1) - first : 0;
    return {first, step, static_cast<std::size_t>(area.right - area.left) * (image.Is24Bit() ? 3 : 1)};
}

// Applies a change block at its area (ChangeBlockArea found it inside).
void ApplyChangeBlock(C_Image& image, const BYTE* block, const RECT& area) {
    const AreaRows rows = RowsOf(image, area);
    const XorRowFunction apply = Kernels().apply;
    BYTE* t = rows.first;
    const BYTE* d = block + 16;
    for (int y = area.top; y < area.bottom; ++y, t += rows.step, d += rows.bytes)
        apply(t, d, rows.bytes);
}

// Turns a saved block into the change from it to the image's pixels at its
// area; true when nothing changed (the block is then left as it was).
bool MakeChangeBlock(const C_Image& image, BYTE* block, const RECT& area) {
    const AreaRows rows = RowsOf(image, area);
    const BYTE* t = rows.first;
    BYTE* d = block + 16;
    int y = area.top;
    while (y < area.bottom && std::memcmp(d, t, rows.bytes) == 0) {
        ++y;
        t += rows.step;
        d += rows.bytes;
    }
    if (y == area.bottom)
        return true;
    // The rows above the first change still hold their pixels: their change is none.
    std::memset(block + 16, 0, static_cast<std::size_t>(d - (block + 16)));
    const XorRowFunction make = Kernels().make;
    for (; y < area.bottom; ++y, t += rows.step, d += rows.bytes)
        make(d, t, rows.bytes);
    return false;
}

// The reverse of a record of change blocks takes the same blocks: it names
// the same places as they lie now, and the apply hands every block over
// (nothing to save, so making it cannot run out of block memory).
C_UndoSnapshot* ReverseChangeBlocks(C_LayeredImage& image, C_UndoSnapshot& record, bool withImage) {
    return LayerReverse(image, record, [&](C_UndoSnapshot& reverse, C_ImageLayer& layer) {
        const PaintBlockPlaces places = PlacesOf(layer, record, withImage);
        reverse.StoreLayerGeometry(record.m_layerIndex, layer);
        reverse.m_rect = places.rects[0];
        // The mask offset that puts the reverse's mask rectangle where this one lies now.
        reverse.m_maskOffset = {places.rects[0].left + reverse.m_position.x - places.rects[2].left,
                                places.rects[0].top + reverse.m_position.y - places.rects[2].top};
        reverse.m_changeBlocks = 1;
    });
}

BOOL ApplyChangeBlocks(C_LayeredImage& image, C_UndoSnapshot& record, bool withImage,
                       C_UndoSnapshot* reverse) {
    C_ImageLayer* layer = RecordLayer(image, record);
    if (!layer)
        return FALSE;
    const PaintBlockPlaces places = PlacesOf(*layer, record, withImage);
    RECT areas[3] = {};
    // Every check before the first byte changes, so a refused apply changes nothing.
    for (int k = 0; k < 3; ++k) {
        const BYTE* block = *BlocksOf(record, k);
        const C_Image* target = places.images[k];
        if (block && target &&
            (!target->IsValid() || !ChangeBlockArea(*target, block, TopLeft(places.rects[k]), areas[k])))
            return FALSE;
    }
    for (int k = 0; k < 3; ++k) {
        BYTE** block = BlocksOf(record, k);
        if (*block && places.images[k])
            ApplyChangeBlock(*places.images[k], *block, areas[k]);
        if (reverse)
            *BlocksOf(*reverse, k) = std::exchange(*block, nullptr);
    }
    return TRUE;
}

C_UndoSnapshot* ReversePaintBlocks(C_LayeredImage& image, C_UndoSnapshot& record, bool withImage) {
    t_swap = {};
    if (record.m_changeBlocks)
        return ReverseChangeBlocks(image, record, withImage);
    return LayerReverse(image, record, [&](C_UndoSnapshot& reverse, C_ImageLayer& layer) {
        const PaintBlockPlaces places = PlacesOf(layer, record, withImage);
        bool deferred[3] = {};
        for (int k = 0; k < 3; ++k) {
            const C_Image* target = places.images[k];
            // Without a mask the reverse saves no mask block (SavePaintBlocks).
            deferred[k] = target && (k < 2 || layer.GetMask()) &&
                          target->IsSavedRectPlace(*BlocksOf(record, k), places.rects[k]);
        }
        reverse.StoreLayerGeometry(record.m_layerIndex, layer);
        if (!SavePaintBlocks(reverse, layer, places.rects[0], nullptr, nullptr, nullptr, &places.rects[2],
                             withImage, deferred))
            return false;
        t_swap = DeferredSwap{&record, &reverse, {deferred[0], deferred[1], deferred[2]}};
        return true;
    });
}

BOOL ApplyPaintBlocks(C_LayeredImage& image, C_UndoSnapshot& record, bool withImage) {
    DeferredSwap swap = t_swap;
    t_swap = {};
    C_UndoSnapshot* reverse = PendingReverseFor(record);
    if (swap.record != &record || !reverse || swap.reverse != reverse)
        swap = {};
    // A record of changes hands all its blocks to its reverse, which applies the same changes.
    if (record.m_changeBlocks)
        return ApplyChangeBlocks(image, record, withImage,
                                 reverse && reverse->m_changeBlocks ? reverse : nullptr);
    C_ImageLayer* layer = RecordLayer(image, record);
    if (!layer)
        return FALSE;
    const PaintBlockPlaces places = PlacesOf(*layer, record, withImage);
    // Every check before the first pixel moves, so a refused apply changes nothing.
    for (int k = 0; k < 3; ++k) {
        const BYTE* block = *BlocksOf(record, k);
        const C_Image* target = places.images[k];
        if (!block || !target)
            continue;
        if (!target->IsValid() || (swap.blocks[k] && !target->IsSavedRectPlace(block, places.rects[k])))
            return FALSE;
    }
    for (int k = 0; k < 3; ++k) {
        BYTE** block = BlocksOf(record, k);
        C_Image* target = places.images[k];
        if (!*block || !target)
            continue;
        if (swap.blocks[k]) {
            target->SwapRectPixels(*block, places.rects[k]);
            *BlocksOf(*reverse, k) = std::exchange(*block, nullptr);
        } else {
            RestoreUndoBlock(*target, *block, TopLeft(places.rects[k]));
        }
    }
    return TRUE;
}
}  // namespace

void KeepPaintChangesOnly(C_LayeredImage& image, C_UndoSnapshot& record) {
    const std::optional<UndoKind> kind = UndoKindFromStored(record.m_kind);
    if (record.m_changeBlocks || (kind != UndoKind::LayerPaintRect && kind != UndoKind::LayerAlphaRect))
        return;
    C_ImageLayer* layer = RecordLayer(image, record);
    if (!layer)
        return;
    const PaintBlockPlaces places = PlacesOf(*layer, record, kind == UndoKind::LayerPaintRect);
    RECT areas[3] = {};
    for (int k = 0; k < 3; ++k) {
        const BYTE* block = *BlocksOf(record, k);
        const C_Image* target = places.images[k];
        if (!block)
            continue;
        if (!target || !target->IsValid() || !target->IsSavedRectPlace(block, places.rects[k]) ||
            !ChangeBlockArea(*target, block, TopLeft(places.rects[k]), areas[k]))
            return;
    }
    for (int k = 0; k < 3; ++k) {
        BYTE** block = BlocksOf(record, k);
        if (*block && MakeChangeBlock(*places.images[k], *block, areas[k])) {
            FreePages(*block);
            *block = nullptr;
        }
    }
    record.m_changeBlocks = 1;
}

// ---- Pushes -------------------------------------------------------------------

BOOL C_LayeredImage::PushUndoLayerImage(C_Image* image, int layerIndex) {
    if (layerIndex < 0)
        layerIndex = m_activeLayer;
    C_ImageLayer* layer = GetLayer(layerIndex);
    if (!layer)
        return FALSE;
    return PushNewRecord(*this, UndoKind::LayerImage, FALSE, [&](C_UndoSnapshot& record) {
        record.m_layerIndex = layerIndex;
        record.m_position = layer->GetPosition();
        return record.m_image1.Copy(image ? image : layer->GetImage());
    });
}

BOOL C_LayeredImage::PushUndoLayerFull(C_Image* image, C_Image* alpha, C_Image* mask, const POINT* position,
                                       const POINT* maskOffset) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return FALSE;
    return PushNewRecord(*this, UndoKind::LayerFull, FALSE, [&](C_UndoSnapshot& record) {
        record.m_layerIndex = m_activeLayer;
        record.m_position = position ? *position : layer->GetPosition();
        record.m_maskOffset = maskOffset ? *maskOffset : layer->GetMaskOffset();
        record.m_valueA = layer->IsMaskLinked();
        return record.m_image1.Copy(image ? image : layer->GetImage()) &&
               record.m_image2.Copy(alpha ? alpha : layer->GetAlphaImage()) &&
               record.m_image3.Copy(mask ? mask : layer->GetMaskImage());
    });
}

BOOL C_LayeredImage::PushUndoLinkedPositions(const std::int32_t* layers, int count, POINT delta) {
    if (!layers || count <= 0)
        return FALSE;
    return PushNewRecord(*this, UndoKind::LinkedPositions, FALSE, [&](C_UndoSnapshot& record) {
        record.m_position = delta;
        return record.SetIndexArray(count, layers);
    });
}

BOOL C_LayeredImage::PushUndoFlip(int subKind) {
    if (subKind < StoredUndoFlip(UndoFlip::LayerMirror) || subKind > StoredUndoFlip(UndoFlip::SelectionFlip))
        return FALSE;
    // A flip of the layer flips the print areas with it; a selection flip does not.
    return PushNewRecord(*this, UndoKind::Flip, FlipsLayer(subKind) ? TRUE : FALSE,
                         [&](C_UndoSnapshot& record) {
                             record.m_layerIndex = m_activeLayer;
                             record.m_subKind = subKind;
                         });
}

BOOL C_LayeredImage::PushUndoLayerRect(const RECT& rect, C_Image* image) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return FALSE;
    return PushNewRecord(*this, UndoKind::LayerRect, FALSE, [&](C_UndoSnapshot& record) {
        record.StoreLayerGeometry(m_activeLayer, *layer);
        record.m_rect = rect;
        return SaveUndoBlock(image ? *image : *layer->GetImage(), rect, record.m_pSavedBlock1);
    });
}

BOOL C_LayeredImage::PushUndoLayerPalette(C_Image* image) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return FALSE;
    return PushNewRecord(*this, UndoKind::LayerPalette, FALSE, [&](C_UndoSnapshot& record) {
        record.m_layerIndex = m_activeLayer;
        return record.StorePalette(image ? *image : *layer->GetImage());
    });
}

BOOL C_LayeredImage::PushUndoLayerPaintRect(const RECT& rect, C_Image* image, C_Image* alpha, C_Image* mask) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return FALSE;
    return PushNewRecord(*this, UndoKind::LayerPaintRect, FALSE, [&](C_UndoSnapshot& record) {
        record.StoreLayerGeometry(m_activeLayer, *layer);
        record.m_maskOffset = layer->GetMaskOffset();
        return SavePaintBlocks(record, *layer, rect, image, alpha, mask, nullptr, true);
    });
}

BOOL C_LayeredImage::PushUndoLayerAlpha(C_Image* alpha) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return FALSE;
    return PushNewRecord(*this, UndoKind::LayerAlpha, FALSE, [&](C_UndoSnapshot& record) {
        record.m_layerIndex = m_activeLayer;
        record.m_position = layer->GetPosition();
        return record.m_image2.Copy(alpha ? alpha : layer->GetAlphaImage());
    });
}

BOOL C_LayeredImage::PushUndoMaskRect(const RECT& rect, C_Image* mask) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return FALSE;
    return PushNewRecord(*this, UndoKind::MaskRect, FALSE, [&](C_UndoSnapshot& record) {
        record.StoreLayerGeometry(m_activeLayer, *layer);
        record.m_rect = rect;
        return SaveUndoBlock(mask ? *mask : *layer->GetMaskImage(), rect, record.m_pSavedBlock3);
    });
}

BOOL C_LayeredImage::PushUndoLayerPosition(int layerIndex, int dx, int dy) {
    if (!GetLayer(layerIndex))
        return FALSE;
    return PushNewRecord(*this, UndoKind::LayerPosition, FALSE, [&](C_UndoSnapshot& record) {
        record.m_layerIndex = layerIndex;
        record.m_position = {dx, dy};
    });
}

BOOL C_LayeredImage::PushUndoLayerAlphaRect(const RECT& rect, C_Image* alpha) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return FALSE;
    return PushNewRecord(*this, UndoKind::LayerAlphaRect, FALSE, [&](C_UndoSnapshot& record) {
        record.StoreLayerGeometry(m_activeLayer, *layer);
        record.m_maskOffset = layer->GetMaskOffset();
        return SavePaintBlocks(record, *layer, rect, nullptr, alpha, nullptr, nullptr, false);
    });
}

BOOL C_LayeredImage::PushUndoLayerTransparency(const int* value, const int* index) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return FALSE;
    return PushNewRecord(*this, UndoKind::LayerTransparency, FALSE, [&](C_UndoSnapshot& record) {
        record.m_layerIndex = m_activeLayer;
        record.m_valueA = value ? *value : layer->GetTransparency();
        record.m_colorCount = index ? *index : layer->GetImage()->GetTransparentIndex();
    });
}

BOOL C_LayeredImage::PushUndoPaintStroke(const RECT& rect, RECT* second) {
    C_PaintSession* session = GetPaintSession();
    if (!session || !session->IsActive())
        return FALSE;
    switch (session->GetTargetKind()) {
        case kPaintTargetSelection: {
            if (second) {
                // Selection to layer coordinates.
                const POINT position = GetActiveLayerPosition();
                *second =
                    OffsetRectBy(*second, m_selectionOffset.x - position.x, m_selectionOffset.y - position.y);
            }
            // The eraser paints the selection mask, the brush the floating pixels.
            return session->IsEraser() ? PushUndoSelectionMaskRect(rect, nullptr)
                                       : PushUndoSavedSelectionRect(rect, nullptr);
        }
        case kPaintTargetMask: {
            if (second) {
                // Mask to layer coordinates.
                const POINT offset = GetActiveLayerMaskOffset();
                const POINT position = GetActiveLayerPosition();
                *second = OffsetRectBy(*second, offset.x - position.x, offset.y - position.y);
            }
            return PushUndoMaskRect(rect, nullptr);
        }
        default: {
            // The eraser paints the layer's alpha.
            const BOOL pushed = session->IsEraser() ? PushUndoLayerAlphaRect(rect, nullptr)
                                                    : PushUndoLayerPaintRect(rect, nullptr, nullptr, nullptr);
            // Null when undo is off (the manager kept nothing).
            session->m_pUndoRecord = pushed ? m_undo.GetCurrentRecord() : nullptr;
            return pushed;
        }
    }
}

// ---- Reverse and apply ----------------------------------------------------------

void C_LayeredImage::RegisterLayerPixelKinds() {
    // A whole layer image and the layer's position.
    RegisterUndoKind(UndoKind::LayerImage,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return LayerReverse(image, record,
                                              [](C_UndoSnapshot& reverse, C_ImageLayer& layer) {
                                                  reverse.m_position = layer.GetPosition();
                                                  reverse.m_image1.Attach(*layer.GetImage());
                                              });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          return ApplyToLayer(image, record, [&](C_ImageLayer& layer) {
                              layer.GetImage()->Attach(record.m_image1);
                              layer.MoveTo(record.m_position.x, record.m_position.y);
                          });
                      }});

    // Image, alpha and mask of a layer with its position, mask offset and link.
    RegisterUndoKind(UndoKind::LayerFull,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return LayerReverse(image, record,
                                              [](C_UndoSnapshot& reverse, C_ImageLayer& layer) {
                                                  reverse.m_position = layer.GetPosition();
                                                  reverse.m_maskOffset = layer.GetMaskOffset();
                                                  reverse.m_valueA = layer.IsMaskLinked();
                                                  reverse.m_image1.Attach(*layer.GetImage());
                                                  reverse.m_image2.Attach(*layer.GetAlphaImage());
                                                  reverse.m_image3.Attach(*layer.GetMaskImage());
                                              });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          return ApplyToLayer(image, record, [&](C_ImageLayer& layer) {
                              layer.GetImage()->Attach(record.m_image1);
                              layer.GetAlphaImage()->Attach(record.m_image2);
                              layer.GetMaskImage()->Attach(record.m_image3);
                              layer.SetPosition(record.m_position.x, record.m_position.y);
                              layer.SetMaskOffset(record.m_maskOffset);
                              layer.SetMaskLinked(record.m_valueA);
                          });
                      }});

    // Layers moved together by a delta.
    RegisterUndoKind(UndoKind::LinkedPositions,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          for (int i = 0; i < record.m_indexCount; ++i)
                              if (!image.GetLayer(record.m_pIndexArray[i]))
                                  return nullptr;
                          return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                              reverse.m_position = {-record.m_position.x, -record.m_position.y};
                              return reverse.SetIndexArray(record.m_indexCount, record.m_pIndexArray.get());
                          });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          for (int i = 0; i < record.m_indexCount; ++i)
                              if (!image.GetLayer(record.m_pIndexArray[i]))
                                  return FALSE;
                          for (int i = 0; i < record.m_indexCount; ++i) {
                              C_ImageLayer* layer = image.GetLayer(record.m_pIndexArray[i]);
                              const POINT p = layer->GetPosition();
                              layer->MoveTo(p.x + record.m_position.x, p.y + record.m_position.y);
                          }
                          return TRUE;
                      }});

    // Flips; each is its own inverse.
    RegisterUndoKind(UndoKind::Flip, {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                                          if (FlipsLayer(record.m_subKind) && !RecordLayer(image, record))
                                              return nullptr;
                                          return NewReverseRecord(record);
                                      },
                                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                                          const bool mirror = FlipMirrors(record.m_subKind);
                                          auto flip = [mirror](C_Image& target) {
                                              if (!target.IsValid())
                                                  return;
                                              if (mirror)
                                                  target.MirrorHorizontal();
                                              else
                                                  target.FlipVertical();
                                          };
                                          if (FlipsLayer(record.m_subKind))
                                              return ApplyToLayer(image, record, [&](C_ImageLayer& layer) {
                                                  flip(*layer.GetImage());
                                                  flip(*layer.GetAlphaImage());
                                                  if (layer.GetMask() && layer.IsMaskLinked())
                                                      flip(*layer.GetMaskImage());
                                              });
                                          flip(image.m_selectionMask);
                                          flip(image.m_floatingPixels);
                                          return TRUE;
                                      }});

    // A rectangle of the layer image.
    RegisterUndoKind(
        UndoKind::LayerRect,
        {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
             return LayerReverse(image, record, [&](C_UndoSnapshot& reverse, C_ImageLayer& layer) {
                 reverse.StoreLayerGeometry(record.m_layerIndex, layer);
                 reverse.m_rect = MovedImageRect(layer, record);
                 return SaveUndoBlock(*layer.GetImage(), reverse.m_rect, reverse.m_pSavedBlock1);
             });
         },
         [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
             return ApplyToLayer(image, record, [&](C_ImageLayer& layer) {
                 return RestoreUndoBlock(*layer.GetImage(), record.m_pSavedBlock1,
                                         TopLeft(MovedImageRect(layer, record)));
             });
         }});

    // The colour table of the layer image.
    RegisterUndoKind(UndoKind::LayerPalette,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return LayerReverse(image, record,
                                              [](C_UndoSnapshot& reverse, C_ImageLayer& layer) {
                                                  return reverse.StorePalette(*layer.GetImage());
                                              });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          return ApplyToLayer(image, record, [&](C_ImageLayer& layer) {
                              if (!record.m_pPalette)
                                  return false;
                              C_Image& target = *layer.GetImage();
                              if (target.IsValid() && !target.Is24Bit())
                                  target.SetPalette(record.m_pPalette.get(), record.m_colorCount, true);
                              return true;
                          });
                      }});

    // 13 and 25: what a paint stroke changes (image, alpha and mask blocks).
    RegisterUndoKind(UndoKind::LayerPaintRect,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return ReversePaintBlocks(image, record, true);
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          return ApplyPaintBlocks(image, record, true);
                      }});
    RegisterUndoKind(UndoKind::LayerAlphaRect,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return ReversePaintBlocks(image, record, false);
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          return ApplyPaintBlocks(image, record, false);
                      }});

    // The alpha of a layer and its position.
    RegisterUndoKind(UndoKind::LayerAlpha,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return LayerReverse(image, record,
                                              [](C_UndoSnapshot& reverse, C_ImageLayer& layer) {
                                                  reverse.m_position = layer.GetPosition();
                                                  reverse.m_image2.Attach(*layer.GetAlphaImage());
                                              });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          return ApplyToLayer(image, record, [&](C_ImageLayer& layer) {
                              layer.GetAlphaImage()->Attach(record.m_image2);
                              layer.MoveTo(record.m_position.x, record.m_position.y);
                          });
                      }});

    // A rectangle of the mask (mask coordinates).
    RegisterUndoKind(
        UndoKind::MaskRect,
        {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
             return LayerReverse(image, record, [&](C_UndoSnapshot& reverse, C_ImageLayer& layer) {
                 reverse.StoreLayerGeometry(record.m_layerIndex, layer);
                 reverse.m_rect = MovedMaskRect(layer, record);
                 return SaveUndoBlock(*layer.GetMaskImage(), reverse.m_rect, reverse.m_pSavedBlock3);
             });
         },
         [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
             return ApplyToLayer(image, record, [&](C_ImageLayer& layer) {
                 return RestoreUndoBlock(*layer.GetMaskImage(), record.m_pSavedBlock3,
                                         TopLeft(MovedMaskRect(layer, record)));
             });
         }});

    // The mask moved on its own.
    RegisterUndoKind(
        UndoKind::LayerPosition,
        {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
             return LayerReverse(image, record, [&](C_UndoSnapshot& reverse, C_ImageLayer&) {
                 reverse.m_position = {-record.m_position.x, -record.m_position.y};
             });
         },
         [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
             return ApplyToLayer(image, record, [&](C_ImageLayer& layer) {
                 const POINT offset = layer.GetMaskOffset();
                 layer.SetMaskOffset({offset.x + record.m_position.x, offset.y + record.m_position.y});
             });
         }});

    // The frame's transparency flag and the image's transparent index.
    RegisterUndoKind(UndoKind::LayerTransparency,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return LayerReverse(
                              image, record, [](C_UndoSnapshot& reverse, C_ImageLayer& layer) {
                                  reverse.m_valueA = layer.GetTransparency();
                                  reverse.m_colorCount = layer.GetImage()->GetTransparentIndex();
                              });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          return ApplyToLayer(image, record, [&](C_ImageLayer& layer) {
                              layer.SetTransparency(record.m_valueA);
                              layer.GetImage()->SetTransparentIndex(record.m_colorCount);
                          });
                      }});
}
