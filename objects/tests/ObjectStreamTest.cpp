// The object record: its fields in order (checked against an encoder built
// from the record tables, for every older form as well), the version rules,
// the group record, the text record, and damaged streams.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "image/FillStyle.h"
#include "image/tests/PixelTestUtil.h"
#include "objects/BezierPath.h"
#include "objects/ObjectAppearance.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/ObjectKind.h"
#include "objects/OutlineObject.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "objects/tests/ObjectStreamTestUtil.h"
#include "paint/FileResults.h"
#include "paint/GradientModel.h"
#include "platform/LittleEndian.h"
#include "platform/MemFile.h"
#include "platform/testing/GuiApp.h"

namespace object_stream_test {

namespace {

// Shared fixture: the three aliases below give the tests their own suite names while keeping this
// one type. googletest runs SetUpTestSuite once for each suite name, so the tables and the GUI app
// are asked for again with each suite, and both calls have to stand being repeated.
class ObjectStream : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InitImageTables();
        TestGuiApp();  // text layout uses the screen's context
    }
    // The host is registered by address and lives in the fixture, so it has to be taken out again
    // in TearDown, before the fixture and m_host with it are destroyed.
    void SetUp() override { SetObjectAppearanceHost(&m_host); }
    void TearDown() override { SetObjectAppearanceHost(nullptr); }

    StreamTestHost m_host;
};
using ObjectStreamGroup = ObjectStream;
using ObjectStreamText = ObjectStream;
using ObjectStreamDamage = ObjectStream;

// A shape whose every appearance record holds values of its own, the hover
// values differing from the normal ones.
std::unique_ptr<C_ShapeObject> DressedShape() {
    // In the paired setters FALSE addresses the normal value and TRUE the hover value. Each pair
    // gets two different numbers, so a reader that mixes them up or copies one over the other is
    // noticed.
    auto shape = StreamRectangle({20, 30, 120, 90});
    shape->SetName("Dressed");
    shape->SetOpacity(200, FALSE);
    shape->SetOpacity(77, TRUE);
    shape->SetBlendValue(3, FALSE);
    shape->SetBlendValue(5, TRUE);
    C_ObjStrokeSettings& stroke = *shape->GetStrokeSettings();
    stroke.hoverSource.color = RGB(1, 2, 3);
    stroke.hoverOpacity = 99;
    stroke.fillStyle.kind = kFillRadialGradient;
    stroke.fillStyle.angle = 45;
    C_ObjFillSettings& fill = *shape->GetFillSettings();
    fill.hoverSource.color = RGB(4, 5, 6);
    fill.hoverOpacity = 88;
    fill.feather = 2;
    C_ObjShadow& shadow = *shape->GetShadow();
    shadow.use = TRUE;
    shadow.horizontalDistance = 6;
    shadow.verticalDistance = -4;
    shadow.hoverOpacity = 40;
    C_ObjAdjustments& adjust = *shape->GetAdjustments();
    // The normal adjustments must be in use here: the hover ones are stored only together with
    // them, and the version test expects hoverUse to come back as TRUE.
    adjust.use = TRUE;
    adjust.brightness = 20;
    adjust.hoverUse = TRUE;
    adjust.hoverContrast = -30;
    C_ObjButtonize& button = *shape->GetButtonize();
    button.use = TRUE;
    button.extraWidth = 6;
    button.extraHeight = 3;
    button.hover.colorA = RGB(7, 8, 9);
    C_ObjHtml& html = *shape->GetHtml();
    html.hyperlink = "http://example.org/a";
    html.alternateText = "A box";
    html.target = kObjHtmlTargetNewWindow;
    // An EXPECT, since the ASSERT macros return without a value and so cannot stand in a function
    // that returns the shape.
    EXPECT_TRUE(shape->Render());
    return shape;
}

// Reads four bytes starting at any byte offset, aligned or not. There is no bounds check, so at +
// 4 must not exceed the size; the same holds for PutI32At.
std::int32_t I32At(const std::vector<BYTE>& bytes, size_t at) {
    return LoadI32LE(bytes.data() + at);
}

