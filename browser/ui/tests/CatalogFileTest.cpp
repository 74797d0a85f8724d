// The catalog file through the document: "CONTENTS" byte for byte, the
// versions and headers it accepts, bounds on what a damaged file states, the
// Open road's messages, the file held exclusively, thumbnails and a large
// catalog's round trip, and a save that cannot write.

#include <gtest/gtest.h>
#include <signal.h>

#include <sys/resource.h>
#include <QCryptographicHash>
#include <QProcess>

#include <QWidget>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "browser/CatalogRecord.h"
#include "browser/CompoundStorage.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogServices.h"
#include "common/Palettes.h"
#include "common/Settings.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/CatalogIds.h"
#include "resources/ids/EffectsIds.h"
#include "resources/ids/ViewIds.h"

namespace {

using Bytes = std::vector<BYTE>;

// A stored record as the file keeps it.
struct StoredRecord {
    std::string path, title;
    std::uint32_t timeLow = 0, timeHigh = 0, size = 0;
    std::int32_t width = 0, height = 0, thumbWidth = 0, thumbHeight = 0, thumbBytes = 0, type = 0;
    // Also names the record's thumbnail stream, in decimal: WriteCatalog puts the pixels of id 7
    // in stream "7". Two records with one id would therefore share a thumbnail.
    std::uint32_t id = 0;
    std::int32_t delay = 0, timed = 0;
    std::string description;
};

// "CONTENTS" written by hand, field by field.
struct Contents {
    std::string header = "Quorvista Catalog";
    // 515 is the newest version the tests expect to load. A test that compares Store with Make
    // needs nextId above each record's id, because loading moves a next id that lags behind them
    // and the stored bytes would then differ.
    std::uint32_t version = 515, nextId = 0;
    // Eight 32-bit values in file order, so index i sits at byte offset 4 * i of the settings. The
    // tests rely on index 3 (0 gives the title-only display), index 6 at offset 24
    // (storeImageDrive) and index 7 at offset 28 (scanSubfolders).
    std::int32_t settings[8] = {50, 1, 1, 1, 1, 0, 1, 0};
    BYTE reservedByte = 0;  // put in every reserved byte
    std::vector<std::string> folders;
    std::vector<StoredRecord> records;
    std::vector<std::uint32_t> freeIds;
    // Counts as stored; -1: the real ones.
    long long recordCount = -1, folderCount = -1, freeCount = -1;

