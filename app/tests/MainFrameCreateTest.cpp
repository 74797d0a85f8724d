// The main frame's creation, first showing, closing and destruction.
#include <unistd.h>

#include <QMdiArea>
#include <QMenuBar>

#include "app/QuorvistApp.h"
#include "app/tests/MainFrameTestSupport.h"
#include "colour/ui/PaletteTransparencyDlg.h"
#include "common/Placement.h"
#include "common/Settings.h"
#include "common/ui/ControlServices.h"
#include "common/ui/FlatToolBar.h"
#include "effects/ui/UserAdjustmentsDlg.h"
#include "effects/ui/UserFiltersDlg.h"
#include "platform/ClipboardFormats.h"
#include "platform/Registry.h"
#include "platform/ui/BarState.h"
#include "platform/ui/StatusBar.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "view/ImageViewHost.h"

namespace {

// This is a string-table id, not the section's name. LoadStr turns it into the name under which
// the frame keeps its bar state, so the tests look in the same place as the frame.
constexpr UINT kSectionBarState = 2442;

// Uses menuWidget(), because QMainWindow::menuBar() would create an empty bar where there is none.
// A frame without a menu bar and a frame with an empty one both give an empty list: qobject_cast
// of null is null, and the loop is skipped.
std::vector<std::string> TopMenuTitles(const CMainFrame& frame) {
    std::vector<std::string> titles;
    if (auto* bar = qobject_cast<QMenuBar*>(frame.menuWidget())) {
        for (QAction* action : bar->actions())
            titles.push_back(action->text().toStdString());
    }
    return titles;
}

}  // namespace

using MainFrameCreate = MainFrameFixture;

// Follows one frame from loading to closing. The process-wide hosts must point to the frame while
// its window lives and let go of it on Close, or later callers would reach a window that is gone.
// The frame is still read after Close, so closing must end the window without deleting the object.
TEST_F(MainFrameCreate, BuildsMenusToolBarsStatusBarAndInstallsItselfUntilClosed) {
    CMainFrame* frame = LoadedFrame();
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    EXPECT_EQ(frame->windowTitle().toStdString(), "Quorvista 2006");
    EXPECT_FALSE(TopMenuTitles(*frame).empty());

    struct BarRow {
        int id;
        const char* title;
        Qt::ToolBarArea area;
    };
    // Bars are looked up by control id, and each must stand in its default area: 59392 at the top,
    // 558 at the left. The damaged-state test relies on that left default for bar 558.
    for (const BarRow& row :
         {BarRow{59392, "Main", Qt::TopToolBarArea}, BarRow{558, "Draw", Qt::LeftToolBarArea}}) {
        SCOPED_TRACE(row.id);
        auto* bar = FindDlgItem<C_FlatToolBar>(frame, row.id);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->windowTitle().toStdString(), row.title);
        EXPECT_EQ(frame->toolBarArea(bar), row.area);
    }
    EXPECT_EQ(frame->GetDrawToolBar(), FindDlgItem<CToolBar>(frame, 558));

    CStatusBar* status = frame->GetStatusBar();
    EXPECT_EQ(GetDlgCtrlID(status), 59393);
    // Starts at 1 so that the 0 expected below can only have been written by GetPaneInfo.
    UINT id = 1;
    UINT style = 0;
    int width = 0;
    ASSERT_EQ(status->GetCount(), 1);
    ASSERT_TRUE(status->GetPaneInfo(0, id, style, width));
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(width, 200);

    ASSERT_NE(frame->GetContextMenu(2567), nullptr);
    EXPECT_EQ(frame->GetContextMenu(2567)->title().toStdString(), "Style Pop-up");
    // The file list menu is context menu 209 itself, the same object reached by two getters, not a
    // copy.
    EXPECT_EQ(frame->GetFileListMenu(), frame->GetContextMenu(209));
    // The index picks the pixel format: buffer 0 holds three bytes a pixel, buffer 1 holds one.
    PixelBuffer* color = frame->GetScratchBuffer(0);
    PixelBuffer* grey = frame->GetScratchBuffer(1);
    ASSERT_TRUE(color && grey);
    EXPECT_EQ(color->GetWidth(), 402);
    EXPECT_EQ(color->GetBytesPerPixel(), 3);
    EXPECT_EQ(grey->GetBytesPerPixel(), 1);
    EXPECT_FALSE(frame->GetFontNames().empty());  // the scalable fonts the program depends on

    EXPECT_EQ(GetJobThreadHost(), frame);
    EXPECT_EQ(GetControlServices(), frame);
    EXPECT_EQ(GetImageLibraryHost(), frame);
    // This accessor returns a reference, so it can't report "none" as null. The cast gives the
    // address of the frame's host base, which is the address to compare.
    EXPECT_EQ(&GetLayeredImageHost(), static_cast<C_LayeredImageHost*>(frame));
    EXPECT_EQ(GetTextToolHost(), static_cast<C_TextToolHost*>(frame));

    Close(frame);
    EXPECT_TRUE(frame->IsDestroying());
    EXPECT_EQ(GetJobThreadHost(), nullptr);
    EXPECT_EQ(GetControlServices(), nullptr);
    EXPECT_EQ(GetImageLibraryHost(), nullptr);
    EXPECT_EQ(GetTextToolHost(), nullptr);
    // With no null to test for, the end of the registration shows as a reference to some other
    // object.
    EXPECT_NE(&GetLayeredImageHost(), static_cast<C_LayeredImageHost*>(frame));
    EXPECT_EQ(frame->GetContextMenu(2567), nullptr);
}

