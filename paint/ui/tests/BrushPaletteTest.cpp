// The Brush Palette driven through real clicks, its tool bar and its command
// route: picking, deleting, moving, restoring, loading, replacing and saving
// brushes with their tool selections, the grid's rows and scrolling, and the
// pixels of its cells.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "common/Fonts.h"
#include "common/Settings.h"
#include "common/Sizes.h"
#include "common/ui/FlatToolBar.h"
#include "image/tests/ImageTestUtil.h"
#include "paint/BrushPictureCodec.h"
#include "paint/ui/BrushPalette.h"
#include "paint/ui/BrushPaletteHost.h"
#include "platform/testing/FileDialogAnswers.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StatusBar.h"
#include "resources/Cursors.h"
#include "resources/Resource.h"
#include "resources/ToolIds.h"
#include "resources/ids/BrushDialogControls.h"
#include "resources/ids/BrushPaletteIds.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/SharedIds.h"

namespace brush_palette_test {

namespace {

using Slots = std::array<std::int32_t, kToolSlotCount>;

std::unique_ptr<C_BrushDefinition> Computed(int diameter, int hardness = 100) {
    auto brush = std::make_unique<C_BrushDefinition>();
    brush->SetShape(diameter, hardness, 1, 25, 0, 100, 100);
    return brush;
}

// Runs the action on the next pop-up menu once it shows.
void WhenPopup(std::function<void(QMenu*)> action, int triesLeft = 400) {
    QTimer::singleShot(10, [action = std::move(action), triesLeft]() mutable {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            action(menu);
        else if (triesLeft > 0)
            WhenPopup(std::move(action), triesLeft - 1);
    });
}

// Runs the action on the next modal dialog once it is active.
void WhenDialog(std::function<void(CDialog&)> action, int triesLeft = 400) {
    QTimer::singleShot(10, [action = std::move(action), triesLeft]() mutable {
        auto* dialog = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isActiveWindow()) {
            QCoreApplication::processEvents();
            action(*dialog);
        } else if (triesLeft > 0) {
            WhenDialog(std::move(action), triesLeft - 1);
        }
    });
}

// Replaces a dialog edit's text by typing and leaves it with Tab.
void TypeInto(CDialog& dialog, int id, const char* text) {
    auto* edit = dialog.GetDlgItem<QLineEdit>(id);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromUtf8(text));
    QTest::keyClick(edit, Qt::Key_Tab);
}

void Press(CDialog& dialog, int id) {
    auto* button = dialog.GetDlgItem<QAbstractButton>(id);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
}

