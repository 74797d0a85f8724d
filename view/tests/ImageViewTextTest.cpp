// The text tool of the image view, driven by real clicks and keys: a click
// opens "Add Text", the view previews the typed text at the click while the
// dialog is open, and OK places the text as an object, a path or a floating
// selection by "Add Text As"; Cancel places nothing.

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>

#include "colour/ui/AddTextDlg.h"
#include "colour/ui/TextToolHost.h"
#include "common/Settings.h"
#include "document/ImageLayer.h"
#include "document/UndoManager.h"
#include "objects/CompoundPath.h"
#include "objects/TextObject.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_text_test {

namespace {

constexpr int kW = 120, kH = 80;
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 255);
constexpr COLORREF kBackInk = RGB(255, 0, 0);

// The frame's text-tool text and settings, as the dialog keeps them.
struct TextStore : C_TextToolHost {
    void GetTextSettings(TextToolSettings& value) const override { value = settings; }
    void SetTextSettings(const TextToolSettings& value) override { settings = value; }
    void SetTextToolText(const std::string& value) override { text = value; }
    int GetAntiAlias() const override { return antiAlias; }
    void SetAntiAlias(int flag) override { antiAlias = flag; }
    TextToolSettings settings;
    std::string text;
    int antiAlias = 0;
};

// The frame as the text tool reads it: the Text tool current, the store's
// text and settings, the drawing colours and anti-aliasing.
struct TextToolHost : RecordingHost {
    void GetToolAndKeyState(int& t, BOOL& transform, int& ctrl, int& shift, int& alt) override {
        t = 311;
        transform = FALSE;
        ctrl = shift = alt = 0;
    }
    int GetCurrentTool() override { return 311; }
    int GetAntiAlias() override { return store->antiAlias; }
    COLORREF GetDrawingColor(bool foreground) override { return foreground ? kInk : kBackInk; }
    void GetTextToolText(std::string& text) override { text = store->text; }
    void GetTextSettings(TextToolSettings& settings) override { settings = store->settings; }
    TextStore* store = nullptr;
};

class ImageViewTextTest : public DocViewWorld {
protected:
    void SetUp() override {
        SetObjectAppearanceHost(&appearance);
        tools.store = &store;
        SetImageViewHost(&tools);
        store.settings = TextToolSettings{};
        store.settings.fontName = "DejaVu Sans";
        store.settings.size = 14;
        store.text.clear();
        store.antiAlias = 0;
        SetTextToolHost(&store);
        doc = MakeDoc(kW, kH, kPaper);
        ShowView(300, 200);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override {
        if (QWidget::mouseGrabber())
            QWidget::mouseGrabber()->releaseMouse();
        CloseView();
        SetTextToolHost(nullptr);
        SetObjectAppearanceHost(nullptr);
    }

    QPoint Client(POINT p) const {
        view->LayerToClientPoint(p);
        return {p.x, p.y};
    }
    // A click of the text tool at the layer point; the dialog, once shown,
    // gets the action (which must close it).
    void ClickText(POINT at, std::function<void(QWidget*)> action, Qt::MouseButton button = Qt::LeftButton) {
        bool seen = false;
        fw::WhenModal([&seen, action](QWidget* dialog) {
            seen = true;
            action(dialog);
        });
        QTest::mouseClick(view.get(), button, Qt::NoModifier, Client(at));
        EXPECT_TRUE(seen) << "no Add Text dialog";
    }
    // Types into the dialog's text edit and lets the view hear of it.
    static void Type(QWidget* dialog, const char* text) {
        QWidget* edit = FindDlgItem(dialog, 1744);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, text);
        fw::Settle();
    }
    int UndoSteps() { return Image().GetUndoManager().GetPosition(); }
    std::string LastLabel() {
        C_UndoManager& undo = Image().GetUndoManager();
        return undo.GetPosition() > 0 ? undo.GetRecord(undo.GetPosition() - 1)->m_label : std::string();
    }
    int Objects() { return Image().GetActiveLayer()->GetCount(); }
    int SubPaths() {
        C_CompoundPath* path = Image().GetPath();
        return path ? path->GetSubPathCount() : 0;
    }
    // Pixels of the colour in the view's shown picture inside the client rectangle.
    int ShownPixels(QRect area, COLORREF colour) {
        view->repaint();
        const QImage& shown = view->GetShownImage();
        const QRgb want = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        int count = 0;
        area &= shown.rect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += (shown.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF) ? 1 : 0;
        return count;
    }

    PlainAppearanceHost appearance{kInk, kBackInk};
    TextStore store;
    TextToolHost tools;
};