TEST_F(MainFrameCreate, ToolCursorsGoWithAFrameDeletedWithoutClosing) {
    // As after a failed creation: the frame object is deleted, its window never closed.
    CMainFrame* first = MakeFrame();
    first->LoadCursors();
    ASSERT_NE(first->GetToolCursorHandle(13), nullptr);
    // The fixture's list owns the frames, so clearing it deletes the first one, and `first` must
    // not be used from here on.
    frames_.clear();
    CMainFrame* next = MakeFrame();
    // The second frame has not called LoadCursors, so a handle found here would be one left over
    // from the deleted frame.
    EXPECT_EQ(next->GetToolCursorHandle(13), nullptr);
}

// The depth is kept within 0 to 10000, with 64 when nothing is stored: 20000 becomes 10000, -5
// becomes 0, and 250 stays as it is.
TEST_F(MainFrameCreate, UndoDepthIsReadAndClamped) {
    struct Row {
        const char* stored;  // null: no value
        int levels;
    };
    for (const Row& row : {Row{nullptr, 64}, Row{"20000", 10000}, Row{"-5", 0}, Row{"250", 250}}) {
        SCOPED_TRACE(row.stored ? row.stored : "none");
        TestEnv env;
        if (row.stored)
            WriteSettingInt(IDS_SEC_PREFERENCES, 45139, std::stoi(row.stored));
        CMainFrame* frame = LoadedFrame();
        EXPECT_EQ(frame->GetUndoLevels(), row.levels);
    }
}

// A stored number that is no tool falls back to tool 300, so 99999 gives 300, while 305 is
// accepted unchanged. The setting has to be written before the frame loads, as loading is what
// picks it up.
TEST_F(MainFrameCreate, StoredToolIsValidatedAndSelected) {
    struct Row {
        int stored;
        int current;
    };
    for (const Row& row : {Row{99999, 300}, Row{305, 305}}) {
        SCOPED_TRACE(row.stored);
        TestEnv env;
        WriteSettingInt(IDS_SEC_TOOLS, 45036, row.stored);
        CMainFrame* frame = LoadedFrame();
        EXPECT_EQ(frame->GetCurrentTool(), row.current);
    }
}

TEST_F(MainFrameCreate, BarStateRoundTripsAndDamagedStateIsIgnored) {
    const std::string section = LoadStr(kSectionBarState);
    {
        CMainFrame* frame = LoadedFrame();
        auto* draw = FindDlgItem<C_FlatToolBar>(frame, 558);
        // Adding a bar that is already in the window moves it. The right side differs from the
        // default, so finding it there later proves that the state was restored.
        frame->addToolBar(Qt::RightToolBarArea, draw);
        Close(frame);
    }
    std::vector<BYTE> saved;
    // The bytes are read after Close, which stores them. They also supply the valid start for the
    // cut-short case below.
    ASSERT_TRUE(GetProfileBinary(section, kBarStateEntry, saved));
    {
        CMainFrame* frame = LoadedFrame();
        EXPECT_EQ(frame->toolBarArea(FindDlgItem<C_FlatToolBar>(frame, 558)), Qt::RightToolBarArea);
    }
    // Damaged: cut short, and bytes of something else.
    for (std::vector<BYTE> bad : {std::vector<BYTE>(saved.begin(), saved.begin() + saved.size() / 2),
                                  std::vector<BYTE>{'n', 'o', 't', ' ', 'b', 'a', 'r', 's'}}) {
        ASSERT_TRUE(WriteProfileBinary(section, kBarStateEntry, bad.data(), bad.size()));
        CMainFrame* frame = MakeFrame();
        // Damaged state must not make loading fail, so the result of LoadFrame is asserted here.
        ASSERT_TRUE(frame->LoadFrame(100));
        // The good state had the bar at the right. Finding it at the left shows that no part of
        // the cut-short bytes was applied.
        EXPECT_EQ(frame->toolBarArea(FindDlgItem<C_FlatToolBar>(frame, 558)), Qt::LeftToolBarArea);
    }
}

