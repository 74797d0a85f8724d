// The Styles dialog run from the colour bar's style buttons by real clicks
// and answered by clicks and keys: OK and Cancel, library items deleted in
// the manager and new gradients while it is open; and pattern styles painted
// rotated and scaled.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/ColorBar.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ImageWindowTestSupport.h"
#include "app/tests/MainFrameTestSupport.h"
#include "common/ui/StyleCombo.h"
#include "common/ui/StylePreviewCombo.h"
#include "image/FillStyle.h"
#include "image/Image.h"
#include "paint/GradientModel.h"
#include "paint/ImageLibrary.h"
#include "paint/ui/LibraryManagerDlg.h"
#include "paint/ui/PatternComboBox.h"
#include "paint/ui/StylesDlg.h"
#include "paint/ui/tests/ComboClicks.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/StylesControls.h"

namespace main_frame_styles_test {

namespace {

class FrameStyles : public MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        SetMessageBoxResponder([](const MessageBoxCall&) { return IDOK; });
        frame_ = ShownMainFrame();
        ASSERT_TRUE(frame_->isActiveWindow());
        ColorBar* bar = frame_->GetColorBar();
        ASSERT_NE(bar, nullptr);
        button_ = bar->GetItem(IDC_COLORBAR_FOREGROUND_STYLE);
        ASSERT_NE(button_, nullptr);
        // The style buttons show their styles while the bar shows an image.
        ASSERT_TRUE(barImage_.Create(8, 8, true, nullptr, 0));
        frame_->SetColorBarImage(&barImage_);
        frame_->SetDrawingColors(RGB(200, 10, 10), RGB(10, 10, 200));
        C_FillStyle* styles = frame_->GetWorkingFillStyles();
        styles[0] = C_FillStyle{};
        styles[1] = C_FillStyle{};
        button_->repaint();
    }
    void TearDown() override {
        frame_->SetColorBarImage(nullptr);
        fw::Settle();
        AfxSetMainWnd(nullptr);
        SetMessageBoxResponder(nullptr);
        MainFrameFixture::TearDown();
    }
    // A click on the style button away from its pop-up arrow.
    void ClickStyleButton() {
        const QPoint at(4, 4);
        QCursor::setPos(button_->mapToGlobal(at));
        QTest::mouseClick(button_, Qt::LeftButton, {}, at);
        fw::Settle();
    }
    // The button as it shows on the screen, inside its raised edge.
    QImage Shown() const {
        button_->repaint();
        const QImage shot = button_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return shot.copy(4, 4, shot.width() / 2, shot.height() / 2);
    }

    CMainFrame* frame_ = nullptr;
    QWidget* button_ = nullptr;
    C_Image barImage_;
};

template <class T>
T* ItemOf(C_StylesDlg* dialog, int id) {
    return dynamic_cast<T*>(dialog->GetDlgItem(id));
}

void PickKind(C_StylesDlg* dialog, int kind) {
    auto* picker = ItemOf<C_StyleCombo>(dialog, IDC_STYLES_KIND);
    ASSERT_NE(picker, nullptr);
    const std::vector<int>& kinds = picker->GetKinds();
    const auto found = std::find(kinds.begin(), kinds.end(), kind);
    ASSERT_NE(found, kinds.end());
    PickFromDropDown(picker, static_cast<int>(found - kinds.begin()));
}

