// The base format object: defaults, resolution, buffered I/O, opening and
// the all-or-nothing replacement of written files.

#include <numeric>

#include "formats/BmpFormat.h"
#include "formats/tests/FormatTestUtil.h"
#include "resources/StringTable.h"

namespace {

// Drives the base format object directly: opening, byte-level reads and writes, scaled reading,
// and the commit or discard of written files. A typical test opens a CFile through the format
// object, moves bytes through that object, calls CloseFile, and then compares what stands on disk.
// Two helper classes supply what the base lacks: a reader with a chosen result, and a file whose
// next write can be made to fail. Each test gets a fresh fixture and so its own env_, but the
// default resolution is static and outlives the objects, so a test that changes it has to put it
// back.
class ImageFormatTest : public ::testing::Test {
protected:
    void SetUp() override { InitFormatTests(); }
    std::filesystem::path Path(const std::string& name) const { return env_.Root() / name; }
    // Files other than the registry's, left in the folder.
    size_t FilesIn(const std::filesystem::path& dir) const {
        // The empty braces become a default-constructed iterator, which marks the end of a
        // listing. Only direct entries are counted, subfolders among them, and a folder that does
        // not exist throws.
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
    }
    TestEnv env_;
};

TEST_F(ImageFormatTest, BaseEntriesAnswerTheirDefaults) {
    C_ImageFormat format;
    CFile file;
    C_Image image;
    int w = 0, h = 0;
    EXPECT_EQ(format.Write(file, image), FMT_NO_MEMORY);
    EXPECT_EQ(format.Read(file, image), FMT_NO_MEMORY);
    // Without a reader there is nothing to read scaled either.
    EXPECT_EQ(format.ReadScaled(file, image, 8, 8, w, h), FMT_NO_MEMORY);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(format.Probe(file, w, h), FMT_NO_MEMORY);
    EXPECT_EQ(format.ReadStoredImage(file, 0, image), FMT_NOT_RECOGNIZED);
    // ReadStoredImage has just answered FMT_NOT_RECOGNIZED, yet the last result is still
    // FMT_NO_MEMORY: its refusal is returned but not recorded.
    EXPECT_EQ(format.GetLastResult(), FMT_NO_MEMORY);
    EXPECT_EQ(format.GetType(), 0);
    EXPECT_TRUE(format.AcceptsTrueColor());
    EXPECT_FALSE(format.CanWriteFrames());
    EXPECT_FALSE(format.CanWriteLayers());
    EXPECT_FALSE(format.IsLayered());
    // Each output starts at a value other than its expected default, so one that
    // GetFrameAttributes left untouched would fail the checks.
    WORD duration = 0, undraw = 9;
    int x = 5, y = 5, transparency = 5;
    format.GetFrameAttributes(duration, undraw, x, y, transparency);
    EXPECT_EQ(duration, 100);
    EXPECT_EQ(undraw, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(transparency, 0);
    format.SetBackgroundColor(0x123456);
    EXPECT_EQ(format.GetBackgroundColor(), 0x123456u);
    std::string text;
    EXPECT_TRUE(format.LoadString(text, FMT_READ_ERROR));
    EXPECT_EQ(text, "Error reading file (file damaged?)");
}

TEST_F(ImageFormatTest, ResultCodesHaveTheirTexts) {
    EXPECT_EQ(LoadStr(FMT_OK), "No errors");
    EXPECT_EQ(LoadStr(FMT_NOT_RECOGNIZED), "File format is not recognized by this software");
    EXPECT_EQ(LoadStr(FMT_MORE_FRAMES), "Image file has additional frames");
    EXPECT_EQ(LoadStr(FMT_NO_EDITOR), "No editors are associated with this file type");
    // The loop relies on the codes being consecutive integers, so a new code placed inside this
    // range needs a text too.
    for (int code = FMT_OK; code <= FMT_NO_EDITOR; ++code)
        EXPECT_FALSE(LoadStr(code).empty()) << code;
}

TEST_F(ImageFormatTest, ResolutionIsClampedAndDefaultsApplyToNewObjects) {
    struct Row {
        double in;
        double stored;
    } rows[] = {{0.5, 1}, {70000, 65000}, {300, 300}, {-3, 1}};
    // Values under 1 rise to 1, negative ones included, and 70000 falls to 65000; the unit passes
    // through unchanged. A new object per row keeps one row's result from hiding another's.
    for (const Row& row : rows) {
        C_ImageFormat format;
        format.SetResolution(row.in, C_ImageFormat::kUnitCentimetre);
        double r = 0;
        int unit = -1;
        format.GetResolution(r, unit);
        EXPECT_EQ(r, row.stored) << row.in;
        EXPECT_EQ(unit, C_ImageFormat::kUnitCentimetre);
    }
    C_ImageFormat before;
    double r = 0;
    int unit = -1;
    before.GetResolution(r, unit);
    EXPECT_EQ(r, 72);
    EXPECT_EQ(unit, C_ImageFormat::kUnitInch);
    C_ImageFormat::SetDefaultResolution(150, C_ImageFormat::kUnitCentimetre);
    C_ImageFormat after;
    after.GetResolution(r, unit);
    // Restored before the checks because the default is static and would otherwise reach objects
    // made by later tests. The values to check are already in r and unit.
    C_ImageFormat::SetDefaultResolution(72, C_ImageFormat::kUnitInch);
    EXPECT_EQ(r, 150);
    EXPECT_EQ(unit, C_ImageFormat::kUnitCentimetre);
}

TEST_F(ImageFormatTest, BufferedReadsRefillStraightReadAndSeekBack) {
    std::vector<BYTE> bytes(50000);
    // BYTE wraps at 256, so the byte at offset i is i mod 256; offset 49999, for example, holds
    // 79.
    std::iota(bytes.begin(), bytes.end(), 0);
    WriteAll(Path("data.bin"), bytes);
    C_ImageFormat format;
    CFile file;
    ASSERT_EQ(format.OpenForRead(file, Path("data.bin")), FMT_OK);
    format.SetReadBuffering(true);
    EXPECT_EQ(format.ReadByte(), 0);
    // The file itself runs ahead of the caller: 20,000 bytes were fetched although just one has
    // been handed out.
    EXPECT_EQ(format.GetFile()->GetPosition(), 20000u);  // one refill
    // A seek by 0 from here leaves the file at the next unread byte.
    format.Seek(0, CFile::current);
    // This is the caller's position: the file's 20,000 less the 19,999 bytes fetched but not yet
    // handed out.
    EXPECT_EQ(format.GetPosition(), 1u);
    // 30,000 bytes: what the refill holds, then the rest straight from the file.
    std::vector<BYTE> got(30000);
    format.ReadBytes(got.data(), got.size());
    // The comparison starts at offset 1 because ReadByte already took byte 0.
    EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + 1));
    EXPECT_EQ(format.GetPosition(), 30001u);
    // Offsets 30001 and 30002 hold 49 and 50 (0x31 and 0x32), so the word is 0x3231.
    EXPECT_EQ(format.ReadWord(), WORD((30001 & 0xFF) | ((30002 & 0xFF) << 8)));
    EXPECT_EQ(format.GetBytesLeft(), 50000u - 30003u);
    // Reading past the end raises a short read, buffered or not.
    format.Seek(-1, CFile::end);
    EXPECT_EQ(format.ReadByte(), BYTE(49999));
    EXPECT_THROW(format.ReadByte(), C_FormatError);
    format.SetReadBuffering(false);
    // EXPECT_THROW checks just the type of the exception; catching it by hand gives access to its
    // code.
    try {
        format.ReadDword();
        FAIL();
    } catch (const C_FormatError& e) {
        EXPECT_EQ(e.code, FMT_READ_ERROR);
    }
    format.CloseFile(file);
}