    // Low byte first whatever the host's byte order: 515 is 0x203 and goes out as 03 02 00 00.
    // Signed fields are cast to unsigned by the callers, which keeps their bit pattern.
    static void Put32(Bytes& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<BYTE>(v >> (8 * i)));
    }
    // One length byte, then the characters without a terminator. This form holds only for strings
    // shorter than 255 characters, since a length byte of 0xFF announces a longer length field.
    // The longest string made here has 209 characters.
    static void PutString(Bytes& out, const std::string& s) {
        out.push_back(static_cast<BYTE>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    // Builds the bytes independently of the document's own serialising code, so a mistake made
    // alike in loading and storing still shows up. Counts are written before their items, and
    // nothing checks that they agree: that is how the tests state false ones.
    Bytes Make() const {
        Bytes out;
        PutString(out, header);
        Put32(out, version);
        Put32(out, nextId);
        // The override is a long long so that 0xFFFFFFFF can be stated as a count: it is positive
        // here and not mistaken for -1, and the cast then writes four FF bytes.
        Put32(out, static_cast<std::uint32_t>(recordCount < 0 ? records.size() : recordCount));
        for (std::int32_t v : settings)
            Put32(out, static_cast<std::uint32_t>(v));
        out.insert(out.end(), CatalogSettings::kReservedBytes, reservedByte);
        Put32(out, static_cast<std::uint32_t>(folderCount < 0 ? folders.size() : folderCount));
        for (const std::string& f : folders)
            PutString(out, f);
        for (const StoredRecord& r : records) {
            PutString(out, r.path);
            PutString(out, r.title);
            // The twelve fixed fields in file order, 48 bytes, between the title and the
            // description. The order of this list is the format; the order of the struct's members
            // has no effect.
            for (std::uint32_t v :
                 {r.timeLow, r.timeHigh, r.size, static_cast<std::uint32_t>(r.width),
                  static_cast<std::uint32_t>(r.height), static_cast<std::uint32_t>(r.thumbWidth),
                  static_cast<std::uint32_t>(r.thumbHeight), static_cast<std::uint32_t>(r.thumbBytes),
                  static_cast<std::uint32_t>(r.type), r.id, static_cast<std::uint32_t>(r.delay),
                  static_cast<std::uint32_t>(r.timed)})
                Put32(out, v);
            PutString(out, r.description);
        }
        Put32(out, static_cast<std::uint32_t>(freeCount < 0 ? freeIds.size() : freeCount));
        for (std::uint32_t id : freeIds)
            Put32(out, id);
        return out;
    }
};

// A record whose time, size and id vary with id, so that records swapped or mixed up in a round
// trip compare unequal. Record(7, "b.jpg") gets size 1007 and high time 0x01D00007. The thumbnail
// is square; the default side 0 gives zero thumbnail bytes, and WriteCatalog then makes no stream
// for it.
StoredRecord Record(std::uint32_t id, const std::string& name, int thumbSide = 0) {
    StoredRecord r;
    r.path = "/pics/" + name;
    r.title = name;
    r.timeLow = 0x11223344;
    r.timeHigh = 0x01D00000 + id;
    r.size = 1000 + id;
    r.width = 640;
    r.height = 480;
    r.thumbWidth = r.thumbHeight = thumbSide;
    r.thumbBytes = thumbSide * CatalogThumbRowBytes(thumbSide);
    r.type = 3;
    r.id = id;
    r.delay = 5;
    r.timed = 1;
    r.description = "about " + name;
    return r;
}

// Reads straight from memory, without a compound file or a message box, so only the parsing of
// "CONTENTS" is under test. Loading into a document that already has records adds to them, which
// the save tests use to make an open catalog grow.
BOOL Load(C_BrowseDoc& doc, const Bytes& bytes) {
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    return doc.LoadContents(ar);
}

Bytes Store(C_BrowseDoc& doc) {
    CMemFile file;
    {
        // The archive buffers what it is given and hands the rest to the file when it is
        // destroyed. The inner scope ends it before Detach takes the bytes; without it the result
        // could lack its tail.
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(doc.StoreContents(ar));
    }
    return file.Detach();
}

// The thumbnail bytes of record id.
Bytes ThumbPixels(std::uint32_t id, int side) {
    Bytes pixels(static_cast<size_t>(side * CatalogThumbRowBytes(side)));
    // The value wraps at 256: byte 3 of id 2 is 3 * 7 + 2 = 23. Neighbouring ids differ in every
    // byte, so a stream read for the record next to it is noticed, while ids 256 apart give equal
    // pixels.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<BYTE>(i * 7 + id);
    return pixels;
}

std::string Md5(const Bytes& bytes) {
    return QCryptographicHash::hash(
               QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
               QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

// olefile's digests of "CONTENTS" and of the thumbnail streams 0..count-1
// read one after another, at Python's default recursion limit (it recurses
// per directory sibling); empty when it cannot run.
std::string OlefileDigests(const std::string& path, int count) {
    const std::string python = "/usr/bin/python3";
    // A missing oracle is not a failure here; the caller decides that with OraclesRequired. An
    // oracle that is present but fails is reported below as a test failure.
    if (!HaveOracle(python))
        return {};
    const char* script = R"(
import hashlib, sys, olefile
assert sys.getrecursionlimit() == 1000
ole = olefile.OleFileIO(sys.argv[1])
thumbs = hashlib.md5()
for i in range(int(sys.argv[2])):
    thumbs.update(ole.openstream(str(i)).read())
print(hashlib.md5(ole.openstream('CONTENTS').read()).hexdigest(), thumbs.hexdigest())
)";
    QProcess process;
    // The script, path and count go as separate arguments with no shell between, so the path needs
    // no quoting.
    process.start(QString::fromStdString(python),
                  {"-c", script, QString::fromStdString(path), QString::number(count)});
    // Waits up to five minutes, as the script opens and reads one stream per record.
    if (!process.waitForFinished(300000) || process.exitCode() != 0) {
        ADD_FAILURE() << "olefile failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    // The script prints both digests with a space between, contents first; trimming drops the
    // newline so that the caller can compare the whole line.
    return process.readAllStandardOutput().trimmed().toStdString();
}

// Answers each message box with OK and records it, so a test never waits for a user and can check
// which messages appeared and in what order. Tests that look at several steps clear boxes_ between
// them.
class CatalogFileTest : public TempFolderTest {
protected:
    void SetUp() override {
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes_.push_back(call);
            return IDOK;
        });
    }
    // The responder captures this, so it has to go before the fixture is destroyed.
    void TearDown() override { SetMessageBoxResponder({}); }

    // A compound file holding "CONTENTS" and, for every record with a
    // thumbnail, its stream.
    void WriteCatalog(const std::string& path, const Contents& contents) {
        CompoundStorage storage;
        ASSERT_TRUE(storage.Create(path, TRUE));
        auto stream = storage.CreateStream(kCatalogContentsStream, TRUE);
        ASSERT_TRUE(stream);
        const Bytes bytes = contents.Make();
        stream->Write(bytes.data(), static_cast<UINT>(bytes.size()));
        storage.CloseStream(stream);
        for (const StoredRecord& r : contents.records) {
            if (r.thumbWidth == 0)
                continue;
            auto thumb = storage.CreateStream(std::to_string(r.id), TRUE);
            ASSERT_TRUE(thumb);
            const Bytes pixels = ThumbPixels(r.id, r.thumbWidth);
            thumb->Write(pixels.data(), static_cast<UINT>(pixels.size()));
            storage.CloseStream(thumb);
        }
    }

    // The string ids in the order the boxes appeared. A box whose text was formatted with a file
    // name has id 0, so tests check its text instead.
    std::vector<UINT> BoxIds() const {
        std::vector<UINT> ids;
        for (const MessageBoxCall& call : boxes_)
            ids.push_back(call.stringId);
        return ids;
    }

    std::vector<MessageBoxCall> boxes_;
};

}  // namespace

TEST_F(CatalogFileTest, ContentsAreStoredFieldByFieldWithRecycledIdsFirst) {
    // Ids out of order, two free ids and settings unlike the defaults, so that sorting,
    // renumbering or falling back to defaults would change the stored bytes.
    Contents in;
    in.nextId = 9;
    in.settings[0] = 64;
    in.settings[4] = 0;
    in.reservedByte = 0x5A;  // cleared when stored
    in.folders = {"/pics", "/more pics"};
    in.records = {Record(2, "a.jpg"), Record(7, "b.jpg"), Record(4, "c.jpg")};
    in.freeIds = {3, 5};

    C_BrowseDoc doc;
    ASSERT_TRUE(Load(doc, in.Make()));
    ASSERT_EQ(doc.GetRecordCount(), 3);
    EXPECT_EQ(doc.GetRecord(1)->m_nSlideDelay, 5);
    EXPECT_EQ(doc.GetRecord(1)->m_bTimedAdvance, TRUE);
    EXPECT_EQ(doc.GetFolders(), in.folders);

    Contents expected = in;
    expected.reservedByte = 0;
    EXPECT_EQ(Store(doc), expected.Make());

    // A removed record's id is written first among the free ids.
    doc.RemoveRecord(1);
    // Index 1 is the record with id 7. The ids of the other records and the next id stay as they
    // were, so 7 moving to the front of the free ids is the only other change.
    expected.records.erase(expected.records.begin() + 1);
    expected.freeIds = {7, 3, 5};
    EXPECT_EQ(Store(doc), expected.Make());
}

TEST_F(CatalogFileTest, IdsFromADamagedFileAreNeverHandedOutTwice) {
    // Free ids that a record holds or that repeat, and a next id behind the
    // records' ids: new records would share thumbnail streams.
    Contents in;
    in.nextId = 3;
    in.records = {Record(2, "a.jpg"), Record(7, "b.jpg")};
    in.freeIds = {7, 5, 2, 5};

    C_BrowseDoc doc;
    ASSERT_TRUE(Load(doc, in.Make()));
    // Of the free ids 7, 5, 2, 5, the ids 7 and 2 belong to records and the second 5 is a repeat,
    // which leaves 5. After that the next id counts, moved from 3 to 8, one past the highest
    // record id 7. So the three new records get 5, 8 and 9.
    std::vector<DWORD> ids;
    for (int i = 0; i < 3; ++i) {
        CatalogRecord* record = doc.NewRecord();
        ASSERT_NE(record, nullptr);
        ids.push_back(record->m_nRecordId);
        // Appending hands the record to the document before the next one is asked for, so each new
        // id is in use when the following one is chosen.
        ASSERT_TRUE(doc.AppendRecord(record));
    }
    EXPECT_EQ(ids, (std::vector<DWORD>{5, 8, 9}));
}

TEST_F(CatalogFileTest, AcceptsVersions512To515AndTheExactHeader) {
    struct Case {
        std::uint32_t version;
        const char* header;
        BOOL loads;
        int driveFlag, subfolderFlag;  // offsets 24 and 28 after reading 0 and 1
    } const cases[] = {
        {511, "Quorvista Catalog", FALSE, 0, 0},
        {512, "Quorvista Catalog", TRUE, 1, 0},
        {513, "Quorvista Catalog", TRUE, 1, 0},
        {514, "Quorvista Catalog", TRUE, 0, 0},
        {515, "Quorvista Catalog", TRUE, 0, 1},
        {516, "Quorvista Catalog", FALSE, 0, 0},
        {515, "quorvista Catalog", FALSE, 0, 0},
        {515, "Quorvista Catalo", FALSE, 0, 0},
        {515, "", FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        Contents in;
        in.version = c.version;
        in.header = c.header;
        // The file states 0 and 1, the opposite of what versions 512 and 513 must give, so using
        // the stored values there would show. Version 514 takes the first from the file but still
        // gives 0 for the second; 515 takes both.
        in.settings[6] = 0;
        in.settings[7] = 1;
        in.records = {Record(0, "a.jpg")};
        C_BrowseDoc doc;
        EXPECT_EQ(Load(doc, in.Make()), c.loads) << c.version << " " << c.header;
        if (!c.loads) {
            // A refused file must leave the document empty, with no partly read records behind.
            EXPECT_EQ(doc.GetRecordCount(), 0);
            continue;
        }
        EXPECT_EQ(doc.GetSettings().options.storeImageDrive, c.driveFlag) << c.version;
        EXPECT_EQ(doc.GetSettings().options.scanSubfolders, c.subfolderFlag) << c.version;
    }
}

TEST_F(CatalogFileTest, StatedCountsAndCutContentsFailWithoutLargeAllocations) {
    Contents good;
    good.folders = {"/pics"};
    good.records = {Record(0, "a.jpg"), Record(1, "b.jpg")};
    good.freeIds = {2};
    const Bytes bytes = good.Make();

    // The two large counts would ask for gigabytes if memory were reserved on the file's word.
    // 1000 is a believable count that the few bytes present cannot back, so it fails only by
    // running out of data.
    for (long long huge : {0x7FFFFFFFLL, 0xFFFFFFFFLL, 1000LL}) {
        Contents records = good, folders = good, freeIds = good;
        records.recordCount = huge;
        folders.folderCount = huge;
        freeIds.freeCount = huge;
        for (const Contents* c : {&records, &folders, &freeIds}) {
            C_BrowseDoc doc;
            EXPECT_FALSE(Load(doc, c->Make())) << huge;
            EXPECT_EQ(doc.GetRecordCount(), 0);
        }
    }
    // A string length past the end.
    Bytes longTitle = bytes;
    // Header 18, three numbers 12, settings with their reserved bytes 152, folder count 4, "/pics"
    // 6 and the path "/pics/a.jpg" 12: the first title's length byte is at 204. The ASSERT below
    // stops the test if the layout moves, before the wrong byte is patched.
    const size_t titleAt = std::string("Quorvista Catalog").size() + 1 + 12 + 152 + 4 + 6 + 12;
    ASSERT_EQ(longTitle[titleAt], 5);  // "a.jpg"
    // The long form of a string length: 0xFF announces a 16-bit length, FF FF in it announces a
    // 32-bit one, and that reads FF FF FF 7F, or 0x7FFFFFFF characters.
    longTitle[titleAt] = 0xFF;
    longTitle.insert(longTitle.begin() + static_cast<long>(titleAt) + 1,
                     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    {
        C_BrowseDoc doc;
        EXPECT_FALSE(Load(doc, longTitle));
    }
    // Every proper prefix, from no bytes to all but the last. The full length is left out because
    // it loads. Even the last byte counts, as it belongs to the free id at the end.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        C_BrowseDoc doc;
        EXPECT_FALSE(Load(doc, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut)))) << cut;
        EXPECT_EQ(doc.GetRecordCount(), 0) << cut;
    }
}