// MakeFrame(0) gives the screen saver's kind of frame. LoadFrame still succeeds for it, but makes
// no menus, bars or context menus and does not register the frame as job thread host.
TEST_F(MainFrameCreate, ScreenSaverFrameMakesNoWindowPartsAndSavesNothing) {
    CMainFrame* frame = MakeFrame(0);
    ASSERT_TRUE(frame->LoadFrame(100));
    EXPECT_TRUE(TopMenuTitles(*frame).empty());
    EXPECT_EQ(frame->GetStatusBar(), nullptr);
    EXPECT_TRUE(frame->findChildren<CToolBar*>().isEmpty());
    EXPECT_EQ(frame->GetContextMenu(2567), nullptr);
    EXPECT_EQ(GetJobThreadHost(), nullptr);
    // Even an explicit request for a normal window leaves this frame hidden.
    frame->InitAndShow(SW_SHOWNORMAL);
    EXPECT_FALSE(frame->isVisible());
    Close(frame);
    EXPECT_TRUE(frame->IsDestroying());
    // Both checks come after Close, the point at which an ordinary frame stores its placement and
    // bar state.
    EXPECT_EQ(ReadSettingString(IDS_SEC_WINDOWS, IDS_KEY_MAIN, ""), "");
    std::vector<BYTE> state;
    EXPECT_FALSE(GetProfileBinary(LoadStr(kSectionBarState), kBarStateEntry, state));
}