// A format with a reader of its own and the default scaled read.
class ReadOnlyFormat : public C_ImageFormat {
public:
    // The width and height are those of the image Read will create. A result other than FMT_OK
    // makes Read fail with that code.
    ReadOnlyFormat(int width, int height, int result) : width_(width), height_(height), result_(result) {}
    int Read(CFile& file, C_Image& image) override {
        AttachFile(file);
        ++reads;
        // Failing here, before the size is set and the image created, leaves the caller's image as
        // it was.
        if (result_ != FMT_OK)
            return m_lastResult = result_;
        m_width = width_;
        m_height = height_;
        image.Create(width_, height_, true, nullptr, 0);
        return m_lastResult = FMT_OK;
    }
    int GetLastResult() override { return m_lastResult; }
    // Counts calls, so the test can tell that one ReadScaled leads to exactly one Read.
    int reads = 0;

private:
    int width_, height_, result_;
};

TEST_F(ImageFormatTest, DefaultScaledReadReadsThenShrinksIntoTheBox) {
    // The smaller of the two side ratios sets the scale. 40 x 20 into 10 x 10 gives 1/4 and so 10
    // x 5; 20 x 40 into 30 x 8 gives 1/5, from the height, and so 4 x 8.
    struct Row {
        int width, height, boxWidth, boxHeight, result;
        int shrunkWidth, shrunkHeight;  // the image afterwards
    } rows[] = {
        {40, 20, 10, 10, FMT_OK, 10, 5},
        {20, 40, 30, 8, FMT_OK, 4, 8},
        {12, 6, 100, 100, FMT_OK, 12, 6},  // never enlarged
        {40, 20, 10, 10, FMT_READ_ERROR, 0, 0},
    };
    for (const Row& row : rows) {
        ReadOnlyFormat format(row.width, row.height, row.result);
        CFile file;
        C_Image image;
        int outWidth = -1, outHeight = -1;
        EXPECT_EQ(format.ReadScaled(file, image, row.boxWidth, row.boxHeight, outWidth, outHeight),
                  row.result);
        EXPECT_EQ(format.reads, 1);
        EXPECT_EQ(format.GetLastResult(), row.result);
        // These stay 0 when the read failed and the image is not valid, which is what the last row
        // expects.
        int w = 0, h = 0;
        if (image.IsValid())
            image.GetSize(w, h);
        EXPECT_EQ(w, row.shrunkWidth) << row.width << "x" << row.height;
        EXPECT_EQ(h, row.shrunkHeight) << row.width << "x" << row.height;
        // The outputs give the size before shrinking, and only after a read.
        EXPECT_EQ(outWidth, row.result == FMT_OK ? row.width : -1);
        EXPECT_EQ(outHeight, row.result == FMT_OK ? row.height : -1);
    }
}