TEST_F(CatalogFileTest, OpenRoadRefusesWhatIsNotACatalogAndLeavesItUntouched) {
    const std::string compoundOnly = Path("nocontents.kzc").string();
    {
        // The scope closes the storage before the document opens the same path. The result is a
        // sound compound file that merely has no "CONTENTS".
        CompoundStorage storage;
        ASSERT_TRUE(storage.Create(compoundOnly, TRUE));
        auto other = storage.CreateStream("OTHER", TRUE);
        other->Write("x", 1);
        storage.CloseStream(other);
    }
    Contents badHeader;
    badHeader.header = "quorvista Catalog";
    WriteCatalog(Path("header.kzc").string(), badHeader);
    Contents cutRecord;
    cutRecord.records = {Record(0, "a.jpg")};
    // States two records but holds one. The four zero bytes of the free count are then read as the
    // start of the second record: an empty path, an empty title and half of its first number,
    // where the data ends.
    cutRecord.recordCount = 2;
    WriteCatalog(Path("cut.kzc").string(), cutRecord);
    WriteText(Path("text.kzc"), "just some text");
    std::filesystem::create_directory(Path("folder.kzc"));

    struct Case {
        const char* name;
        UINT box;
    } const cases[] = {
        {"missing.kzc", IDS_ERROR_OPENING_FILE}, {"folder.kzc", IDS_ERROR_OPENING_FILE},
        {"text.kzc", IDS_CATALOG_NOT_VALID},     {"nocontents.kzc", IDS_CATALOG_NOT_VALID},
        {"header.kzc", IDS_CATALOG_NOT_VALID},   {"cut.kzc", IDS_CATALOG_NOT_VALID},
    };
    for (const Case& c : cases) {
        const auto path = Path(c.name);
        // Gives an empty string for the missing path and for the folder, so the same before and
        // after comparison serves all the cases.
        const auto contents = [&] { return std::filesystem::is_regular_file(path) ? ReadText(path) : ""; };
        const std::string before = contents();
        boxes_.clear();
        C_BrowseDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path.string())) << c.name;
        ASSERT_EQ(boxes_.size(), 1u) << c.name;
        EXPECT_EQ(boxes_[0].type & MB_ICONMASK, MB_ICONWARNING) << c.name;
        // A file that cannot be opened is named in the message, so the text is compared; one that
        // opens but is no catalog gets a fixed string, known by its id.
        if (c.box == IDS_ERROR_OPENING_FILE)
            EXPECT_EQ(boxes_[0].text, "Error opening file '" + path.string() + "'") << c.name;
        else
            EXPECT_EQ(boxes_[0].stringId, c.box) << c.name;
        EXPECT_EQ(doc.GetRecordCount(), 0) << c.name;
        EXPECT_EQ(contents(), before) << c.name;
    }
}

