#pragma once
// What the catalog view's tests share: a catalog of records with solid
// thumbnails of distinct default-palette colours, the view in a frame with the
// catalog window's accelerators, the main frame's part (full-screen window,
// status and mouse-move calls, page setup) and the view's dialogs answered by
// the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/ui/BrowserHost.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogHost.h"
#include "browser/ui/CatalogView.h"
#include "browser/ui/FullScreenWnd.h"
#include "browser/ui/tests/CatalogTestSupport.h"
#include "browser/ui/tests/PaneTestHost.h"
#include "common/GlobalHelpers.h"
#include "common/Palettes.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MDIFrame.h"

namespace catalog_view_test {

// The main frame's part: one full-screen window at a time, deleted later so
// that a window may end the show from its own key handler.
class FakeCatalogHost : public C_CatalogHost {
public:
    ~FakeCatalogHost() override { delete window; }
    BOOL OpenFullScreenPreview(C_BrowseView*) override {
        ++opens;
        if (window || refuseFullScreen)
            return FALSE;
        window = new C_FullScreenWnd(nullptr);
        if (!window->CreateFullScreen()) {
            delete window;
            window = nullptr;
        }
        return window ? TRUE : FALSE;
    }
    C_FullScreenWnd* GetFullScreenWnd() override { return window; }
    void LeaveFullScreen() override {
        ++leaves;
        if (window) {
            window->hide();
            window->deleteLater();
            window = nullptr;
        }
    }
    void UpdateCatalogStatus(C_BrowseView* view) override {
        statusCurrent.push_back(view->GetCurrentRecord());
    }
    void OnCatalogMouseMove(C_BrowseView*) override { ++mouseMoves; }
    int RunPageSetupDialog(C_BrowseView*) override {
        ++pageSetups;
        return IDOK;
    }
    COLORREF GetFaceColor() override { return kFace; }
    COLORREF GetShadowColor() override { return kShadow; }

    static constexpr COLORREF kFace = RGB(200, 200, 190);
    static constexpr COLORREF kShadow = RGB(90, 90, 100);
    C_FullScreenWnd* window = nullptr;
    bool refuseFullScreen = false;
    int opens = 0;
    int leaves = 0;
    std::vector<int> statusCurrent;
    int mouseMoves = 0;
    int pageSetups = 0;
};

// The view's dialogs: each call recorded, answered by the test.
class FakeViewDialogs : public C_CatalogViewDialogs {
public:
    int FindRecord(QWidget*, std::string& text, BOOL& inTitles) override {
        findSeen.push_back(text);
        if (findResult == IDOK) {
            text = findText;
            inTitles = findInTitles;
        }
        return findResult;
    }
    int SortRecords(QWidget*, int keys[6]) override {
        ++sorts;
        std::copy(std::begin(sortKeys), std::end(sortKeys), keys);
        return sortResult;
    }
    int RenameFile(QWidget*, const std::string& name, std::string& newName) override {
        renameSeen.push_back(name);
        newName = renameTo;
        return renameResult;
    }
    int FormatConversion(QWidget*, C_BrowseDoc* document) override {
        conversions.push_back(document);
        return IDCANCEL;
    }