TEST_F(ImageFormatTest, WordsAndDwordsAreWrittenAndReadLowByteFirst) {
    C_ImageFormat format;
    CFile file;
    ASSERT_EQ(format.OpenForWrite(file, Path("numbers.bin")), FMT_OK);
    format.WriteWord(0x0102);
    format.WriteDword(0x03040506);
    // The file has to be closed before it is read back, since closing is what puts the written
    // bytes in place under the target name.
    format.CloseFile(file);
    EXPECT_EQ(ReadAll(Path("numbers.bin")), (std::vector<BYTE>{0x02, 0x01, 0x06, 0x05, 0x04, 0x03}));
    ASSERT_EQ(format.OpenForRead(file, Path("numbers.bin")), FMT_OK);
    EXPECT_EQ(format.ReadWord(), 0x0102);
    EXPECT_EQ(format.ReadDword(), 0x03040506u);
    format.CloseFile(file);
}

TEST_F(ImageFormatTest, BufferedWritesStayInTheBufferUntilFull) {
    C_ImageFormat format;
    CFile file;
    ASSERT_EQ(format.OpenForWrite(file, Path("out.bin")), FMT_OK);
    format.BeginBufferedWrite();
    // One byte short of the 20,000 at which data goes out, so the file's length is still 0 after
    // this write.
    std::vector<BYTE> block(19999, 7);
    format.WriteBytes(block.data(), block.size());
    EXPECT_EQ(format.GetFile()->GetLength(), 0u);
    // One more byte would fill the buffer: both go out, the block straight.
    format.WriteByte(8);
    EXPECT_EQ(format.GetFile()->GetLength(), 20000u);
    format.WriteByte(9);
    // Sends byte 9, the 20,001st, and also switches write buffering off.
    format.FlushWrite();
    EXPECT_FALSE(format.IsWriteBuffering());
    format.CloseFile(file);
    const auto bytes = ReadAll(Path("out.bin"));
    ASSERT_EQ(bytes.size(), 20001u);
    EXPECT_EQ(bytes[19999], 8);
    EXPECT_EQ(bytes[20000], 9);
}

TEST_F(ImageFormatTest, OpenFailuresAnswer42106) {
    C_ImageFormat format;
    CFile file;
    EXPECT_EQ(format.OpenForRead(file, Path("missing.bmp")), FMT_OPEN_ERROR);
    // OpenForWrite does not create missing folders on the way to the target.
    EXPECT_EQ(format.OpenForWrite(file, Path("no/such/folder/x.bmp")), FMT_OPEN_ERROR);
}

