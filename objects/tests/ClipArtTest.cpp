// Pictures in the object stream and clip-art files: the embedded JPEG
// records and the older image records, the file header, whole files saved,
// loaded and saved again, saves that fail, and damaged files.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/BrushPictureCodec.h"
#include "image/tests/PixelTestUtil.h"
#include "objects/ImageObject.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/ObjectKind.h"
#include "objects/tests/ObjectStreamTestUtil.h"
#include "paint/BrushPictureCodec.h"
#include "paint/FileResults.h"
#include "platform/LittleEndian.h"
#include "platform/MemFile.h"
#include "platform/testing/GuiApp.h"
#include "platform/testing/TestEnv.h"

namespace clip_art_test {

namespace {

class ClipArt : public TempFolderTest {
protected:
    static void SetUpTestSuite() {
        InitImageTables();
        TestGuiApp();  // text layout uses the screen's context
    }
    void SetUp() override {
        SetObjectAppearanceHost(&m_host);
        InstallBrushPictureCodec();
    }
    void TearDown() override {
        SetBrushPictureCodec(nullptr);
        SetObjectAppearanceHost(nullptr);
    }

    std::vector<BYTE> FileBytes(const std::filesystem::path& path) const {
        const std::string text = ReadText(path);
        return {text.begin(), text.end()};
    }
    void WriteBytes(const std::filesystem::path& path, const std::vector<BYTE>& bytes) const {
        WriteText(path, std::string(bytes.begin(), bytes.end()));
    }

    StreamTestHost m_host;
};
using ClipArtPicture = ClipArt;
using ClipArtFile = ClipArt;
using ClipArtDamage = ClipArt;

void Append(std::vector<BYTE>& to, const std::vector<BYTE>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

std::vector<BYTE> Header(std::uint32_t version, const char* tag = "KZROBJF") {
    std::vector<BYTE> bytes(12, 0);
    std::memcpy(bytes.data(), tag, std::min<size_t>(std::strlen(tag), 8));
    StoreLE<std::uint32_t>(bytes.data() + 8, version);
    return bytes;
}

// The bytes of one record as the codec writes it (quality, greyness) at the
// start of a stream.
std::vector<BYTE> JpegRecord(C_Image& image, int quality, bool greyscale) {
    CMemFile file;
    EXPECT_EQ(WriteBrushPicture(file, image, quality, greyscale), kPaintFileOk);
    return file.Detach();
}

// The record body of a picture object without its payload: the record up to
// the picture records.
std::vector<BYTE> BodyOnly(C_ImageObject& picture) {
    CMemFile file;
    BYTE tag[4];
    StoreI32LE(tag, kObjectKindImage);
    file.Write(tag, 4);
    EXPECT_EQ(picture.WriteBody(&file, TRUE), kPaintFileOk);
    return file.Detach();
}

// The JPEG codec, noting what it is asked for.
class NotingCodec : public C_JpegBrushPictureCodec {
public:
    int WritePicture(CFile& file, C_Image& image, int quality, bool greyscale) override {
        writes.push_back({quality, greyscale});
        return C_JpegBrushPictureCodec::WritePicture(file, image, quality, greyscale);
    }
    int ReadPicture(CFile& file, C_Image& image, std::vector<BYTE>& bytes, int maxSide) override {
        sides.push_back(maxSide);
        return C_JpegBrushPictureCodec::ReadPicture(file, image, bytes, maxSide);
    }
    std::vector<std::pair<int, bool>> writes;
    std::vector<int> sides;
};

// The component count of a baseline JPEG stream's frame header (0 when
// there is none).
int JpegComponents(const std::vector<BYTE>& jpeg) {
    for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
            return jpeg[i + 9];
    }
    return 0;
}

}  // namespace

// ---- Pictures ------------------------------------------------------------------------

// The JPEG bytes a picture was read from are written again unchanged (here
// bytes of quality 50, which the writer's quality 90 would not make), with
// end offsets of the new stream; a mask stored in colour is read as grey.
TEST_F(ClipArtPicture, PictureFromAJpegRecordWritesTheSameBytes) {
    auto picture = StreamPicture(30, 20);
    C_Image colourMask;
    ASSERT_TRUE(colourMask.Copy(picture->GetPictureMask()));
    ASSERT_TRUE(colourMask.ConvertTo24Bit());
    const std::vector<BYTE> pictureRecord = JpegRecord(*picture->GetPicture(), 50, false);
    const std::vector<BYTE> maskRecord = JpegRecord(colourMask, 50, false);
    std::vector<BYTE> bytes = BodyOnly(*picture);
    const size_t at = bytes.size();
    Append(bytes, pictureRecord);
    Append(bytes, maskRecord);
    // The records were made at offset 0: their end words move with them.
    StoreLE<std::uint32_t>(bytes.data() + at, static_cast<std::uint32_t>(at + pictureRecord.size()));
    StoreLE<std::uint32_t>(bytes.data() + at + pictureRecord.size(),
                           static_cast<std::uint32_t>(bytes.size()));

    int code = 0;
    auto read = ReadRecordBytes(bytes, 7, &code);
    ASSERT_EQ(code, kPaintFileOk);
    auto* got = dynamic_cast<C_ImageObject*>(read.get());
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(got->GetPictureMask()->IsGrey());
    EXPECT_TRUE(got->GetPicture()->Is24Bit());
    EXPECT_EQ(got->GetPictureData(), std::vector<BYTE>(pictureRecord.begin() + 4, pictureRecord.end()));
    EXPECT_EQ(got->GetMaskData(), std::vector<BYTE>(maskRecord.begin() + 4, maskRecord.end()));
    EXPECT_EQ(FirstDifference(RecordBytes(*got), bytes), -1);

    // Inside a group the same records lie further on.
    std::vector<std::unique_ptr<C_VectorObject>> children;
    children.push_back(StreamRectangle({0, 0, 20, 20}));
    children.push_back(std::move(read));
    auto group = StreamGroup(std::move(children));
    const std::vector<BYTE> grouped = RecordBytes(*group);
    auto again = ReadRecordBytes(grouped, 7, &code);
    ASSERT_EQ(code, kPaintFileOk);
    auto* inner = dynamic_cast<C_ImageObject*>(again->GetChild(1));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetPictureData(), got->GetPictureData());
    EXPECT_EQ(inner->GetMaskData(), got->GetMaskData());
}