TEST_F(CatalogFileTest, AnOpenCatalogIsHeldAndItsStaleTailIsNeverRead) {
    const std::string path = Path("c.kzc").string();
    Contents in;
    in.settings[3] = 0;  // no thumbnails: titles only
    in.records = {Record(0, "a.jpg"), Record(1, "b.jpg"), Record(2, "c.jpg")};
    in.nextId = 3;
    WriteCatalog(path, in);
    {
        C_BrowseDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(doc.GetRecordCount(), 3);
        EXPECT_EQ(doc.GetCatalogPath(), path);
        EXPECT_EQ(doc.GetDisplayMode(), C_BrowseDoc::kDisplayTitleOnly);
        EXPECT_EQ(ReadSettingString(IDS_SEC_CATALOGS, IDS_KEY_LASTLOCATION, ""),
                  Path("").parent_path().string());

        // The second opener is in the same process, so the hold has to work between two opens and
        // not only between processes. The user sees the same message as for a file that is no
        // catalog.
        C_BrowseDoc second;
        EXPECT_FALSE(second.OnOpenDocument(path));
        EXPECT_EQ(BoxIds(), std::vector<UINT>{IDS_CATALOG_NOT_VALID});

        // Indexes close up after a removal, so removing index 0 twice takes ids 0 and 1 and leaves
        // id 2. Both ids are stored in the order of removal, ahead of any earlier free ids.
        doc.RemoveRecord(0);
        doc.RemoveRecord(0);
        EXPECT_TRUE(doc.SaveCatalog());  // shorter than before: the old tail stays behind
    }
    // The first document's scope has ended and released the file; while it was open this would be
    // refused as the second open was.
    C_BrowseDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    ASSERT_EQ(reopened.GetRecordCount(), 1);
    EXPECT_EQ(reopened.GetRecord(0)->m_strTitle, "c.jpg");
    Contents expected = in;
    expected.records = {Record(2, "c.jpg")};
    expected.freeIds = {0, 1};  // the recycled ids, now free
    EXPECT_EQ(Store(reopened), expected.Make());
}

