// The skin: the shipped one (Purgix's RC_DATA 118) read to its last byte,
// damaged skins, sprite drawing and bitmap-font text layout.
#include "purgix/SkinResource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "purgix/PurgixModule.h"
#include "purgix/tools/JpegPicture.h"
#include "purgix/tools/SkinWriter.h"

namespace skin_test {

namespace {

// Holds the four lists that one skin is read into. The sprites of the sprite table point at
// pictures in images without owning them, and members die in reverse order, so images, declared
// first, outlives them.
struct Skin {
    SkinImageList images;
    SkinSpriteList sprites;
    BitmapFontList fonts;
    SkinSpriteList captions;

    // Reads the bytes as one skin into these lists, which may still hold an earlier skin. consumed
    // receives the stopping position, whether the read succeeded or not.
    bool Read(const std::vector<BYTE>& bytes, std::uint32_t* consumed = nullptr) {
        MemBuffer buffer(1000);
        if (!bytes.empty())
            EXPECT_EQ(buffer.Append(std::uint32_t(bytes.size()), bytes.data()), 0);
        std::uint32_t position = 0;
        const bool ok = SkinResource::Read(buffer, position, images, sprites, fonts, captions);
        if (consumed != nullptr)
            *consumed = position;
        return ok;
    }
    bool Empty() const {
        return images.GetCount() == 0 && sprites.GetCount() == 0 && fonts.GetCount() == 0 &&
               captions.GetCount() == 0;
    }
};

std::vector<BYTE> GreyDib(int width, int height, BYTE value) {
    const std::vector<BYTE> rows(std::size_t(width) * height, value);
    return PackDib(width, height, 8, rows.data());
}

std::vector<BYTE> ColourDib(int width, int height) {
    const std::vector<BYTE> rows(std::size_t(width) * height * 3, 0x40);
    return PackDib(width, height, 24, rows.data());
}

// A small sound skin: a packed picture, a JPEG, three sprites, one font of
// 1 x 1 glyphs and a caption picture.
SkinSource SmallSkin() {
    // The image types show here: 0 is a packed DIB and 1 a JPEG file. The third picture is grey,
    // since two of the sprites use it as a mask.
    SkinSource skin;
    skin.images.push_back({0, ColourDib(3, 2)});
    const std::vector<BYTE> pixels(4 * 4 * 3, 0x80);
    skin.images.push_back({1, EncodeBgrJpeg(4, 4, pixels.data(), 75)});
    skin.images.push_back({0, GreyDib(3, 2, 255)});
    // Kind, first image and second image, with -1 for no second one. The kinds 0, 1 and 2 are a
    // picture, two masks and a picture with a mask.
    skin.sprites = {{0, 1, -1}, {1, 2, -1}, {2, 0, 2}};
    SkinFontSource font;
    font.metrics.tmHeight = 12;
    font.metrics.tmAveCharWidth = 5;
    font.shadowX = 1;
    font.shadowY = 1;
    font.margin = 1;
    for (int c = 33; c <= 126; ++c)
        font.glyphs.push_back({4, 0, 0, GreyDib(1, 1, 255), GreyDib(1, 1, 255)});
    skin.fonts.push_back(font);
    // Kind, offset x and y, then the two pictures, which are stored in the caption and not taken
    // from the image table.
    skin.captions.push_back({1, 2, 3, GreyDib(5, 4, 255), GreyDib(5, 4, 128)});
    return skin;
}

// Where the font block of a written skin starts: after its image and sprite
// tables.
std::size_t FontBlockOffset(const SkinSource& skin) {
    // Writes the skin again with the same images and sprites but no fonts or captions. What
    // follows the tables is then a four-byte block length, the deflated font count of 0 and a
    // four-byte caption count, so taking 4, the stream's size and 4 off the end leaves the start
    // of the font block. The block's length stands there; its stream begins 4 bytes further on.
    SkinSource tables;
    tables.images = skin.images;
    tables.sprites = skin.sprites;
    const std::vector<BYTE> emptyFonts = Deflate({0, 0, 0, 0});
    return WriteSkin(tables).size() - 4 - emptyFonts.size() - 4;
}

// A font made in memory: 'A' advances 9 and 'B' 6; every glyph's text mask
// is 2 x 2 of 255 and its shadow mask 2 x 2 of 100, placed at (1, 2).
std::unique_ptr<BitmapFont> TestFont() {
    auto font = std::make_unique<BitmapFont>();
    // Line height 17, internal leading 3 and average width 7 are the values from which the
    // measuring and drawing tests work out their numbers.
    font->metrics.tmHeight = 17;
    font->metrics.tmInternalLeading = 3;
    font->metrics.tmAveCharWidth = 7;
    font->shadowX = 1;
    font->shadowY = 1;
    font->margin = 1;
    for (int c = 33; c <= 126; ++c) {
        BitmapGlyph& glyph = font->glyphs[c - 33];
        // The advance of 1 is less than the mask's width of 2, so two neighbouring glyphs overlap
        // by a column, which the merging test needs.
        glyph.advance = c == 'A' ? 9 : c == 'B' ? 6 : 1;
        glyph.offsetX = 1;
        glyph.offsetY = 2;
        auto text = std::make_unique<DibImage>();
        auto shadow = std::make_unique<DibImage>();
        EXPECT_TRUE(text->CreateGrey(2, 2));
        EXPECT_TRUE(shadow->CreateGrey(2, 2));
        // Eight bytes for 2 x 2 pixels: DIB rows are padded to four bytes.
        std::memset(text->GetBits(), 255, 8);
        std::memset(shadow->GetBits(), 100, 8);
        glyph.masks = std::make_unique<SkinSprite>();
        // release hands both masks to the sprite, which owns them because of the final true.
        glyph.masks->Init(SkinSprite::kTwoMasks, text.release(), shadow.release(), 0, 0, true);
    }
    return font;
}

DibImage BlankMask(int width, int height) {
    DibImage mask;
    EXPECT_TRUE(mask.CreateGrey(width, height));
    // ImageBytes is asked for the size because the padding of DIB rows can make it larger than
    // width x height; a row of 5 grey pixels takes 8 bytes.
    std::memset(mask.GetBits(), 0, std::size_t(DibImage::ImageBytes(8, width, height)));
    return mask;
}

DibImage WhiteImage(int width, int height) {
    DibImage image;
    EXPECT_TRUE(image.Create(width, height, 24));
    image.Fill(RGB(255, 255, 255));
    return image;
}

// For 24-bit images, whose bytes lie in the order blue, green, red.
COLORREF PixelAt(const DibImage& image, int x, int y) {
    const BYTE* p = image.PixelAddress(x, y);
    return RGB(p[2], p[1], p[0]);
}

TEST(SkinTest, ShippedSkinReadsToItsLastByte) {
    MemBuffer buffer(1000);
    ASSERT_EQ(buffer.LoadRcData(kSkinResource, PurgixModule()), 0);
    Skin skin;
    std::uint32_t position = 0;
    ASSERT_TRUE(SkinResource::Read(buffer, position, skin.images, skin.sprites, skin.fonts, skin.captions));
    EXPECT_EQ(position, buffer.GetSize());
    ASSERT_EQ(skin.images.GetCount(), 18);
    ASSERT_EQ(skin.sprites.GetCount(), 17);
    ASSERT_EQ(skin.fonts.GetCount(), 2);
    ASSERT_EQ(skin.captions.GetCount(), 4);

    const SIZE imageSizes[18] = {{320, 240}, {5, 24},  {1, 24}, {5, 24},  {5, 24},  {1, 24},
                                 {5, 24},    {3, 24},  {1, 24}, {4, 24},  {4, 30},  {1, 30},
                                 {4, 30},    {4, 164}, {1, 2},  {4, 164}, {10, 11}, {10, 11}};
    for (int i = 0; i < 18; ++i) {
        const DibImage& image = *skin.images[i];
        EXPECT_EQ(image.GetWidth(), imageSizes[i].cx) << i;
        EXPECT_EQ(image.GetHeight(), imageSizes[i].cy) << i;
        EXPECT_EQ(image.GetBitCount(), i >= 16 ? 8 : 24) << i;
    }
    // Sprites 0 to 15 are plain pictures and use the image of their own index; sprite 16 below
    // takes the two masks left over, 16 and 17.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(skin.sprites[i]->kind, SkinSprite::kImage) << i;
        EXPECT_EQ(skin.sprites[i]->first, skin.images[i]) << i;
    }
    const SkinSprite& close = *skin.sprites[16];
    EXPECT_EQ(close.kind, SkinSprite::kTwoMasks);
    EXPECT_EQ(close.first, skin.images[16]);
    EXPECT_EQ(close.second, skin.images[17]);
    // Its masks belong to the image table, so the sprite must not delete them; the captions below
    // own theirs.
    EXPECT_FALSE(close.ownsImages);