void PutI32At(std::vector<BYTE>& bytes, size_t at, std::int32_t value) {
    StoreI32LE(bytes.data() + at, value);
}

// Builds a stream by hand from 32-bit little-endian words: Words({5}) gives the four bytes 05 00
// 00 00, and three words give a 12-byte group head.
std::vector<BYTE> Words(std::initializer_list<std::int32_t> words) {
    std::vector<BYTE> bytes(words.size() * 4);
    size_t at = 0;
    for (std::int32_t w : words) {
        StoreI32LE(bytes.data() + at, w);
        at += 4;
    }
    return bytes;
}

bool SamePoints(const POINT* a, const POINT* b) {
    for (int i = 0; i < 4; ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    }
    return true;
}

}  // namespace

// ---- Fields in order, every version --------------------------------------------------

TEST_F(ObjectStream, ShapeRecordHoldsEveryFieldInTableOrder) {
    // The encoder works from the record tables and not through Write, so a field moved, dropped or
    // resized on one side only makes the byte strings differ. What RecordBytes writes is the
    // version 7 form with hover values.
    auto shape = DressedShape();
    RecordEncoder encoder(7, true);
    encoder.Shape(*shape);
    EXPECT_EQ(RecordBytes(*shape), encoder.Bytes());
}

// One stored form. The version number alone does not settle the layout: version 4 exists with and
// without hover values in the settings records, which is why hoverBlocks is a field of its own and
// version 4 is listed twice.
struct VersionCase {
    const char* name;
    int version;
    bool hoverBlocks;  // the settings records carry the hover values
};

// Older forms read with their defaults for what they lack; a version-4
// record is read with the hover values on a second attempt when the first,
// without them, fails.
TEST_F(ObjectStream, EveryVersionReadsWithItsDefaults) {
    const VersionCase cases[] = {
        {"v3", 3, false},
        {"v4 without hover", 4, false},
        {"v4 with hover", 4, true},
        {"v5", 5, true},
        {"v6", 6, true},
        {"v7", 7, true},
    };
    // One shape serves all forms. It has a value of its own for each thing checked below, so where
    // a default comes back, the form did not hold the value.
    auto shape = DressedShape();
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordEncoder encoder(c.version, c.hoverBlocks);
        encoder.Shape(*shape);
        int code = 0;
        // The version is handed over beside the bytes; the record itself begins with its kind tag.
        // For version 4 the caller does not say which of the two layouts it is, so the reader has
        // to find out.
        auto read = ReadRecordBytes(encoder.Bytes(), c.version, &code);
        ASSERT_EQ(code, kPaintFileOk);
        ASSERT_TRUE(read);
        auto* got = dynamic_cast<C_ShapeObject*>(read.get());
        ASSERT_NE(got, nullptr);
        const bool hover = c.hoverBlocks;
        EXPECT_STREQ(got->GetName(), "Dressed");
        EXPECT_EQ(got->GetOpacity(FALSE), 200);
        // The object's own hover opacity and blend value come with version 5, independent of the
        // hover values in the settings records. A version 4 record with hover blocks therefore
        // still gives 200 and 3, the normal values taken over for hover.
        EXPECT_EQ(got->GetOpacity(TRUE), c.version >= 5 ? 77 : 200);
        EXPECT_EQ(got->GetBlendValue(TRUE), c.version >= 5 ? 5 : 3);
        // Comparing the match itself with the flag checks both directions in one line: the colour
        // must be there when the form holds it and must not be there when it does not.
        EXPECT_EQ(got->GetStrokeSettings()->hoverSource.color == RGB(1, 2, 3), hover);
        EXPECT_EQ(got->GetStrokeSettings()->hoverOpacity, hover ? 99 : 255);
        EXPECT_EQ(got->GetStrokeSettings()->fillStyle.kind, kFillRadialGradient);
        EXPECT_EQ(got->GetFillSettings()->hoverSource.color == RGB(4, 5, 6), hover);
        EXPECT_EQ(got->GetFillSettings()->feather, 2);
        EXPECT_EQ(got->GetShadow()->horizontalDistance, 6);
        // Without hover blocks the shadow's hover opacity falls back to 128, unlike the stroke's,
        // which falls back to 255. The normal shadow values are read in either case.
        EXPECT_EQ(got->GetShadow()->hoverOpacity, hover ? 40 : 128);
        EXPECT_EQ(got->GetAdjustments()->brightness, 20);
        EXPECT_EQ(got->GetAdjustments()->hoverUse, hover ? TRUE : FALSE);
        // Buttonize values are read from version 4 on, HTML values from version 5 on. Only the
        // hover part of buttonize depends on the hover blocks as well, so version 4 without hover
        // gives the width 6 but not the hover colour.
        EXPECT_EQ(got->GetButtonize()->use, c.version >= 4 ? TRUE : FALSE);
        EXPECT_EQ(got->GetButtonize()->extraWidth, c.version >= 4 ? 6 : 0);
        EXPECT_EQ(got->GetButtonize()->hover.colorA == RGB(7, 8, 9), hover);
        EXPECT_EQ(got->GetHtml()->hyperlink, c.version >= 5 ? "http://example.org/a" : "");
        EXPECT_EQ(got->GetHtml()->target, c.version >= 5 ? kObjHtmlTargetNewWindow : kObjHtmlTargetDefault);
        EXPECT_TRUE(SamePoints(got->GetCornerPoints(), shape->GetCornerPoints()));
        EXPECT_EQ(got->GetOutlinePath()->GetSubPathCount(), 1);
        // The forms that hold every value write back what was read.
        if (c.version >= 5) {
            // FirstDifference gives -1 when the byte strings agree. Versions 3 and 4 are left out
            // because defaults have replaced some of the shape's values by then, so their records
            // cannot match the original's.
            EXPECT_EQ(FirstDifference(RecordBytes(*got), RecordBytes(*shape)), -1);
        }
    }
}

