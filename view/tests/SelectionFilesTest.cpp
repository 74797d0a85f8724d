// Selection files: the mask written as an 8-bit BMP stream and read back as
// one undo step, 24-bit files averaged to grey, compressed and broken files
// refused with message 2152, and the last name offered by both dialogs.

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/Settings.h"
#include "document/UndoSnapshot.h"
#include "platform/testing/FileDialogAnswers.h"
#include "platform/testing/Oracles.h"
#include "platform/ui/CmdTarget.h"
#include "view/tests/ViewTestSupport.h"

namespace selection_files_test {

namespace {

namespace fs = std::filesystem;

// Saves and loads selection masks through the view's commands, 906 to save and 904 to load, with
// the file dialogs answered in advance by AnswerDialog. Input files are built byte by byte with
// Bmp and put on disk with Write, so a test can spoil a single header field. Results are read from
// the mask, the undo manager and the recorded message boxes. An answer has to be queued before the
// command that opens the dialog, and the remembered file name travels between the two dialogs
// through a setting.
constexpr UINT kLoadError = 2152;
constexpr UINT kSectionSelections = 45025;

// Low byte first, as BMP stores its numbers.
void Put16(std::string& s, int v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
// Low byte first as well: 1078 is written as 36 04 00 00 in hex. A negative value comes out in
// two's complement, which the file with height -2 relies on.
void Put32(std::string& s, long v) {
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}

// A BMP stream: file header, 40-byte (or other) information header, colour
// table and the rows as given.
std::string Bmp(int width, int height, int bits, int compression, int colorsUsed, const std::string& table,
                const std::string& rows, int headerSize = 40) {
    // Sizes and offsets are worked out from the table and rows passed in: 14 bytes of file header
    // and 40 of information header make the 54. A different headerSize changes only the number
    // stored in that field; 40 bytes are still written. Width, height, bits and colour count are
    // not checked against the data, which lets callers build files that contradict themselves.
    std::string s = "BM";
    Put32(s, 54 + long(table.size() + rows.size()));
    Put32(s, 0);
    Put32(s, 54 + long(table.size()));
    Put32(s, headerSize);
    Put32(s, width);
    Put32(s, height);
    Put16(s, 1);
    Put16(s, bits);
    Put32(s, compression);
    Put32(s, long(rows.size()));
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, colorsUsed);
    Put32(s, 0);
    return s + table + rows;
}

// Entry i is i, i, i, 0, so index and grey level agree; 256 entries of 4 bytes make 1024.
std::string GreyTable() {
    std::string t;
    for (int i = 0; i < 256; ++i)
        t += std::string{char(i), char(i), char(i), 0};
    return t;
}

// A file that cannot be opened gives an empty string, so the size check in the test has to come
// before any byte is indexed.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The cast to BYTE keeps bytes above 127 from turning negative and spoiling the higher ones. The
// four bytes must exist, as there is no bounds check.
long Get32(const std::string& s, std::size_t at) {
    return long(BYTE(s[at])) | long(BYTE(s[at + 1])) << 8 | long(BYTE(s[at + 2])) << 16 |
           long(BYTE(s[at + 3])) << 24;
}

class SelectionFilesTest : public DocViewWorld, protected FileDialogAnswers {
protected:
    void SetUp() override {
        doc = MakeDoc(40, 30, RGB(200, 200, 200));
        ShowView(200, 150);
        folder = env.Dir("selections");
    }
    void TearDown() override { CloseView(); }
    C_Image& Mask() { return Image().GetSelectionMask(); }
    int MaskAt(int x, int y) { return *Mask().GetPixelAddress(x, y); }
    // The current index starts from 0, so one is added to get a count. Tests compare two counts to
    // see how many steps a load added.
    int UndoCount() { return Image().GetUndoManager().GetCurrentIndex() + 1; }
    std::string LastLabel() {
        C_UndoSnapshot* record = Image().GetUndoManager().GetCurrentRecord();
        return record ? record->m_label : std::string();
    }
    // Goes through the command route instead of calling the method, so the id's binding to its
    // handler is tested too. The result tells whether the command was handled.
    bool Run(UINT id) { return view->OnCmdMsg(id, CN_COMMAND, nullptr); }
    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path path = folder / name;
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // disk before a dialog hands out the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Counts the boxes that show this message with the exclamation icon. The mask separates the
    // icon bits from the button bits in the type.
    int Boxes(UINT id) {
        int n = 0;
        for (const MessageBoxCall& call : boxes)
            n += call.stringId == id && (call.type & MB_ICONMASK) == MB_ICONEXCLAMATION;
        return n;
    }

