// GIF: single images and animations both ways (ours and ImageMagick's), the
// frame attributes, loop counts, comments, versions, hand-made files for the
// reader's rules and refusals, the embedded plane framing, and damaged files.

#include <cstring>
#include <random>

#include "formats/FormatRegistry.h"
#include "formats/GifFormat.h"
#include "formats/tests/FormatTestUtil.h"
#include "platform/Registry.h"

namespace {

// Builds GIF files byte by byte.
struct GifBytes {
    // Holds the whole file so far. It is open to the tests, which take it at the end of a call
    // chain or change single bytes in it afterwards.
    std::vector<BYTE> b;
    GifBytes& Raw(std::initializer_list<int> bytes) {
        // Values are cut to their low eight bits, so a table entry such as 3 * 100 = 300 is stored
        // as 44 instead of failing.
        for (int v : bytes)
            b.push_back(BYTE(v));
        return *this;
    }
    GifBytes& Text(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // GIF stores its 16-bit numbers low byte first: 300 becomes 0x2C, 0x01.
    GifBytes& Word(int v) { return Raw({v & 0xFF, (v >> 8) & 0xFF}); }
    // Header and logical screen; a global table of 2 << size entries
    // (entry i = (i, 2i, 3i)) when table.
    GifBytes& Header(const char* version, int w, int h, bool table, int size = 1, int background = 0) {
        // Bit 7 of the packed byte announces the global table and the low three bits give its
        // size, even when no table follows. With the default size of 1 the table has 4 entries, 12
        // bytes, so the first block starts at offset 13 + 12 = 25. Tests that patch bytes count
        // from there.
        Text(version).Word(w).Word(h).Raw({(table ? 0x80 : 0) | size, background, 0});
        if (table)
            for (int i = 0; i < (2 << size); ++i)
                Raw({i, 2 * i, 3 * i});
        return *this;
    }
    GifBytes& Control(int packed, int delay, int transparent) {
        // A graphic control extension with one data block of 4 bytes and its zero terminator. In
        // the packed byte, bit 0 turns transparency on and the disposal starts at bit 2, so 1 | (2
        // << 2) = 9 means transparent with disposal 2.
        return Raw({0x21, 0xF9, 4, packed}).Word(delay).Raw({transparent, 0});
    }
    // An image of w x h pixels, all of value `value`, as plain 3-bit literals.
    GifBytes& Image(int left, int top, int w, int h, int value, int packed = 0) {
        // The descriptor takes 10 bytes: the comma, four words and the packed byte. The minimum
        // code size therefore stands 10 bytes after the comma, or behind the local table if there
        // is one.
        Raw({','}).Word(left).Word(top).Word(w).Word(h).Raw({packed});
        // A local table runs from red to blue, so its colours can't be mistaken for those of the
        // global table, where entry i is (i, 2i, 3i).
        if (packed & 0x80)
            for (int i = 0; i < (2 << (packed & 7)); ++i)
                Raw({255 - i, 0, i});
        // A width or height of 0 gives an empty pixel list, and the data then holds nothing but
        // the end code.
        return Literals(std::vector<int>(static_cast<size_t>(w) * h, value));
    }
    // LZW data with minimum code size 2, each pixel a literal after a clear
    // code (so the code size stays 3 bits).
    GifBytes& Literals(const std::vector<int>& pixels, bool withEnd = true) {
        // Minimum code size 2 makes codes 0 to 3 pixels, 4 the clear code and 5 the end code, so
        // pixel values must stay within 0 to 3. Anything larger would be read as a control code or
        // spill into the next code's bits.
        Raw({2});
        std::vector<int> codes;
        for (int p : pixels) {
            codes.push_back(4);
            codes.push_back(p);
        }
        // Without the end code the data just stops after the last pixel.
        if (withEnd)
            codes.push_back(5);
        std::vector<BYTE> data;
        std::uint32_t acc = 0;
        int n = 0;
        for (int c : codes) {
            // Codes are packed from the lowest bit up. One pixel of value 1 gives codes 4, 1, 5: 4
            // + (1 << 3) + (5 << 6) = 332, stored as the bytes 0x4C, 0x01.
            acc |= std::uint32_t(c) << n;
            n += 3;
            while (n >= 8) {
                data.push_back(BYTE(acc));
                acc >>= 8;
                n -= 8;
            }
        }
        // The last byte is padded with zero bits. When the codes end exactly on a byte, nothing is
        // added.
        if (n > 0)
            data.push_back(BYTE(acc));
        // A data block has a one-byte length, so longer data is split into pieces of 255 bytes at
        // most.
        for (size_t i = 0; i < data.size(); i += 255) {
            const size_t len = std::min<size_t>(255, data.size() - i);
            b.push_back(BYTE(len));
            b.insert(b.end(), data.begin() + i, data.begin() + i + len);
        }
        // A block of length 0 ends the image data. A reader needs it to find where the next block
        // starts.
        b.push_back(0);
        return *this;
    }
    GifBytes& End() { return Raw({';'}); }
};

// What one read gave, copied out before the image goes away and before the next read replaces the
// attributes held by the format object.
struct Frame {
    std::vector<BYTE> rgb;
    int w = 0, h = 0;
    WORD delay = 0, disposal = 0;
    int x = 0, y = 0, transparent = 0;
    // Taken from the image, while the flag above comes from the format's frame attributes, so the
    // tests can check that the two agree.
    int transparentIndex = 0;
    int colors = 0;
};

class GifFormatTest : public ::testing::Test {
protected:
    void SetUp() override { InitFormatTests(); }
    std::filesystem::path Path(const std::string& name) const { return env_.Root() / name; }