TEST_F(ObjectStream, VersionFourFailingBothAttemptsReportsTheReadError) {
    auto shape = DressedShape();
    RecordEncoder encoder(4, true);
    encoder.Shape(*shape);
    std::vector<BYTE> bytes = encoder.Bytes();
    // A third of the record is too short for either layout, so the second attempt, with hover
    // values, runs out of bytes as the first did. The caller must then get the read error and no
    // half-filled object.
    bytes.resize(bytes.size() / 3);  // inside the settings records
    int code = 0;
    EXPECT_EQ(ReadRecordBytes(bytes, 4, &code), nullptr);
    EXPECT_EQ(code, kPaintFileReadError);
}

// Values the writer stores are read back; what is rebuilt after reading is
// rebuilt: the brush size from the tip, the adjustment tables, the
// generate-HTML flag cleared, fill styles brought into their ranges.
TEST_F(ObjectStream, ReadRebuildsWhatIsNotTakenFromTheStream) {
    auto shape = DressedShape();
    shape->GetStrokeSettings()->brush.m_diameter = 31;
    ASSERT_TRUE(shape->GetStrokeSettings()->SetBrush(&shape->GetStrokeSettings()->brush));
    // The size that belongs to the tip of diameter 31 is kept here, before the field is
    // overwritten with 999 below. Taken later, the comparison would expect the false value.
    const int brushSize = shape->GetStrokeSettings()->brushSize;
    ASSERT_GT(brushSize, 0);
    shape->GetHtml()->generateHtml = TRUE;
    RecordEncoder encoder(7, true);
    shape->GetStrokeSettings()->brushSize = 999;  // only in the stream
    // Three values outside their ranges, each brought to the nearest limit: kind 77 becomes
    // kFillContourGradient, 0 repeats become 1, and an angle of 1000 becomes 180. The angle is cut
    // off and not wrapped, as wrapping 1000 by full turns would give 280 or -80.
    shape->GetFillSettings()->fillStyle.kind = static_cast<FillKind>(77);
    shape->GetFillSettings()->fillStyle.repeats = 0;
    shape->GetFillSettings()->hoverFillStyle.angle = 1000;
    // The encoder takes the fields as they stand at this moment, so all the changes above have to
    // come before this call.
    encoder.Shape(*shape);
    int code = 0;
    auto read = ReadRecordBytes(encoder.Bytes(), 7, &code);
    ASSERT_EQ(code, kPaintFileOk);
    auto* got = static_cast<C_ShapeObject*>(read.get());
    EXPECT_EQ(got->GetStrokeSettings()->brushSize, brushSize);
    EXPECT_EQ(got->GetStrokeSettings()->brush.m_diameter, 31);
    EXPECT_FALSE(got->GetHtml()->generateHtml);
    EXPECT_EQ(got->GetFillSettings()->fillStyle.kind, kFillContourGradient);
    EXPECT_EQ(got->GetFillSettings()->fillStyle.repeats, 1);
    EXPECT_EQ(got->GetFillSettings()->hoverFillStyle.angle, 180);
}