// A new picture is encoded (colour, and grey for the mask) and keeps the
// bytes once read; its pixels survive the coding closely.
TEST_F(ClipArtPicture, NewPictureIsEncodedAndReadsBack) {
    auto picture = StreamPicture(10, 10);
    EXPECT_EQ(picture->GetPictureDataSize(), 0);
    NotingCodec codec;
    SetBrushPictureCodec(&codec);
    const std::vector<BYTE> bytes = RecordBytes(*picture);
    const std::vector<std::pair<int, bool>> writes{{90, false}, {90, true}};
    EXPECT_EQ(codec.writes, writes);
    int code = 0;
    auto read = ReadRecordBytes(bytes, 7, &code);
    ASSERT_EQ(code, kPaintFileOk);
    auto* got = static_cast<C_ImageObject*>(read.get());
    // Pictures may be far larger than brush pictures.
    EXPECT_EQ(codec.sides, std::vector<int>(2, 32000));
    // The picture is coded in colour, the mask in grey.
    EXPECT_EQ(JpegComponents(got->GetPictureData()), 3);
    EXPECT_EQ(JpegComponents(got->GetMaskData()), 1);
    int w = 0, h = 0, ow = 0, oh = 0;
    got->GetPicture()->GetSize(w, h);
    picture->GetPicture()->GetSize(ow, oh);
    EXPECT_EQ(w, ow);
    EXPECT_EQ(h, oh);
    const BYTE* a = got->GetPicture()->GetPixelAddress(17, 12);
    const BYTE* b = picture->GetPicture()->GetPixelAddress(17, 12);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], 12) << i;
    EXPECT_EQ(PositionOf(*got).x, PositionOf(*picture).x);
    EXPECT_EQ(got->GetBounds().right, picture->GetBounds().right);
    EXPECT_EQ(FirstDifference(RecordBytes(*got), bytes), -1);
}