void ClickItem(QWidget* dialog, int id) {
    QWidget* item = FindDlgItem(dialog, id);
    ASSERT_NE(item, nullptr) << id;
    QTest::mouseClick(item, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
}

// True when the block shows a tiling of the preview, at some small offset
// (the button's edge).
bool ShowsPreview(const QImage& shown, const C_Image& preview) {
    for (int dy = 0; dy <= 4; ++dy) {
        for (int dx = 0; dx <= 4; ++dx) {
            bool same = true;
            for (int y = 0; same && y < shown.height(); ++y) {
                for (int x = 0; same && x < shown.width(); ++x) {
                    const QRgb pixel = shown.pixel(x, y);
                    same = preview.GetPixelColor(x + dx, y + dy) ==
                           RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
                }
            }
            if (same)
                return true;
        }
    }
    return false;
}

// OK stores the style and colour the dialog was given and the button shows
// the new style; Cancel leaves both as they were.
TEST_F(FrameStyles, TheStyleButtonRunsStylesAndOkStoresWhatCancelDrops) {
    C_ImageLibrary* patterns = frame_->GetPatternLibrary();
    ASSERT_TRUE(patterns && patterns->GetCount() > 3);
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const QImage before = Shown();
        bool opened = false;
        int side = -1;
        WhenModal<C_StylesDlg>([&](C_StylesDlg* dialog) {
            opened = true;
            side = dialog->GetSide();
            PickKind(dialog, kFillPattern);
            PickFromDropDown(ItemOf<C_StylePreviewCombo>(dialog, IDC_STYLES_PREVIEW), 3);
            WhenModal<QColorDialog>([](QColorDialog* picker) {
                picker->setCurrentColor(QColor(30, 140, 50));
                picker->accept();
            });
            ClickItem(dialog, IDC_STYLES_SWATCH);
            QTest::qWait(20);  // the swatch posts its notice
            ClickItem(dialog, ok ? IDC_OK : IDC_CANCEL);
        });
        ClickStyleButton();
        ASSERT_TRUE(opened);
        EXPECT_EQ(side, 1);  // the foreground's button
        const C_FillStyle& style = frame_->GetWorkingFillStyles()[0];
        COLORREF fore = 0;
        COLORREF back = 0;
        frame_->GetCurrentColors(fore, back);
        EXPECT_EQ(back, RGB(10, 10, 200));
        if (!ok) {
            EXPECT_EQ(style.kind, kFillColor);
            EXPECT_EQ(fore, RGB(200, 10, 10));
            EXPECT_EQ(Shown(), before);
            continue;
        }
        EXPECT_EQ(style.kind, kFillPattern);
        EXPECT_EQ(style.patternIndex, 3);
        EXPECT_EQ(fore, RGB(30, 140, 50));
        C_Image preview;
        ASSERT_TRUE(preview.Create(button_->width(), button_->height(), true, nullptr, 0));
        frame_->PaintFillStyleFor(true, preview, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        const QImage shown = Shown();
        EXPECT_NE(shown, before);
        EXPECT_TRUE(ShowsPreview(shown, preview));
    }
}

// The manager opened from Styles deletes an item below the style's pattern
// (texture): the dialog and the frame's working style both move down with
// it, so OK (and Cancel) keep the same item.
TEST_F(FrameStyles, AnItemDeletedWhileStylesIsOpenKeepsTheStylesItem) {
    struct Case {
        const char* name;
        bool textures;
        bool ok;
    };
    const Case cases[] = {{"pattern, OK", false, true},
                          {"pattern, Cancel", false, false},
                          {"texture, OK", true, true},
                          {"texture, Cancel", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_ImageLibrary* library = c.textures ? frame_->GetTextureLibrary() : frame_->GetPatternLibrary();
        // The frame keeps its libraries beside the program: start from the built-in ones.
        ASSERT_TRUE(library && library->RestoreDefaults());
        ASSERT_GT(library->GetCount(), 5);
        const auto item = c.textures ? &C_FillStyle::textureIndex : &C_FillStyle::patternIndex;
        C_FillStyle& style = frame_->GetWorkingFillStyles()[0];
        style.kind = c.textures ? kFillColor : kFillPattern;
        style.*item = 4;
        const std::string kept = library->GetName(4);
        int inDialog = -1;
        WhenModal<C_StylesDlg>([&](C_StylesDlg* dialog) {
            WhenModal<C_LibraryManagerDlg>([](C_LibraryManagerDlg* manager) {
                PickFromDropDown(manager->GetPicker(), 2);
                QTest::mouseClick(manager->GetDlgItem<QPushButton>(IDC_LIBRARY_DELETE), Qt::LeftButton);
                QTest::mouseClick(manager->GetDlgItem<QPushButton>(IDC_OK), Qt::LeftButton);
            });
            ClickItem(dialog, c.textures ? IDC_STYLES_EDIT_TEXTURES : IDC_STYLES_EDIT_LIST);
            inDialog = dialog->GetWorkingStyle(0).*item;
            ClickItem(dialog, c.ok ? IDC_OK : IDC_CANCEL);
        });
        ClickStyleButton();
        EXPECT_EQ(inDialog, 3);
        EXPECT_EQ(frame_->GetWorkingFillStyles()[0].*item, 3);
        EXPECT_EQ(library->GetName(frame_->GetWorkingFillStyles()[0].*item), kept);
        library->RestoreDefaults();
    }
}

// New gradients while Styles is open (the gradient editor's OK): the
// dialog's styles follow the working styles' renumbered gradients.
TEST_F(FrameStyles, NewGradientsWhileStylesIsOpenRenumberTheDialogsStyles) {
    // The frame keeps its gradients beside the program: they are put back at the end.
    int kept = 0;
    int index = 0;
    const C_GradientModel* original = frame_->GetGradients(false, kept, index);
    const std::vector<C_GradientModel> before(original, original + kept);
    // Four gradients, listed again last first.
    constexpr int count = 4;
    std::vector<C_GradientModel> listed(count);
    for (int i = 0; i < count; ++i) {
        C_GradientModel& record = listed[static_cast<size_t>(i)];
        std::snprintf(record.name, sizeof record.name, "Gradient %d", i);
        record.storeIndex = i;
    }
    frame_->SetGradients(false, listed, -1);
    std::vector<C_GradientModel> reversed(listed.rbegin(), listed.rend());
    C_FillStyle& style = frame_->GetWorkingFillStyles()[1];
    style.kind = kFillLinearGradient;
    style.gradientIndex = 1;
    int inDialog = -1;
    WhenModal<C_StylesDlg>([&](C_StylesDlg* dialog) {
        frame_->SetGradients(false, reversed, -1);
        inDialog = dialog->GetWorkingStyle(1).gradientIndex;
        ClickItem(dialog, IDC_CANCEL);
    });
    QWidget* background = frame_->GetColorBar()->GetItem(IDC_COLORBAR_BACKGROUND_STYLE);
    QCursor::setPos(background->mapToGlobal(QPoint(4, 4)));
    QTest::mouseClick(background, Qt::LeftButton, {}, QPoint(4, 4));
    fw::Settle();
    EXPECT_EQ(inDialog, count - 2);
    EXPECT_EQ(frame_->GetGradientIndex(false), count - 2);
    int shown = 0;
    EXPECT_EQ(std::string(frame_->GetGradients(false, shown, index)[count - 2].name), "Gradient 1");
    frame_->SetGradients(false, before, -1);
}

void Make24(C_Image& image, int width, int height, const std::vector<COLORREF>& colors) {
    ASSERT_TRUE(image.Create(width, height, true, nullptr, 0));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF color = colors[static_cast<size_t>(y * width + x)];
            BYTE* pixel = image.GetPixelAddress(x, y);
            pixel[0] = GetBValue(color);
            pixel[1] = GetGValue(color);
            pixel[2] = GetRValue(color);
        }
    }
}