    // Reads every frame; the result of the last read.
    int ReadFrames(C_GifFormat& format, const std::filesystem::path& p, std::vector<Frame>& frames) {
        frames.clear();
        CFile file;
        if (format.OpenForRead(file, p) != FMT_OK)
            return FMT_OPEN_ERROR;
        // Starting with FMT_MORE_FRAMES lets the loop run for the first image. After that
        // FMT_MORE_FRAMES means another frame follows and FMT_OK means this was the last one.
        int result = FMT_MORE_FRAMES;
        // The limit of 100 keeps a reader that never reports the last frame from hanging the
        // tests. In that case FMT_MORE_FRAMES is returned, which fails any test that expects
        // FMT_OK.
        for (int i = 0; result == FMT_MORE_FRAMES && i < 100; ++i) {
            C_Image image;
            result = i == 0 ? format.Read(file, image) : format.ReadNextFrame(file, image);
            // A frame that fails isn't added, so the size of the list is the number of frames read
            // whole, and the error code is what the caller gets.
            if (result != FMT_OK && result != FMT_MORE_FRAMES)
                break;
            Frame f;
            f.rgb = RgbOf(image);
            image.GetSize(f.w, f.h);
            f.transparentIndex = image.GetTransparentIndex();
            f.colors = image.GetColorCount();
            format.GetFrameAttributes(f.delay, f.disposal, f.x, f.y, f.transparent);
            frames.push_back(f);
        }
        format.CloseFile(file);
        return result;
    }
    // The bytes stay in in.gif after the call, and some tests open that file again. Pass a format
    // object to ask it for the loop count afterwards; otherwise a local one is used and dropped.
    int ReadBytes(const std::vector<BYTE>& bytes, std::vector<Frame>& frames, C_GifFormat* with = nullptr) {
        WriteAll(Path("in.gif"), bytes);
        C_GifFormat local;
        return ReadFrames(with ? *with : local, Path("in.gif"), frames);
    }

    TestEnv env_;
};

GifFormatOptions Options(int v89a, int interlaced, int transparency) {
    GifFormatOptions o;
    o.gif89a = v89a;
    o.interlaced = interlaced;
    o.transparency = transparency;
    return o;
}

TEST_F(GifFormatTest, SingleImagesRoundTripAndOpenInImageMagick) {
    // Colour counts on and off powers of two, a single pixel, and interlaced images with few rows.
    // With 3 rows the second interlace pass, which starts at row 4, is empty and must be skipped
    // by writer and reader alike.
    struct Row {
        int colors, w, h, v89a, interlaced;
    } rows[] = {{2, 13, 9, 1, 1},   {4, 1, 1, 1, 0},    {16, 21, 17, 0, 1},   {17, 8, 3, 1, 1},
                {200, 33, 5, 0, 0}, {256, 64, 2, 1, 1}, {256, 150, 151, 1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.colors << " colours " << row.w << "x" << row.h << " 89a "
                                        << row.v89a << " interlaced " << row.interlaced);
        C_Image image;
        MakePaletteImage(image, row.w, row.h, row.colors);
        C_GifFormat writer;
        writer.SetOptions(Options(row.v89a, row.interlaced, 1));
        ASSERT_EQ(WriteWith(writer, Path("rt.gif"), image), FMT_OK);
        const auto bytes = ReadAll(Path("rt.gif"));
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), row.v89a ? "GIF89a" : "GIF87a");

        C_GifFormat reader;
        C_Image back;
        ASSERT_EQ(ReadWith(reader, Path("rt.gif"), back), FMT_OK);
        EXPECT_EQ(RgbOf(back), RgbOf(image));
        // A GIF table can only have a power of two entries, so the count read back is rounded up:
        // 17 colours need 5 bits and come back as 32, with the last entry, 31, as foreground. 200
        // colours come back as 256.
        int bits = 1;
        while ((1 << bits) < row.colors)
            ++bits;
        EXPECT_EQ(back.GetColorCount(), 1 << bits);
        EXPECT_EQ(back.GetForegroundIndex(), (1 << bits) - 1);
        // A second decoder catches mistakes that our writer and reader might share and so hide
        // from the round trip.
        if (HaveImageMagick()) {
            EXPECT_EQ(MagickRgb(Path("rt.gif"), env_.Root()), RgbOf(image));
        }
    }
}

TEST_F(GifFormatTest, TwoColoursUseOneBitTablesAndCodeSizeTwo) {
    C_Image image;
    MakePaletteImage(image, 5, 4, 2);
    C_GifFormat writer;
    writer.SetOptions(Options(0, 0, 1));
    ASSERT_EQ(WriteWith(writer, Path("two.gif"), image), FMT_OK);
    const auto b = ReadAll(Path("two.gif"));
    EXPECT_EQ(b[10], 0x80);        // global table, 1 bit a colour
    EXPECT_EQ(b[13 + 6], ',');     // two table entries
    // The format has no minimum code size of 1. One-bit pixels still use 2, although the table is
    // only one bit deep.
    EXPECT_EQ(b[13 + 6 + 10], 2);  // minimum code size
    // GIF87a: no extension at all, and the trailer last.
    EXPECT_EQ(std::string(b.begin(), b.end()).find("Quorvist200"), std::string::npos);
    EXPECT_EQ(b.back(), ';');
    C_Image back;
    C_GifFormat reader;
    ASSERT_EQ(ReadWith(reader, Path("two.gif"), back), FMT_OK);
    EXPECT_EQ(RgbOf(back), RgbOf(image));
}