    fs::path folder;
};

TEST_F(SelectionFilesTest, SavingWithoutASelectionShowsNoDialog) {
    // If saving opened a modal dialog, its loop would fire this timer and add 100. Otherwise
    // processEvents fires it below, before the test object it captures is gone.
    QTimer::singleShot(0, [this] { missingDialogs += QApplication::activeModalWidget() ? 100 : 0; });
    view->SaveSelection();
    QCoreApplication::processEvents();
    EXPECT_EQ(0, missingDialogs);
    EXPECT_TRUE(titles.empty());
}

TEST_F(SelectionFilesTest, SavedMaskLoadsBackAsOneUndoStepAndTheNameIsOfferedAgain) {
    // Right and bottom are exclusive, so the mask is 6 x 3 at (3, 4). The odd level 77 then shows
    // whether partial levels survive the file.
    ASSERT_TRUE(view->RectangleSelection(3, 4, 9, 7, 0));
    *Mask().GetPixelAddress(1, 1) = 77;
    const fs::path path = folder / "mask.kzs";

    AnswerDialog(path);
    ASSERT_TRUE(Run(906));
    ASSERT_EQ(1u, titles.size());
    EXPECT_EQ("Save Selection to File", titles[0]);
    EXPECT_EQ(path.string(), ReadSettingStringNamed(kSectionSelections, "SelIOFileName", ""));

    // An 8-bit bottom-up BMP with the grey ramp: 6 x 3, rows padded to 8.
    const std::string bytes = ReadAll(path);
    // Headers 54, table 256 * 4 = 1024, and three rows of 6 bytes padded to 8, which is 24.
    ASSERT_EQ(54u + 1024u + 24u, bytes.size());
    EXPECT_EQ("BM", bytes.substr(0, 2));
    EXPECT_EQ(long(bytes.size()), Get32(bytes, 2));
    EXPECT_EQ(54 + 1024, Get32(bytes, 10));
    EXPECT_EQ(40, Get32(bytes, 14));
    EXPECT_EQ(6, Get32(bytes, 18));
    EXPECT_EQ(3, Get32(bytes, 22));
    EXPECT_EQ(8, BYTE(bytes[28]));
    EXPECT_EQ(0, Get32(bytes, 30));
    EXPECT_EQ(200, BYTE(bytes[54 + 4 * 200]));
    // The top row is stored last; pixel (1, 1) sits in the middle row.
    EXPECT_EQ(77, BYTE(bytes[54 + 1024 + 8 + 1]));

    ASSERT_TRUE(view->SelectNone());
    const int steps = UndoCount();
    AnswerDialog(path);
    ASSERT_TRUE(Run(904));
    ASSERT_EQ(2u, titles.size());
    EXPECT_EQ("Open Selection File", titles[1]);
    EXPECT_EQ(path.string(), offered[1]);
    EXPECT_EQ(1, Image().GetSelectionState());
    // The selection was at (3, 4), but the file holds the mask alone and no place, so it loads at
    // the top left corner.
    EXPECT_EQ(0, Image().GetSelectionOffset().x);
    EXPECT_EQ(0, Image().GetSelectionOffset().y);
    EXPECT_EQ(255, MaskAt(0, 0));
    EXPECT_EQ(77, MaskAt(1, 1));
    EXPECT_EQ(steps + 1, UndoCount());
    EXPECT_EQ("Selection area from file", LastLabel());
    Image().Undo();
    EXPECT_EQ(0, Image().GetSelectionState());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SelectionFilesTest, ATwentyFourBitFileLoadsAsTheAverageOfItsChannels) {
    // 2 x 2, rows of 6 bytes padded to 8, bottom row first; pixels are B, G, R.
    std::string rows;
    rows += std::string{char(30), char(60), char(90), char(255), char(0), char(0), 0, 0};
    rows += std::string{char(1), char(2), char(3), char(254), char(255), char(255), 0, 0};
    const fs::path path = Write("colour.bmp", Bmp(2, 2, 24, 0, 0, "", rows));
    AnswerDialog(path);
    view->LoadSelection();
    ASSERT_EQ(1, Image().GetSelectionState());
    EXPECT_TRUE(Mask().HasGreyPalette());
    // The second stored row is the top one: (1 + 2 + 3) / 3 = 2 and (254 + 255 + 255) / 3 =
    // 254.67, cut to 254. In the bottom row, 180 / 3 = 60 and 255 / 3 = 85, so the three channels
    // weigh the same.
    EXPECT_EQ(2, MaskAt(0, 0));
    EXPECT_EQ(254, MaskAt(1, 0));
    EXPECT_EQ(60, MaskAt(0, 1));
    EXPECT_EQ(85, MaskAt(1, 1));
}

TEST_F(SelectionFilesTest, AnEightBitFileThatLeavesItsColourCountZeroLoadsItsFullTable) {
    // Other programs write 0 colours used with a table of 256 before the rows.
    std::string rows;
    rows += std::string{char(10), char(20), char(30), char(40)};
    rows += std::string{char(200), char(210), char(220), char(230)};
    AnswerDialog(Write("zero.bmp", Bmp(4, 2, 8, 0, 0, GreyTable(), rows)));
    view->LoadSelection();
    ASSERT_EQ(1, Image().GetSelectionState());
    EXPECT_TRUE(boxes.empty());
    int w = 0, h = 0;
    Mask().GetSize(w, h);
    EXPECT_EQ(4, w);
    EXPECT_EQ(2, h);
    // The rows are stored bottom first, so the second group is row 0. Levels like these also show
    // that the table was skipped and not read as pixels.
    EXPECT_EQ(200, MaskAt(0, 0));
    EXPECT_EQ(40, MaskAt(3, 1));
}

TEST_F(SelectionFilesTest, ATwentyFourBitFileOfAnotherProgramLoads) {
    const fs::path path = folder / "other.bmp";
    // The quotes keep the shell from reading the brackets of rgb(). TrueColor asks for 24-bit
    // pixels, where a picture of one colour could otherwise be written with a palette.
    const std::string command = "/usr/bin/convert -size 5x3 xc:'rgb(90,60,30)' -type TrueColor bmp3:'" +
                                path.string() + "' 2>/dev/null";
    if (!HaveOracle("/usr/bin/convert"))
        GTEST_SKIP() << "ImageMagick is not available";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    AnswerDialog(path);
    view->LoadSelection();
    ASSERT_EQ(1, Image().GetSelectionState());
    int w = 0, h = 0;
    Mask().GetSize(w, h);
    EXPECT_EQ(5, w);
    EXPECT_EQ(3, h);
    // (90 + 60 + 30) / 3 = 60, read at the last pixel of the 5 x 3 mask.
    EXPECT_EQ(60, MaskAt(4, 2));
}

TEST_F(SelectionFilesTest, CompressedAndBrokenFilesAreRefusedAndTheSelectionStays) {
    const std::string rows8(4 * 2, char(255));
    struct Row {
        const char* name;
        std::string bytes;
    };
    std::string notBmp = Bmp(4, 2, 8, 0, 256, GreyTable(), rows8);
    notBmp[0] = 'X';
    // The sound file from which some rows below differ in a single point: the first letter, the
    // header size, a negative height, the colour count, or three missing bytes at the end. The
    // compressed row needs an explicit length because its data contains zero bytes. The huge one
    // claims 30000 * 90000 = 2.7 billion bytes, more than a signed 32-bit number holds, but brings
    // only 8.
    const std::string good = Bmp(4, 2, 8, 0, 256, GreyTable(), rows8);
    const Row rows[] = {
        {"rle.kzs", Bmp(4, 2, 8, 1, 256, GreyTable(), std::string("\x04\xff\x00\x00\x04\xff\x00\x01", 8))},
        {"notbmp.kzs", notBmp},
        {"core.kzs", Bmp(4, 2, 8, 0, 256, GreyTable(), rows8, 12)},
        {"sixteen.kzs", Bmp(4, 2, 16, 0, 0, "", std::string(16, '\0'))},
        {"short.kzs", good.substr(0, good.size() - 3)},
        {"huge.kzs", Bmp(30000, 30000, 24, 0, 0, "", rows8)},
        {"topdown.kzs", Bmp(4, -2, 8, 0, 256, GreyTable(), rows8)},
        {"colours.kzs", Bmp(4, 2, 8, 0, 100000, GreyTable(), rows8)},
        {"empty.kzs", ""},
    };
    ASSERT_TRUE(view->RectangleSelection(3, 4, 9, 7, 0));
    const int steps = UndoCount();
    int expected = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AnswerDialog(Write(row.name, row.bytes));
        ASSERT_TRUE(Run(904));
        // One more box per file, while state, offset and undo count stay as they were: a refused
        // file must not replace the selection or leave a step behind.
        EXPECT_EQ(++expected, Boxes(kLoadError));
        EXPECT_EQ(1, Image().GetSelectionState());
        EXPECT_EQ(3, Image().GetSelectionOffset().x);
        EXPECT_EQ(steps, UndoCount());
    }
    // Proves that no other message was shown beside the expected ones.
    EXPECT_EQ(boxes.size(), std::size_t(expected));
}

TEST_F(SelectionFilesTest, ACancelledDialogChangesNothing) {
    ASSERT_TRUE(view->RectangleSelection(3, 4, 9, 7, 0));
    WriteSettingStringNamed(kSectionSelections, "SelIOFileName", (folder / "kept.kzs").string());
    // An empty path stands for cancelling. Both dialogs must still offer the stored name, and
    // neither may change it or create the file.
    AnswerDialog({});
    ASSERT_TRUE(Run(906));
    AnswerDialog({});
    ASSERT_TRUE(Run(904));
    ASSERT_EQ(2u, offered.size());
    EXPECT_EQ((folder / "kept.kzs").string(), offered[0]);
    EXPECT_EQ((folder / "kept.kzs").string(), offered[1]);
    EXPECT_FALSE(fs::exists(folder / "kept.kzs"));
    EXPECT_EQ(1, Image().GetSelectionState());
    EXPECT_EQ((folder / "kept.kzs").string(),
              ReadSettingStringNamed(kSectionSelections, "SelIOFileName", ""));
    EXPECT_TRUE(boxes.empty());
}

}  // namespace

}  // namespace selection_files_test