// The flags set on the original and the hover flag expected after reading. Only hover without
// normal is lost on the way: {FALSE, TRUE} reads back as FALSE, {TRUE, TRUE} as TRUE.
struct AdjustmentCase {
    BOOL use;
    BOOL hoverUse;
    BOOL readHoverUse;
};

// The hover adjustments are stored only with the normal ones in use.
// Compositing with adjust shadow applies the tables the read rebuilt: the
// read object composites as the original does.
TEST_F(ObjectStream, HoverAdjustmentsNeedTheNormalOnes) {
    for (const AdjustmentCase c : {AdjustmentCase{FALSE, TRUE, FALSE}, AdjustmentCase{TRUE, TRUE, TRUE},
                                   AdjustmentCase{TRUE, FALSE, FALSE}}) {
        SCOPED_TRACE(testing::Message() << c.use << c.hoverUse);
        auto shape = StreamRectangle({10, 10, 50, 40});
        C_ObjAdjustments& a = *shape->GetAdjustments();
        a.use = c.use;
        a.adjustShadow = TRUE;
        a.brightness = 30;
        a.contrast = 10;
        a.hoverUse = c.hoverUse;
        a.hoverBrightness = -20;
        // The fields were set directly, so the original's tables have to be brought up to date
        // before it composites. Without this call it would be drawn with other tables than the
        // read object, which rebuilt its own.
        shape->UpdateAdjustmentTables();
        int code = 0;
        auto read = ReadRecordBytes(RecordBytes(*shape), 7, &code);
        ASSERT_EQ(code, kPaintFileOk);
        const C_ObjAdjustments& got = *read->GetAdjustments();
        EXPECT_EQ(got.use, c.use);
        EXPECT_EQ(got.hoverUse, c.readHoverUse);
        // With the adjustments off, their values are not kept either: a brightness of 30 reads
        // back as 0. The same goes for the hover brightness whenever the hover flag does not
        // survive.
        EXPECT_EQ(got.brightness, c.use ? 30 : 0);
        EXPECT_EQ(got.hoverBrightness, c.readHoverUse ? -20 : 0);

        C_Image expected, actual, expectedMask, actualMask;
        const RECT area{0, 0, 80, 60};
        // The tuples hold pointers, so the copies bound here still reach the images declared
        // above. The cast to C_VectorObject* is needed because both tuples must have the same type
        // for the braced list to be deduced.
        for (auto [image, mask, object] :
             {std::tuple{&expected, &expectedMask, static_cast<C_VectorObject*>(shape.get())},
              std::tuple{&actual, &actualMask, read.get()}}) {
            ASSERT_TRUE(image->Create(80, 60, true, nullptr, 0));
            // Both images get the same white and both masks the same zero, so a difference in the
            // final comparison can come only from the objects. The masks take part in compositing
            // but are not compared themselves.
            image->FillColor(RGB(255, 255, 255));
            ASSERT_TRUE(mask->CreateGrey(80, 60));
            mask->FillBits(0);
            object->Composite(image, mask, &area, 1, 0);
        }
        EXPECT_EQ(std::memcmp(expected.GetBits(), actual.GetBits(), expected.GetBitsSize()), 0);
    }
}

