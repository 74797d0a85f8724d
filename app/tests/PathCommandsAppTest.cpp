// The Path bar's buttons in a real image window: what they need first, a
// path made from the selection as one undo step, path files written and read
// back (a damaged file changes nothing, a failed write keeps the old file),
// and text outlines added to the path.
#include <sys/resource.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iterator>

#include "app/tests/ImageWindowTestSupport.h"
#include "document/LayeredImage.h"
#include "document/SelectionState.h"
#include "document/UndoSnapshot.h"
#include "image/Image.h"
#include "objects/BezierPath.h"
#include "objects/CompoundPath.h"
#include "platform/gdi/Font.h"
#include "platform/testing/FileDialogAnswers.h"
#include "platform/ui/Window.h"
#include "view/ImageView.h"

namespace path_commands_app_test {

namespace {

namespace fs = std::filesystem;
using apptest::ImageFrameTest;

// Clicks the Path bar's buttons in a real image window and checks the path, the undo steps, the
// message boxes and the files that result. The fixture keeps the current image window in one
// pointer, which its helpers for the image, path and undo stack go through, so an image must be
// open before they are used. A file dialog's answer has to be set before the click that opens it,
// and Shift has to be held around the click. Paths are compared as plain copies of their nodes,
// which stay valid after the path itself is replaced. Tests that use several images close the
// documents and clear the pointer between rounds.
constexpr int kPathTool = 304;
// Control ids of the bar's buttons; Click looks them up in the bar.
constexpr UINT kPaint = 825, kFill = 634, kFillSubPaths = 2509, kStroke = 767, kSelectionFill = 635;
constexpr UINT kFromSelection = 844, kOpen = 849, kSave = 851;
// String ids of the expected messages, compared with what the message box calls recorded.
constexpr UINT kNeedPath = 2268, kNeedImage = 2272, kNeedSelection = 2271;
constexpr UINT kUnreadable = 2153, kUnwritable = 2159;

// Reads in binary mode, so that files compare byte for byte. A file that cannot be opened gives an
// empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every sub-path's closed flag and nodes (anchor and both offsets), from the head.
using Outline = std::vector<std::pair<bool, std::vector<std::vector<LONG>>>>;
// Copies the path by value. Comparing two results also compares the order of sub-paths and nodes,
// so a reordered path counts as different.
Outline OutlineOf(const C_CompoundPath& path) {
    Outline out;
    for (const C_BezierPath* p = path.GetFirstSubPath(); p; p = p->GetNext()) {
        std::vector<std::vector<LONG>> nodes;
        for (int i = 0; i < p->GetNodeCount(); ++i) {
            const C_BezierNode& n = p->GetNodes()[i];
            nodes.push_back({n.x, n.y, n.in.dx, n.in.dy, n.out.dx, n.out.dy});
        }
        out.emplace_back(p->IsClosed() != 0, std::move(nodes));
    }
    return out;
}

// Covers the anchors only, so a curve may bulge beyond it. The start rectangle is inside out, so
// the first node sets all four sides: (10, 8) gives {10, 8, 10, 8}, and (40, 30) then widens it to
// {10, 8, 40, 30}. Right and bottom are the largest anchor values, not one past them. A path
// without nodes returns the start rectangle.
RECT AnchorBounds(const C_BezierPath& p) {
    RECT r{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (int i = 0; i < p.GetNodeCount(); ++i) {
        const C_BezierNode& n = p.GetNodes()[i];
        r = {std::min<LONG>(r.left, n.x), std::min<LONG>(r.top, n.y), std::max<LONG>(r.right, n.x),
             std::max<LONG>(r.bottom, n.y)};
    }
    return r;
}

class PathCommands : public ImageFrameTest, protected FileDialogAnswers {
protected:
    void SetUp() override {
        ImageFrameTest::SetUp();
        folder = env.Dir("paths");
    }
    void TearDown() override {
        // A test that stops early may leave Shift down, and that would carry over into the next
        // test. It is released first, while there is still a window to send the key to.
        Hold(Qt::NoModifier);
        ImageFrameTest::TearDown();
    }

    CKZRView* OpenImage() {
        view = PasteAsNewWindow(60, 40, Qt::white);
        return view;
    }
    C_LayeredImage& Image() { return *view->GetLayeredImage(); }
    C_CompoundPath& Path() { return *Image().GetPath(); }
    int SubPaths() { return Path().GetSubPathCount(); }
    // The index is that of the current record, so adding one gives the number of steps that can be
    // undone, and 0 for an empty stack. Undoing lowers it, and redo steps are not counted.
    int UndoCount() { return Image().GetUndoManager().GetCurrentIndex() + 1; }
    // Gives an empty string when there is no current record.
    std::string LastLabel() {
        C_UndoSnapshot* record = Image().GetUndoManager().GetCurrentRecord();
        return record ? record->m_label : std::string();
    }
    // Shift (or nothing) held as the user holds it, until changed.
    void Hold(Qt::KeyboardModifiers keys) {
        // Before an image is open the frame gets the key instead.
        QWidget* target = view ? static_cast<QWidget*>(view) : frame.get();
        if (keys & Qt::ShiftModifier)
            QTest::keyPress(target, Qt::Key_Shift, Qt::ShiftModifier);
        else
            QTest::keyRelease(target, Qt::Key_Shift, Qt::NoModifier);
    }
    // Clicks the Path bar's button as the user does.
    void Click(UINT id) {
        // The buttons are looked up in the options bar of the current tool, so the Path tool must
        // be chosen first.
        if (frame->GetCurrentTool() != kPathTool)
            ClickTool(kPathTool);
        auto* button = FindDlgItem<QAbstractButton>(frame->GetDrawOptionsBar(), static_cast<int>(id));
        // A failed assertion here leaves only this helper; the test goes on and its own checks
        // fail as well.
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        // The click carries the modifiers held at this moment. Without them a Shift pressed
        // through Hold would not be part of the click.
        QTest::mouseClick(button, Qt::LeftButton, QGuiApplication::queryKeyboardModifiers(),
                          button->rect().center());
        fw::Settle();
    }
    // The path dialogs confirm replacing a file.
    void AnswerDialog(const fs::path& path) { FileDialogAnswers::AnswerDialog(path, true); }
    // Keeps the order and any repeats, so comparing with a list of one id also rules out a second
    // message.
    std::vector<UINT> Shown() {
        std::vector<UINT> ids;
        for (const MessageBoxCall& call : boxes)
            ids.push_back(call.stringId);
        return ids;
    }
    // An ellipse selection turned into the path.
    void EllipsePath() {
        // The box from (10, 8) to (40, 30) puts the centre at (25, 19) with radii 15 and 11.
        ASSERT_TRUE(view->EllipseSelection(10, 8, 40, 30, 0));
        Click(kFromSelection);
        ASSERT_EQ(SubPaths(), 1);
    }
    // Returns the path whether or not the save worked, so callers check the file itself.
    fs::path SavedPath(const std::string& name) {
        const fs::path file = folder / name;
        AnswerDialog(file);
        Click(kSave);
        return file;
    }

    // Not owned. It must be set back to null once the documents are closed, because the helpers
    // would otherwise use a window that is gone.
    CKZRView* view = nullptr;
    fs::path folder;
};

TEST_F(PathCommands, EachButtonSaysWhatItNeedsAndDoesNothingElse) {
    // No image window: Path from Selection and Open Path ask for an image,
    // the others for a path.
    const UINT needingPath[] = {kPaint, kFill, kFillSubPaths, kStroke, kSelectionFill, kSave};
    // The messages are cleared before each click, so a message left from the previous button
    // cannot pass for this one's.
    for (UINT id : {kFromSelection, kOpen}) {
        boxes.clear();
        Click(id);
        EXPECT_EQ(Shown(), std::vector<UINT>{kNeedImage}) << id;
    }
    for (UINT id : needingPath) {
        boxes.clear();
        Click(id);
        EXPECT_EQ(Shown(), std::vector<UINT>{kNeedPath}) << id;
    }
    // An image with a selection but no path: no dialog, no pixel, no step.
    ASSERT_NE(OpenImage(), nullptr);
    ASSERT_TRUE(view->RectangleSelection(5, 5, 20, 20, 0));
    // Counted after the selection is made, so that only steps added by the buttons matter.
    const int steps = UndoCount();
    for (UINT id : needingPath) {
        boxes.clear();
        // Fires from the event loop, also from one that a modal dialog runs. If a dialog is open
        // by then, 100 is added to the counter, which must still be 0 at the end.
        QTimer::singleShot(0, [this] { missingDialogs += QApplication::activeModalWidget() ? 100 : 0; });
        Click(id);
        EXPECT_EQ(Shown(), std::vector<UINT>{kNeedPath}) << id;
        EXPECT_EQ(UndoCount(), steps) << id;
    }
    EXPECT_EQ(missingDialogs, 0);
    // The pixel lies inside the selection, where a fill that ran without a path would have changed
    // the white.
    EXPECT_EQ(Image().GetActiveLayerImage()->GetPixelColor(10, 10), RGB(255, 255, 255));
    EXPECT_TRUE(titles.empty());
}

// With a path each button reaches its operation in the active view: one undo
// step of its own.
TEST_F(PathCommands, WithAPathEachButtonRunsItsOperation) {
    struct Row {
        UINT id;
        const char* label;
    };
    // Save is left out: it writes a file and has no undo label to compare.
    const Row rows[] = {{kPaint, "Path paint on Image"},
                        {kFill, "Path fill operation"},
                        {kFillSubPaths, "Path fill sub-paths operation"},
                        {kStroke, "Path stroke operation"},
                        {kSelectionFill, "Define new selection"}};
    // A new image per row, so that no operation works on the result of the one before.
    for (const Row& row : rows) {
        ASSERT_NE(OpenImage(), nullptr);
        EllipsePath();
        // Counted after the path is made, so the one new step belongs to the button.
        const int steps = UndoCount();
        boxes.clear();
        Click(row.id);
        EXPECT_TRUE(boxes.empty()) << row.id;
        EXPECT_EQ(UndoCount(), steps + 1) << row.id;
        EXPECT_EQ(LastLabel(), row.label);
        app.CloseAllDocuments();
        fw::Settle();
        view = nullptr;
    }
}

TEST_F(PathCommands, PathFromSelectionIsOneUndoStepAndNeedsASelection) {
    ASSERT_NE(OpenImage(), nullptr);
    Click(kFromSelection);
    EXPECT_EQ(Shown(), std::vector<UINT>{kNeedSelection});
    EXPECT_FALSE(view->HasPath());
    // A refused command must not leave an empty step on the stack.
    EXPECT_EQ(UndoCount(), 0);

    boxes.clear();
    ASSERT_TRUE(view->EllipseSelection(10, 8, 40, 30, 0));
    const int steps = UndoCount();
    Click(kFromSelection);
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(view->HasPath());
    const C_BezierPath* outline = view->GetPathFirstSubPath();
    // The view and the image must hand out the same path object, not a copy.
    EXPECT_EQ(outline, Path().GetFirstSubPath());
    EXPECT_EQ(SubPaths(), 1);
    EXPECT_TRUE(outline->IsClosed());
    EXPECT_GE(outline->GetNodeCount(), 4);
    // Its anchors lie on the ellipse's edge, within the fit tolerance (2).
    for (int i = 0; i < outline->GetNodeCount(); ++i) {
        const C_BezierNode& n = outline->GetNodes()[i];
        // Scales the distance from the centre by the radii, so a point on the ellipse has length
        // 1: (40, 19) gives dx 1 and dy 0. An error of 2 pixels along the shorter radius is 2 /
        // 11, about 0.18, which is within the 0.25 allowed.
        const double dx = (n.x - 25) / 15.0, dy = (n.y - 19) / 11.0;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1.0, 0.25) << n.x << "," << n.y;
    }
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(LastLabel(), "Path: Create from selection");
    // Making the path does not use up the selection.
    EXPECT_EQ(Image().GetSelectionState(), kSelectionMask);

    // A single undo must remove the whole path.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    fw::Settle();
    EXPECT_FALSE(view->HasPath());
    EXPECT_EQ(UndoCount(), steps);
}

// A second selection replaces the path, or with Shift joins it.
TEST_F(PathCommands, ShiftMergesTheSelectionIntoThePath) {
    struct Row {
        Qt::KeyboardModifiers keys;
        // Expected count after the click: 1 when the path is replaced, 2 when the rectangle joins
        // the ellipse.
        int subPaths;
        const char* label;
    };
    for (const Row& row : {Row{Qt::NoModifier, 1, "Path: Create from selection"},
                           Row{Qt::ShiftModifier, 2, "Path: Merge with selection"}}) {
        ASSERT_NE(OpenImage(), nullptr);
        EllipsePath();
        // Lies to the right of the ellipse, which ends at 40, so its left edge at 45 identifies it
        // among the sub-paths.
        ASSERT_TRUE(view->RectangleSelection(45, 5, 55, 35, 0));
        const int steps = UndoCount();
        // Shift is held for the click only, so that it does not affect the steps before and after.
        Hold(row.keys);
        Click(kFromSelection);
        Hold(Qt::NoModifier);
        EXPECT_EQ(SubPaths(), row.subPaths) << row.label;
        EXPECT_EQ(UndoCount(), steps + 1) << row.label;
        EXPECT_EQ(LastLabel(), row.label);
        // One sub-path is the rectangle's.
        bool rectangle = false;
        // The count alone would not tell which outline stayed. Only the rectangle starts near 45;
        // the ellipse starts near 10.
        for (const C_BezierPath* p = Path().GetFirstSubPath(); p; p = p->GetNext())
            rectangle |= std::abs(AnchorBounds(*p).left - 45) <= 2;
        EXPECT_TRUE(rectangle) << row.label;
        app.CloseAllDocuments();
        fw::Settle();
        view = nullptr;
    }
}

TEST_F(PathCommands, AFloatingSelectionIsPastedIntoTheLayerFirst) {
    ASSERT_NE(OpenImage(), nullptr);
    C_Image pixels, mask;
    ASSERT_TRUE(pixels.Create(10, 10, true, nullptr, 0));
    pixels.FillColor(RGB(200, 0, 0));
    ASSERT_TRUE(mask.CreateGrey(10, 10));
    mask.FillBits(255);
    // With a full mask the red square covers 20 to 30 across and 12 to 22 down, so the pixel (25,
    // 15) is inside it.
    ASSERT_TRUE(view->NewFloatingSelection(POINT{20, 12}, pixels, mask));
    ASSERT_EQ(Image().GetSelectionState(), kSelectionFloating);
    // The layer is still white here, which shows that the red found later was pasted by the
    // button.
    EXPECT_EQ(Image().GetActiveLayerImage()->GetPixelColor(25, 15), RGB(255, 255, 255));

    Click(kFromSelection);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Image().GetSelectionState(), kSelectionMask);
    EXPECT_EQ(Image().GetActiveLayerImage()->GetPixelColor(25, 15), RGB(200, 0, 0));
    ASSERT_EQ(SubPaths(), 1);
    const RECT box = AnchorBounds(*Path().GetFirstSubPath());
    // The path must follow the place where the floating piece lay, within the same tolerance of 2.
    EXPECT_NEAR(box.left, 20, 2);
    EXPECT_NEAR(box.top, 12, 2);
    // The path step must be the newest one, on top of whatever the paste recorded.
    EXPECT_EQ(LastLabel(), "Path: Create from selection");
}

// Save, then Open gives the same path; Open with Shift adds the file's
// sub-paths. Each dialog offers the last path file.
TEST_F(PathCommands, PathFilesRoundTripAndMerge) {
    ASSERT_NE(OpenImage(), nullptr);
    EllipsePath();
    // Taken before saving, as the value that the file has to bring back.
    const Outline saved = OutlineOf(Path());
    const fs::path file = SavedPath("ellipse.kza");
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(fs::exists(file));

    // Another path replaces it, then the file brings it back.
    ASSERT_TRUE(view->RectangleSelection(45, 5, 55, 35, 0));
    Click(kFromSelection);
    // Makes sure the path really changed; otherwise the comparison after Open would hold even if
    // Open did nothing.
    ASSERT_NE(OutlineOf(Path()), saved);
    AnswerDialog(file);
    Click(kOpen);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(OutlineOf(Path()), saved);
    EXPECT_EQ(LastLabel(), "Path: Load from disk file");

    const int steps = UndoCount();
    AnswerDialog(file);
    Hold(Qt::ShiftModifier);
    Click(kOpen);
    Hold(Qt::NoModifier);
    // Merging appends the file's sub-paths after the present ones, so the same ellipse appears
    // twice, in that order.
    Outline twice = saved;
    twice.insert(twice.end(), saved.begin(), saved.end());
    EXPECT_EQ(OutlineOf(Path()), twice);
    EXPECT_EQ(LastLabel(), "Path: Merge from disk file");
    EXPECT_EQ(UndoCount(), steps + 1);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    fw::Settle();
    EXPECT_EQ(OutlineOf(Path()), saved);

    EXPECT_EQ(titles, (std::vector<std::string>{"Open Path File", "Open Path File", "Merge Path File"}));
    // The save comes first and has no earlier file in this test to offer, so only the two later
    // dialogs are checked for it.
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(fs::path(offered[1]), file);
    EXPECT_EQ(fs::path(offered[2]), file);
    EXPECT_EQ(missingDialogs, 0);
}

TEST_F(PathCommands, AnUnreadablePathFileChangesNothing) {
    ASSERT_NE(OpenImage(), nullptr);
    EllipsePath();
    // A valid file is the raw material for the damaged ones below.
    const std::string good = ReadAll(SavedPath("good.kza"));
    // Long enough for both cuts: the first 20 bytes, and all but the last 7, remain different and
    // incomplete files.
    ASSERT_GT(good.size(), 40u);
    // One step to undo, so that a redo step stands too.
    ASSERT_TRUE(view->RectangleSelection(45, 5, 55, 35, 0));
    Hold(Qt::ShiftModifier);
    Click(kFromSelection);
    Hold(Qt::NoModifier);
    // Undoing the merge leaves a step to redo. Recording a new step would normally drop it, so
    // CanRedo also catches a step added and taken back.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    fw::Settle();
    ASSERT_TRUE(Image().CanRedo());
    const Outline before = OutlineOf(Path());
    const int steps = UndoCount();
    const std::string label = LastLabel();

    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"empty", ""},
        {"text", "not a path file at all, just some words"},
        {"header only", good.substr(0, 20)},
        {"cut in a sub-path", good.substr(0, good.size() - 7)},
    };
    for (const Row& row : rows) {
        // Both ways of opening are tried, replacing and merging, because neither may touch the
        // path before the file has been read completely.
        for (Qt::KeyboardModifiers keys :
             {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            const fs::path file = folder / "bad.kza";
            // The temporary stream closes at the end of this statement, so the bytes are on disk
            // before the dialog opens. It also cuts off what the previous row wrote.
            std::ofstream(file, std::ios::binary) << row.bytes;
            boxes.clear();
            AnswerDialog(file);
            Hold(keys);
            Click(kOpen);
            Hold(Qt::NoModifier);
            EXPECT_EQ(Shown(), std::vector<UINT>{kUnreadable}) << row.name;
            EXPECT_EQ(OutlineOf(Path()), before) << row.name;
            EXPECT_EQ(UndoCount(), steps) << row.name;
            EXPECT_EQ(LastLabel(), label) << row.name;
            EXPECT_TRUE(Image().CanRedo()) << row.name;
        }
    }
    EXPECT_EQ(missingDialogs, 0);
}

