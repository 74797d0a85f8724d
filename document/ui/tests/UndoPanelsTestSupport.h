#pragma once
// The undo panels' tests: a main-frame double that answers both the
// layered images' host and the panels' host, a page-editor owner whose
// records undo by themselves, and modal-dialog helpers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "document/UndoManager.h"
#include "document/tests/DocumentTestSupport.h"
#include "document/ui/UndoHistoryWnd.h"
#include "document/ui/UndoPanelsHost.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/tests/FrameworkFixture.h"

namespace undopanels {

// The main frame as the panels and the undo manager see it: the palette is
// refreshed whenever a manager reports a change, as the frame does.
class FrameDouble : public FakeHost, public C_UndoPanelsHost {
public:
    C_UndoManager* GetActiveUndoManager() override { return manager; }
    BOOL ActiveViewHasImage() override { return hasImage ? TRUE : FALSE; }
    C_LayeredImage* GetActiveLayeredImage() override { return image; }
    void HideUndoPalettePref() override { ++hiddenPrefs; }
    void ForgetUndoPalette() override {
        ++forgotten;
        palette = nullptr;
    }
    COLORREF GetLayerBackgroundColor() override { return defaultBackground; }
    void SetLayerBackgroundColor(COLORREF color, BOOL store, BOOL apply) override {
        sets.push_back({color, store, apply});
        if (store)
            defaultBackground = color;
        if (apply)
            for (C_LayeredImage* open : openImages)
                open->SetBackgroundColor(color);
    }
    int CountOpenDocuments() override { return openDocuments; }
    void EnableMarquee(int on) override { marquee.push_back(on); }
    bool IsHistoryCollapsed() override { return palette && palette->IsCollapsed(); }
    // Re-entrant calls are ignored, as the frame does.
    void UpdatePaletteVisibility() override {
        ++paletteUpdates;
        if (!palette || updating)
            return;
        updating = true;
        palette->RefreshList();
        updating = false;
    }

    struct BackgroundSet {
        COLORREF color;
        BOOL store;
        BOOL apply;
    };
    C_UndoManager* manager = nullptr;
    C_LayeredImage* image = nullptr;
    std::vector<C_LayeredImage*> openImages;
    C_UndoHistoryWnd* palette = nullptr;
    bool updating = false;
    bool hasImage = true;
    int hiddenPrefs = 0;
    int forgotten = 0;
    COLORREF defaultBackground = RGB(255, 255, 255);
    std::vector<BackgroundSet> sets;
    int openDocuments = 0;
    std::vector<int> marquee;
};

// Records undo by themselves: the reverse of a record is a copy of it.
class SelfUndoingDoc : public C_UndoEditorDoc {
public:
    C_UndoSnapshot* MakeReverseUndoRecord(C_UndoSnapshot& record) override {
        auto* reverse = new C_UndoSnapshot;
        reverse->m_label = record.m_label;
        reverse->m_value = record.m_value;
        return reverse;
    }
    BOOL ApplyUndoRecord(C_UndoSnapshot&) override { return TRUE; }
    void RefreshAfterUndo() override { ++refreshes; }
    int refreshes = 0;
};

inline std::unique_ptr<C_UndoSnapshot> Step(const std::string& label, int brushRun = 0) {
    auto record = std::make_unique<C_UndoSnapshot>();
    record->m_label = label;
    record->m_value = brushRun;
    return record;
}

class PanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InitDocumentTests();
        SetLayeredImageHost(&frame);
        SetUndoPanelsHost(&frame);
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        SetUndoPanelsHost(nullptr);
        SetLayeredImageHost(nullptr);
    }

    TestEnv env;
    FrameDouble frame;
    std::vector<std::string> boxes;
};

using fw::WhenModal;

// Runs the action on the next pop-up menu once it shows; the action must close it.
inline void WhenPopup(std::function<void(QWidget*)> action, int triesLeft = 400) {
    QTimer::singleShot(10, [action = std::move(action), triesLeft]() mutable {
        if (QWidget* popup = QApplication::activePopupWidget())
            action(popup);
        else if (triesLeft > 0)
            WhenPopup(std::move(action), triesLeft - 1);
    });
}

using fw::Click;

}  // namespace undopanels