TEST_F(GifFormatTest, SingleImageExtensionsFollowVersionAndOptions) {
    C_Image image;
    MakePaletteImage(image, 6, 6, 16);
    image.SetTransparentIndex(9);
    // The control block needs all three settings at once: 89a, the option and the frame's own
    // flag. Each later row turns one of them off. The block after the image depends on the version
    // alone.
    struct Row {
        int v89a, transparencyOption, frameTransparent;
        bool control;
        bool trailerBlock;
    } rows[] = {
        {1, 1, 1, true, true}, {1, 0, 1, false, true}, {1, 1, 0, false, true}, {0, 1, 1, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.v89a << row.transparencyOption << row.frameTransparent);
        C_GifFormat writer;
        writer.SetOptions(Options(row.v89a, 0, row.transparencyOption));
        // The delay of 70, disposal 2 and position 5,5 are given on purpose, to show that a single
        // image drops them.
        writer.SetFrameAttributes(70, 2, 5, 5, row.frameTransparent);
        ASSERT_EQ(WriteWith(writer, Path("x.gif"), image), FMT_OK);
        const auto b = ReadAll(Path("x.gif"));
        // The 13 header bytes and 16 entries of 3 bytes put the first block at offset 61. Without
        // a control block no other extension may start there either, so the text block has to come
        // later.
        const std::size_t afterTable = 13 + 16 * 3;
        EXPECT_EQ(b[afterTable] == 0x21, row.control);
        if (row.control) {
            // Transparent, no disposal and no delay outside an animation.
            EXPECT_EQ(std::vector<BYTE>(b.begin() + afterTable, b.begin() + afterTable + 8),
                      (std::vector<BYTE>{0x21, 0xF9, 4, 1, 0, 0, 9, 0}));
        }
        const std::string text(b.begin(), b.end());
        EXPECT_EQ(text.find("Quorvist200") != std::string::npos, row.trailerBlock);
        std::vector<Frame> frames;
        C_GifFormat reader;
        ASSERT_EQ(ReadFrames(reader, Path("x.gif"), frames), FMT_OK);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].transparent, row.control ? 1 : 0);
        // Without a control block the index isn't stored, and the image reads back with index 0,
        // not 9.
        EXPECT_EQ(frames[0].transparentIndex, row.control ? 9 : 0);
        EXPECT_EQ(frames[0].x, 0);  // positions only in animations
        EXPECT_EQ(frames[0].delay, 0);
    }
}

TEST_F(GifFormatTest, AnimationsKeepFrameAttributesAndLoopCount) {
    // The delay of 300 needs both bytes of its field. The last frame reaches exactly into the
    // canvas corner: 11 + 9 = 20 and 3 + 9 = 12.
    struct FrameSetup {
        int w, h, colors;
        WORD delay, disposal;
        int x, y, transparent;
    } setups[] = {{20, 12, 16, 10, 1, 0, 0, 0}, {7, 5, 16, 25, 2, 3, 4, 1}, {9, 9, 16, 300, 3, 11, 3, 0}};
    // 0 writes no loop block, -1 means for ever and is stored as 0, and a positive count is stored
    // as it is.
    for (int loop : {0, -1, 5}) {
        SCOPED_TRACE(loop);
        C_GifFormat writer;
        writer.SetOptions(Options(1, 1, 1));
        // The canvas size and loop count are set before the first frame is written, because the
        // logical screen stands ahead of the images in the file.
        writer.SetCanvasSize(20, 12);
        writer.SetLoopCount(loop);
        CFile file;
        ASSERT_EQ(writer.OpenForWrite(file, Path("anim.gif")), FMT_OK);
        std::vector<std::vector<BYTE>> expected;
        for (int i = 0; i < 3; ++i) {
            const FrameSetup& s = setups[i];
            C_Image image;
            MakePaletteImage(image, s.w, s.h, s.colors);
            // Each image gets its own index, but only the second frame turns transparency on, so
            // an index alone must not make a frame transparent.
            image.SetTransparentIndex(i + 2);
            expected.push_back(RgbOf(image));
            // The attributes belong to the frame written next, so they are set again before each
            // call.
            writer.SetFrameAttributes(s.delay, s.disposal, s.x, s.y, s.transparent);
            // The first frame goes through BeginFrames, the last through EndFrames and those
            // between through WriteFrame. Each gives its own result to check.
            const int r = i == 0 ? writer.BeginFrames(file, image)
                                 : (i == 2 ? writer.EndFrames(file, image) : writer.WriteFrame(file, image));
            ASSERT_EQ(r, FMT_OK);
        }
        writer.EndWrite();
        writer.CloseFile(file);

        const auto bytes = ReadAll(Path("anim.gif"));
        const std::string text(bytes.begin(), bytes.end());
        const auto at = text.find("NETSCAPE2.0");
        EXPECT_EQ(at != std::string::npos, loop != 0);
        if (at != std::string::npos) {
            // The 11 letters are followed by the block length 3 and the byte 1, so the low byte of
            // the count is at offset 13 and the high byte at 14.
            EXPECT_EQ(BYTE(text[at + 13]), loop == -1 ? 0 : loop);
            EXPECT_EQ(BYTE(text[at + 14]), 0);
        }

        C_GifFormat reader;
        std::vector<Frame> frames;
        ASSERT_EQ(ReadFrames(reader, Path("anim.gif"), frames), FMT_OK);
        ASSERT_EQ(frames.size(), 3u);
        // The stored 0 must come back as -1 and a missing block as 0. Otherwise endless and
        // unlooped files would look the same.
        EXPECT_EQ(reader.GetLoopCount(), loop);
        int cw = 0, ch = 0;
        reader.GetCanvasSize(cw, ch);
        EXPECT_EQ(cw, 20);
        EXPECT_EQ(ch, 12);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(frames[i].rgb, expected[i]);
            EXPECT_EQ(frames[i].delay, setups[i].delay);
            EXPECT_EQ(frames[i].disposal, setups[i].disposal);
            EXPECT_EQ(frames[i].x, setups[i].x);
            EXPECT_EQ(frames[i].y, setups[i].y);
            EXPECT_EQ(frames[i].transparent, setups[i].transparent);
        }
        if (HaveImageMagick()) {
            const auto info = Path("info.txt");
            // Asks for delay, disposal, offset and size of each frame, with a bar after each one,
            // so a single string comparison covers the whole animation.
            ASSERT_TRUE(Convert("'" + Path("anim.gif").string() + "' -format '%T %D %X %Y %w %h|' info: > '" +
                                info.string() + "'"));
            const auto got = ReadAll(info);
            EXPECT_EQ(std::string(got.begin(), got.end()),
                      "10 None +0 +0 20 12|25 Background +3 +4 7 5|300 Previous +11 +3 9 9|");
            // The number in brackets picks one frame, and +repage drops its canvas offset, so just
            // the frame's own pixels are compared.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(MagickRgb(Path("anim.gif[" + std::to_string(i) + "]"), env_.Root(), "+repage"),
                          expected[i]);
        }
    }
}