QImage CursorPicture(const QCursor& cursor) {
    return cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage ResourcePicture(UINT id) {
    return CursorPicture(CursorResourceOrArrow(id));
}

// The main frame's side, recorded.
class HostDouble : public C_BrushPaletteHost {
public:
    bool GetGradientBrushes() override { return gradient; }
    void SetGradientBrushes(bool on) override { gradient = on; }
    void OnPrefMousePointers() override { ++mousePointers; }
    void OnBrushPaletteClosed() override { ++closed; }
    void ForgetBrushPalette() override { ++forgotten; }
    bool HasSelection() override { return selection; }
    bool GetBrushSource(C_BrushSource& source) override {
        if (!selection)
            return false;
        source.keptColour = std::make_unique<C_Image>();
        source.keptMask = std::make_unique<C_Image>();
        source.keptColour->Create(20, 20, true, nullptr, 0);
        source.keptColour->FillBits(60);
        source.keptMask->CreateGrey(20, 20);
        source.keptMask->FillBits(255);
        source.colour = source.keptColour.get();
        source.mask = source.keptMask.get();
        source.region = {2, 3, 14, 11};
        return true;
    }

    bool gradient = false;
    bool selection = false;
    int mousePointers = 0;
    int closed = 0;
    int forgotten = 0;
};

class BrushPaletteTest : public TempFolderTest {
protected:
    void SetUp() override {
        TestApp();
        InitImageCore();
        InitDragTolerance();
        // The palette's own set lives in the test's data folder.
        std::filesystem::create_directories(std::filesystem::path(::getenv("XDG_DATA_HOME")) / "quorvista");
        ASSERT_EQ(C_BrushPaletteView::GetStoreFilePath().parent_path().parent_path(),
                  ::getenv("XDG_DATA_HOME"));
        SetBrushPaletteHost(&host);
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return answer;
        });
        palette = std::make_unique<C_BrushPalette>();
        palette->SetAutoSave(false);
        palette->resize(palette->width(), 300);
        palette->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette.get()));
        view = palette->GetView();
        palette->FinishCreation();
    }
    void TearDown() override {
        palette.reset();
        SetBrushPaletteHost(nullptr);
        SetMessageBoxResponder({});
    }

    // The palette holding brushes of the diameters, the first selected, every slot 0.
    void SetBrushes(const std::vector<int>& diameters) {
        C_BrushSet& set = view->GetSet();
        set.DeleteAll();
        for (int d : diameters)
            set.Append(Computed(d));
        set.m_toolSlots.fill(0);
        set.m_currentIndex = 0;
        view->UpdateScrollBar();
        view->update();
    }
    void SetBrushCount(int count) {
        std::vector<int> diameters;
        for (int i = 0; i < count; ++i)
            diameters.push_back(i + 1);
        SetBrushes(diameters);
    }
    std::vector<int> Diameters() const {
        std::vector<int> out;
        for (int i = 0; i < view->GetCount(); ++i)
            out.push_back(view->GetBrushAt(i)->m_diameter);
        return out;
    }
    QPoint CellCentre(int index) const {
        return {index % kBrushColumns * kBrushCellSize + kBrushCellSize / 2,
                (index / kBrushColumns - view->GetTopRow()) * kBrushCellSize + kBrushCellSize / 2};
    }
    // A plain pointer move (no buttons, no keys held) over the grid.
    void Hover(const QPoint& point) {
        QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(view->mapToGlobal(point)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    void Click(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(view, Qt::LeftButton, modifiers, CellCentre(index));
    }
    // The button as the palette's timer leaves it: its state updated (under
    // load the timer may not have run since the last change).
    QToolButton* Button(UINT id) {
        palette->OnUpdateFrameUI();
        C_PaletteToolBar* bar = palette->GetToolBar();
        return bar->GetButton(bar->CommandToIndex(id));
    }
    Slots& ToolSlots() { return view->GetSet().m_toolSlots; }
    // A brush file of the diameters with the tool selections.
    std::filesystem::path BrushFile(const std::string& name, const std::vector<int>& diameters,
                                    Slots selections) {
        C_BrushSet set;
        for (int d : diameters)
            set.Append(Computed(d));
        set.m_toolSlots = selections;
        EXPECT_TRUE(set.SaveBrushFile(Path(name)));
        return Path(name);
    }

    HostDouble host;
    std::unique_ptr<C_BrushPalette> palette;
    C_BrushPaletteView* view = nullptr;
    std::vector<MessageBoxCall> boxes;
    int answer = IDOK;
    FileDialogAnswers files;
};

// With one brush nothing deletes it: the command is disabled and a Ctrl-click
// shows the cannot-delete pointer and does nothing.
TEST_F(BrushPaletteTest, OneBrushCannotBeDeleted) {
    SetBrushes({5});
    palette->OnUpdateFrameUI();
    EXPECT_FALSE(Button(ID_BRUSH_DELETE)->isEnabled());
    // Hovering: the new-brush pointer beside the brushes, the select one over a brush.
    Hover(CellCentre(5));
    EXPECT_EQ(CursorPicture(view->cursor()), ResourcePicture(IDC_NEW_BRUSH));
    Hover(CellCentre(0));
    EXPECT_EQ(CursorPicture(view->cursor()), ResourcePicture(IDC_PREVIEW_HAND));
    Click(0, Qt::ControlModifier);
    EXPECT_EQ(view->GetCount(), 1);
    EXPECT_EQ(CursorPicture(view->cursor()), ResourcePicture(IDC_CANNOT_DELETE));
    EXPECT_TRUE(boxes.empty());

    SetBrushes({5, 6});
    palette->OnUpdateFrameUI();
    EXPECT_TRUE(Button(ID_BRUSH_DELETE)->isEnabled());
    QTest::mouseMove(view, CellCentre(1));
    Click(1, Qt::ControlModifier);
    EXPECT_EQ(Diameters(), (std::vector<int>{5}));
    EXPECT_TRUE(boxes.empty()) << "a Ctrl-click deletes without asking";
}

// Deleting the selected last brush selects the new last one; every slot
// keeps naming its brush, those on the deleted one fall to the new last.
TEST_F(BrushPaletteTest, DeletingTheSelectedLastBrush) {
    SetBrushCount(10);
    Click(9);
    ASSERT_EQ(view->GetCurrentIndex(), 9);
    ToolSlots() = {9, 9, 3, 9, 5, 8};
    answer = IDCANCEL;
    QTest::mouseClick(Button(ID_BRUSH_DELETE), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].stringId, IDS_DELETE_BRUSH_PROMPT);
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_OKCANCEL);
    EXPECT_EQ(view->GetCount(), 10);

    answer = IDOK;
    QTest::mouseClick(Button(ID_BRUSH_DELETE), Qt::LeftButton);
    EXPECT_EQ(view->GetCount(), 9);
    EXPECT_EQ(view->GetCurrentIndex(), 8);
    EXPECT_EQ(ToolSlots(), (Slots{8, 8, 3, 8, 5, 8}));
    EXPECT_EQ(palette->GetPaletteStatusBar()->GetPaneText(0),
              "#9    h 100%    a 0    r 100%    d 100%    s 25%");

    // A brush in the middle: the slots above it move down with their brushes.
    Click(4, Qt::ControlModifier);
    EXPECT_EQ(Diameters(), (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9}));
    EXPECT_EQ(ToolSlots(), (Slots{7, 7, 3, 7, 4, 7}));
    EXPECT_EQ(view->GetCurrentIndex(), 7);
}

