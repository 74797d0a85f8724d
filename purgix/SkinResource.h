#pragma once
// The skin: RC_DATA 118 of Purgix's own module, read into ready-to-draw
// images, sprites over them, bitmap fonts and caption pictures, and the text
// items made from the fonts.
//
// Stored form (integers 32-bit little-endian, a block being a u32 length and
// that many bytes): the image table (count, then type 1 = JPEG block or type
// 0 = a block holding a zlib-packed DIB), the sprite table (count, then kind
// and its image indices), the font block (one zlib stream: font count, then
// per font its 56-byte text metrics, shadow offset, margin and 94 glyphs),
// then the caption pictures (count, then kind, offset and one or two packed
// DIB blocks). Every index and size is checked: a sprite naming an image the
// table does not hold fails the skin.
//
// User-interface thread only.

#include <cstdint>

#include "browser/exif/MemBuffer.h"
#include "platform/Win32Types.h"
#include "purgix/DibImage.h"
#include "purgix/PtrArray.h"
#include "purgix/SkinElements.h"

struct ResourceModule;

constexpr UINT kSkinResource = 118;

// The skin's lists. The image list owns the images the skin sprites draw; the
// caption pictures own their own images.
using SkinImageList = PtrArray<DibImage, 10>;
using SkinSpriteList = PtrArray<SkinSprite, 10>;
using BitmapFontList = PtrArray<BitmapFont, 4>;

namespace SkinResource {

// Loads RC_DATA id of the module and reads it from its start. The lists are
// cleared first; false (all four lists cleared) on any failure.
bool LoadFromResource(const ResourceModule* module, UINT id, SkinImageList& images, SkinSpriteList& sprites,
                      BitmapFontList& fonts, SkinSpriteList& captions);

// Reads a skin from the buffer at the position, which ends after the last
// byte consumed. The lists are cleared first. False on a short read, an
// unknown image type or caption kind, a zlib or picture that does not decode,
// a sprite image index outside the table, a negative caption count, or no
// memory; the four lists are then cleared. A sprite record of a kind other
// than 0, 1 or 2 makes a sprite that draws nothing.
bool Read(const MemBuffer& buffer, std::uint32_t& position, SkinImageList& images, SkinSpriteList& sprites,
          BitmapFontList& fonts, SkinSpriteList& captions);

}  // namespace SkinResource

// Renders text in the font into a new kind-1 sprite owning its text mask and
// shadow mask, appended to the list; its index, or -1 for a text that
// measures 0 x 0 or any failure. With crop set both masks are cut to the
// bounds of their non-zero pixels.
int MakeTextItem(SkinSpriteList& list, const BitmapFont& font, const char* text, bool trim, bool crop);