TEST_F(GifFormatTest, LocalTablesForLaterFrames) {
    C_Image first, second;
    MakePaletteImage(first, 4, 4, 4);
    MakePaletteImage(second, 4, 4, 16);
    // Gives the second palette a colour of its own at index 3, so that the two tables differ
    // within the first four entries too.
    second.GetPalette()[3] = {1, 2, 3, 0};
    for (int option : {0, 1}) {
        C_GifFormat writer;
        writer.SetOptions(Options(1, 0, 1));
        // With 1 a later frame may carry its own table; with 0 it is left to the global table,
        // which comes from the first frame.
        writer.SetOption(option);
        writer.SetCanvasSize(4, 4);
        CFile file;
        ASSERT_EQ(writer.OpenForWrite(file, Path("local.gif")), FMT_OK);
        ASSERT_EQ(writer.BeginFrames(file, first), FMT_OK);
        // An animation of two frames needs no WriteFrame between the first and the last call.
        ASSERT_EQ(writer.EndFrames(file, second), FMT_OK);
        writer.CloseFile(file);
        C_GifFormat reader;
        std::vector<Frame> frames;
        ASSERT_EQ(ReadFrames(reader, Path("local.gif"), frames), FMT_OK);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].colors, 4);
        // Without local tables the later frame is shown with the global one.
        EXPECT_EQ(frames[1].colors, option ? 16 : 4);
        // The pixels aren't compared without a local table, since the second image has 16 colours
        // and the global table only 4 entries.
        if (option) {
            EXPECT_EQ(frames[1].rgb, RgbOf(second));
        }
    }
}

TEST_F(GifFormatTest, ImageMagickAnimationsReadHere) {
    if (!HaveImageMagick())
        GTEST_SKIP();
    const auto p = Path("magick.gif");
    ASSERT_TRUE(
        Convert("-comment 'made by hand' -delay 37 -dispose Background -size 20x10 gradient:red-blue "
                "\\( -size 8x4 xc:lime -repage +3+2 \\) "
                "\\( -size 6x6 xc:white -fill black -draw 'point 1,1' -transparent white -repage +1+1 \\) "
                "-loop 0 -interlace GIF '" +
                p.string() + "'"));
    C_GifFormat reader;
    std::vector<Frame> frames;
    ASSERT_EQ(ReadFrames(reader, p, frames), FMT_OK);
    ASSERT_EQ(frames.size(), 3u);
    // ImageMagick's -loop 0 means for ever, which the reader reports as -1.
    EXPECT_EQ(reader.GetLoopCount(), -1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].delay, 37);
        EXPECT_EQ(frames[i].disposal, 2);
        EXPECT_EQ(frames[i].rgb,
                  MagickRgb(Path("magick.gif[" + std::to_string(i) + "]"), env_.Root(), "+repage"));
    }
    EXPECT_EQ(frames[1].x, 3);
    EXPECT_EQ(frames[1].y, 2);
    EXPECT_EQ(frames[2].transparent, 1);
    ASSERT_FALSE(reader.GetComments().empty());
    // Checks the last entry only, so the test doesn't depend on how many comment blocks
    // ImageMagick writes.
    EXPECT_EQ(reader.GetComments().back(), "made by hand");
}

TEST_F(GifFormatTest, FullCodeTableIsReadTheSameEverywhere) {
    // Noise makes the table fill many times over.
    C_Image image;
    MakePaletteImage(image, 300, 200, 256);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(5);
    // GIF codes end at 12 bits, 4096 values. With 256 colours, the clear and the end code taken,
    // 3838 are left, far fewer than the 30000 pixels of the upper half. The lower half uses three
    // values, so its strings grow longer and the table fills at another pace.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            *image.GetPixelAddress(x, y) = BYTE(random() % (y < 100 ? 256 : 3));
    C_GifFormat writer;
    ASSERT_EQ(WriteWith(writer, Path("noise.gif"), image), FMT_OK);
    C_GifFormat reader;
    C_Image back;
    ASSERT_EQ(ReadWith(reader, Path("noise.gif"), back), FMT_OK);
    EXPECT_EQ(RgbOf(back), RgbOf(image));
    if (HaveImageMagick()) {
        EXPECT_EQ(MagickRgb(Path("noise.gif"), env_.Root()), RgbOf(image));
        // The same pixels packed by another encoder, which may clear its table at other moments
        // than ours.
        ASSERT_TRUE(Convert("'" + Path("noise.gif").string() + "' '" + Path("magick.gif").string() + "'"));
        C_Image fromMagick;
        C_GifFormat again;
        ASSERT_EQ(ReadWith(again, Path("magick.gif"), fromMagick), FMT_OK);
        EXPECT_EQ(RgbOf(fromMagick), RgbOf(image));
    }
}

TEST_F(GifFormatTest, CommentsAreKeptAndWrittenBackInPieces) {
    const std::string longText(255, 'x');
    // One comment extension with two data blocks, of 4 and 255 bytes. The reader makes an entry of
    // each block, not of the whole extension.
    const auto bytes = GifBytes()
                           .Header("GIF89a", 2, 1, true)
                           .Raw({0x21, 0xFE, 4})
                           .Text("hi\xE9!")
                           .Raw({255})
                           .Text(longText)
                           .Raw({0})
                           .Image(0, 0, 2, 1, 1)
                           .End()
                           .b;
    WriteAll(Path("c.gif"), bytes);
    C_GifFormat format;
    C_Image image;
    ASSERT_EQ(ReadWith(format, Path("c.gif"), image), FMT_OK);
    ASSERT_EQ(format.GetComments().size(), 2u);
    // The single byte 0xE9 in the file is Latin-1 and becomes two bytes of UTF-8 in memory.
    // Writing turns it back into one byte.
    EXPECT_EQ(format.GetComments()[0], "hi\xC3\xA9!");
    EXPECT_EQ(format.GetComments()[1], longText);

    // Written again by the same object: the 255-character entry is split.
    format.SetOptions(Options(1, 0, 1));
    CFile file;
    ASSERT_EQ(format.OpenForWrite(file, Path("c2.gif")), FMT_OK);
    ASSERT_EQ(format.Write(file, image), FMT_OK);
    format.EndWrite();
    format.CloseFile(file);
    // The comments are used up by the write, so the next file from the same object doesn't repeat
    // them.
    EXPECT_TRUE(format.GetComments().empty());
    const auto out = ReadAll(Path("c2.gif"));
    const std::string text(out.begin(), out.end());
    const auto at = text.find("\x21\xFE");
    ASSERT_NE(at, std::string::npos);
    // Each entry is written with a closing zero that counts in its length: the 4 characters of the
    // first one give a length of 5.
    std::string expected = std::string("\x21\xFE\x05hi\xE9!", 7) + '\0';
    // The closing zero leaves room for 254 characters in a block of 255 bytes, so the long entry
    // is cut after 254.
    expected += char(255) + std::string(254, 'x') + '\0';
    // The one character left over gets a block of length 2, and the last zero ends the extension.
    expected += std::string("\x02x\0\0", 4);
    EXPECT_EQ(text.substr(at, expected.size()), expected);

    C_GifFormat again;
    ASSERT_EQ(ReadWith(again, Path("c2.gif"), image), FMT_OK);
    // The closing zeros are gone after reading, but the split stays: two entries have become
    // three.
    EXPECT_EQ(again.GetComments(), (std::vector<std::string>{"hi\xC3\xA9!", std::string(254, 'x'), "x"}));
    if (HaveImageMagick()) {
        // The comment block follows the image and does not disturb other readers.
        EXPECT_EQ(MagickRgb(Path("c2.gif"), env_.Root()), RgbOf(image));
    }
}