TEST_F(CatalogFileTest, TenThousandRecordsWithThumbnailsRoundTrip) {
    constexpr int kCount = 10000, kSide = 50;
    const std::string path = Path("big.kzc").string();
    Contents in;
    in.nextId = kCount;
    for (int i = 0; i < kCount; ++i)
        in.records.push_back(
            Record(static_cast<std::uint32_t>(i), "img" + std::to_string(i) + ".jpg", kSide));
    WriteCatalog(path, in);

    // Run once on the file written by hand and once on the file the document saved, so both
    // reading and saving thumbnails are covered. A failed ASSERT leaves only the lambda, not the
    // test.
    auto checkAll = [&](C_BrowseDoc& doc) {
        ASSERT_EQ(doc.GetRecordCount(), kCount);
        // Room for the header and a full 256-entry colour table, which GetThumbnail fills in along
        // with the pointer to the pixels. The header checks after the loop see what the last call
        // left.
        std::vector<BYTE> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* info = reinterpret_cast<BITMAPINFO*>(header.data());
        for (int i = 0; i < kCount; ++i) {
            void* bits = nullptr;
            ASSERT_TRUE(doc.GetThumbnail(i, info, &bits)) << i;
            const Bytes expected = ThumbPixels(static_cast<std::uint32_t>(i), kSide);
            ASSERT_EQ(std::memcmp(bits, expected.data(), expected.size()), 0) << i;
        }
        EXPECT_EQ(info->bmiHeader.biSize, 40u);
        EXPECT_EQ(info->bmiHeader.biWidth, kSide);
        EXPECT_EQ(info->bmiHeader.biHeight, kSide);
        EXPECT_EQ(info->bmiHeader.biPlanes, 1);
        EXPECT_EQ(info->bmiHeader.biBitCount, 8);
        EXPECT_EQ(info->bmiHeader.biCompression, BI_RGB);
        EXPECT_EQ(info->bmiHeader.biClrUsed, 256u);
        RGBQUAD palette[256];
        CopyDefaultPalette(palette);
        EXPECT_EQ(std::memcmp(info->bmiColors, palette, sizeof palette), 0);
        void* bits = nullptr;
        // One past the last index, then a negative one: both must be refused, not read.
        EXPECT_FALSE(doc.GetThumbnail(kCount, info, &bits));
        EXPECT_FALSE(doc.GetThumbnail(-1, info, &bits));
    };
    {
        C_BrowseDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(doc.GetDisplayMode(), C_BrowseDoc::kDisplayThumbAndTitle);
        checkAll(doc);
        EXPECT_TRUE(doc.SaveCatalog());
    }
    {
        C_BrowseDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path));
        checkAll(doc);
        EXPECT_EQ(Store(doc), in.Make());
    }
    // The saved file as another reader sees it.
    Bytes thumbs;
    for (int i = 0; i < kCount; ++i) {
        const Bytes pixels = ThumbPixels(static_cast<std::uint32_t>(i), kSide);
        thumbs.insert(thumbs.end(), pixels.begin(), pixels.end());
    }
    const std::string digests = OlefileDigests(path, kCount);
    // An empty result is skipped on a machine without the oracle, but where oracles are required
    // it is compared and fails.
    if (!digests.empty() || OraclesRequired()) {
        EXPECT_EQ(digests, Md5(in.Make()) + " " + Md5(thumbs));
    }
}

