#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/tests/PixelTestUtil.h"
#include "objects/CompoundPath.h"
#include "objects/TextGlyphs.h"
#include "objects/TextLayout.h"
#include "objects/tests/PathTestUtil.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"

namespace path_text_test {

namespace {

constexpr int kEm = 40;

std::unique_ptr<CFont> MakeFont(int pixels = kEm) {
    auto font = std::make_unique<CFont>();
    LOGFONT lf{};
    lf.lfHeight = -pixels;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    EXPECT_TRUE(font->CreateFontIndirect(&lf));
    return font;
}

// The anchors' bounding box, right and bottom inclusive.
RECT AnchorBounds(const C_BezierPath* p) {
    RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int i = 0; i < p->GetNodeCount(); ++i) {
        const C_BezierNode& n = p->GetNodes()[i];
        r.left = std::min<LONG>(r.left, n.x);
        r.top = std::min<LONG>(r.top, n.y);
        r.right = std::max<LONG>(r.right, n.x);
        r.bottom = std::max<LONG>(r.bottom, n.y);
    }
    return r;
}
RECT PathBounds(const C_CompoundPath& path) {
    RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const C_BezierPath* p = path.GetFirstSubPath(); p; p = p->GetNext()) {
        const RECT b = AnchorBounds(p);
        r = {std::min(r.left, b.left), std::min(r.top, b.top), std::max(r.right, b.right),
             std::max(r.bottom, b.bottom)};
    }
    return r;
}

struct Node {
    LONG x, y, inX, inY, outX, outY;
    bool operator==(const Node&) const = default;
};
// Every sub-path's nodes and closed flag, from the head.
std::vector<std::pair<bool, std::vector<Node>>> Nodes(const C_CompoundPath& path) {
    std::vector<std::pair<bool, std::vector<Node>>> out;
    for (const C_BezierPath* p = path.GetFirstSubPath(); p; p = p->GetNext()) {
        std::vector<Node> nodes;
        for (int i = 0; i < p->GetNodeCount(); ++i) {
            const C_BezierNode& n = p->GetNodes()[i];
            nodes.push_back({n.x, n.y, n.in.dx, n.in.dy, n.out.dx, n.out.dy});
        }
        out.emplace_back(p->IsClosed() != 0, std::move(nodes));
    }
    return out;
}

// Which of the two ways builds the path: traced from the rendered glyphs
// (needs the screen) or the platform's text outline (without a screen the
// tracing cannot start and FromText falls back to it).
enum class Route { Traced, Platform };
const char* Name(Route r) {
    return r == Route::Traced ? "traced glyphs" : "platform outline";
}

class ScreenFor {
public:
    explicit ScreenFor(Route route) {
        if (route == Route::Traced && !QGuiApplication::instance()) {
            m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
        }
        if (route == Route::Platform) {
            EXPECT_EQ(QGuiApplication::instance(), nullptr);
        }
    }

private:
    int m_argc = 1;
    char m_name[5] = "test";
    char* m_argv[1] = {m_name};
    std::unique_ptr<QGuiApplication> m_app;
};

class PathText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
};

}  // namespace

TEST_F(PathText, LineBreaksOfThePlatformOutlineBecomeBlanksOnOneLine) {
    ScreenFor screen(Route::Platform);
    auto font = MakeFont();
    struct Case {
        const char* text;
        const char* sameAs;
    } const cases[] = {{"AB\nCD", "AB CD"}, {"AB\r\nCD", "AB CD"}, {"AB\rCD", "ABCD"}, {"A\n\nB", "A  B"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sameAs);
        C_CompoundPath broken, oneLine;
        ASSERT_TRUE(broken.FromText(c.text, font.get(), 7, 5, 0, FALSE));
        ASSERT_TRUE(oneLine.FromText(c.sameAs, font.get(), 7, 5, 0, FALSE));
        ASSERT_GT(broken.GetSubPathCount(), 0);
        EXPECT_TRUE(Nodes(broken) == Nodes(oneLine));
        // All glyphs stand in the one cell below (7, 5).
        const RECT r = PathBounds(broken);
        EXPECT_GE(r.left, 7);
        EXPECT_GE(r.top, 5);
        EXPECT_LE(r.bottom, 5 + font->GetLineHeight());
    }
}