// Shift-click moves the selected brush; the slots between follow, the active
// tool's slot takes the new place.
TEST_F(BrushPaletteTest, MovingABrushShiftsTheSlotsBetween) {
    struct Case {
        int from, to;
        Slots before, after;
        std::vector<int> order;
    };
    // Slot 2 is the Paint Brush's, the active tool's.
    const Case cases[] = {
        {2, 6, {3, 4, 0, 6, 7, 1}, {2, 3, 6, 5, 7, 1}, {1, 2, 4, 5, 6, 7, 3, 8}},
        {6, 2, {2, 5, 0, 6, 7, 1}, {3, 6, 2, 6, 7, 1}, {1, 2, 7, 3, 4, 5, 6, 8}},
    };
    for (const Case& c : cases) {
        SetBrushCount(8);
        palette->SetTool(kToolPaintBrush);
        Click(c.from);
        Slots before = c.before;
        before[2] = c.from;
        ToolSlots() = before;
        QTest::mouseMove(view, CellCentre(c.to));
        Click(c.to, Qt::ShiftModifier);
        EXPECT_EQ(Diameters(), c.order) << c.from;
        EXPECT_EQ(ToolSlots(), c.after) << c.from;
        EXPECT_EQ(view->GetCurrentIndex(), c.to);
        EXPECT_EQ(palette->GetBrush(kToolPaintBrush)->m_diameter, c.from + 1);
    }
    // A Shift-click on the selected brush itself only selects it.
    Click(2, Qt::ShiftModifier);
    EXPECT_EQ(view->GetCurrentIndex(), 2);
}

// Load appends and keeps the six selections; Replace takes the file's, which
// then name the file's own brushes.
TEST_F(BrushPaletteTest, LoadKeepsAndReplaceTakesTheToolSelections) {
    const auto file = BrushFile("six.kzb", {11, 12, 13, 14, 15, 16, 17}, {0, 1, 2, 3, 4, 5});
    struct Case {
        UINT command;
        const char* title;
        std::vector<int> diameters;
        Slots selections;
    };
    const Case cases[] = {
        {ID_BRUSH_LOAD, "Load brush settings", {1, 2, 3, 11, 12, 13, 14, 15, 16, 17}, {2, 2, 2, 2, 2, 2}},
        {ID_BRUSH_REPLACE, "Replace brush settings", {11, 12, 13, 14, 15, 16, 17}, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SetBrushes({1, 2, 3});
        ToolSlots().fill(2);
        files.AnswerDialog(file);
        palette->RouteCommand(c.command);
        ASSERT_EQ(files.titles.size(), static_cast<size_t>(&c - cases + 1));
        EXPECT_EQ(files.titles.back(), c.title);
        EXPECT_EQ(Diameters(), c.diameters) << c.title;
        EXPECT_EQ(ToolSlots(), c.selections) << c.title;
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(ReadSettingString(IDS_SEC_PREFERENCES, IDS_KEY_BRUSHFILENAME, ""), file.string());
    }
    for (int i = 0; i < kToolSlotCount; ++i)
        EXPECT_EQ(view->GetBrushAt(ToolSlots()[static_cast<size_t>(i)])->m_diameter, 11 + i);
    // The selection is validated against the smaller set.
    EXPECT_LT(view->GetCurrentIndex(), view->GetCount());
}

// Load and Save failures name the file with the warning icon.
TEST_F(BrushPaletteTest, FileErrorsAreTold) {
    WriteText(Path("bad.kzb"), "not a brush file at all, not at all");
    SetBrushes({1, 2});
    files.AnswerDialog(Path("bad.kzb"));
    palette->RouteCommand(ID_BRUSH_LOAD);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error loading brush information from file:\n\n" + Path("bad.kzb").string() +
                                 "\n\nFile format is invalid.");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(Diameters(), (std::vector<int>{1, 2}));

    // A picture brush that cannot be encoded fails the save.
    C_BrushDefinition* brush = view->GetBrushAt(1);
    brush->m_pictureMode = C_BrushDefinition::kOnePicture;
    brush->m_picture = std::make_unique<C_Image>();
    ASSERT_TRUE(brush->m_picture->CreateGrey(3, 3));
    SetBrushPictureCodec(nullptr);
    files.AnswerDialog(Path("out.kzb"));
    palette->RouteCommand(ID_BRUSH_SAVE);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(files.titles.back(), "Save brush settings");
    EXPECT_EQ(boxes[1].text, "Error saving brush information to file:\n\n" + Path("out.kzb").string() +
                                 "\n\nPlease check if disk is full or write protected.");
    EXPECT_EQ(boxes[1].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_FALSE(std::filesystem::exists(Path("out.kzb")));
    EXPECT_EQ(ReadSettingString(IDS_SEC_PREFERENCES, IDS_KEY_BRUSHFILENAME, "none"), "none");
}

// Restore: Yes appends the 22 built-in brushes, No replaces the set and the
// slots by the built-in ones (the active tool reselecting its brush), Cancel
// changes nothing.
TEST_F(BrushPaletteTest, RestoreBrushes) {
    struct Case {
        int answer;
        int count;
        Slots selections;
        int current;
    };
    const Case cases[] = {
        {IDYES, 25, {1, 1, 1, 1, 2, 1}, 2},
        {IDNO, 22, {-1, 8, 8, 10, 0, 12}, 0},
        {IDCANCEL, 3, {1, 1, 1, 1, 2, 1}, 2},
    };
    for (const Case& c : cases) {
        SetBrushes({40, 41, 42});
        ToolSlots() = {1, 1, 1, 1, 2, 1};
        palette->SetTool(kToolPencil);
        boxes.clear();
        answer = c.answer;
        palette->RouteCommand(ID_BRUSH_RESTORE);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].stringId, IDS_RESTORE_BRUSHES_PROMPT);
        EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
        EXPECT_EQ(view->GetCount(), c.count) << c.answer;
        EXPECT_EQ(ToolSlots(), c.selections) << c.answer;
        EXPECT_EQ(view->GetCurrentIndex(), c.current) << c.answer;
    }
}