TEST_F(CatalogFileTest, ASavedCatalogIsWholeOnDiskWhileStillOpen) {
    const std::string path = Path("open.kzc").string();
    Contents in;
    in.records = {Record(0, "a.jpg")};
    WriteCatalog(path, in);
    C_BrowseDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    Contents more;  // enough to need new sectors
    for (std::uint32_t i = 1; i < 300; ++i)
        more.records.push_back(Record(i, "img" + std::to_string(i) + ".jpg"));
    // Adds 299 records with ids 1 to 299 to the one from the file, which gives the 300 expected
    // below. Id 0 is left out of the new ones because the open document holds it.
    ASSERT_TRUE(Load(doc, more.Make()));
    ASSERT_TRUE(doc.SaveCatalog());

    // The file as a crash would leave it.
    const std::string copy = Path("copy.kzc").string();
    // Copied while doc is still open, so whatever SaveCatalog had left for closing the file would
    // be missing from the copy.
    WriteText(copy, ReadText(path));
    C_BrowseDoc fromCopy;
    ASSERT_TRUE(fromCopy.OnOpenDocument(copy));
    EXPECT_EQ(fromCopy.GetRecordCount(), 300);
}

TEST_F(CatalogFileTest, ASaveThatCannotWriteSaysSo) {
    const std::string path = Path("full.kzc").string();
    Contents in;
    in.records = {Record(0, "a.jpg")};
    WriteCatalog(path, in);
    C_BrowseDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));

    // Many more records than the file has room for under the size limit.
    Contents more;
    // Each record takes over 600 bytes with its path, title and description, so 399 of them need
    // more than 200 KB, far beyond the small file on disk. The names stay below 255 characters to
    // fit the one-byte length.
    for (std::uint32_t i = 1; i < 400; ++i)
        more.records.push_back(Record(i, std::string(200, 'n') + std::to_string(i)));
    ASSERT_TRUE(Load(doc, more.Make()));

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignored, the
    // signal lets the write fail with an error, which is what the save has to report.
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // The present size is the limit, so existing bytes can be rewritten but the file cannot grow.
    // Only the soft limit is lowered; an unprivileged process could not raise the hard limit
    // again.
    limited.rlim_cur = std::filesystem::file_size(path);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const BOOL saved = doc.SaveCatalog();
    // The limit holds for the whole process, so it is lifted before any check might write output
    // to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    ASSERT_EQ(BoxIds(), std::vector<UINT>{IDS_ERROR_WRITING});
    EXPECT_EQ(boxes_[0].type & MB_ICONMASK, MB_ICONWARNING);

    C_BrowseDoc noFile;
    boxes_.clear();
    EXPECT_FALSE(noFile.SaveCatalog());  // nothing to write to: no message
    EXPECT_TRUE(boxes_.empty());
}

