/*
 * Turns one run of bytes into the skin's four lists. The readers share a position that moves
 * through the buffer, so they must run in stored order: images, sprites, fonts, captions. Bad data
 * makes a reader throw kSkinFault through however many calls are open, and Read turns that into
 * cleared lists and false. Skin sprites only borrow pictures from the image list, which must
 * therefore outlive them, while glyphs and captions own theirs. LoadFromResource fetches the bytes
 * and hands them to Read.
 */
#include "purgix/SkinResource.h"

#include <cstring>
#include <new>

#include "purgix/Inflate.h"
#include "purgix/JpegDecode.h"

namespace {

// Thrown by the readers below and caught once, in SkinResource::Read.
constexpr int kSkinFault = 1;

enum ImageType : std::uint32_t { kZlibDib = 0, kJpeg = 1 };

// Eleven 4-byte values and nine single bytes make 53; the last three bytes are read but not used.
constexpr int kTextMetricsBytes = 56;
constexpr int kGlyphCount = 94;

// A sprite as stored, naming its pictures by index into the image table; -1 means no picture.
struct SpriteRecord {
    int kind = 0;
    std::int32_t image = -1;
    std::int32_t second = -1;
};

// Builds the value by shifts, so the result does not depend on the machine's byte order: 2C 01 00
// 00 gives 300. A short read throws, so callers need no check of their own.
std::uint32_t ReadU32(const MemBuffer& buffer, std::uint32_t& position) {
    BYTE b[4];
    if (buffer.ReadAt(position, 4, b) != 0)
        throw kSkinFault;
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}

std::int32_t ReadI32(const MemBuffer& buffer, std::uint32_t& position) {
    // Keeps the bit pattern, so FF FF FF FF becomes -1, which the sprite table uses for no second
    // image.
    return static_cast<std::int32_t>(ReadU32(buffer, position));
}

std::uint16_t ReadU16(const MemBuffer& buffer, std::uint32_t& position) {
    BYTE b[2];
    if (buffer.ReadAt(position, 2, b) != 0)
        throw kSkinFault;
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

template <class T>
std::unique_ptr<T> Make() {
    // Running out of memory gives null here and so ends in the same fault as bad data, which Read
    // catches.
    std::unique_ptr<T> p(new (std::nothrow) T);
    if (!p)
        throw kSkinFault;
    return p;
}

// A block holding a packed DIB, not compressed.
std::unique_ptr<DibImage> ReadPackedDibBlock(const MemBuffer& buffer, std::uint32_t& position) {
    MemBuffer block(1000);
    if (block.ReadBlock(buffer, position) != 0)
        throw kSkinFault;
    std::unique_ptr<DibImage> image = Make<DibImage>();
    if (!image->LoadPackedDib(block))
        throw kSkinFault;
    return image;
}

std::unique_ptr<DibImage> ReadImage(const MemBuffer& buffer, std::uint32_t& position) {
    const std::uint32_t type = ReadU32(buffer, position);
    MemBuffer block(1000);
    // The type is tested first, so an unknown one fails before its block is read.
    if ((type != kZlibDib && type != kJpeg) || block.ReadBlock(buffer, position) != 0)
        throw kSkinFault;
    std::unique_ptr<DibImage> image = Make<DibImage>();
    if (type == kJpeg) {
        if (!DecodeJpegToDib(&block, image.get()))
            throw kSkinFault;
        return image;
    }
    // The block holds a length-prefixed zlib stream of a packed DIB.
    MemBuffer dib(1000);
    // Counts within the block just read. The caller's position has already moved past that block
    // and must not be used here.
    std::uint32_t inner = 0;
    if (!InflateBlob(block, dib, inner) || !image->LoadPackedDib(dib))
        throw kSkinFault;
    return image;
}

void ReadImages(const MemBuffer& buffer, std::uint32_t& position, SkinImageList& images) {
    // Nothing is allocated from the count itself. One that is too large runs out of bytes in a
    // later read and ends in a fault.
    const std::uint32_t count = ReadU32(buffer, position);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<DibImage> image = ReadImage(buffer, position);
        if (images.Append(image) < 0)
            throw kSkinFault;
    }
}

void ReadSprites(const MemBuffer& buffer, std::uint32_t& position, const SkinImageList& images,
                 SkinSpriteList& sprites) {
    // Works in two passes: the records are read in full, then their indices are turned into
    // pointers. The images must already be loaded.
    PtrArray<SpriteRecord, 10> records;
    const std::uint32_t count = ReadU32(buffer, position);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<SpriteRecord> record = Make<SpriteRecord>();
        const std::uint32_t kind = ReadU32(buffer, position);
        // A record is one, two or three integers long: an unknown kind has no index after it, kind
        // 0 has one, kinds 1 and 2 have two. Reading an index too many or too few would put all
        // later data out of step.
        record->kind = kind <= 2 ? int(kind) : SkinSprite::kNone;
        if (kind <= 2)
            record->image = ReadI32(buffer, position);
        if (kind == 1 || kind == 2)
            record->second = ReadI32(buffer, position);
        if (records.Append(record) < 0)
            throw kSkinFault;
    }
    for (int i = 0; i < records.GetCount(); ++i) {
        const SpriteRecord& record = *records[i];
        DibImage* first = nullptr;
        DibImage* second = nullptr;
        if (record.kind != SkinSprite::kNone) {
            // An index the table does not hold fails the skin rather than
            // leaving a sprite that draws from nowhere.
            first = images[record.image];
            if (first == nullptr)
                throw kSkinFault;
            // Only the second picture may be missing. An index of -1 leaves it null, while the
            // first picture is looked up whatever its index.
            if (record.kind != SkinSprite::kImage && record.second != -1) {
                second = images[record.second];
                if (second == nullptr)
                    throw kSkinFault;
            }
        }
        std::unique_ptr<SkinSprite> sprite = Make<SkinSprite>();
        // The last argument is false because the image list deletes these pictures; two sprites
        // may name the same one.
        sprite->Init(record.kind, first, second, 0, 0, false);
        if (sprites.Append(sprite) < 0)
            throw kSkinFault;
    }
}