    int findResult = IDOK;
    std::string findText;
    BOOL findInTitles = TRUE;
    std::vector<std::string> findSeen;
    int sortResult = IDOK;
    int sortKeys[6] = {C_BrowseDoc::kSortTitle, 0, 0, 0, 1, 1};
    int sorts = 0;
    int renameResult = IDOK;
    std::string renameTo;
    std::vector<std::string> renameSeen;
    std::vector<C_BrowseDoc*> conversions;
};

// Default-palette entries far apart from each other, for thumbnails whose
// colours tell the records apart.
inline const std::vector<int>& DistinctPaletteIndices() {
    static const std::vector<int> indices = [] {
        RGBQUAD palette[256];
        CopyDefaultPalette(palette);
        std::vector<int> chosen;
        for (int i = 0; i < 256; ++i) {
            bool far = true;
            for (int j : chosen) {
                const int d = std::max({std::abs(palette[i].rgbRed - palette[j].rgbRed),
                                        std::abs(palette[i].rgbGreen - palette[j].rgbGreen),
                                        std::abs(palette[i].rgbBlue - palette[j].rgbBlue)});
                far = far && d >= 60;
            }
            if (far)
                chosen.push_back(i);
        }
        return chosen;
    }();
    return indices;
}

inline COLORREF PaletteColor(int index) {
    RGBQUAD palette[256];
    CopyDefaultPalette(palette);
    return RGB(palette[index].rgbRed, palette[index].rgbGreen, palette[index].rgbBlue);
}

// The colour at the point is the expected one within the tolerance.
inline ::testing::AssertionResult ColorNear(const QImage& image, int x, int y, COLORREF expected,
                                            int tolerance = 8) {
    const QColor c = image.pixelColor(x, y);
    if (std::abs(c.red() - GetRValue(expected)) <= tolerance &&
        std::abs(c.green() - GetGValue(expected)) <= tolerance &&
        std::abs(c.blue() - GetBValue(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at " << x << "," << y << ": " << c.red() << " " << c.green() << " " << c.blue()
           << ", expected " << int(GetRValue(expected)) << " " << int(GetGValue(expected)) << " "
           << int(GetBValue(expected));
}

class CatalogViewTest : public catalog_test::CatalogTest {
protected:
    CatalogViewTest() {
        // The program's start-up tables (the image adjustments use them).
        static const bool tables = (InitGlobalHelpers(), InitDibLayout(), BuildLookupTables(), true);
        (void)tables;
        // No folders: creating a catalog saves instead of scanning.
        dialogs_.editProperties = [this](CatalogPropertiesValues& values) {
            values.folders.clear();
            values.options.thumbnailSize = thumbSize;
            values.options.slideShowCycles = cycles ? 1 : 0;
            values.options.storeThumbnails = storeThumbnails ? 1 : 0;
        };
        previousBrowserHost_ = SetBrowserHost(&browserHost);
        previousHost_ = SetCatalogHost(&host);
        previousDialogs_ = SetCatalogViewDialogs(&viewDialogs);
    }
    ~CatalogViewTest() override {
        frame.reset();
        doc.reset();
        SetCatalogViewDialogs(previousDialogs_);
        SetCatalogHost(previousHost_);
        SetBrowserHost(previousBrowserHost_);
    }

    // The thumbnail colour (palette index) of record i.
    static int ThumbIndex(int i) {
        const std::vector<int>& indices = DistinctPaletteIndices();
        return indices[static_cast<size_t>(i) % indices.size()];
    }
    static std::string Title(int i) {
        char name[16];
        std::snprintf(name, sizeof name, "r%02d.png", i);
        return name;
    }

    // A new catalog of count records "r00.png".., each with a solid
    // thumbnail of its colour (thumbSize square), none selected.
    void MakeCatalog(int count) {
        doc = std::make_unique<C_BrowseDoc>();
        ASSERT_TRUE(doc->CreateCatalog(Path("view.kzc").string()));
        for (int i = 0; i < count; ++i) {
            CatalogRecord* record = doc->NewRecord();
            ASSERT_NE(record, nullptr);
            record->m_strTitle = Title(i);
            record->SetPath((dir_ / Title(i)).string());
            record->m_nWidth = 100 + i;
            record->m_nHeight = 50 + i;
            if (storeThumbnails) {
                C_Image thumb;
                RGBQUAD palette[256];
                CopyDefaultPalette(palette);
                ASSERT_TRUE(thumb.Create(thumbSize, thumbSize, false, palette, 256));
                for (int y = 0; y < thumbSize; ++y)
                    std::fill_n(thumb.GetPixelAddress(0, y), thumbSize, static_cast<BYTE>(ThumbIndex(i)));
                ASSERT_TRUE(record->WriteThumbnail(thumb));
            }
            ASSERT_TRUE(doc->AppendRecord(record));
        }
        doc->ClearSelection();
    }

    // The view in a frame with the catalog accelerators, client width x height.
    void Show(int width, int height) {
        frame = std::make_unique<CFrameWnd>();
        frame->SetAccelerators(LoadAcceleratorTable(103));
        view = new C_BrowseView;
        frame->setCentralWidget(view);
        doc->AddView(view);
        view->OnInitialUpdate();
        frame->SetActiveView(view);
        frame->resize(width, height);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        view->setFocus();
        QApplication::processEvents();
        view->UpdateLayout();
    }
    // The view's pixels as painted.
    QImage Grab() {
        view->UpdateLayout();
        return view->grab().toImage();
    }
    void Click(int index_x, int index_y, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QTest::mouseClick(view, Qt::LeftButton, keys, QPoint(index_x, index_y));
        QApplication::processEvents();
    }
    // The centre of record n's cell as shown now.
    QPoint CellCentre(int n) const {
        const int shown = n - view->GetFirstVisibleIndex();
        return {(shown % view->GetColumns()) * view->GetCellWidth() + view->GetCellWidth() / 2,
                (shown / view->GetColumns()) * view->GetCellHeight() + view->GetCellHeight() / 2};
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QTest::keyClick(view, key, keys);
        QApplication::processEvents();
    }
    // The selected records' indices.
    std::vector<int> Selected() const {
        std::vector<int> selected;
        for (int i = 0; i < doc->GetRecordCount(); ++i)
            if (doc->IsSelected(i))
                selected.push_back(i);
        return selected;
    }
    std::vector<int> Range(int from, int to) const {
        std::vector<int> range;
        for (int i = from; i <= to; ++i)
            range.push_back(i);
        return range;
    }
    // Enabled, and the text the update handler set.
    bool Enabled(UINT id, std::string* text = nullptr, int* check = nullptr) {
        CCmdUI ui(id);
        ui.DoUpdate(view, true);
        if (text)
            *text = ui.m_strText;
        if (check)
            *check = ui.m_nCheck;
        return ui.m_bEnabled;
    }
    bool Run(UINT id) { return frame->RouteCommand(id); }

    int thumbSize = 50;
    bool cycles = false;
    bool storeThumbnails = true;
    PaneTestHost browserHost;
    FakeCatalogHost host;
    FakeViewDialogs viewDialogs;
    std::unique_ptr<C_BrowseDoc> doc;
    std::unique_ptr<CFrameWnd> frame;  // owns the view
    C_BrowseView* view = nullptr;

private:
    C_BrowserHost* previousBrowserHost_ = nullptr;
    C_CatalogHost* previousHost_ = nullptr;
    C_CatalogViewDialogs* previousDialogs_ = nullptr;
};

}  // namespace catalog_view_test