int FloorDiv(int value, int divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

int Wrap(int value, int size) {
    return ((value % size) + size) % size;
}

// A pattern style tiles the pattern turned and scaled; its mask lets the
// background through, with no image open the new-layer background.
TEST_F(MainFrameFixture, PatternStylesTileTurnedAndScaled) {
    CMainFrame& frame = *MakeFrame();
    C_Image pattern;
    const std::vector<COLORREF> colors = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0),
                                          RGB(40, 0, 0), RGB(50, 0, 0), RGB(60, 0, 0)};
    Make24(pattern, 3, 2, colors);
    C_Image mask;
    ASSERT_TRUE(mask.Create(3, 2, false, nullptr, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            *mask.GetPixelAddress(x, y) = x == 1 && y == 1 ? 0 : 255;
    const COLORREF pair[2] = {RGB(1, 2, 3), RGB(0, 0, 99)};
    // Where pixel (x, y) reads the pattern, by the geometry of each case.
    struct Case {
        const char* name;
        int angle;
        int scalePercent;
        bool masked;
        POINT (*source)(int x, int y);
    };
    const Case cases[] = {
        {"plain", 0, 100, false,
         [](int x, int y) {
             return POINT{x, y};
         }},
        // a quarter turn twice as large: columns come from rows, two pixels each
        {"90 degrees at 200%", 90, 200, false,
         [](int x, int y) {
             return POINT{FloorDiv(y, 2), FloorDiv(-x, 2)};
         }},
        {"half size", 0, 50, false,
         [](int x, int y) {
             return POINT{2 * x, 2 * y};
         }},
        {"90 degrees at 200%, masked", 90, 200, true,
         [](int x, int y) {
             return POINT{FloorDiv(y, 2), FloorDiv(-x, 2)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_FillStyle style;
        style.kind = kFillPattern;
        style.patternAngle = c.angle;
        style.patternScalePercent = c.scalePercent;
        C_Image target;
        ASSERT_TRUE(target.Create(9, 7, true, nullptr, 0));
        frame.PaintFillStyleFor(true, target, pair, &style, nullptr, nullptr, &pattern,
                                c.masked ? &mask : nullptr);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 9; ++x) {
                const POINT at = c.source(x, y);
                const int px = Wrap(at.x, 3);
                const int py = Wrap(at.y, 2);
                const bool through = c.masked && px == 1 && py == 1;
                const COLORREF expected =
                    through ? frame.GetLayerBackgroundColor() : colors[static_cast<size_t>(py * 3 + px)];
                ASSERT_EQ(target.GetPixelColor(x, y), expected) << x << "," << y;
            }
        }
    }
}

using PatternFrame = apptest::ImageFrameTest;

// Behind a pattern's masked pixels lies the active image's background colour,
// not the drawing background colour; with no image, the new-layer background.
TEST_F(PatternFrame, PatternsShowTheActiveImagesBackgroundBehindThem) {
    ASSERT_NE(PasteAsNewWindow(20, 10, QColor(90, 90, 90)), nullptr);
    const COLORREF imageBack = RGB(0, 160, 0);
    frame->SetLayerBackgroundColor(imageBack, FALSE, TRUE);  // the open images only
    const COLORREF layerBack = frame->GetLayerBackgroundColor();
    ASSERT_NE(layerBack, imageBack);
    frame->SetDrawingColors(RGB(200, 10, 10), RGB(10, 10, 200));
    C_Image pattern;
    Make24(pattern, 2, 1, {RGB(250, 250, 0), RGB(0, 250, 250)});
    C_Image mask;
    ASSERT_TRUE(mask.Create(2, 1, false, nullptr, 0));
    *mask.GetPixelAddress(0, 0) = 255;
    *mask.GetPixelAddress(1, 0) = 0;
    C_FillStyle style;
    style.kind = kFillPattern;
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "image open" : "no image");
        if (!open) {
            app.CloseAllDocuments();
            fw::Settle();
            ASSERT_EQ(frame->GetActiveLayeredImage(), nullptr);
        }
        C_Image target;
        ASSERT_TRUE(target.Create(6, 3, true, nullptr, 0));
        frame->PaintFillStyleFor(true, target, nullptr, &style, nullptr, nullptr, &pattern, &mask);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 6; ++x) {
                const COLORREF expected = x % 2 == 0 ? RGB(250, 250, 0) : open ? imageBack : layerBack;
                ASSERT_EQ(target.GetPixelColor(x, y), expected) << x << "," << y;
            }
        }
    }
}

}  // namespace

}  // namespace main_frame_styles_test