namespace {

// Catalog Properties answered OK with no folders (so the new catalog is
// saved at once, no Update); nothing else is asked here.
class NoFolderDialogs : public C_CatalogDialogs {
public:
    bool PromptNewCatalogPath(QWidget*, const std::string&, std::string&) override { return false; }
    int CatalogProperties(QWidget*, CatalogPropertiesValues& values) override {
        values.folders.clear();
        return IDOK;
    }
    int SerialFileRename(QWidget*, SerialRenameValues&) override { return IDCANCEL; }
    int RecordProperties(QWidget*, RecordPropertiesValues&) override { return IDCANCEL; }
};

// The application comes before the window.
struct AppFirst {
    // Base classes are constructed in the order they are listed, so as the first base of
    // CreatedWindow this makes the application before QWidget's constructor runs. Qt aborts when a
    // widget is made without one.
    AppFirst() { TestApp(); }
};

// The main window's part: UM_CATALOG_DEFERRED recorded.
class CreatedWindow : private AppFirst, public QWidget {
public:
    CreatedWindow() {
        AfxSetMainWnd(this);
        // The message carries the new document's address in lParam. It is only recorded for
        // comparison and never followed, so an entry may outlive its document.
        SetMessageHandler(this, UM_CATALOG_DEFERRED, [this](WPARAM, LPARAM lParam) -> LRESULT {
            created.push_back(reinterpret_cast<C_BrowseDoc*>(lParam));
            return 0;
        });
    }
    // Takes the window back as main window, so later tests do not post to a destroyed one.
    ~CreatedWindow() override { AfxSetMainWnd(nullptr); }
    std::vector<C_BrowseDoc*> created;
};

}  // namespace