TEST_F(GifFormatTest, ReaderRulesOnHandMadeFiles) {
    std::vector<Frame> frames;
    // A transparent frame with a delay, then one without a control block.
    {
        C_GifFormat format;
        // The background index is 3 here, so a reader that mixed it up with the transparent index
        // would show in the checks below.
        ASSERT_EQ(ReadBytes(GifBytes()
                                .Header("GIF89a", 4, 4, true, 1, 3)
                                .Control(1 | (2 << 2), 40, 2)
                                .Image(1, 2, 2, 2, 1)
                                .Image(0, 0, 3, 1, 2)
                                .End()
                                .b,
                            frames, &format),
                  FMT_OK);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].transparent, 1);
        EXPECT_EQ(frames[0].transparentIndex, 2);
        EXPECT_EQ(frames[0].delay, 40);
        EXPECT_EQ(frames[0].disposal, 2);
        EXPECT_EQ(frames[0].x, 1);
        EXPECT_EQ(frames[0].y, 2);
        // The control block holds for one image only. All its values must be back at 0 for the
        // second frame, instead of being carried over from the first.
        EXPECT_EQ(frames[1].transparent, 0);
        EXPECT_EQ(frames[1].delay, 0);
        EXPECT_EQ(frames[1].disposal, 0);
        EXPECT_EQ(frames[1].transparentIndex, 0);
        EXPECT_EQ(frames[0].rgb, (std::vector<BYTE>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}));
    }
    // GIF87a: every extension is skipped, the loop block too.
    {
        C_GifFormat format;
        // The loop block asks for 7 rounds and the control block for a delay of 40. In an 89a file
        // both would count.
        ASSERT_EQ(ReadBytes(GifBytes()
                                .Header("GIF87a", 2, 2, true)
                                .Control(1, 40, 1)
                                .Raw({0x21, 0xFF, 11})
                                .Text("NETSCAPE2.0")
                                .Raw({3, 1, 7, 0, 0})
                                .Image(0, 0, 2, 2, 1)
                                .End()
                                .b,
                            frames, &format),
                  FMT_OK);
        EXPECT_EQ(frames[0].delay, 0);
        EXPECT_EQ(frames[0].transparent, 0);
        EXPECT_EQ(format.GetLoopCount(), 0);
    }
    // A loop value of 0 means for ever; stray bytes and unknown extensions are passed over.
    {
        C_GifFormat format;
        // After the loop block and its terminator come two stray bytes, 0x00 and 0x99, then an
        // extension of type 0x01 with two data bytes. The reader has to find the comma behind all
        // of them.
        ASSERT_EQ(ReadBytes(GifBytes()
                                .Header("GIF89a", 2, 2, true)
                                .Raw({0x21, 0xFF, 11})
                                .Text("NETSCAPE2.0")
                                .Raw({3, 1, 0, 0, 0, 0x00, 0x99, 0x21, 0x01, 2, 7, 7, 0})
                                .Image(0, 0, 2, 2, 1)
                                .End()
                                .b,
                            frames, &format),
                  FMT_OK);
        EXPECT_EQ(format.GetLoopCount(), -1);
    }
    // No colour table anywhere: a grey ramp of the descriptor's size.
    {
        C_Image image;
        // A size field of 2 means 2 << 2 = 8 entries. The ramp isn't stretched to full white:
        // entry 3 is plainly (3, 3, 3).
        WriteAll(Path("grey.gif"), GifBytes().Header("GIF89a", 2, 1, false, 2).Image(0, 0, 2, 1, 3).End().b);
        C_GifFormat format;
        ASSERT_EQ(ReadWith(format, Path("grey.gif"), image), FMT_OK);
        EXPECT_EQ(image.GetColorCount(), 8);
        EXPECT_EQ(RgbOf(image), (std::vector<BYTE>{3, 3, 3, 3, 3, 3}));
    }
    // A local table wins over the global one; interlaced rows land in place.
    {
        std::vector<int> pixels;
        const int order[] = {0, 8, 4, 2, 6, 1, 3, 5, 7};  // rows of a 9-row image in interlaced order
        // The pixels are stored in pass order: rows 0 and 8, then 4, then 2 and 6, then the odd
        // ones. A row's value is its number modulo 4, so a row in the wrong place mostly shows a
        // wrong colour.
        for (int row : order)
            pixels.push_back(row % 4);
        C_Image image;
        auto gif = GifBytes().Header("GIF89a", 1, 9, true);
        // Written by hand because Image fills all pixels with one value. 0x40 marks interlacing,
        // 0x80 a local table, and 1 gives it 4 entries.
        gif.Raw({','}).Word(0).Word(0).Word(1).Word(9).Raw({0x40 | 0x80 | 1});
        for (int i = 0; i < 4; ++i)
            gif.Raw({255 - i, 0, i});
        gif.Literals(pixels).End();
        WriteAll(Path("il.gif"), gif.b);
        C_GifFormat format;
        ASSERT_EQ(ReadWith(format, Path("il.gif"), image), FMT_OK);
        // Row 6 has value 2, so it must be (253, 0, 2). The global table would have given (2, 4,
        // 6).
        for (int y = 0; y < 9; ++y)
            EXPECT_EQ(image.GetPixelColor(0, y), RGB(255 - y % 4, 0, y % 4)) << y;
    }
}