// At 10,000 brushes restored and loaded brushes are dropped without a word.
TEST_F(BrushPaletteTest, TenThousandBrushesAtMost) {
    SetBrushCount(kMaxBrushes - 1);
    answer = IDYES;
    palette->RouteCommand(ID_BRUSH_RESTORE);
    ASSERT_EQ(view->GetCount(), kMaxBrushes);
    EXPECT_EQ(view->GetBrushAt(kMaxBrushes - 1)->m_diameter, 1);  // the first built-in brush
    boxes.clear();
    files.AnswerDialog(BrushFile("two.kzb", {70, 71}, {0, 0, 0, 0, 0, 0}));
    palette->RouteCommand(ID_BRUSH_LOAD);
    EXPECT_EQ(view->GetCount(), kMaxBrushes);
    EXPECT_NE(view->GetBrushAt(kMaxBrushes - 1)->m_diameter, 70);
    WhenDialog([](CDialog& d) {
        TypeInto(d, IDC_BRUSH_DIAMETER, "77");
        Press(d, IDC_OK);
    });
    palette->RouteCommand(ID_BRUSH_NEW);
    EXPECT_EQ(view->GetCount(), kMaxBrushes);
    EXPECT_NE(view->GetBrushAt(kMaxBrushes - 1)->m_diameter, 77);
    EXPECT_TRUE(boxes.empty());
}

// 17 brushes fill three rows: Replace fits the palette to them, and the
// third row's cell is picked by a click. More rows than fit scroll.
TEST_F(BrushPaletteTest, RowsFitAndScroll) {
    std::vector<int> diameters(17, 3);
    diameters[16] = 30;
    files.AnswerDialog(BrushFile("seventeen.kzb", diameters, {0, 0, 0, 0, 0, 0}));
    palette->RouteCommand(ID_BRUSH_REPLACE);
    ASSERT_EQ(view->GetCount(), 17);
    EXPECT_EQ(view->GetVisibleRows(), 3);
    EXPECT_FALSE(view->GetScrollBar()->isEnabled());
    Click(16);
    EXPECT_EQ(view->GetCurrentIndex(), 16);
    EXPECT_EQ(view->GetBrushAt(16)->m_diameter, 30);

    SetBrushCount(45);  // five full rows, three shown
    QScrollBar* bar = view->GetScrollBar();
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->maximum(), 3);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->GetTopRow(), 1);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(18, 18));
    EXPECT_EQ(view->GetCurrentIndex(), 8);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(view->GetTopRow(), 3);
    // Fewer brushes pull the top row back.
    SetBrushCount(20);
    EXPECT_EQ(view->GetTopRow(), 0);
}

// The status line of the selected brush, with and without spacing.
TEST_F(BrushPaletteTest, StatusLine) {
    SetBrushes({5, 6});
    view->GetBrushAt(1)->SetShape(6, 40, 0, 25, 45, 33, 67);
    Click(1);
    EXPECT_EQ(palette->GetPaletteStatusBar()->GetPaneText(0),
              "#2    h 40%    a 45    r 33%    d 67%    no spacing");
    Click(0);
    EXPECT_EQ(palette->GetPaletteStatusBar()->GetPaneText(0),
              "#1    h 100%    a 0    r 100%    d 100%    s 25%");
}