// ---- The group record --------------------------------------------------------------

struct ActiveCase {
    std::int32_t stored;
    int read;
};

TEST_F(ObjectStreamGroup, ActiveChildOutsideTheChildrenReadsAsTheFirst) {
    std::vector<std::unique_ptr<C_VectorObject>> children;
    for (int i = 0; i < 3; ++i)
        children.push_back(StreamRectangle({i * 50, 0, i * 50 + 40, 30}));
    auto group = StreamGroup(std::move(children));
    const std::vector<BYTE> bytes = RecordBytes(*group);
    // A group record starts with its tag at 0 and the child count at 4; the active child's index
    // follows at 8, where the loop patches it. The two checks stop the test if this layout moves,
    // before wrong bytes are overwritten.
    ASSERT_EQ(I32At(bytes, 0), kObjectKindGroup);
    ASSERT_EQ(I32At(bytes, 4), 3);
    // With three children the valid indexes are 0 to 2. 3 is the first one past the end and 7 lies
    // well beyond; both read as 0, as does -1, while 1 and 2 are kept. A bad index is mended and
    // does not make the record damaged.
    for (const ActiveCase c :
         {ActiveCase{7, 0}, ActiveCase{3, 0}, ActiveCase{-1, 0}, ActiveCase{2, 2}, ActiveCase{1, 1}}) {
        std::vector<BYTE> patched = bytes;
        PutI32At(patched, 8, c.stored);
        int code = 0;
        auto read = ReadRecordBytes(patched, 7, &code);
        ASSERT_EQ(code, kPaintFileOk) << c.stored;
        EXPECT_EQ(read->GetCount(), 3);
        EXPECT_EQ(read->GetActiveChild(), c.read) << c.stored;
        for (int i = 0; i < 3; ++i) {
            // Each child must point to the group that was read, since the parent link is not
            // something the children's own records could supply.
            EXPECT_EQ(read->GetChild(i)->GetParent(), read.get());
            EXPECT_EQ(read->GetChild(i)->GetBounds().left, group->GetChild(i)->GetBounds().left);
        }
        EXPECT_EQ(read->GetBounds().right, group->GetBounds().right);
    }
}

struct DamageCase {
    const char* name;
    std::vector<BYTE> bytes;
    int code;
};