// OK places the typed text at the click as the road "Add Text As" names.
TEST_F(ImageViewTextTest, OkPlacesTheTextByItsRoad) {
    struct Row {
        const char* name;
        int radio;
        std::function<void()> check;
    };
    const Row rows[] = {
        {"object", 1590,
         [this] {
             ASSERT_EQ(Objects(), 1);
             auto* text = dynamic_cast<C_TextObject*>(Image().GetActiveLayer()->GetAt(0));
             ASSERT_NE(text, nullptr);
             EXPECT_EQ(text->GetText(), "Hi");
             const RECT bounds = text->GetBounds();
             EXPECT_GE(bounds.left, 20 - 2);
             EXPECT_GE(bounds.top, 15 - 2);
             EXPECT_LT(bounds.left, 20 + 8);
             EXPECT_EQ(LastLabel(), "New text object");
             EXPECT_EQ(SubPaths(), 0);
         }},
        {"path", 1516,
         [this] {
             EXPECT_EQ(Objects(), 0);
             EXPECT_GE(SubPaths(), 2);  // H and i
             EXPECT_EQ(Image().GetSelectionState(), 0);
         }},
        {"selection", 1665,
         [this] {
             EXPECT_EQ(Objects(), 0);
             EXPECT_EQ(SubPaths(), 0);
             C_LayeredImage& image = Image();
             ASSERT_EQ(image.GetSelectionState(), 2);
             EXPECT_EQ(LastLabel(), "Define new selection");
             const POINT offset = image.GetSelectionOffset();
             EXPECT_EQ(offset.x, 20);
             EXPECT_EQ(offset.y, 15);
             C_Image& mask = image.GetSelectionMask();
             C_Image& pixels = image.GetSavedSelection();
             int w = 0, h = 0, pw = 0, ph = 0;
             mask.GetSize(w, h);
             pixels.GetSize(pw, ph);
             EXPECT_EQ(pw, w);
             EXPECT_EQ(ph, h);
             int set = 0;
             for (int y = 0; y < h; ++y)
                 for (int x = 0; x < w; ++x)
                     set += Byte(mask, x, y) != 0 ? 1 : 0;
             EXPECT_GT(set, 10);
             EXPECT_LT(set, w * h);
             EXPECT_EQ(At(pixels, w / 2, h / 2), kInk);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        const int before = UndoSteps();
        ClickText({20, 15}, [&row](QWidget* dialog) {
            fw::Click(dialog, row.radio);
            Type(dialog, "Hi");
            fw::Click(dialog, IDOK);
        });
        fw::Settle();
        EXPECT_EQ(UndoSteps(), before + 1);
        row.check();
        EXPECT_FALSE(view->IsTextPreviewShown());
    }
}

// Untouched, "Add Text As" is the one kept under "Draw Options"/"TextType".
TEST_F(ImageViewTextTest, TheKeptTextTypeChoosesTheRoad) {
    ASSERT_TRUE(WriteSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "TextType", 1));
    ClickText({20, 15}, [](QWidget* dialog) {
        Type(dialog, "Hi");
        fw::Click(dialog, IDOK);
    });
    EXPECT_EQ(Objects(), 0);
    EXPECT_GE(SubPaths(), 2);
}

// Cancel places nothing and records nothing; the preview goes and the
// marquee comes back.
TEST_F(ImageViewTextTest, CancelPlacesNothing) {
    for (int radio : {1590, 1516, 1665}) {
        SCOPED_TRACE(radio);
        const int before = UndoSteps();
        BOOL marqueeDuring = TRUE;
        ClickText({10, 10}, [&](QWidget* dialog) {
            fw::Click(dialog, radio);
            Type(dialog, "Gone");
            marqueeDuring = view->IsMarqueeEnabled();
            fw::Click(dialog, IDCANCEL);
        });
        fw::Settle();
        EXPECT_EQ(UndoSteps(), before);
        EXPECT_EQ(Objects(), 0);
        EXPECT_EQ(SubPaths(), 0);
        EXPECT_EQ(Image().GetSelectionState(), 0);
        EXPECT_FALSE(marqueeDuring);
        EXPECT_TRUE(view->IsMarqueeEnabled());
        EXPECT_FALSE(view->IsTextPreviewShown());
    }
}

// A selection goes before the dialog opens, as a "Select none" step.
TEST_F(ImageViewTextTest, ClickDropsTheSelection) {
    Select({5, 5, 40, 40});
    const int before = UndoSteps();
    ClickText({20, 20}, [](QWidget* dialog) { fw::Click(dialog, IDCANCEL); });
    EXPECT_EQ(Image().GetSelectionState(), 0);
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_EQ(LastLabel(), "Select none");
}

// While the dialog is open the view shows the typed text at the click in the
// button's colour (the right button's is the background colour); it leaves
// with the dialog.
TEST_F(ImageViewTextTest, PreviewFollowsTheTypedText) {
    struct Row {
        Qt::MouseButton button;
        COLORREF ink;
    };
    for (const Row& row : {Row{Qt::LeftButton, kInk}, Row{Qt::RightButton, kBackInk}}) {
        SCOPED_TRACE(row.button);
        store.text.clear();
        const QRect nearClick(Client({30, 20}), QSize(60, 30));
        const QRect elsewhere(Client({0, 50}), QSize(100, 25));
        int before = -1, typed = -1, away = -1, longer = -1;
        std::string previewed;
        ClickText(
            {30, 20},
            [&](QWidget* dialog) {
                before = ShownPixels(nearClick, row.ink);
                Type(dialog, "WW");
                typed = ShownPixels(nearClick, row.ink);
                away = ShownPixels(elsewhere, row.ink);
                Type(dialog, "WW");
                longer = ShownPixels(nearClick, row.ink);
                previewed = view->GetTextPreviewText();
                fw::Click(dialog, IDCANCEL);
            },
            row.button);
        EXPECT_EQ(before, 0);
        EXPECT_GT(typed, 20);
        EXPECT_EQ(away, 0);
        EXPECT_GT(longer, typed);
        EXPECT_EQ(previewed, "WWWW");
        EXPECT_EQ(ShownPixels(nearClick, row.ink), 0);
    }
}

// The preview is drawn in the picture's scale: zoomed in 2:1 the same text
// covers about four times the screen pixels, starting at the click.
TEST_F(ImageViewTextTest, PreviewTakesTheZoom) {
    int covered[2] = {-1, -1};
    int beforeClick[2] = {-1, -1};
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        view->SetZoomLevel(zoom, FALSE);
        store.text.clear();
        ClickText({10, 10}, [&](QWidget* dialog) {
            Type(dialog, "Hi");
            const QPoint at = Client({10, 10});
            covered[zoom - 1] = ShownPixels(QRect(at, QSize(200, 120)), kInk);
            beforeClick[zoom - 1] = ShownPixels(QRect(QPoint(0, 0), QSize(at.x() - 1, 300)), kInk);
            fw::Click(dialog, IDCANCEL);
        });
    }
    EXPECT_GT(covered[0], 10);
    EXPECT_GT(covered[1], 3 * covered[0]);
    EXPECT_LT(covered[1], 5 * covered[0]);
    EXPECT_EQ(beforeClick[0], 0);
    EXPECT_EQ(beforeClick[1], 0);
}