// The cells: a grey frame, a thick black one round the selected brush, the
// tip black on white and centred, a diameter above the cell shrunk and
// printed under the tip, white after the last brush.
TEST_F(BrushPaletteTest, CellPixels) {
    SetBrushes({100, 9, 1});
    Click(1);
    const QImage grid = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto at = [&grid](int x, int y) { return grid.pixel(x, y) & 0xFFFFFF; };
    constexpr QRgb kBlack = 0, kWhite = 0xFFFFFF, kGrey = 0xC0C0C0;
    // Frames.
    EXPECT_EQ(at(18, 0), kGrey);
    EXPECT_EQ(at(1, 1), kWhite);
    EXPECT_EQ(at(36 + 18, 0), kBlack);
    EXPECT_EQ(at(37, 1), kBlack);
    EXPECT_EQ(at(38, 2), kWhite);
    // The 9-pixel tip of cell 1 at ((36 - 9) / 2, (36 - 9) / 2).
    EXPECT_EQ(at(36 + 13, 17), kBlack);
    EXPECT_EQ(at(36 + 21, 17), kBlack);
    EXPECT_EQ(at(36 + 12, 17), kWhite);
    EXPECT_EQ(at(36 + 22, 17), kWhite);
    // A diameter of 1 is one black pixel.
    EXPECT_EQ(at(72 + 17, 17), kBlack);
    EXPECT_EQ(at(72 + 18, 17), kWhite);
    EXPECT_EQ(at(72 + 17, 18), kWhite);
    // Cell 0: the tip 36 - 4 - text height across, the number under it.
    CFont font;
    ASSERT_TRUE(CreateSmallFont(font));
    CDC dc;
    dc.SelectObject(&font);
    const int textHeight = dc.GetTextExtent("A").cy;
    ASSERT_GT(textHeight, 0);
    const int d = 32 - textHeight;
    const int top = (36 - d - textHeight) / 2;
    int across = 0;
    for (int x = 2; x < 34; ++x)
        across += at(x, top + d / 2) == kBlack;
    EXPECT_GE(across, d - 2);
    EXPECT_LE(across, d);
    int printed = 0;
    for (int y = top + d + 1; y < 34; ++y) {
        for (int x = 2; x < 34; ++x)
            printed += qGray(grid.pixel(x, y)) < 160;  // the text is smoothed
    }
    EXPECT_GT(printed, 6) << "the diameter is printed under the tip";
    // After the last brush and below the row: white.
    for (const QPoint p : {QPoint(3 * 36 + 18, 18), QPoint(18, 36 + 18), QPoint(7 * 36 + 35, 35)})
        EXPECT_EQ(at(p.x(), p.y()), kWhite) << p.x() << "," << p.y();

    // A new selection moves the thick frame.
    Click(0);
    const QImage again = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(again.pixel(1, 1) & 0xFFFFFF, kBlack);
    EXPECT_EQ(again.pixel(37, 1) & 0xFFFFFF, kWhite);
    EXPECT_EQ(again.pixel(36 + 18, 0) & 0xFFFFFF, kGrey);
}

// The three display modes from the tool bar, each checked alone: a soft tip
// has grey pixels as it is, none with a threshold, and only its boundary in
// outline mode.
TEST_F(BrushPaletteTest, DisplayModes) {
    SetBrushes({25});
    view->GetBrushAt(0)->SetShape(25, 0, 1, 25, 0, 100, 100);
    struct Case {
        UINT command;
        bool greys, filledCentre;
    };
    const Case cases[] = {
        {ID_BRUSH_MODE_THRESHOLD, false, true},
        {ID_BRUSH_MODE_OUTLINE, false, false},
        {ID_BRUSH_MODE_NORMAL, true, true},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(Button(c.command), Qt::LeftButton);
        palette->OnUpdateFrameUI();
        for (UINT id : {ID_BRUSH_MODE_NORMAL, ID_BRUSH_MODE_THRESHOLD, ID_BRUSH_MODE_OUTLINE})
            EXPECT_EQ(Button(id)->isChecked(), id == c.command) << c.command << " " << id;
        const QImage cell = view->grab(QRect(0, 0, 36, 36)).toImage().convertToFormat(QImage::Format_RGB32);
        int greys = 0, blacks = 0;
        for (int y = 4; y < 32; ++y) {
            for (int x = 4; x < 32; ++x) {
                const int g = qGray(cell.pixel(x, y));
                greys += g > 0 && g < 255;
                blacks += g < 64;
            }
        }
        EXPECT_EQ(greys > 0, c.greys) << c.command;
        EXPECT_GT(blacks, 0) << c.command;
        EXPECT_EQ(qGray(cell.pixel(18, 18)) < 64, c.filledCentre) << c.command;
    }
    // The painted tip follows the mode too: inverted, binarised.
    QTest::mouseClick(Button(ID_BRUSH_MODE_THRESHOLD), Qt::LeftButton);
    int size = 0;
    C_Image* tip = palette->RenderCurrentTip(size, false, 255, nullptr);
    ASSERT_NE(tip, nullptr);
    ASSERT_GT(size, 0);
    EXPECT_EQ(tip->GetPixelAddress(size / 2, size / 2)[0], 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const BYTE v = tip->GetPixelAddress(x, y)[0];
            ASSERT_TRUE(v == 0 || v == 255) << x << "," << y;
        }
    }
}