TEST_F(ImageFormatTest, FailedWriteLeavesTheOldFileInPlace) {
    const auto dir = env_.Dir("save");
    const auto target = dir / "picture.bmp";
    WriteAll(target, std::string("the good old file"));
    C_BmpFormat format;
    C_Image empty;  // nothing to write: the writer refuses it
    EXPECT_EQ(WriteWith(format, target, empty), FMT_UNSUPPORTED);
    EXPECT_EQ(ReadAll(target), ReadAll(target));
    const auto kept = ReadAll(target);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "the good old file");
    EXPECT_EQ(FilesIn(dir), 1u);  // no temporary file left behind

    // A good write replaces it, through a plain CFile or a CAtomicFile.
    C_Image image;
    MakeRgbImage(image, 5, 3);
    EXPECT_EQ(WriteWith(format, target, image), FMT_OK);
    // A 24-bit row of 5 pixels takes 15 bytes, padded to 16 as BMP rows are multiples of 4. Three
    // rows and the 54 bytes of headers make 102.
    EXPECT_EQ(ReadAll(target).size(), 54u + 16 * 3);
    CAtomicFile atomic;
    ASSERT_EQ(format.OpenForWrite(atomic, target), FMT_OK);
    EXPECT_EQ(format.Write(atomic, empty), FMT_UNSUPPORTED);
    // Closing after a failed Write must discard the new content, so the 102-byte picture from the
    // previous save is still there.
    format.CloseFile(atomic);
    EXPECT_EQ(ReadAll(target).size(), 54u + 16 * 3);
    EXPECT_EQ(FilesIn(dir), 1u);
}

TEST_F(ImageFormatTest, AnObjectDestroyedMidWriteCommitsNothing) {
    const auto dir = env_.Dir("abandon");
    {
        // Both objects end with the scope and CloseFile is never called. The file, declared last,
        // is destroyed before the format object.
        C_ImageFormat format;
        CFile file;
        ASSERT_EQ(format.OpenForWrite(file, dir / "x.bin"), FMT_OK);
        format.WriteByte(1);
    }
    // Zero entries means that neither x.bin nor a temporary file remains.
    EXPECT_EQ(FilesIn(dir), 0u);
}

// A safe-save file whose next write fails once, as a disk briefly full.
class OnceFailingFile : public CAtomicFile {
public:
    void Write(const void* buffer, UINT count) override {
        if (failNext) {
            // Cleared before the throw leaves the function, so just this one write is lost and
            // later ones go through.
            failNext = false;
            AfxThrowFileException(CFileException::diskFull);
        }
        CAtomicFile::Write(buffer, count);
    }
    bool failNext = false;
};

TEST_F(ImageFormatTest, BytesLostOnTheWayToTheDescriptorFailTheWrite) {
    const auto target = Path("kept.bin");
    WriteAll(target, std::string("good"));
    C_ImageFormat format;
    OnceFailingFile file;
    ASSERT_EQ(format.OpenForWrite(file, target), FMT_OK);
    format.WriteBytes("abc", 3);
    // Set after WriteBytes has returned, so the write that fails is the one GetFileHandle makes to
    // send the pending "abc".
    file.failNext = true;
    // The failure comes back as a null handle, not as an exception.
    EXPECT_EQ(format.GetFileHandle(), CFile::hFileNull);
    format.WriteBytes("def", 3);  // goes out well, after a gap
    // The earlier loss is remembered although "def" went out. Committing would replace the old
    // file with one lacking "abc", so the close answers false and "good" stays.
    EXPECT_FALSE(format.CloseFile(file));
    const auto kept = ReadAll(target);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "good");

    // Without a failure the descriptor comes with every byte sent.
    OnceFailingFile good;
    ASSERT_EQ(format.OpenForWrite(good, target), FMT_OK);
    format.WriteBytes("abc", 3);
    EXPECT_EQ(format.GetFileHandle(), good.m_hFile);
    EXPECT_EQ(good.GetLength(), 3u);
    EXPECT_TRUE(format.CloseFile(good));
    const auto written = ReadAll(target);
    EXPECT_EQ(std::string(written.begin(), written.end()), "abc");
}

TEST_F(ImageFormatTest, WriteFileFromMemoryWritesTheBlock) {
    C_ImageFormat format;
    const std::string data = "stored bytes";
    EXPECT_EQ(format.WriteFileFromMemory(Path("mem.jpg"), data.data(), data.size(), nullptr), FMT_OK);
    EXPECT_EQ(ReadAll(Path("mem.jpg")).size(), data.size());
    CFile file;
    // The length argument decides how much is written, here 4 of the 12 bytes. The caller may lend
    // a CFile, as here, or pass null.
    EXPECT_EQ(format.WriteFileFromMemory(Path("mem2.jpg"), data.data(), 4, &file), FMT_OK);
    EXPECT_EQ(ReadAll(Path("mem2.jpg")).size(), 4u);
    EXPECT_EQ(format.WriteFileFromMemory(Path("none/x.jpg"), data.data(), 4, nullptr), FMT_OPEN_ERROR);
}

}  // namespace