    const LONG heights[2] = {18, 17};
    const LONG weights[2] = {700, 400};
    for (int i = 0; i < 2; ++i) {
        const BitmapFont& font = *skin.fonts[i];
        EXPECT_EQ(font.metrics.tmHeight, heights[i]);
        EXPECT_EQ(font.metrics.tmWeight, weights[i]);
        EXPECT_EQ(font.shadowX, 1);
        EXPECT_EQ(font.shadowY, 1);
        EXPECT_EQ(font.margin, 1);
        for (int c = 33; c <= 126; ++c) {
            const BitmapGlyph* glyph = font.Glyph(c);
            ASSERT_NE(glyph, nullptr);
            ASSERT_TRUE(glyph->masks && glyph->masks->first && glyph->masks->second) << c;
            EXPECT_TRUE(glyph->masks->first->IsGrey()) << c;
        }
    }
    // The caption text, Next, Cancel and Close: text and shadow masks of one
    // size, 18 high, at offset (0, 0).
    const int captionWidths[4] = {146, 36, 52, 44};
    for (int i = 0; i < 4; ++i) {
        const SkinSprite& caption = *skin.captions[i];
        EXPECT_EQ(caption.kind, SkinSprite::kTwoMasks);
        EXPECT_TRUE(caption.ownsImages);
        EXPECT_EQ(caption.offsetX, 0);
        EXPECT_EQ(caption.offsetY, 0);
        EXPECT_EQ(caption.first->GetHeight(), 18) << i;
        EXPECT_EQ(caption.first->GetWidth(), captionWidths[i]) << i;
        EXPECT_EQ(caption.second->GetSize().cx, caption.first->GetSize().cx);
        EXPECT_EQ(caption.second->GetSize().cy, caption.first->GetSize().cy);
    }