// The tool selections: each tool's slot, its brush made current by SetTool,
// and a click remembered in the active tool's slot.
TEST_F(BrushPaletteTest, ToolSelections) {
    SetBrushCount(12);
    ToolSlots() = {0, 0, 7, 3, 5, 11};
    const std::pair<int, int> tools[] = {
        {kToolPencil, 5}, {kToolCloneBrush, 3}, {kToolAirbrush, 11}, {kToolPaintBrush, 7}};
    for (const auto& [tool, index] : tools) {
        palette->SetTool(tool);
        EXPECT_EQ(view->GetCurrentIndex(), index) << tool;
        EXPECT_EQ(palette->GetCurrentBrush()->m_diameter, index + 1) << tool;
        EXPECT_EQ(palette->GetBrush(tool)->m_diameter, index + 1) << tool;
        EXPECT_EQ(palette->GetToolTipSize(tool), view->GetBrushAt(index)->GetFullTipSize());
    }
    Click(9);
    EXPECT_EQ(ToolSlots()[2], 9);
    palette->SetTool(kToolPencil);
    EXPECT_EQ(palette->GetBrush(kToolPaintBrush)->m_diameter, 10);
    // A slot past the end is clamped when its tool comes.
    ToolSlots()[3] = 40;
    palette->SetTool(kToolCloneBrush);
    EXPECT_EQ(view->GetCurrentIndex(), 11);

    // The cached full tip stays while nothing changes and is made again
    // after a change of the set.
    int size = 0;
    C_Image* tip = palette->GetCurrentTipCached(size, false, false);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(size, palette->GetCurrentTipSize());
    tip->FillBits(77);
    EXPECT_EQ(palette->GetCurrentTipCached(size, false, false)->GetPixelAddress(0, 0)[0], 77);
    Click(2, Qt::ControlModifier);
    palette->GetCurrentTipCached(size, false, false);
    EXPECT_NE(tip->GetPixelAddress(0, 0)[0], 77);
}

// The commands that go to the main frame, Define Brush and Picture Brush,
// Keep Visible, and the close box.
TEST_F(BrushPaletteTest, FrameCommands) {
    SetBrushes({5, 6});
    palette->OnUpdateFrameUI();
    EXPECT_FALSE(Button(ID_BRUSH_DEFINE)->isEnabled());
    EXPECT_FALSE(Button(ID_BRUSH_PICTURE)->isEnabled());
    host.selection = true;
    palette->OnUpdateFrameUI();
    EXPECT_TRUE(Button(ID_BRUSH_DEFINE)->isEnabled());
    QTest::mouseClick(Button(ID_BRUSH_DEFINE), Qt::LeftButton);
    QTest::mouseClick(Button(ID_BRUSH_PICTURE), Qt::LeftButton);
    ASSERT_EQ(view->GetCount(), 4);
    EXPECT_EQ(view->GetBrushAt(2)->GetPictureMode(), C_BrushDefinition::kOnePicture);
    EXPECT_EQ(view->GetBrushAt(3)->GetPictureMode(), C_BrushDefinition::kTwoPictures);
    int w = 0, h = 0;
    view->GetBrushAt(3)->m_picture->GetSize(w, h);
    EXPECT_EQ(QSize(w, h), QSize(12, 8));
    EXPECT_EQ(view->GetBrushAt(3)->m_spacing, 125);
    EXPECT_EQ(view->GetCurrentIndex(), 0) << "the selection does not change";

    QTest::mouseClick(Button(ID_GRADIENT_BRUSHES), Qt::LeftButton);
    EXPECT_TRUE(host.gradient);
    palette->OnUpdateFrameUI();
    EXPECT_TRUE(Button(ID_GRADIENT_BRUSHES)->isChecked());
    QTest::mouseClick(Button(ID_BRUSH_MOUSE_POINTERS), Qt::LeftButton);
    EXPECT_EQ(host.mousePointers, 1);

    ASSERT_TRUE(palette->GetAutoCollapse()) << "a new installation rolls up";
    QTest::mouseClick(Button(ID_KEEP_VISIBLE), Qt::LeftButton);
    EXPECT_FALSE(palette->GetAutoCollapse());
    palette->close();
    EXPECT_EQ(host.closed, 1);
    EXPECT_TRUE(palette) << "closing only hides";
    EXPECT_FALSE(palette->isVisible());
    palette.reset();
    EXPECT_EQ(host.forgotten, 1);
    EXPECT_EQ(ReadSettingInt(IDS_SEC_WINDOWS, IDS_KEY_BRUSH_PALETTE_KEEP_VISIBLE, 0), 1);
}