TEST_F(GifFormatTest, RefusedAndDamagedFiles) {
    const auto good =
        GifBytes().Header("GIF89a", 3, 2, true).Image(0, 0, 3, 2, 1).Image(0, 0, 1, 1, 2).End().b;
    struct Row {
        const char* what;
        std::vector<BYTE> bytes;
        int result;
        std::size_t frames;
    };
    auto noImage = GifBytes().Header("GIF89a", 3, 2, true).End().b;
    auto zeroWidth = GifBytes().Header("GIF89a", 3, 2, true).Image(0, 0, 0, 2, 1).End().b;
    auto badCodeSize = GifBytes().Header("GIF89a", 3, 2, true).Image(0, 0, 3, 2, 1).End().b;
    // The header and table take 25 bytes and the descriptor 10, so offset 35 is the minimum code
    // size.
    badCodeSize[13 + 12 + 10] = 12;
    auto shortData = GifBytes().Header("GIF89a", 3, 2, true);
    // Four pixels and an end code, where the 3 x 2 image needs six.
    shortData.Raw({','}).Word(0).Word(0).Word(3).Word(2).Raw({0}).Literals({1, 1, 1, 1});
    auto damagedTail = good;
    // The second image has 5 bytes of data and the trailer is 1 byte, so the cut falls right
    // behind its descriptor.
    damagedTail.resize(good.size() - 6);  // the second image cut short
    auto huge = GifBytes().Header("GIF89a", 3, 2, true);
    // The descriptor claims 900 million pixels, while the data holds a single one.
    huge.Raw({','}).Word(0).Word(0).Word(30000).Word(30000).Raw({0}).Literals({1});
    // A wrong signature is "not recognized" even in a file of two bytes, but a file that starts
    // like a GIF and ends too early is a read error. With the damaged tail the first read must
    // already return FMT_OK: if it promised more frames, the next read would end in an error.
    const Row rows[] = {
        {"not a gif", {'G', 'I', 'X', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, FMT_NOT_RECOGNIZED, 0},
        {"too short, not a gif", {'G', 'I'}, FMT_NOT_RECOGNIZED, 0},
        {"too short gif", {'G', 'I', 'F', '8'}, FMT_READ_ERROR, 0},
        {"trailer before any image", noImage, FMT_TRUNCATED, 0},
        {"zero width", zeroWidth, FMT_UNSUPPORTED, 0},
        {"code size 12", badCodeSize, FMT_UNSUPPORTED, 0},
        {"end code before the image is whole", shortData.End().b, FMT_TRUNCATED, 0},
        {"damage after a whole image", damagedTail, FMT_OK, 1},
        {"sizes the data cannot hold", huge.End().b, FMT_TRUNCATED, 0},
        {"whole file", good, FMT_OK, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<Frame> frames;
        EXPECT_EQ(ReadBytes(row.bytes, frames), row.result);
        EXPECT_EQ(frames.size(), row.frames);
        // A failed read leaves the file at its start.
        C_GifFormat format;
        CFile file;
        ASSERT_EQ(format.OpenForRead(file, Path("in.gif")), FMT_OK);
        C_Image image;
        const int result = format.Read(file, image);
        if (result != FMT_OK && result != FMT_MORE_FRAMES) {
            // Back at the start, the same open file can be handed to another format without a
            // seek.
            EXPECT_EQ(file.GetPosition(), 0u);
        }
        format.CloseFile(file);
    }
}

TEST_F(GifFormatTest, ProbeAndScaledReads) {
    C_GifFormat writer;
    writer.SetCanvasSize(40, 30);
    CFile file;
    ASSERT_EQ(writer.OpenForWrite(file, Path("p.gif")), FMT_OK);
    C_Image a, b;
    MakePaletteImage(a, 40, 30, 8);
    MakePaletteImage(b, 10, 20, 8);
    ASSERT_EQ(writer.BeginFrames(file, a), FMT_OK);
    ASSERT_EQ(writer.EndFrames(file, b), FMT_OK);
    writer.CloseFile(file);

    C_GifFormat reader;
    ASSERT_EQ(reader.OpenForRead(file, Path("p.gif")), FMT_OK);
    int w = 0, h = 0;
    ASSERT_EQ(reader.Probe(file, w, h), FMT_OK);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    // Probing must not move the file, since the read that follows starts from the current
    // position.
    EXPECT_EQ(file.GetPosition(), 0u);
    C_Image image;
    // The size given back is the full one, 40 x 30, while the image itself is reduced to fit into
    // 8 x 8.
    ASSERT_EQ(reader.ReadScaled(file, image, 8, 8, w, h), FMT_MORE_FRAMES);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    int iw = 0, ih = 0;
    image.GetSize(iw, ih);
    EXPECT_LE(iw, 8);
    EXPECT_LE(ih, 8);
    ASSERT_EQ(reader.ReadNextFrameScaled(file, image, 8, 8, w, h), FMT_OK);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 20);
    image.GetSize(iw, ih);
    // For a 10 x 20 frame the height is the tighter limit, so it must use all 8 rows.
    EXPECT_EQ(ih, 8);
    // Nothing follows the last frame.
    EXPECT_NE(reader.ReadNextFrame(file, image), FMT_OK);
    reader.CloseFile(file);

    // The registry finds the file by probing.
    int result = 0;
    // OpenFile leaves the file open for the format it returns, which is why that object closes it
    // below.
    auto found = C_FormatRegistry::Instance().OpenFile(Path("p.gif"), file, result, w, h);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetType(), FORMAT_GIF);
    EXPECT_EQ(w, 40);
    found->CloseFile(file);
}