TEST_F(PathText, TheHoleOfAnOIsAnInnerClosedSubPath) {
    for (Route route : {Route::Platform, Route::Traced}) {
        SCOPED_TRACE(Name(route));
        ScreenFor screen(route);
        auto font = MakeFont();
        C_CompoundPath path;
        ASSERT_TRUE(path.FromText("O", font.get(), 100, 50, 0, FALSE));
        ASSERT_EQ(path.GetSubPathCount(), 2);
        const C_BezierPath* a = path.GetSubPath(0);
        const C_BezierPath* b = path.GetSubPath(1);
        EXPECT_TRUE(a->IsClosed());
        EXPECT_TRUE(b->IsClosed());
        RECT outer = AnchorBounds(a), inner = AnchorBounds(b);
        if (outer.right - outer.left < inner.right - inner.left) {
            std::swap(outer, inner);
        }
        EXPECT_LT(outer.left, inner.left);
        EXPECT_LT(outer.top, inner.top);
        EXPECT_GT(outer.right, inner.right);
        EXPECT_GT(outer.bottom, inner.bottom);
        // At the font's size, placed at (100, 50): within the cell, not at
        // twice the size or at the origin.
        const int advance = font->GetTextWidth("O");
        EXPECT_GE(outer.left, 100);
        EXPECT_LE(outer.right, 100 + advance);
        EXPECT_GE(outer.top, 50);
        EXPECT_LE(outer.bottom, 50 + font->GetLineHeight());
        EXPECT_GT(outer.right - outer.left, advance / 2);
    }
}

TEST_F(PathText, NothingToDrawOrNoFont) {
    ScreenFor screen(Route::Traced);
    auto good = MakeFont();
    CFont notMade;  // never created: no glyphs
    struct Case {
        const char* name;
        std::string text;
        CFont* font;
        bool fromText;  // FromText's result; FromTextOutline fails for all
        bool append;
    } const cases[] = {
        {"empty text", "", good.get(), true, false},
        {"blanks only", "   ", good.get(), true, false},
        {"empty text, appended", "", good.get(), true, true},
        {"font not made", "L", &notMade, false, false},
        {"font not made, appended", "L", &notMade, false, true},
        {"no font", "L", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool outlineOnly : {true, false}) {
            SCOPED_TRACE(outlineOnly ? "FromTextOutline" : "FromText");
            C_CompoundPath path;
            path.AddSubPath(NewSubPath({{1, 1}, {9, 1}, {9, 9}}, true));
            const BOOL ok = outlineOnly ? path.FromTextOutline(c.text.c_str(), c.font, 0, 0, 0, c.append)
                                        : path.FromText(c.text, c.font, 0, 0, 0, c.append);
            EXPECT_EQ(ok != 0, outlineOnly ? false : c.fromText);
            // Nothing was added; the old path went unless appending.
            EXPECT_EQ(path.GetSubPathCount(), c.append ? 1 : 0);
        }
    }
}

TEST_F(PathText, AFilledLCoversTheGlyphsPixels) {
    // Halving the trace of the doubled mask (truncated) sets the traced
    // outline one pixel up and left of the glyph.
    struct Case {
        Route route;
        int shift;
    } const cases[] = {{Route::Platform, 0}, {Route::Traced, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.route));
        ScreenFor screen(c.route);
        auto font = MakeFont();
        C_CompoundPath path;
        ASSERT_TRUE(path.FromText("L", font.get(), 10, 20, 0, FALSE));
        ASSERT_EQ(path.GetSubPathCount(), 1);
        C_Image filled;
        ASSERT_TRUE(filled.CreateGrey(80, 80));
        ASSERT_TRUE(path.FillToImage(0, 0, &filled, ALTERNATE, FALSE));

        // The glyph as the text tool renders it, at the same place.
        auto dc = CDC::CreateCompatibleDC(nullptr);
        dc->SelectObject(font.get());
        C_Image glyph;
        C_LineTextLayout layout;
        ASSERT_TRUE(glyph.RenderTextDecorated("L", dc.get(), &layout, FALSE, 0));
        int w = 0, h = 0;
        glyph.GetSize(w, h);
        int glyphArea = 0, differ = 0, filledArea = 0;
        RECT ink{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 80; ++x) {
                const int gx = x - 10 - c.shift, gy = y - 20 - c.shift;
                const bool in = gx >= 0 && gy >= 0 && gx < w && gy < h && *glyph.GetPixelAddress(gx, gy) != 0;
                const bool on = *filled.GetPixelAddress(x, y) == 255;
                glyphArea += in;
                filledArea += on;
                differ += in != on;
                if (in) {
                    ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                           std::max<LONG>(ink.right, x), std::max<LONG>(ink.bottom, y)};
                }
            }
        }
        ASSERT_GT(glyphArea, 100);
        // A few rim pixels may differ: an outline a pixel off would differ
        // along the whole perimeter.
        const int perimeter = 2 * ((ink.right - ink.left) + (ink.bottom - ink.top));
        EXPECT_LT(differ, perimeter / 8) << "glyph " << glyphArea << " filled " << filledArea;
        // The stem and the foot are filled, the corner above the foot is not.
        const int stemX = ink.left + 1, footY = ink.bottom - 1;
        EXPECT_EQ(*filled.GetPixelAddress(stemX, (ink.top + ink.bottom) / 2), 255);
        EXPECT_EQ(*filled.GetPixelAddress(ink.right - 2, footY), 255);
        EXPECT_EQ(*filled.GetPixelAddress(ink.right - 2, ink.top + 2), 0);
        EXPECT_EQ(*filled.GetPixelAddress(ink.left - 2, footY), 0);
    }
}

}  // namespace path_text_test