// Records that cannot be read end with their code and no object; a count or
// length the file cannot hold is refused before anything is allocated.
TEST_F(ObjectStreamDamage, BadRecordsEndWithTheirCode) {
    // A shape tag and a name length of almost 2 GB with no name bytes after it. The length has to
    // be measured against what is left in the file before a buffer of that size is requested.
    std::vector<BYTE> hugeName = Words({kObjectKindShape, 0x7FFFFFF0});
    // The two codes keep two failures apart: a value that cannot be right is damage, bytes that
    // run out are a read error. A count of 1 with nothing after it is damage already, while a
    // count of 2 followed by 8 bytes gets past the count check and fails inside the first child.
    const DamageCase cases[] = {
        {"empty", {}, kPaintFileReadError},
        {"short tag", {0, 0}, kPaintFileReadError},
        {"tag 1", Words({kObjectKindOutline}), kPaintFileDamaged},
        {"tag 5", Words({5}), kPaintFileDamaged},
        {"tag -1", Words({-1}), kPaintFileDamaged},
        {"group count 0", Words({kObjectKindGroup, 0, 0}), kPaintFileDamaged},
        {"group count -3", Words({kObjectKindGroup, -3, 0}), kPaintFileDamaged},
        {"group count beyond the file", Words({kObjectKindGroup, 0x7FFFFFFF, 0, 0}), kPaintFileDamaged},
        {"group without active index", Words({kObjectKindGroup, 1}), kPaintFileDamaged},
        {"group child cut short", Words({kObjectKindGroup, 2, 0, kObjectKindShape}), kPaintFileReadError},
        {"name longer than the file", hugeName, kPaintFileReadError},
    };
    for (const DamageCase& c : cases) {
        int code = 0;
        EXPECT_EQ(ReadRecordBytes(c.bytes, 7, &code), nullptr) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
}

// Groups nest at most 64 records deep.
TEST_F(ObjectStreamDamage, NestingDeeperThanSixtyFourIsRefused) {
    auto leaf = StreamRectangle({0, 0, 10, 10});
    const std::vector<BYTE> leafBytes = RecordBytes(*leaf);
    // The object at the bottom counts as a level too: 63 groups and the leaf make 64 and are read,
    // 64 groups make 65 and are refused. 5000 shows that the limit stops the recursion itself,
    // long before the innermost record.
    for (const int groups : {63, 64, 5000}) {
        std::vector<BYTE> bytes;
        for (int i = 0; i < groups; ++i) {
            // Tag, one child, active child 0. Nothing follows a group's children in its record, so
            // nested groups are simply their heads one after another with the leaf at the end.
            const std::vector<BYTE> head = Words({kObjectKindGroup, 1, 0});
            bytes.insert(bytes.end(), head.begin(), head.end());
        }
        bytes.insert(bytes.end(), leafBytes.begin(), leafBytes.end());
        int code = 0;
        auto read = ReadRecordBytes(bytes, 7, &code);
        if (groups + 1 <= 64) {
            ASSERT_EQ(code, kPaintFileOk) << groups;
            const C_VectorObject* inner = read.get();
            for (int i = 0; i < groups; ++i)
                inner = inner->GetChild(0);
            EXPECT_EQ(inner->GetType(), kObjectKindShape);
        } else {
            EXPECT_EQ(code, kPaintFileDamaged) << groups;
            EXPECT_EQ(read, nullptr);
        }
    }
}

// The spoil function changes one thing on a fresh rectangle, so a refusal can be traced to that
// value. The lambdas capture nothing, which lets them convert to this plain function pointer.
struct ReachCase {
    const char* name;
    void (*spoil)(C_ShapeObject& shape);
};

// Positions, paths and the sizes that grow an object's images are held to
// the range an object can have: beyond it the record is damage, not an
// object to allocate images for.
TEST_F(ObjectStreamDamage, ValuesBeyondAnObjectsReachAreDamage) {
    const ReachCase cases[] = {
        {"corner",
         [](C_ShapeObject& o) {
             POINT corners[4];
             std::memcpy(corners, o.GetCornerPoints(), sizeof corners);
             corners[2].x = 40000;
             o.SetCornerPoints(corners);
         }},
        {"path anchor",
         [](C_ShapeObject& o) { o.GetOutlinePath()->GetSubPath(0)->GetNodes()[0].y = -1000000; }},
        {"pen width", [](C_ShapeObject& o) { o.GetStrokeSettings()->penWidth = -1; }},
        {"feather", [](C_ShapeObject& o) { o.GetFillSettings()->feather = 40000; }},
        {"shadow blur",
         [](C_ShapeObject& o) {
             o.GetShadow()->use = TRUE;
             o.GetShadow()->blurRadius = 0x7FFFFFFF;
         }},
        {"button width", [](C_ShapeObject& o) { o.GetButtonize()->extraWidth = -0x7FFFFFFF; }},
    };
    for (const ReachCase& c : cases) {
        auto shape = StreamRectangle({0, 0, 40, 30});
        c.spoil(*shape);
        int code = 0;
        // The spoilt value goes through the normal writer first, which puts it in the stream as it
        // is; holding it to the range is the reader's part.
        EXPECT_EQ(ReadRecordBytes(RecordBytes(*shape), 7, &code), nullptr) << c.name;
        EXPECT_EQ(code, kPaintFileDamaged) << c.name;
    }

    // The text's own values: point size, spacing (the last field).
    auto text = StreamText("Ab");
    const std::vector<BYTE> bytes = RecordBytes(*text);
    // Counted from the end, so the length of the name and other strings further ahead does not
    // matter. The point size lies eight 32-bit words before the end; the check for 20 guards this
    // offset against a field added behind it.
    const size_t pointSize = bytes.size() - 32;
    ASSERT_EQ(I32At(bytes, pointSize), 20);
    // Zero is refused for both values, as are 40000 for the point size and 1 << 30 for the
    // spacing.
    for (const auto& [at, value] : {std::pair{pointSize, 0}, std::pair{pointSize, 40000},
                                    std::pair{bytes.size() - 4, 0}, std::pair{bytes.size() - 4, 1 << 30}}) {
        std::vector<BYTE> spoilt = bytes;
        PutI32At(spoilt, at, value);
        int code = 0;
        EXPECT_EQ(ReadRecordBytes(spoilt, 7, &code), nullptr) << at << " " << value;
        EXPECT_EQ(code, kPaintFileDamaged) << at << " " << value;
    }

    // Opacities are held to 0..255 instead.
    auto shape = StreamRectangle({0, 0, 40, 30});
    std::vector<BYTE> spoilt = RecordBytes(*shape);
    // The offset is made up of the tag, the name length, the name without a terminator and one
    // more 32-bit field. A name of 9 characters would put the normal opacity at 4 + 4 + 9 + 4 =
    // 21, with the hover opacity four bytes later.
    const size_t opacity = 4 + 4 + std::strlen(shape->GetName()) + 4;
    ASSERT_EQ(I32At(spoilt, opacity), 255);
    // Out of range on either side, these are brought to the nearest limit and the record still
    // reads as good: 5000 gives 255 and -7 gives 0.
    PutI32At(spoilt, opacity, 5000);
    PutI32At(spoilt, opacity + 4, -7);
    int code = 0;
    auto read = ReadRecordBytes(spoilt, 7, &code);
    ASSERT_EQ(code, kPaintFileOk);
    EXPECT_EQ(read->GetOpacity(FALSE), 255);
    EXPECT_EQ(read->GetOpacity(TRUE), 0);
}

TEST_F(ObjectStreamDamage, BareOutlineObjectsAreNeitherWrittenNorReaders) {
    C_OutlineObject bare;
    CMemFile file;
    EXPECT_EQ(bare.Write(&file), kPaintFileNoMemory);
    auto shape = StreamRectangle({0, 0, 10, 10});
    // The bytes are a good shape record, so the refusal comes from the object asked to read and
    // not from the data. The code is the same one that Write returns.
    const std::vector<BYTE> bytes = RecordBytes(*shape);
    CMemFile in(bytes.data(), bytes.size());
    int code = 0;
    EXPECT_EQ(bare.ReadObject(&in, &code), nullptr);
    EXPECT_EQ(code, kPaintFileNoMemory);
}

// ---- Text ----------------------------------------------------------------------------

// The outline of a text is not stored: it is laid out again, and the stored
// corners and origin are put back.
TEST_F(ObjectStreamText, TransformedTextIsLaidOutAgainAtItsCorners) {
    auto text = StreamText("Wave\r\nhello", 18);
    text->GetStrokeSettings()->penWidth = 3;
    // The transform has to come before the record is taken, so that the stored corners differ from
    // those a fresh layout would give and really have to be put back.
    StreamLean(*text);
    const std::vector<BYTE> bytes = RecordBytes(*text);
    int code = 0;
    auto read = ReadRecordBytes(bytes, 7, &code);
    ASSERT_EQ(code, kPaintFileOk);
    auto* got = dynamic_cast<C_TextObject*>(read.get());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetText(), "Wave\r\nhello");
    EXPECT_EQ(got->GetFontFace(), kStreamTestFace);
    EXPECT_EQ(got->GetPointSize(), 18);
    EXPECT_TRUE(got->IsAntiAliased());
    EXPECT_TRUE(SamePoints(got->GetCornerPoints(), text->GetCornerPoints()));
    EXPECT_EQ(PositionOf(*got).x, PositionOf(*text).x);
    EXPECT_EQ(PositionOf(*got).y, PositionOf(*text).y);
    // The laid-out outline is compared by its number of subpaths and its bounds, as the record
    // holds no nodes to compare with.
    EXPECT_EQ(got->GetOutlinePath()->GetSubPathCount(), text->GetOutlinePath()->GetSubPathCount());
    RECT a{}, b{};
    ASSERT_TRUE(got->GetOutlinePath()->GetBounds(&a));
    ASSERT_TRUE(text->GetOutlinePath()->GetBounds(&b));
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.bottom, b.bottom);
    EXPECT_EQ(FirstDifference(RecordBytes(*got), bytes), -1);
}