// Files before version 7 hold the picture and mask as image records.
TEST_F(ClipArtPicture, OlderVersionsHoldImageRecords) {
    auto picture = StreamPicture(5, 6);
    std::vector<BYTE> bytes = BodyOnly(*picture);
    for (C_Image* image : {picture->GetPicture(), picture->GetPictureMask()}) {
        CMemFile file;
        ASSERT_TRUE(image->WriteStream(file));
        Append(bytes, file.Detach());
    }
    for (const int version : {5, 6}) {
        int code = 0;
        auto read = ReadRecordBytes(bytes, version, &code);
        ASSERT_EQ(code, kPaintFileOk) << version;
        auto* got = static_cast<C_ImageObject*>(read.get());
        EXPECT_EQ(got->GetPictureDataSize(), 0);
        EXPECT_EQ(std::memcmp(got->GetPicture()->GetBits(), picture->GetPicture()->GetBits(),
                              picture->GetPicture()->GetBitsSize()),
                  0);
        EXPECT_EQ(got->GetBounds().bottom, picture->GetBounds().bottom);
    }
    int code = 0;
    EXPECT_EQ(ReadRecordBytes(bytes, 7, &code), nullptr);  // not JPEG records
    EXPECT_NE(code, kPaintFileOk);
}

// ---- Clip-art files ------------------------------------------------------------------

std::unique_ptr<C_VectorObject> EveryKind() {
    std::vector<std::unique_ptr<C_VectorObject>> children;
    children.push_back(StreamRectangle({10, 10, 90, 60}));
    children.push_back(StreamLine({100, 20}, {180, 70}));
    children.push_back(StreamText("Plain"));
    auto leaning = StreamText("Lean", 16);
    StreamLean(*leaning);
    children.push_back(std::move(leaning));
    children.push_back(StreamFittedText("Curved"));
    children.push_back(StreamPicture(200, 100));
    return StreamGroup(std::move(children));
}

TEST_F(ClipArtFile, SavedLoadedAndSavedAgainGivesTheSameFile) {
    auto group = EveryKind();
    const auto first = Path("first.art");
    const auto second = Path("second.art");
    ASSERT_EQ(group->SaveClipArt(first), kPaintFileOk);
    const std::vector<BYTE> bytes = FileBytes(first);
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(std::memcmp(bytes.data(), "KZROBJF\0", 8), 0);
    EXPECT_EQ(LoadLE<std::uint32_t>(bytes.data() + 8), 4u);

    C_VectorObject reader;
    int code = 0;
    std::unique_ptr<C_VectorObject> loaded(reader.LoadClipArt(first, &code));
    ASSERT_EQ(code, kPaintFileOk);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetCount(), 6);
    const int kinds[] = {kObjectKindShape, kObjectKindShape, kObjectKindText,
                         kObjectKindText,  kObjectKindText,  kObjectKindImage};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(loaded->GetChild(i)->GetType(), kinds[i]) << i;
        const RECT a = loaded->GetChild(i)->GetBounds();
        const RECT b = group->GetChild(i)->GetBounds();
        EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
            << i << ": " << a.left << "," << a.top << "," << a.right << "," << a.bottom << " for " << b.left
            << "," << b.top << "," << b.right << "," << b.bottom;
    }
    EXPECT_EQ(loaded->GetActiveChild(), group->GetActiveChild());
    ASSERT_EQ(loaded->SaveClipArt(second), kPaintFileOk);
    EXPECT_EQ(FirstDifference(FileBytes(second), bytes), -1);
}