// A start that asks for a minimized or maximized window gets it, whatever is stored. A plain
// SW_SHOWNORMAL gives way to the stored state, so a window closed maximized opens maximized again.
TEST_F(MainFrameCreate, PlacementIsStoredAtCloseAndAppliedWithTheStartsShowCommand) {
    enum Stored { kNone, kNormal, kMaximized };
    enum Shown { kShownNormal, kShownMinimized, kShownMaximized };
    struct Row {
        Stored stored;
        UINT show;
        Shown expected;
    };
    const Row rows[] = {
        {kNone, SW_SHOWNORMAL, kShownNormal},         {kNone, SW_SHOWMAXIMIZED, kShownMaximized},
        {kNormal, SW_SHOWNORMAL, kShownNormal},       {kNormal, SW_SHOWMINIMIZED, kShownMinimized},
        {kMaximized, SW_SHOWNORMAL, kShownMaximized}, {kMaximized, SW_SHOWMINIMIZED, kShownMinimized},
        {kNormal, SW_SHOWMAXIMIZED, kShownMaximized},
    };
    for (const Row& row : rows) {
        // The enumerators print as numbers: stored 0 is none, 1 normal, 2 maximized.
        SCOPED_TRACE(testing::Message() << "stored " << row.stored << " show " << row.show);
        TestEnv env;
        if (row.stored != kNone) {
            CMainFrame* first = MakeFrame();
            // Set before the window is maximized or shown, so there is a normal size to go back
            // to.
            first->setGeometry(40, 50, 500, 400);
            if (row.stored == kMaximized)
                first->showMaximized();
            else
                first->showNormal();
            Close(first);
            WINDOWPLACEMENT stored{};
            ASSERT_TRUE(LoadWindowPlacementSetting(IDS_KEY_MAIN, stored));
            EXPECT_EQ(stored.showCmd, row.stored == kMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
            // The flag goes with a maximized placement and tells a later restore from minimized to
            // return to maximized.
            EXPECT_EQ(stored.flags, row.stored == kMaximized ? WPF_RESTORETOMAXIMIZED : 0u);
        }
        CMainFrame* frame = MakeFrame();
        frame->InitAndShow(static_cast<int>(row.show));
        EXPECT_EQ(frame->isMinimized(), row.expected == kShownMinimized);
        EXPECT_EQ(frame->isMaximized(), row.expected == kShownMaximized);
        // The size is compared just where a normal placement is shown normally, as a minimized or
        // maximized window has a different geometry. The position is not checked.
        if (row.stored == kNormal && row.expected == kShownNormal) {
            EXPECT_EQ(frame->geometry().size(), QSize(500, 400));
        }
    }
}

// The id is appended in decimal with its sign. Registering the same name again yields the same
// format number, and another id yields another number, so instances with different ids don't share
// the format.
TEST_F(MainFrameCreate, ObjectFormatNameTellsInstancesApartByTheirId) {
    EXPECT_EQ(CMainFrame::ObjectClipFormatName(4242), "Quorvista Object 4242");
    EXPECT_EQ(CMainFrame::ObjectClipFormatName(-7), "Quorvista Object -7");
    const UINT first = RegisterClipboardFormat(CMainFrame::ObjectClipFormatName(101));
    EXPECT_EQ(RegisterClipboardFormat(CMainFrame::ObjectClipFormatName(101)), first);
    EXPECT_NE(RegisterClipboardFormat(CMainFrame::ObjectClipFormatName(102)), first);
}

TEST_F(MainFrameCreate, TwoFramesOfOneProcessShareEveryFormat) {
    CMainFrame* a = LoadedFrame();
    CMainFrame* b = LoadedFrame();
    // Zero is what a failed registration returns. Without this check, two failures would pass as
    // equal formats further down.
    EXPECT_NE(a->GetObjectClipFormat(), 0u);
    EXPECT_EQ(GetClipboardFormatName(a->GetObjectClipFormat()),
              CMainFrame::ObjectClipFormatName(static_cast<long>(getpid())));
    // The name is built from the process id, so both frames arrive at the same format.
    EXPECT_EQ(a->GetObjectClipFormat(), b->GetObjectClipFormat());
    EXPECT_EQ(GetClipboardFormatName(a->GetSelectionMaskClipFormat()), "Quorvista Selection Mask");
    EXPECT_EQ(GetClipboardFormatName(a->GetAlphaMaskClipFormat()), "Quorvista Alpha Mask");
    EXPECT_EQ(GetClipboardFormatName(a->GetImageLayerClipFormat()), "Quorvista Image Layer");
    EXPECT_EQ(a->GetImageLayerClipFormat(), b->GetImageLayerClipFormat());
}

namespace {

TEST_F(MainFrameCreate, PaletteTransparencyDialogIsMadeHiddenAndServesTheViews) {
    CMainFrame* frame = LoadedFrame();
    C_PaletteTransparencyDlg* dialog = frame->GetPaletteTransparencyDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(GetImageViewHost().GetPaletteTransparencyDialog(), dialog);
    // The dialog listens for picks through the frame's control services.
    C_ControlServices* services = GetControlServices();
    // Asserted rather than expected, because the pointer is used on the next line.
    ASSERT_EQ(services, static_cast<C_ControlServices*>(frame));
    services->SetColorPickListener(dialog);
    EXPECT_EQ(frame->GetColorPickListener(), dialog);
    services->SetColorPickListener(nullptr);
    EXPECT_EQ(frame->GetColorPickListener(), nullptr);
}

TEST_F(MainFrameCreate, MakesTheUserAdjustmentDialogsHidden) {
    CMainFrame* frame = LoadedFrame();
    // Shown first, so that the dialogs are proved to stay hidden even when their parent is
    // visible.
    frame->show();
    const CDialog* dialogs[] = {frame->GetUserAdjustmentsDlg(), frame->GetUserFiltersDlg()};
    for (const CDialog* dialog : dialogs) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->parentWidget(), frame);
        // Both dialogs are built from one template, so the template id can't tell them apart; the
        // kinds checked after the loop do.
        EXPECT_EQ(dialog->GetTemplateId(), 1946u);
    }
    EXPECT_EQ(frame->GetUserAdjustmentsDlg()->GetKind(), 1976);
    EXPECT_EQ(frame->GetUserFiltersDlg()->GetKind(), 1977);
}

}  // namespace

TEST_F(MainFrameCreate, PrinterSetupLivesFromTheFirstShowingToTheWindowsEnd) {
    CMainFrame* frame = LoadedFrame();
    EXPECT_EQ(frame->GetPrinterSetup(), nullptr);
    // Loading alone makes no printer setup; the first InitAndShow does, even when told to keep the
    // window hidden.
    frame->InitAndShow(SW_HIDE);
    EXPECT_NE(frame->GetPrinterSetup(), nullptr);
    // The page-setup dialogs' notice changes nothing.
    EXPECT_EQ(SendMessage(frame, UM_PAGE_SETUP_CLOSED, 0, 0), 0);
    Close(frame);
    EXPECT_EQ(frame->GetPrinterSetup(), nullptr);

    // A screen saver's frame has none.
    CMainFrame* saver = MakeFrame(0);
    ASSERT_TRUE(saver->LoadFrame(100));
    saver->InitAndShow(SW_SHOWNORMAL);
    EXPECT_EQ(saver->GetPrinterSetup(), nullptr);
    Close(saver);
}