void ReadTextMetrics(const MemBuffer& buffer, std::uint32_t& position, FontTextMetrics& tm) {
    BYTE bytes[kTextMetricsBytes];
    if (buffer.ReadAt(position, kTextMetricsBytes, bytes) != 0)
        throw kSkinFault;
    // The order of this array is the stored order, not a matter of style: moving an entry makes it
    // take another field's bytes.
    LONG* const longs[] = {&tm.tmHeight,           &tm.tmAscent,          &tm.tmDescent,
                           &tm.tmInternalLeading,  &tm.tmExternalLeading, &tm.tmAveCharWidth,
                           &tm.tmMaxCharWidth,     &tm.tmWeight,          &tm.tmOverhang,
                           &tm.tmDigitizedAspectX, &tm.tmDigitizedAspectY};
    const BYTE* p = bytes;
    for (LONG* field : longs) {
        *field = static_cast<LONG>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                   std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
        p += 4;
    }
    // Follows straight on at byte 44, after the eleven values above, again in stored order.
    BYTE* const chars[] = {&tm.tmFirstChar, &tm.tmLastChar,       &tm.tmDefaultChar,
                           &tm.tmBreakChar, &tm.tmItalic,         &tm.tmUnderlined,
                           &tm.tmStruckOut, &tm.tmPitchAndFamily, &tm.tmCharSet};
    for (BYTE* field : chars)
        *field = *p++;
}