// A fitted text and the object after it in a group come back as they were:
// the curve record inside the text is read whole, so the next record starts
// where it should.
TEST_F(ObjectStreamText, FittedTextInAGroupKeepsTheObjectAfterIt) {
    std::vector<std::unique_ptr<C_VectorObject>> children;
    // The fitted text comes first so that a record follows it: too few or too many bytes read for
    // the curve would shift the rectangle's tag and spoil the second child.
    children.push_back(StreamFittedText("Along"));
    children.push_back(StreamRectangle({200, 10, 260, 50}));
    auto group = StreamGroup(std::move(children));
    const std::vector<BYTE> bytes = RecordBytes(*group);
    int code = 0;
    auto read = ReadRecordBytes(bytes, 7, &code);
    ASSERT_EQ(code, kPaintFileOk);
    ASSERT_EQ(read->GetCount(), 2);
    auto* text = dynamic_cast<C_TextObject*>(read->GetChild(0));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetCurve(), nullptr);
    EXPECT_EQ(text->GetText(), "Along");
    const auto* original = static_cast<C_TextObject*>(group->GetChild(0));
    EXPECT_TRUE(SamePoints(text->GetCurve()->GetCornerPoints(), original->GetCurve()->GetCornerPoints()));
    EXPECT_EQ(text->GetBounds().left, original->GetBounds().left);
    EXPECT_EQ(text->GetBounds().bottom, original->GetBounds().bottom);
    ASSERT_EQ(read->GetChild(1)->GetType(), kObjectKindShape);
    EXPECT_EQ(read->GetChild(1)->GetBounds().left, group->GetChild(1)->GetBounds().left);
    EXPECT_EQ(FirstDifference(RecordBytes(*read), bytes), -1);
}

TEST_F(ObjectStreamText, CurveOfAnotherKindIsRefused) {
    auto fitted = StreamFittedText("Bad");
    std::vector<BYTE> bytes = RecordBytes(*fitted);
    // The curve record's tag follows the has-curve byte, which follows the
    // body: find the shape tag right after a byte 1 past the text's body.
    RecordEncoder body(7, true);
    // Encoding just the tag and the body makes the encoder's length the offset of the has-curve
    // byte, without counting the fields by hand. The checks below confirm the byte and the tag
    // behind it before anything is changed.
    body.I32(kObjectKindText);
    body.Body(*fitted, false);
    const size_t at = body.Bytes().size();
    ASSERT_EQ(bytes[at], 1);
    ASSERT_EQ(I32At(bytes, at + 1), kObjectKindShape);
    // A text tag is valid for an object of its own, so the refusal shows that the curve inside a
    // text is held to its own kind and is not read as just any object.
    PutI32At(bytes, at + 1, kObjectKindText);
    int code = 0;
    EXPECT_EQ(ReadRecordBytes(bytes, 7, &code), nullptr);
    EXPECT_EQ(code, kPaintFileDamaged);
}

}  // namespace object_stream_test