// An object read back is the object written, pixel for pixel: a shape is
// drawn from its stored outline and a straight text from its straight
// layout, not laid through corners that lie one past their last pixel.
TEST_F(ClipArtFile, ObjectsReadBackPixelForPixel) {
    std::vector<std::unique_ptr<C_OutlineObject>> objects;
    objects.push_back(StreamRectangle({10, 10, 90, 60}));
    objects.push_back(StreamLine({100, 20}, {180, 70}));
    objects.push_back(StreamText("Plain"));
    objects.push_back(StreamPicture(200, 100));
    for (auto& object : objects) {
        SCOPED_TRACE(object->GetType());
        int code = 0;
        auto read = ReadRecordBytes(RecordBytes(*object), 7, &code);
        ASSERT_EQ(code, kPaintFileOk);
        auto* got = dynamic_cast<C_OutlineObject*>(read.get());
        ASSERT_NE(got, nullptr);
        const RECT a = got->GetBounds();
        const RECT b = object->GetBounds();
        EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
            << a.left << "," << a.top << "," << a.right << "," << a.bottom;
        for (auto [mine, theirs] : {std::pair{got->GetImage(), object->GetImage()},
                                    std::pair{got->GetMaskImage(), object->GetMaskImage()}}) {
            // A picture's colours pass through its JPEG coding.
            if (mine == got->GetImage() && got->GetType() == kObjectKindImage)
                continue;
            ASSERT_EQ(mine->GetBitsSize(), theirs->GetBitsSize());
            EXPECT_EQ(std::memcmp(mine->GetBits(), theirs->GetBits(), mine->GetBitsSize()), 0);
        }
    }
}

struct HeaderCase {
    const char* name;
    std::vector<BYTE> bytes;
    int code;
};

// The tag and the file version are checked before any record is read; the
// file versions 1 to 4 stand for the object versions 4, 4, 5 and 7.
TEST_F(ClipArtFile, HeaderIsCheckedAndTheVersionMapped) {
    auto shape = StreamRectangle({0, 0, 30, 30});
    const std::vector<BYTE> record = RecordBytes(*shape);
    std::vector<HeaderCase> cases;
    auto withRecord = [&](std::vector<BYTE> head, const std::vector<BYTE>& body) {
        Append(head, body);
        return head;
    };
    cases.push_back({"version 5", withRecord(Header(5), record), kPaintFileBadVersion});
    cases.push_back({"version 0", withRecord(Header(0), record), kPaintFileBadVersion});
    cases.push_back({"other tag", withRecord(Header(4, "KZROBJG"), record), kPaintFileNotRecognized});
    cases.push_back({"three bytes", {'K', 'Z', 'R'}, kPaintFileNotRecognized});
    const std::vector<BYTE> header = Header(4);
    cases.push_back(
        {"no version", std::vector<BYTE>(header.begin(), header.begin() + 10), kPaintFileReadError});
    cases.push_back({"version 4", withRecord(Header(4), record), kPaintFileOk});
    cases.push_back({"version 3", withRecord(Header(3), EncodeShape(*shape, 5, true)), kPaintFileOk});
    cases.push_back({"version 2", withRecord(Header(2), EncodeShape(*shape, 4, true)), kPaintFileOk});
    cases.push_back({"version 1", withRecord(Header(1), EncodeShape(*shape, 4, false)), kPaintFileOk});
    cases.push_back(
        {"empty group", withRecord(Header(4), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), kPaintFileDamaged});
    for (const HeaderCase& c : cases) {
        const auto path = Path("case.art");
        WriteBytes(path, c.bytes);
        C_VectorObject reader;
        int code = 0;
        std::unique_ptr<C_VectorObject> loaded(reader.LoadClipArt(path, &code));
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(loaded != nullptr, c.code == kPaintFileOk) << c.name;
    }
    C_VectorObject reader;
    int code = 0;
    EXPECT_EQ(reader.LoadClipArt(Path("missing.art"), &code), nullptr);
    EXPECT_EQ(code, kPaintFileOpenError);
}