void ReadFont(const MemBuffer& buffer, std::uint32_t& position, BitmapFont& font) {
    ReadTextMetrics(buffer, position, font.metrics);
    font.shadowX = ReadI32(buffer, position);
    font.shadowY = ReadI32(buffer, position);
    font.margin = ReadI32(buffer, position);
    // Glyphs carry no character code; their place in the array gives it, starting at '!'.
    for (BitmapGlyph& glyph : font.glyphs) {
        glyph.advance = ReadU16(buffer, position);
        // The vertical offset is stored before the horizontal one. Both are signed, so FE FF is
        // -2, while the advance above is unsigned.
        glyph.offsetY = static_cast<std::int16_t>(ReadU16(buffer, position));
        glyph.offsetX = static_cast<std::int16_t>(ReadU16(buffer, position));
        std::unique_ptr<DibImage> text = ReadPackedDibBlock(buffer, position);
        std::unique_ptr<DibImage> shadow = ReadPackedDibBlock(buffer, position);
        // The sprite is made while the two pictures still have owners, so a fault here frees them.
        // Init then takes both.
        glyph.masks = Make<SkinSprite>();
        glyph.masks->Init(SkinSprite::kTwoMasks, text.release(), shadow.release(), 0, 0, true);
    }
}

void ReadFonts(const MemBuffer& buffer, std::uint32_t& position, BitmapFontList& fonts) {
    MemBuffer bytes(1000);
    if (!InflateBlob(buffer, bytes, position))
        throw kSkinFault;
    // A position of its own within the unpacked bytes; the caller's position moves only over the
    // packed stream.
    std::uint32_t at = 0;
    const std::uint32_t count = ReadU32(bytes, at);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The font joins the list only once it is complete, so a fault halfway through frees it
        // here.
        std::unique_ptr<BitmapFont> font = Make<BitmapFont>();
        ReadFont(bytes, at, *font);
        if (fonts.Append(font) < 0)
            throw kSkinFault;
    }
}

void ReadCaptions(const MemBuffer& buffer, std::uint32_t& position, SkinSpriteList& captions) {
    const std::int32_t count = ReadI32(buffer, position);
    if (count < 0)
        throw kSkinFault;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t kind = ReadU32(buffer, position);
        // Stricter than the sprite table, where an unknown kind becomes a sprite that draws
        // nothing.
        if (kind > 2)
            throw kSkinFault;
        const std::int32_t offsetX = ReadI32(buffer, position);
        const std::int32_t offsetY = ReadI32(buffer, position);
        std::unique_ptr<DibImage> first = ReadPackedDibBlock(buffer, position);
        std::unique_ptr<DibImage> second;
        // A plain image stores one picture; the other two kinds store a second right after it.
        if (kind != SkinSprite::kImage)
            second = ReadPackedDibBlock(buffer, position);
        std::unique_ptr<SkinSprite> sprite = Make<SkinSprite>();
        // Captions share no image table, so the sprite owns its pictures and deletes them itself.
        sprite->Init(int(kind), first.release(), second.release(), offsetX, offsetY, true);
        if (captions.Append(sprite) < 0)
            throw kSkinFault;
    }
}

void ClearAll(SkinImageList& images, SkinSpriteList& sprites, BitmapFontList& fonts,
              SkinSpriteList& captions) {
    // Sprites observe the images: they go first.
    sprites.Clear();
    captions.Clear();
    fonts.Clear();
    images.Clear();
}

}  // namespace

namespace SkinResource {

bool LoadFromResource(const ResourceModule* module, UINT id, SkinImageList& images, SkinSpriteList& sprites,
                      BitmapFontList& fonts, SkinSpriteList& captions) {
    MemBuffer buffer(1000);
    if (buffer.LoadRcData(id, module) != 0) {
        // Read does its own clearing but is not reached on this path.
        ClearAll(images, sprites, fonts, captions);
        return false;
    }
    std::uint32_t position = 0;
    return Read(buffer, position, images, sprites, fonts, captions);
}

bool Read(const MemBuffer& buffer, std::uint32_t& position, SkinImageList& images, SkinSpriteList& sprites,
          BitmapFontList& fonts, SkinSpriteList& captions) {
    ClearAll(images, sprites, fonts, captions);
    try {
        // The sprites look up pointers in the images just loaded, so these two calls cannot change
        // places.
        ReadImages(buffer, position, images);
        ReadSprites(buffer, position, images, sprites);
        ReadFonts(buffer, position, fonts);
        ReadCaptions(buffer, position, captions);
    } catch (int) {
        ClearAll(images, sprites, fonts, captions);
        return false;
    }
    return true;
}

}  // namespace SkinResource