// The old file stays byte for byte when the new one cannot be written (the
// process may write no more than a few bytes into a file).
TEST_F(PathCommands, AFailedSaveKeepsTheOldFileAndSaysSo) {
    ASSERT_NE(OpenImage(), nullptr);
    EllipsePath();
    const fs::path kept = folder / "kept.kza";
    const std::string old = "old contents of the path file";
    std::ofstream(kept, std::ios::binary) << old;

    AnswerDialog(kept);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error, which is the case under test.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again afterwards. 16 bytes are too few
    // for a path file.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Click(kSave);
    // The limit holds for the whole process, so it is lifted before the checks, whose own output
    // could be cut short by it.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // The user agreed to replace the file, so it is the failed write that kept the old one.
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(Shown(), std::vector<UINT>{kUnwritable});
    EXPECT_EQ(ReadAll(kept), old);
    // Nothing was left beside the old file.
    int files = 0;
    // Counts the files, so a partly written temporary file left in the folder would make it 2.
    for (const auto& entry : fs::directory_iterator(folder))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);

    // With room again the same save replaces it.
    boxes.clear();
    AnswerDialog(kept);
    Click(kSave);
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(ReadAll(kept), old);
    EXPECT_EQ(missingDialogs, 0);
}

TEST_F(PathCommands, ATextShapeAddsItsOutlinesAndShowsThePath) {
    ASSERT_NE(OpenImage(), nullptr);
    EllipsePath();
    // The path is hidden first, so that finding it visible later can only come from adding the
    // text.
    frame->SetPathVisible(0);
    // Kept as an address to tell the ellipse from the new outlines, so adding text must leave the
    // existing sub-path object in the list.
    const C_BezierPath* ellipse = Path().GetFirstSubPath();
    const int steps = UndoCount();
    CFont font;
    LOGFONT lf{};
    // A negative height asks for the character height, without the internal leading.
    lf.lfHeight = -30;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    ASSERT_TRUE(font.CreateFontIndirect(&lf));

    view->AddTextShapeToPath("O", &font, POINT{5, 2}, 0);
    EXPECT_TRUE(boxes.empty());
    // The ellipse and the letter's outer and inner outlines.
    ASSERT_EQ(SubPaths(), 3);
    std::vector<const C_BezierPath*> letter;
    for (const C_BezierPath* p = Path().GetFirstSubPath(); p; p = p->GetNext()) {
        if (p != ellipse)
            letter.push_back(p);
    }
    ASSERT_EQ(letter.size(), 2u);
    EXPECT_TRUE(letter[0]->IsClosed());
    EXPECT_TRUE(letter[1]->IsClosed());
    // The order of the two outlines is not relied on: the wider one is taken as the outer, and the
    // two are swapped if needed.
    RECT o = AnchorBounds(*letter[0]), i = AnchorBounds(*letter[1]);
    if (o.right - o.left < i.right - i.left)
        std::swap(o, i);
    EXPECT_LT(o.left, i.left);
    EXPECT_LT(o.top, i.top);
    EXPECT_GT(o.right, i.right);
    EXPECT_GT(o.bottom, i.bottom);
    // The given point is the top left corner of the text, so no anchor may lie left of 5 or above
    // 2.
    EXPECT_GE(o.left, 5);
    EXPECT_GE(o.top, 2);
    // Both outlines of the letter count as one step, so the single undo below must remove the two
    // together and leave the ellipse.
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(LastLabel(), "Path: Add text shape");
    EXPECT_EQ(frame->IsPathVisible(), 1);

    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    fw::Settle();
    EXPECT_EQ(SubPaths(), 1);
}

}  // namespace

}  // namespace path_commands_app_test