TEST_F(CatalogFileTest, AnEmptyFileBecomesANewCatalogUnlessItCannotBeReplaced) {
    CreatedWindow frame;
    NoFolderDialogs dialogs;
    // Only the address is handed over and dialogs is a local, so it is reset at the end of the
    // test.
    SetCatalogDialogs(&dialogs);
    const std::string fresh = Path("fresh.kzc").string(), held = Path("held.kzc").string();
    WriteText(fresh, "");
    WriteText(held, "");
    {
        C_BrowseDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(fresh));
        EXPECT_TRUE(boxes_.empty());
        // Delivers the posted message while doc still exists, as the message holds its address.
        QCoreApplication::processEvents();
        EXPECT_EQ(frame.created, std::vector<C_BrowseDoc*>{&doc});  // posted, not sent
    }
    C_BrowseDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(fresh));
    EXPECT_EQ(reopened.GetRecordCount(), 0);

    // Another opener holds the file: it is not ours to delete.
    CFile other;
    // Keeps the empty file open and exclusive to the end of the test, so replacing it must fail.
    ASSERT_TRUE(other.Open(held, CFile::modeReadWrite | CFile::shareExclusive));
    C_BrowseDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(held));
    // Two boxes: first the failed creation, with id 0 because its text is formatted with the path,
    // then the general refusal. The file must still be there afterwards.
    EXPECT_EQ(BoxIds(), (std::vector<UINT>{0, IDS_CATALOG_NOT_VALID}));
    EXPECT_EQ(boxes_[0].text, "Error creating file '" + held + "'");
    EXPECT_EQ(boxes_[0].type & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_TRUE(std::filesystem::exists(held));
    SetCatalogDialogs(nullptr);
}

TEST_F(CatalogFileTest, CutAndFlippedCatalogsOpenOrFailButNeverCrash) {
    const std::string path = Path("good.kzc").string();
    Contents in;
    in.folders = {"/pics"};
    // Odd ids get an 8 by 8 thumbnail and even ones none, so damage can hit records of both kinds
    // as well as the streams and the compound file's own structure.
    for (std::uint32_t i = 0; i < 40; ++i)
        in.records.push_back(Record(i, "img" + std::to_string(i) + ".jpg", i % 2 ? 8 : 0));
    in.freeIds = {40, 41};
    WriteCatalog(path, in);
    const std::string good = ReadText(path);

    // A fixed seed, so the round number printed by a failure leads to the same damaged bytes on
    // the next run.
    std::mt19937 random(60);
    const std::string damaged = Path("damaged.kzc").string();
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        // Every third round cuts the file to a random shorter length; the others flip one to eight
        // single bits anywhere in it.
        if (round % 3 == 0) {
            bytes.resize(random() % bytes.size());
        } else {
            const int flips = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < flips; ++i)
                bytes[random() % bytes.size()] ^= static_cast<char>(1 << (random() % 8));
        }
        WriteText(damaged, bytes);
        C_BrowseDoc doc;
        // Damage may miss everything that is checked, so opening is allowed. The results of
        // GetThumbnail are ignored: a thumbnail may be refused, but reading each one must not
        // crash. When opening fails, the document must be empty.
        if (doc.OnOpenDocument(damaged)) {
            std::vector<BYTE> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
            void* bits = nullptr;
            for (int i = 0; i < doc.GetRecordCount(); ++i)
                doc.GetThumbnail(i, reinterpret_cast<BITMAPINFO*>(header.data()), &bits);
        } else {
            EXPECT_EQ(doc.GetRecordCount(), 0) << round;
        }
    }
}