TEST_F(GifFormatTest, WritersRefuseWhatTheFileCannotHold) {
    C_Image wide, rgb, fine;
    // One pixel more than a 16-bit size field can hold, the largest value being 65535.
    MakePaletteImage(wide, 65536, 1, 4);
    MakeRgbImage(rgb, 4, 4);
    MakePaletteImage(fine, 4, 4, 4);
    C_GifFormat writer;
    EXPECT_EQ(WriteWith(writer, Path("wide.gif"), wide), FMT_UNSUPPORTED);
    EXPECT_EQ(WriteWith(writer, Path("rgb.gif"), rgb), FMT_UNSUPPORTED);
    // A refused image must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(Path("wide.gif")));
    // A good file is not replaced by a failed write.
    ASSERT_EQ(WriteWith(writer, Path("keep.gif"), fine), FMT_OK);
    const auto before = ReadAll(Path("keep.gif"));
    // Same path as the good file, so an early overwrite would change the bytes compared below.
    EXPECT_EQ(WriteWith(writer, Path("keep.gif"), wide), FMT_UNSUPPORTED);
    EXPECT_EQ(ReadAll(Path("keep.gif")), before);
    CFile file;
    ASSERT_EQ(writer.OpenForWrite(file, Path("e.gif")), FMT_OK);
    EXPECT_EQ(writer.WriteEmbedded(file, wide), FMT_UNSUPPORTED);
    writer.CloseFile(file);
    // Frame positions outside the 16-bit fields are pinned to them.
    writer.SetCanvasSize(4, 4);
    ASSERT_EQ(writer.OpenForWrite(file, Path("pos.gif")), FMT_OK);
    // -3 must become 0 and 70000 must become 65535. Plain truncation would give 65533 and 4464.
    writer.SetFrameAttributes(5, 0, -3, 70000, 0);
    ASSERT_EQ(writer.BeginFrames(file, fine), FMT_OK);
    ASSERT_EQ(writer.EndFrames(file, fine), FMT_OK);
    writer.CloseFile(file);
    std::vector<Frame> frames;
    C_GifFormat reader;
    ASSERT_EQ(ReadFrames(reader, Path("pos.gif"), frames), FMT_OK);
    EXPECT_EQ(frames[0].x, 0);
    EXPECT_EQ(frames[0].y, 65535);
}

