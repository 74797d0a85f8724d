#pragma once
// What the frame's creation and routing tests share: a fresh profile per
// test, the frame's menu when the resources have none yet, and access to the
// frame's modal-edit state (which the transform tools set).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Window.h"
#include "platform/ui/tests/FrameworkFixture.h"
#include "resources/Menus.h"

struct MainFrameTestAccess {
    static void SetModalEdit(CMainFrame& frame, CDocument* document, bool running) {
        frame.m_pModalEditDocument = document;
        frame.m_bModalEditRunning = running ? 1 : 0;
    }
    // What a modal edit's start remembers: the tool to return to and its button.
    // The tool options bar of a tool without making it current (the modal
    // edits become current only on an image view).
    static void ShowToolOptions(CMainFrame& frame, int tool) { frame.UpdateDrawOptionsBar(tool); }
    static void SetModalEditTools(CMainFrame& frame, int toolBefore, int button) {
        frame.m_nToolBeforeEdit = toolBefore;
        frame.m_nModalEditButton = button;
    }
    static void SetTrueColors(CMainFrame& frame, DWORD foreground, DWORD background) {
        frame.m_trueColors.foreground = foreground;
        frame.m_trueColors.background = background;
    }
    static void SetFontNames(CMainFrame& frame, std::vector<std::string> names) {
        frame.m_fontNames = std::move(names);
    }
    // Undo, brush, plug-in, Exif, layer (null: the palette does not exist).
    static void SetPalettes(CMainFrame& frame, const std::array<C_MiniFloatWnd*, 5>& palettes) {
        frame.m_pUndoPalette = palettes[0];
        frame.m_pBrushPalette = palettes[1];
        frame.m_pPlugInPalette = palettes[2];
        frame.m_pExifPalette = palettes[3];
        frame.m_pLayerPalette = palettes[4];
    }
    // A stand-in for the Exif palette (null: none).
    static void SetExifPalette(CMainFrame& frame, C_MiniFloatWnd* palette) { frame.m_pExifPalette = palette; }
    static void SetPalettePrefs(CMainFrame& frame, const std::array<int, 5>& prefs) {
        frame.m_showUndoHistory = prefs[0];
        frame.m_showBrushPalette = prefs[1];
        frame.m_viewPlugInsPalette = prefs[2];
        frame.m_viewExifPalette = prefs[3];
        frame.m_viewLayerPalette = prefs[4];
    }
};

// Menus of the frame and of two context menus, for when the program's tables
// do not hold them yet.
inline void RegisterFrameMenusIfMissing() {
    if (!FindMenuResource(100)) {
        RegisterMenuResource(MenuResource{100,
                                          {{0, MF_POPUP, 0, "&File"},
                                           {1, MF_STRING, 57601, "&Open..."},
                                           {0, MF_POPUP, 0, "&Help"},
                                           {1, MF_STRING, 57664, "&About"}}});
    }
    if (!FindMenuResource(2567))
        RegisterMenuResource(
            MenuResource{2567, {{0, MF_POPUP, 0, "Style Pop-up"}, {1, MF_STRING, 2565, "Edit"}}});
    if (!FindMenuResource(209))
        RegisterMenuResource(MenuResource{209, {{0, MF_POPUP, 0, "FileList"}, {1, MF_STRING, 2600, "Open"}}});
}

class MainFrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        RegisterFrameMenusIfMissing();
    }
    void TearDown() override {
        frames_.clear();
        fw::Settle();
    }
    // A frame object (no window contents yet) in the given mode.
    CMainFrame* MakeFrame(int normal = 1) {
        frames_.push_back(std::make_unique<CMainFrame>());
        frames_.back()->SetNormalMode(normal);
        return frames_.back().get();
    }
    // A frame loaded from resource 100.
    CMainFrame* LoadedFrame() {
        CMainFrame* frame = MakeFrame();
        EXPECT_TRUE(frame->LoadFrame(100));
        return frame;
    }
    // A loaded frame as the program's main window, shown wide enough for the
    // longest bar and active.
    CMainFrame* ShownMainFrame() {
        CMainFrame* frame = LoadedFrame();
        AfxSetMainWnd(frame);
        frame->resize(1900, 700);
        frame->show();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        return frame;
    }
    // Sends WM_CLOSE as the window system does and lets posted messages arrive.
    void Close(CMainFrame* frame) {
        SendMessage(frame, WM_CLOSE);
        fw::Settle();
    }

    TestEnv env_;
    std::vector<std::unique_ptr<CMainFrame>> frames_;
};