// A larger size from the dialog (message 0x41D) previews larger glyphs.
TEST_F(ImageViewTextTest, SettingsMessageRebuildsThePreviewFont) {
    const QRect nearClick(Client({10, 10}), QSize(110, 60));
    int small = -1, large = -1;
    ClickText({10, 10}, [&](QWidget* dialog) {
        Type(dialog, "Hi");
        small = ShownPixels(nearClick, kInk);
        store.settings.size = 28;
        SendMessage(view.get(), WM_ADDTEXT_FONTCHANGED, 0, 0);
        large = ShownPixels(nearClick, kInk);
        fw::Click(dialog, IDCANCEL);
    });
    EXPECT_GT(small, 0);
    EXPECT_GT(large, 2 * small);
}

// The selection road's fallback: the text white on black with a margin of
// one pixel all round, binary without anti-aliasing.
TEST_F(ImageViewTextTest, OffscreenMaskHasAOnePixelMargin) {
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(140, "DejaVu Sans"));
    for (BOOL antiAlias : {FALSE, TRUE}) {
        SCOPED_TRACE(antiAlias);
        C_Image mask;
        ASSERT_TRUE(view->RenderTextMaskOffscreen("Ti", &font, 0, antiAlias, mask));
        int w = 0, h = 0;
        mask.GetSize(w, h);
        EXPECT_EQ(w, font.GetTextWidth("Ti") + 2);
        EXPECT_EQ(h, font.GetLineHeight() + 2);
        int set = 0, grey = 0, edge = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const BYTE v = Byte(mask, x, y);
                set += v == 255 ? 1 : 0;
                grey += v != 0 && v != 255 ? 1 : 0;
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                    edge += v != 0 ? 1 : 0;
            }
        EXPECT_GT(set, 10);
        if (!antiAlias) {
            EXPECT_EQ(edge, 0);
            EXPECT_EQ(grey, 0);
        } else {
            EXPECT_GT(grey, 0);
        }
    }
    C_Image none;
    EXPECT_FALSE(view->RenderTextMaskOffscreen("", &font, 0, FALSE, none));
}

}  // namespace

}  // namespace image_view_text_test