    // The same through the module, and a module without the block.
    Skin loaded;
    EXPECT_TRUE(SkinResource::LoadFromResource(PurgixModule(), kSkinResource, loaded.images, loaded.sprites,
                                               loaded.fonts, loaded.captions));
    EXPECT_EQ(loaded.captions.GetCount(), 4);
    // The lists are full from the load above, so this shows that a failed load empties them as
    // well.
    EXPECT_FALSE(SkinResource::LoadFromResource(PurgixModule(), 119, loaded.images, loaded.sprites,
                                                loaded.fonts, loaded.captions));
    EXPECT_TRUE(loaded.Empty());
}

TEST(SkinTest, SmallSkinReadsAndDamagedOnesFail) {
    struct Case {
        const char* name;
        std::function<void(SkinSource&)> change;
        // Works on the written bytes, for faults that the source can't express, while change
        // alters the source before writing. It gets the changed source too, from which
        // FontBlockOffset finds its place.
        std::function<void(std::vector<BYTE>&, const SkinSource&)> damage;
        bool reads;
    };
    const auto none = [](SkinSource&) {};
    const auto intact = [](std::vector<BYTE>&, const SkinSource&) {};
    const Case cases[] = {
        {"sound", none, intact, true},
        {"glyph blocks longer than their DIBs",
         [](SkinSource& s) {
             // A block's length, not the size of the DIB in it, tells where the next one starts,
             // so surplus bytes are skipped.
             for (SkinGlyphSource& g : s.fonts[0].glyphs)
                 g.shadowMask.resize(g.shadowMask.size() * 2, 0x5A);
         },
         intact, true},
        {"sprite kind outside 0..2 draws nothing",
         [](SkinSource& s) {
             // Stored as a sprite of kind kNone without pictures; the read goes on, unlike with a
             // caption of an unknown kind.
             s.sprites.push_back({7, 0, 0});
         },
         intact, true},
        {"image type 2", [](SkinSource& s) { s.images[0].type = 2; }, intact, false},
        {"packed picture that is no DIB", [](SkinSource& s) { s.images[0].bytes.resize(20); }, intact, false},
        {"JPEG block that is no JPEG", [](SkinSource& s) { s.images[1].bytes.assign(40, 0x11); }, intact,
         false},
        {"sprite image index past the table", [](SkinSource& s) { s.sprites[0].image = 3; }, intact, false},
        {"negative sprite image index", [](SkinSource& s) { s.sprites[1].image = -1; }, intact, false},
        {"second image index past the table", [](SkinSource& s) { s.sprites[2].second = 9; }, intact, false},
        {"93 glyphs", [](SkinSource& s) { s.fonts[0].glyphs.pop_back(); }, intact, false},
        {"glyph mask that is no DIB", [](SkinSource& s) { s.fonts[0].glyphs[50].textMask[0] = 12; }, intact,
         false},
        {"caption kind 3", [](SkinSource& s) { s.captions[0].kind = 3; }, intact, false},
        {"caption picture that is no DIB", [](SkinSource& s) { s.captions[0].second.resize(39); }, intact,
         false},
        {"negative caption count", [](SkinSource& s) { s.captions.clear(); },
         [](std::vector<BYTE>& b, const SkinSource&) { std::memset(b.data() + b.size() - 4, 0xFF, 4); },
         false},
        {"font block not a zlib stream", none,
         [](std::vector<BYTE>& b, const SkinSource& s) { b[FontBlockOffset(s) + 4] ^= 0x0F; }, false},
        {"font stream cut short", none,
         [](std::vector<BYTE>& b, const SkinSource& s) {
             // The block keeps its length; its stream loses the end marker.
             const std::size_t at = FontBlockOffset(s);
             std::uint32_t length = 0;
             std::memcpy(&length, b.data() + at, 4);
             // at + 4 + length is the end of the stream. Eight bytes are more than the four of
             // zlib's closing checksum, so the end of the compressed data is wiped too.
             std::memset(b.data() + at + 4 + length - 8, 0, 8);
         },
         false},
        {"cut by one byte", none, [](std::vector<BYTE>& b, const SkinSource&) { b.pop_back(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinSource source = SmallSkin();
        c.change(source);
        std::vector<BYTE> bytes = WriteSkin(source);
        c.damage(bytes, source);
        Skin skin;
        std::uint32_t consumed = 0;
        EXPECT_EQ(skin.Read(bytes, &consumed), c.reads);
        if (!c.reads) {
            EXPECT_TRUE(skin.Empty());
            continue;
        }
        EXPECT_EQ(consumed, bytes.size());
        EXPECT_EQ(skin.images.GetCount(), 3);
        EXPECT_EQ(skin.fonts.GetCount(), 1);
        ASSERT_EQ(skin.captions.GetCount(), 1);
        EXPECT_EQ(skin.captions[0]->offsetX, 2);
        EXPECT_EQ(skin.captions[0]->offsetY, 3);
        EXPECT_EQ(skin.images[1]->GetWidth(), 4);  // the JPEG
        EXPECT_EQ(skin.sprites[0]->first, skin.images[1]);
        EXPECT_EQ(skin.sprites[1]->second, nullptr);  // -1: no second image
        EXPECT_EQ(skin.sprites[2]->second, skin.images[2]);
        if (skin.sprites.GetCount() == 4) {
            EXPECT_EQ(skin.sprites[3]->kind, SkinSprite::kNone);
            EXPECT_EQ(skin.sprites[3]->first, nullptr);
        }
    }
}

TEST(SkinTest, DamagedSkinsNeverCrash) {
    const std::vector<BYTE> sound = WriteSkin(SmallSkin());
    Skin skin;
    for (std::size_t length = 0; length < sound.size(); ++length) {
        EXPECT_FALSE(skin.Read(std::vector<BYTE>(sound.begin(), sound.begin() + std::ptrdiff_t(length))));
        EXPECT_TRUE(skin.Empty()) << length;
    }
    // Every third byte is changed. A changed pixel or metric can still read well, so a good read
    // is accepted and a failed one has to leave the lists empty.
    for (std::size_t at = 0; at < sound.size(); at += 3) {
        std::vector<BYTE> bytes = sound;
        bytes[at] ^= 0xA5;
        if (!skin.Read(bytes))
            EXPECT_TRUE(skin.Empty()) << at;
    }
}

TEST(SkinTest, SpriteBoundsAndDrawing) {
    auto image = [](int w, int h, int bits, BYTE value) {
        auto p = std::make_unique<DibImage>();
        EXPECT_TRUE(bits == 8 ? p->CreateGrey(w, h) : p->Create(w, h, 24));
        std::memset(p->GetBits(), value, std::size_t(DibImage::ImageBytes(bits, w, h)));
        return p;
    };
    // Bounds.
    auto a = image(3, 2, 8, 255);
    auto b = image(4, 5, 8, 255);
    SkinSprite sprite;
    // The larger of the widths 3 and 4 and of the heights 2 and 5; the offset (7, 7) doesn't count
    // here.
    sprite.Init(SkinSprite::kTwoMasks, a.get(), b.get(), 7, 7, false);
    EXPECT_EQ((std::vector<int>{sprite.left, sprite.top, sprite.width, sprite.height}),
              (std::vector<int>{0, 0, 4, 5}));
    // Covers the 3 x 2 picture at (0, 0) and an equal area at the offset (-2, 3): x from -2 to 3
    // and y from 0 to 5, so 5 x 5 from (-2, 0).
    sprite.Init(SkinSprite::kImageWithMask, a.get(), nullptr, -2, 3, false);
    EXPECT_EQ((std::vector<int>{sprite.left, sprite.top, sprite.width, sprite.height}),
              (std::vector<int>{-2, 0, 5, 5}));
    // A plain picture has its own size; the second image and the offset are ignored.
    sprite.Init(SkinSprite::kImage, a.get(), b.get(), -2, 3, false);
    EXPECT_EQ((std::vector<int>{sprite.left, sprite.top, sprite.width, sprite.height}),
              (std::vector<int>{0, 0, 3, 2}));

    // Kind 0: copied at full opacity, blended below it.
    auto picture = image(2, 2, 24, 0x10);
    sprite.Init(SkinSprite::kImage, picture.get(), nullptr, 0, 0, false);
    DibImage target = WhiteImage(8, 8);
    // Covers (1, 1) to (2, 2), and the next one (4, 4) to (5, 5), so (3, 3) between them keeps its
    // white.
    sprite.Draw(target, 1, 1, 0, 0, 255);
    sprite.Draw(target, 4, 4, 0, 0, 128);
    EXPECT_EQ(PixelAt(target, 1, 1), RGB(0x10, 0x10, 0x10));
    EXPECT_EQ(PixelAt(target, 4, 4),
              RGB(BlendByte(255, 0x10, 128), BlendByte(255, 0x10, 128), BlendByte(255, 0x10, 128)));
    EXPECT_EQ(PixelAt(target, 3, 3), RGB(255, 255, 255));

    // Kind 1: the second mask in colour 1 at the offset (own or given), then
    // the first in colour 2.
    auto text = image(2, 2, 8, 255);
    auto shadow = image(2, 2, 8, 255);
    sprite.Init(SkinSprite::kTwoMasks, text.get(), shadow.get(), 2, 2, false);
    target.Fill(RGB(255, 255, 255));
    // No offset is given, so the sprite's own (2, 2) holds: the shadow lands on (3, 3) to (4, 4)
    // in blue and the text on (1, 1) to (2, 2) in red, without overlapping.
    sprite.Draw(target, 1, 1, RGB(0, 0, 255), RGB(255, 0, 0), 255);
    EXPECT_EQ(PixelAt(target, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(target, 3, 3), RGB(0, 0, 255));
    target.Fill(RGB(255, 255, 255));
    // The offset given here replaces the sprite's own and moves the second mask to (1, 4), which
    // leaves (3, 3) white.
    sprite.Draw(target, 1, 1, RGB(0, 0, 255), RGB(255, 0, 0), 255, 0, 3);
    EXPECT_EQ(PixelAt(target, 1, 4), RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(target, 3, 3), RGB(255, 255, 255));

    // Kind 2: the picture through the mask.
    auto mask = image(2, 2, 8, 0);
    *mask->PixelAddress(1, 0) = 255;
    *mask->PixelAddress(0, 1) = 128;
    // Black on white shows the mask's values directly: 0 keeps the target, 255 replaces it and 128
    // mixes the two.
    auto black = image(2, 2, 24, 0);
    sprite.Init(SkinSprite::kImageWithMask, black.get(), mask.get(), 0, 0, false);
    target.Fill(RGB(255, 255, 255));
    sprite.Draw(target, 0, 0, 0, 0, 255);
    EXPECT_EQ(PixelAt(target, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(target, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetRValue(PixelAt(target, 0, 1)), BlendByte(255, 0, 128));

    // Other kinds draw nothing.
    sprite.Init(SkinSprite::kNone, black.get(), nullptr, 0, 0, false);
    target.Fill(RGB(255, 255, 255));
    sprite.Draw(target, 0, 0, 0, 0, 255);
    EXPECT_EQ(PixelAt(target, 0, 0), RGB(255, 255, 255));
}

TEST(SkinTest, MeasuringText) {
    const std::unique_ptr<BitmapFont> font = TestFont();
    struct Case {
        const char* text;
        bool trim;
        SIZE size;
    };
    // Width: widest line + |shadow x| + 2 margin; height: lines x 17 + 1 + 2,
    // less 3 when trimmed. A blank or tab advances (2 x 7 - 1) / 3 = 4.
    const Case cases[] = {
        {"A", false, {12, 20}},    {"A", true, {12, 17}},     {"A\nB", false, {12, 37}},
        {"B\nAA", true, {21, 34}}, {"A\rB", false, {18, 20}}, {"A B", false, {22, 20}},
        {"A\tB", false, {22, 20}}, {"", false, {3, 20}},      {"\xC3\xA9", false, {3, 20}},
    };
    for (const Case& c : cases) {
        // "B\nAA" trimmed, for example: the widest line is 9 + 9 = 18, plus 1 + 2 makes 21; the
        // height is 2 x 17 + 3 - 3 = 34. A carriage return and the bytes of "\xC3\xA9" add
        // nothing, as they have no glyph.
        const SIZE size = font->Measure(c.text, c.trim);
        EXPECT_EQ(size.cx, c.size.cx) << c.text;
        EXPECT_EQ(size.cy, c.size.cy) << c.text;
    }
    EXPECT_EQ(font->Glyph(32), nullptr);
    EXPECT_EQ(font->Glyph(127), nullptr);
    EXPECT_EQ(font->Glyph('~'), &font->glyphs[93]);
}

TEST(SkinTest, TextPassesMergeGlyphMasks) {
    const std::unique_ptr<BitmapFont> font = TestFont();
    // Trimmed: the pen starts 3 higher; a line break returns to x and moves
    // 17 down. Overlapping glyphs (advance 1) merge by the screen table.
    DibImage text = BlankMask(20, 40);
    // The trimmed pen starts at y = 4 - 3 = 1, and the glyph offset (1, 2) puts the mask on (4, 3)
    // to (5, 4). The second line is 17 lower, so its first mask begins at (4, 20).
    font->DrawText(text, 3, 4, "A\nzz", false, true);
    EXPECT_EQ(*text.PixelAddress(4, 3), 255);
    EXPECT_EQ(*text.PixelAddress(5, 4), 255);
    EXPECT_EQ(*text.PixelAddress(4, 2), 0);
    EXPECT_EQ(*text.PixelAddress(3, 3), 0);
    EXPECT_EQ(*text.PixelAddress(4, 20), 255);
    DibImage shadow = BlankMask(20, 40);
    // The masks start at x = 1 and x = 2 and are 2 wide, so they share column 2, where both values
    // of 100 are merged; columns 1 and 3 keep a single 100.
    font->DrawText(shadow, 0, 0, "zz", true, false);
    EXPECT_EQ(*shadow.PixelAddress(1, 2), 100);
    EXPECT_EQ(*shadow.PixelAddress(2, 2), ScreenTable()[100][100]);
    EXPECT_EQ(*shadow.PixelAddress(3, 2), 100);

    // Two colours: the shadow pass at the shadow offset, then the text.
    DibImage target = WhiteImage(12, 12);
    // The text covers (4, 6) to (5, 7) and the shadow, one further right and down, (5, 7) to (6,
    // 8). At (5, 7) the text wins as it is drawn last, and at (6, 8) a black shadow of 100 leaves
    // 255 - 100 = 155 of the white.
    font->DrawShadowedText(target, 3, 4, "A", RGB(0, 0, 0), RGB(255, 0, 0), false);
    EXPECT_EQ(PixelAt(target, 4, 6), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(target, 5, 7), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(target, 6, 8), RGB(155, 155, 155));
    EXPECT_EQ(PixelAt(target, 3, 6), RGB(255, 255, 255));
}

TEST(SkinTest, TextItems) {
    const std::unique_ptr<BitmapFont> font = TestFont();
    SkinSpriteList list;
    // Uncropped: the measured size, the shadow pass at the shadow offset.
    const int whole = MakeTextItem(list, *font, "A", false, false);
    ASSERT_EQ(whole, 0);
    const SkinSprite& item = *list[whole];
    EXPECT_EQ(item.kind, SkinSprite::kTwoMasks);
    EXPECT_TRUE(item.ownsImages);
    // The width is 9 + 1 + 2 and the height 17 + 1 + 2. The margin adds to the size but doesn't
    // move the pen, so the text mask starts at the glyph offset (1, 2) and the shadow at (2, 3).
    EXPECT_EQ(item.first->GetWidth(), 12);
    EXPECT_EQ(item.first->GetHeight(), 20);
    EXPECT_EQ(*item.first->PixelAddress(1, 2), 255);
    EXPECT_EQ(*item.first->PixelAddress(3, 3), 0);
    EXPECT_EQ(*item.second->PixelAddress(3, 4), 100);
    EXPECT_EQ(*item.second->PixelAddress(1, 2), 0);

    // Cropped to the lit pixels of both masks: (1, 2) to (4, 5).
    const int cropped = MakeTextItem(list, *font, "A", false, true);
    ASSERT_EQ(cropped, 1);
    // Text on x 1 to 2 and y 2 to 3, shadow on x 2 to 3 and y 3 to 4: together columns 1 to 3 and
    // rows 2 to 4. Both masks are cut to this one box, so they stay aligned.
    EXPECT_EQ(list[cropped]->first->GetWidth(), 3);
    EXPECT_EQ(list[cropped]->first->GetHeight(), 3);
    EXPECT_EQ(*list[cropped]->first->PixelAddress(0, 0), 255);
    EXPECT_EQ(*list[cropped]->second->PixelAddress(2, 2), 100);
    // Nothing lit: nothing cropped.
    const int blank = MakeTextItem(list, *font, " ", false, true);
    ASSERT_EQ(blank, 2);
    // The blank advances 4, and 4 + 1 + 2 = 7 is the full measured width.
    EXPECT_EQ(list[blank]->first->GetWidth(), 7);

    // A font that measures 0 x 0 makes no item.
    BitmapFont empty;
    EXPECT_EQ(MakeTextItem(list, empty, "", false, false), -1);
    EXPECT_EQ(list.GetCount(), 3);
}

}  // namespace

}  // namespace skin_test