// The palette's own set is saved when it goes (with autoSave) and read when
// it comes; without a readable set it starts with the built-in brushes.
TEST_F(BrushPaletteTest, OwnSetSavedAndRead) {
    EXPECT_EQ(view->GetCount(), 22);
    EXPECT_EQ(ToolSlots(), (Slots{-1, 8, 8, 10, 0, 12}));
    SetBrushes({7, 8, 9});
    ToolSlots() = {2, 1, 0, 2, 1, 0};
    palette->SetAutoSave(true);
    palette.reset();
    ASSERT_TRUE(std::filesystem::exists(C_BrushPaletteView::GetStoreFilePath()));
    palette = std::make_unique<C_BrushPalette>();
    palette->SetAutoSave(false);
    view = palette->GetView();
    EXPECT_TRUE(palette->IsReady());
    EXPECT_EQ(Diameters(), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(ToolSlots(), (Slots{2, 1, 0, 2, 1, 0}));
}

// The menu button drops menu 200 with its items' states; a chosen item runs.
TEST_F(BrushPaletteTest, MenuButton) {
    SetBrushes({5});
    std::vector<std::string> texts;
    bool deleteEnabled = true, normalChecked = false;
    WhenPopup([&](QMenu* menu) {
        QAction* outline = nullptr;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator())
                continue;
            texts.push_back(item->text().toStdString());
            if (item->text() == "&Delete Brush")
                deleteEnabled = item->isEnabled();
            if (item->text() == "Norm&al Brushes")
                normalChecked = item->isChecked();
            if (item->text() == "&Outline Brushes")
                outline = item;
        }
        ASSERT_NE(outline, nullptr);
        menu->setActiveAction(outline);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(Button(ID_PALETTE_MENU), Qt::LeftButton);
    EXPECT_EQ(texts.size(), 15u);
    EXPECT_FALSE(deleteEnabled);
    EXPECT_TRUE(normalChecked);
    EXPECT_EQ(view->GetOutlineMode(), 1);
    EXPECT_EQ(view->GetThresholdMode(), 1);
    ASSERT_NE(palette->GetPopupMenu(), nullptr);
}

// New Brush, from the tool bar or a double click beside the brushes: the
// dialog starts from the selected computed brush; OK adds the brush with the
// dialog's values and selects it, Cancel adds nothing.
TEST_F(BrushPaletteTest, NewBrush) {
    const std::function<void()> ways[] = {
        [this] { QTest::mouseClick(Button(ID_BRUSH_NEW), Qt::LeftButton); },
        [this] { QTest::mouseDClick(view, Qt::LeftButton, {}, CellCentre(5)); },
    };
    for (const auto& open : ways) {
        SetBrushes({5, 9, 13});
        palette->SetTool(kToolPaintBrush);
        view->GetBrushAt(1)->SetShape(9, 40, 1, 60, 30, 50, 80);
        Click(1);
        palette->OnUpdateFrameUI();
        ASSERT_TRUE(Button(ID_BRUSH_NEW)->isEnabled());

        std::string title, diameterShown;
        WhenDialog([&](CDialog& d) {
            title = d.windowTitle().toStdString();
            diameterShown = d.GetDlgItemText(IDC_BRUSH_DIAMETER);
            TypeInto(d, IDC_BRUSH_DIAMETER, "42");
            Press(d, IDC_CANCEL);
        });
        open();
        EXPECT_EQ(title, "New Brush Settings");
        EXPECT_EQ(diameterShown, "9") << "the selected brush's values to start from";
        EXPECT_EQ(Diameters(), (std::vector<int>{5, 9, 13})) << "Cancel adds nothing";
        EXPECT_EQ(view->GetCurrentIndex(), 1);

        WhenDialog([&](CDialog& d) {
            TypeInto(d, IDC_BRUSH_DIAMETER, "42");
            Press(d, IDC_OK);
        });
        open();
        ASSERT_EQ(Diameters(), (std::vector<int>{5, 9, 13, 42}));
        const C_BrushDefinition* made = view->GetBrushAt(3);
        EXPECT_EQ(made->GetPictureMode(), C_BrushDefinition::kComputedTip);
        EXPECT_EQ(made->m_hardness, 40);
        EXPECT_EQ(made->m_spacing, 60);
        EXPECT_EQ(made->m_angle, 30);
        EXPECT_EQ(made->m_roundness, 50);
        EXPECT_EQ(made->m_density, 80);
        EXPECT_EQ(view->GetCurrentIndex(), 3);
        EXPECT_EQ(ToolSlots()[2], 3) << "the active tool takes the new brush";
        EXPECT_EQ(view->GetBrushAt(1)->m_diameter, 9) << "the brush it started from is untouched";
        EXPECT_EQ(palette->GetPaletteStatusBar()->GetPaneText(0),
                  "#4    h 40%    a 30    r 50%    d 80%    s 60%");
    }

    // From a picture brush the new one starts as a plain computed brush.
    SetBrushes({5});
    host.selection = true;
    palette->OnUpdateFrameUI();
    QTest::mouseClick(Button(ID_BRUSH_PICTURE), Qt::LeftButton);
    Click(1);
    ASSERT_EQ(view->GetCount(), 2);
    ASSERT_EQ(view->GetBrushAt(1)->GetPictureMode(), C_BrushDefinition::kTwoPictures);
    UINT dialogId = 0;
    WhenDialog([&](CDialog& d) {
        dialogId = d.GetTemplateId();
        Press(d, IDC_OK);
    });
    QTest::mouseDClick(view, Qt::LeftButton, {}, CellCentre(6));
    EXPECT_EQ(dialogId, IDD_BRUSH_SETTINGS);
    ASSERT_EQ(view->GetCount(), 3);
    EXPECT_EQ(view->GetBrushAt(2)->GetPictureMode(), C_BrushDefinition::kComputedTip);
    EXPECT_EQ(view->GetBrushAt(2)->m_diameter, C_BrushDefinition().m_diameter);
    EXPECT_EQ(view->GetCurrentIndex(), 2);
}

// Brush Settings, from the tool bar or a double click on a brush: OK keeps
// the dialog's values and shows them, Cancel puts the brush back; a picture
// brush opens the Bitmap Brush Settings dialog.
TEST_F(BrushPaletteTest, BrushSettings) {
    const std::function<void(int)> ways[] = {
        [this](int index) {
            Click(index);
            QTest::mouseClick(Button(ID_BRUSH_SETTINGS), Qt::LeftButton);
        },
        [this](int index) { QTest::mouseDClick(view, Qt::LeftButton, {}, CellCentre(index)); },
    };
    for (const auto& open : ways) {
        SetBrushes({5, 9, 13});
        palette->OnUpdateFrameUI();
        ASSERT_TRUE(Button(ID_BRUSH_SETTINGS)->isEnabled());
        int size = 0;
        ASSERT_NE(palette->GetCurrentTipCached(size, false, false), nullptr);

        std::string title;
        UINT dialogId = 0;
        WhenDialog([&](CDialog& d) {
            title = d.windowTitle().toStdString();
            dialogId = d.GetTemplateId();
            TypeInto(d, IDC_BRUSH_DIAMETER, "30");
            TypeInto(d, IDC_BRUSH_HARDNESS, "20");
            Press(d, IDC_CANCEL);
        });
        open(0);
        EXPECT_EQ(title, "Brush Settings");
        EXPECT_EQ(dialogId, IDD_BRUSH_SETTINGS);
        EXPECT_EQ(view->GetBrushAt(0)->m_diameter, 5) << "Cancel puts the brush back";
        EXPECT_EQ(view->GetBrushAt(0)->m_hardness, 100);
        EXPECT_EQ(view->GetCount(), 3);

        WhenDialog([&](CDialog& d) {
            TypeInto(d, IDC_BRUSH_DIAMETER, "30");
            TypeInto(d, IDC_BRUSH_HARDNESS, "20");
            Press(d, IDC_OK);
        });
        open(0);
        EXPECT_EQ(Diameters(), (std::vector<int>{30, 9, 13}));
        EXPECT_EQ(view->GetBrushAt(0)->m_hardness, 20);
        EXPECT_EQ(view->GetCurrentIndex(), 0);
        EXPECT_EQ(palette->GetPaletteStatusBar()->GetPaneText(0),
                  "#1    h 20%    a 0    r 100%    d 100%    s 25%");
        ASSERT_NE(palette->GetCurrentTipCached(size, false, false), nullptr);
        EXPECT_EQ(size, view->GetBrushAt(0)->GetFullTipSize()) << "the cached tip follows the edit";
    }

    SetBrushes({5});
    host.selection = true;
    palette->OnUpdateFrameUI();
    QTest::mouseClick(Button(ID_BRUSH_DEFINE), Qt::LeftButton);
    ASSERT_EQ(view->GetCount(), 2);
    ASSERT_EQ(view->GetBrushAt(1)->GetPictureMode(), C_BrushDefinition::kOnePicture);
    std::string title;
    UINT dialogId = 0;
    WhenDialog([&](CDialog& d) {
        title = d.windowTitle().toStdString();
        dialogId = d.GetTemplateId();
        TypeInto(d, IDC_BITMAP_BRUSH_SPACING, "300");
        Press(d, IDC_OK);
    });
    QTest::mouseDClick(view, Qt::LeftButton, {}, CellCentre(1));
    EXPECT_EQ(dialogId, IDD_BITMAP_BRUSH);
    EXPECT_EQ(title, "Brush Settings");
    EXPECT_EQ(view->GetBrushAt(1)->m_spacing, 300);
    EXPECT_EQ(view->GetCount(), 2) << "editing adds nothing";
}

}  // namespace

}  // namespace brush_palette_test