TEST_F(GifFormatTest, EmbeddedPlanesRoundTrip) {
    struct Row {
        const char* what;
        int colors;  // 0: 24-bit
        int w, h;
        // The expected minimum code size: 2 for two colours, otherwise the bits of a pixel. A
        // 24-bit image uses 8, because each colour plane is coded by itself.
        int codeSize;
    } rows[] = {{"2 colours", 2, 9, 4, 2},
                {"16 colours", 16, 31, 7, 4},
                {"grey", 256, 40, 33, 8},
                {"24-bit", 0, 70, 45, 8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        C_Image image;
        if (row.colors == 0)
            MakeRgbImage(image, row.w, row.h);
        else
            MakePaletteImage(image, row.w, row.h, row.colors);
        C_GifFormat writer;
        CFile file;
        ASSERT_EQ(writer.OpenForWrite(file, Path("e.bin")), FMT_OK);
        // Three bytes in front and four behind show whether offsets count from the start of the
        // file and whether reading stops at the right place.
        writer.WriteBytes("pre", 3);
        ASSERT_EQ(writer.WriteEmbedded(file, image), FMT_OK);
        writer.WriteBytes("post", 4);
        writer.CloseFile(file);
        const auto bytes = ReadAll(Path("e.bin"));
        // The framing starts with a zero byte, which can't be a code size. The older framing
        // starts with the code size itself.
        EXPECT_EQ(bytes[3], 0);
        // The end offset is 32 bits, low byte first. The cast keeps the top byte's shift out of
        // signed arithmetic.
        const DWORD end = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (DWORD(bytes[7]) << 24);
        // The offset counts from the start of the file, not of the framing. It points at "post", 4
        // bytes before the end.
        EXPECT_EQ(end, bytes.size() - 4);
        EXPECT_EQ(bytes[8], row.codeSize);
        EXPECT_EQ(bytes[9] | (bytes[10] << 8), row.w);
        EXPECT_EQ(bytes[11] | (bytes[12] << 8), row.h);

        C_Image back;
        // The framing holds size and pixels but no palette, so the caller creates the image with
        // the right size, depth and colours before reading.
        ASSERT_TRUE(back.Create(row.w, row.h, row.colors == 0, image.GetPalette(), row.colors));
        C_GifFormat reader;
        ASSERT_EQ(reader.OpenForRead(file, Path("e.bin")), FMT_OK);
        reader.Seek(3, CFile::begin);
        ASSERT_EQ(reader.ReadEmbedded(file, back), FMT_OK);
        // Reading must stop right behind the framing, so that the caller can go on with what
        // follows.
        EXPECT_EQ(file.GetPosition(), bytes.size() - 4);
        EXPECT_EQ(RgbOf(back), RgbOf(image));
        // The caller's image must have the stored size.
        C_Image other;
        ASSERT_TRUE(other.Create(row.w + 1, row.h, row.colors == 0, image.GetPalette(), row.colors));
        reader.Seek(3, CFile::begin);
        EXPECT_EQ(reader.ReadEmbedded(file, other), FMT_UNSUPPORTED);
        reader.CloseFile(file);

        // Cut short: never a success.
        for (std::size_t cut = 4; cut < bytes.size() - 4; cut += 7) {
            WriteAll(Path("cut.bin"), std::vector<BYTE>(bytes.begin(), bytes.begin() + cut));
            ASSERT_EQ(reader.OpenForRead(file, Path("cut.bin")), FMT_OK);
            reader.Seek(3, CFile::begin);
            EXPECT_NE(reader.ReadEmbedded(file, back), FMT_OK) << cut;
            reader.CloseFile(file);
        }
    }
}

TEST_F(GifFormatTest, OlderEmbeddedFramingWithoutOffsets) {
    // Code size first, then the size and the plane streams back to back:
    // made from our own framing by dropping its offsets.
    struct Row {
        const char* what;
        int colors;
    } rows[] = {{"8-bit", 4}, {"24-bit", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        C_Image image;
        if (row.colors == 0)
            MakeRgbImage(image, 6, 4);
        else
            MakePaletteImage(image, 6, 4, row.colors);
        C_GifFormat writer;
        CFile file;
        ASSERT_EQ(writer.OpenForWrite(file, Path("new.bin")), FMT_OK);
        ASSERT_EQ(writer.WriteEmbedded(file, image), FMT_OK);
        writer.CloseFile(file);
        const auto framed = ReadAll(Path("new.bin"));
        // Drops the leading zero and the 4-byte end offset, and keeps 5 bytes: the code size, the
        // width and the height.
        std::vector<BYTE> old(framed.begin() + 5, framed.begin() + 10);
        if (row.colors == 0) {
            std::size_t at = 10;
            // Each of the three planes starts with its own 4-byte end offset. The framing was
            // written at the start of the file, so these offsets are also indices into the vector.
            for (int part = 0; part < 3; ++part) {
                // Three of the four offset bytes are enough for a file this small.
                const std::size_t end = framed[at] | (framed[at + 1] << 8) | (framed[at + 2] << 16);
                old.insert(old.end(), framed.begin() + at + 4, framed.begin() + end);
                at = end;
            }
        } else {
            // A single plane has no offset of its own; its data starts right behind the height.
            old.insert(old.end(), framed.begin() + 10, framed.end());
        }
        // Without offsets the reader can only find the end from the data itself. The extra byte
        // shows if it reads too far: the position must be that of the 'z'.
        old.push_back('z');
        WriteAll(Path("old.bin"), old);
        C_Image back;
        ASSERT_TRUE(back.Create(6, 4, row.colors == 0, image.GetPalette(), row.colors));
        C_GifFormat reader;
        ASSERT_EQ(reader.OpenForRead(file, Path("old.bin")), FMT_OK);
        ASSERT_EQ(reader.ReadEmbedded(file, back), FMT_OK);
        EXPECT_EQ(RgbOf(back), RgbOf(image));
        EXPECT_EQ(file.GetPosition(), old.size() - 1);
        reader.CloseFile(file);
    }
}

TEST_F(GifFormatTest, SavedOptionsReachTheWriter) {
    GifFormatOptions loaded;
    LoadGifFormatOptions(loaded);
    // Loaded before this test saves anything: all three options are on.
    EXPECT_EQ(loaded.gif89a, 1);
    EXPECT_EQ(loaded.interlaced, 1);
    EXPECT_EQ(loaded.transparency, 1);
    SaveGifFormatOptions(Options(0, 0, 1));
    auto format = C_ImageFormat::Create(FORMAT_GIF);
    ASSERT_TRUE(format);
    // The saved options are applied to the format by the registry, in a step of its own after
    // Create.
    C_FormatRegistry::Instance().ApplySavedOptions(*format);
    C_Image image;
    MakePaletteImage(image, 3, 9, 4);
    ASSERT_EQ(WriteWith(*format, Path("o.gif"), image), FMT_OK);
    const auto b = ReadAll(Path("o.gif"));
    EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF87a");
    // The 13 header bytes, 4 entries of 3 bytes and 9 descriptor bytes lead to the packed byte at
    // offset 34. This works because a GIF87a file has no extension in front of the image.
    EXPECT_EQ(b[13 + 12 + 9], 0);  // not interlaced
}

TEST_F(GifFormatTest, DamagedFilesGiveResultCodes) {
    C_GifFormat writer;
    writer.SetCanvasSize(23, 11);
    writer.SetLoopCount(2);
    CFile file;
    ASSERT_EQ(writer.OpenForWrite(file, Path("f.gif")), FMT_OK);
    C_Image a, b;
    MakePaletteImage(a, 23, 11, 256);
    MakePaletteImage(b, 9, 7, 5);
    writer.SetFrameAttributes(10, 1, 0, 0, 1);
    ASSERT_EQ(writer.BeginFrames(file, a), FMT_OK);
    writer.SetFrameAttributes(10, 2, 3, 3, 0);
    ASSERT_EQ(writer.EndFrames(file, b), FMT_OK);
    writer.CloseFile(file);
    const auto sample = ReadAll(Path("f.gif"));
    // FMT_OPEN_ERROR isn't in the list, so each damaged file, even an empty one, has to open and
    // then fail or succeed in the reading itself.
    const int valid[] = {FMT_OK,          FMT_MORE_FRAMES, FMT_NOT_RECOGNIZED, FMT_READ_ERROR,
                         FMT_UNSUPPORTED, FMT_TRUNCATED,   FMT_NO_MEMORY};
    auto check = [&](const std::vector<BYTE>& bytes) {
        std::vector<Frame> frames;
        const int result = ReadBytes(bytes, frames);
        EXPECT_NE(std::find(std::begin(valid), std::end(valid), result), std::end(valid)) << result;
        return frames.size();
    };
    // Cut anywhere: the first frame is never whole before its data is.
    const std::size_t firstEnd = sample.size() / 2;
    // Each length below 120 is tried, then every fifth one to keep the test short.
    for (std::size_t length = 0; length < sample.size(); length += (length < 120 ? 1 : 5)) {
        const std::size_t frames = check(std::vector<BYTE>(sample.begin(), sample.begin() + length));
        if (length < firstEnd) {
            EXPECT_EQ(frames, 0u) << length;
        }
    }
    std::mt19937 random(2024);
    for (int round = 0; round < 400; ++round) {
        auto bytes = sample;
        for (int i = 1 + int(random() % 6); i > 0; --i) {
            // About half of the changes fall into the first 820 bytes, which hold the header, the
            // table and the first blocks behind it. There a changed byte is more likely to upset
            // the structure than just a few pixels.
            const std::size_t limit = random() % 2 ? std::min<std::size_t>(bytes.size(), 820) : bytes.size();
            // A third of the changes use 0xFF, the largest value a length or size byte can have.
            // The rest are random.
            bytes[random() % limit] = random() % 3 == 0 ? 0xFF : BYTE(random());
        }
        // The frame count is ignored here, because a changed byte may leave either frame readable.
        // What counts is that reading ends with a known code.
        check(bytes);
    }
}

}  // namespace