// A save that fails leaves the file that was there, and no other file.
TEST_F(ClipArtFile, FailedSaveKeepsTheOldFile) {
    const auto path = Path("keep.art");
    auto good = StreamRectangle({0, 0, 30, 30});
    ASSERT_EQ(good->SaveClipArt(path), kPaintFileOk);
    const std::vector<BYTE> before = FileBytes(path);

    std::vector<std::unique_ptr<C_VectorObject>> children;
    children.push_back(StreamRectangle({0, 0, 10, 10}));
    children.push_back(std::make_unique<C_OutlineObject>());  // never stored
    auto bad = StreamGroup(std::move(children));
    EXPECT_EQ(bad->SaveClipArt(path), kPaintFileNoMemory);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(EntryCount(), 1u);

    EXPECT_EQ(good->SaveClipArt(Path("no such folder") / "x.art"), kPaintFileCreateError);
    EXPECT_EQ(EntryCount(), 1u);
}

// ---- Damaged files -------------------------------------------------------------------

// Every cut of each kind's record, and bytes overwritten all over a clip-art
// file of them, end in a result code within a bounded time, never in a
// crash (the sanitizers watch the reads).
TEST_F(ClipArtDamage, CutAndOverwrittenRecordsEndWithACode) {
    // Pen outlines: brush strokes would make every read slow, not different.
    auto pen = [](C_OutlineObject& object) {
        object.GetStrokeSettings()->strokeKind = kObjStrokePen;
        EXPECT_TRUE(object.Render());
    };
    std::vector<std::unique_ptr<C_VectorObject>> children;
    auto rectangle = StreamRectangle({0, 0, 20, 20});
    pen(*rectangle);
    children.push_back(std::move(rectangle));
    children.push_back(StreamPicture(0, 0, 12, 10));
    auto fitted = StreamFittedText("Ab");
    pen(*fitted->GetCurve());
    children.push_back(std::move(fitted));
    auto group = StreamGroup(std::move(children));

    using Clock = std::chrono::steady_clock;
    Clock::duration slowest{};
    auto readBytes = [&](const std::vector<BYTE>& bytes) {
        CMemFile file(bytes.data(), bytes.size());
        C_VectorObject reader;
        reader.SetFileVersion(7);
        int code = 0;
        const Clock::time_point start = Clock::now();
        std::unique_ptr<C_VectorObject> read(reader.ReadObject(&file, &code));
        slowest = std::max(slowest, Clock::now() - start);
        EXPECT_EQ(read != nullptr, code == kPaintFileOk);
        EXPECT_TRUE(code >= kPaintFileOk && code <= kPaintFileBadVersion) << code;
        return code;
    };
    for (int i = 0; i < group->GetCount(); ++i) {
        const std::vector<BYTE> record = RecordBytes(*group->GetChild(i));
        for (size_t length = 0; length < record.size(); ++length) {
            const int code =
                readBytes(std::vector<BYTE>(record.begin(), record.begin() + static_cast<long>(length)));
            EXPECT_NE(code, kPaintFileOk) << i << " cut at " << length;
        }
        EXPECT_EQ(readBytes(record), kPaintFileOk) << i;
    }

    const auto path = Path("whole.art");
    ASSERT_EQ(group->SaveClipArt(path), kPaintFileOk);
    const std::vector<BYTE> whole = FileBytes(path);
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<BYTE> damaged = whole;
        const int changes = 1 + static_cast<int>(next() % 4);
        for (int i = 0; i < changes; ++i) {
            const size_t at = 12 + next() % (damaged.size() - 12);
            // Flipped high bits make lengths, counts and sizes huge.
            damaged[at] = static_cast<BYTE>(round % 3 == 0 ? damaged[at] ^ 0x80 : next());
        }
        WriteBytes(path, damaged);
        C_VectorObject reader;
        int code = 0;
        const Clock::time_point start = Clock::now();
        std::unique_ptr<C_VectorObject> read(reader.LoadClipArt(path, &code));
        slowest = std::max(slowest, Clock::now() - start);
        EXPECT_EQ(read != nullptr, code == kPaintFileOk) << round;
    }
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count(), 10000);
}

}  // namespace clip_art_test
