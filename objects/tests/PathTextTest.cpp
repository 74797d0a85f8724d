#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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
#include "platform/testing/GuiApp.h"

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

// Which of the two ways builds the path: traced from the rendered glyphs,
// which needs the screen, or the platform's text outline, which FromText
// falls back on when the glyphs cannot be traced (here: without a screen).
enum class Route { Traced, Platform };

// Checks that count their failures and report them on stderr, so that they
// also tell from a child process.
#define PT_CHECK(cond)                                                              \
    do {                                                                            \
        if (!(cond)) {                                                              \
            ++failures;                                                             \
            std::fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
        }                                                                           \
    } while (0)

// Runs checks on the route: the traced one here, with the test programs'
// application; the platform one in a fresh process of this test alone, in
// which no application, and so no screen, has been made (a test takes it
// before the traced route, which makes one).
void OnRoute(Route route, const std::function<void(int& failures)>& checks) {
    if (route == Route::Traced) {
        TestGuiApp();
        int failures = 0;
        checks(failures);
        EXPECT_EQ(failures, 0) << "on the traced route";
        return;
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (QCoreApplication::instance()) {
                std::fprintf(stderr, "an application exists\n");
                std::_Exit(100);
            }
            int failures = 0;
            checks(failures);
            std::_Exit(failures);
        },
        ::testing::ExitedWithCode(0), "")
        << "on the platform route";
}

class PathText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
};

}  // namespace

// Death-test style: the platform route runs in a child process.
using PathTextDeathTest = PathText;

TEST_F(PathTextDeathTest, LineBreaksOfThePlatformOutlineBecomeBlanksOnOneLine) {
    OnRoute(Route::Platform, [](int& failures) {
        auto font = MakeFont();
        struct Case {
            const char* text;
            const char* sameAs;
        } const cases[] = {
            {"AB\nCD", "AB CD"}, {"AB\r\nCD", "AB CD"}, {"AB\rCD", "ABCD"}, {"A\n\nB", "A  B"}};
        for (const Case& c : cases) {
            std::fprintf(stderr, "case %s\n", c.sameAs);
            C_CompoundPath broken, oneLine;
            PT_CHECK(broken.FromText(c.text, font.get(), 7, 5, 0, FALSE));
            PT_CHECK(oneLine.FromText(c.sameAs, font.get(), 7, 5, 0, FALSE));
            PT_CHECK(broken.GetSubPathCount() > 0);
            PT_CHECK(Nodes(broken) == Nodes(oneLine));
            // All glyphs stand in the one cell below (7, 5).
            const RECT r = PathBounds(broken);
            PT_CHECK(r.left >= 7);
            PT_CHECK(r.top >= 5);
            PT_CHECK(r.bottom <= 5 + font->GetLineHeight());
        }
    });
}

// The route's "O" at (100, 50).
void CheckO(int& failures) {
    auto font = MakeFont();
    C_CompoundPath path;
    PT_CHECK(path.FromText("O", font.get(), 100, 50, 0, FALSE));
    PT_CHECK(path.GetSubPathCount() == 2);
    if (path.GetSubPathCount() != 2) {
        return;
    }
    const C_BezierPath* a = path.GetSubPath(0);
    const C_BezierPath* b = path.GetSubPath(1);
    PT_CHECK(a->IsClosed());
    PT_CHECK(b->IsClosed());
    RECT outer = AnchorBounds(a), inner = AnchorBounds(b);
    if (outer.right - outer.left < inner.right - inner.left) {
        std::swap(outer, inner);
    }
    PT_CHECK(outer.left < inner.left);
    PT_CHECK(outer.top < inner.top);
    PT_CHECK(outer.right > inner.right);
    PT_CHECK(outer.bottom > inner.bottom);
    // At the font's size, placed at (100, 50): within the cell, not at
    // twice the size or at the origin.
    const int advance = font->GetTextWidth("O");
    PT_CHECK(outer.left >= 100);
    PT_CHECK(outer.right <= 100 + advance);
    PT_CHECK(outer.top >= 50);
    PT_CHECK(outer.bottom <= 50 + font->GetLineHeight());
    PT_CHECK(outer.right - outer.left > advance / 2);
}

TEST_F(PathTextDeathTest, TheHoleOfAnOIsAnInnerClosedSubPath) {
    for (Route route : {Route::Platform, Route::Traced}) {
        OnRoute(route, CheckO);
    }
}

TEST_F(PathText, NothingToDrawOrNoFont) {
    TestGuiApp();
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

// The route's "L" at (10, 20), filled, against the glyph as the text tool
// renders it. shift: where the fill lies against the glyph.
void CheckL(int shift, int& failures) {
    auto font = MakeFont();
    C_CompoundPath path;
    PT_CHECK(path.FromText("L", font.get(), 10, 20, 0, FALSE));
    PT_CHECK(path.GetSubPathCount() == 1);
    C_Image filled;
    PT_CHECK(filled.CreateGrey(80, 80));
    PT_CHECK(path.FillToImage(0, 0, &filled, ALTERNATE, FALSE));

    auto dc = CDC::CreateCompatibleDC(nullptr);
    dc->SelectObject(font.get());
    C_Image glyph;
    C_LineTextLayout layout;
    PT_CHECK(glyph.RenderTextDecorated("L", dc.get(), &layout, FALSE, 0));
    if (failures) {
        return;
    }
    int w = 0, h = 0;
    glyph.GetSize(w, h);
    int glyphArea = 0, differ = 0;
    RECT ink{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            const int gx = x - 10 - shift, gy = y - 20 - shift;
            const bool in = gx >= 0 && gy >= 0 && gx < w && gy < h && *glyph.GetPixelAddress(gx, gy) != 0;
            const bool on = *filled.GetPixelAddress(x, y) == 255;
            glyphArea += in;
            differ += in != on;
            if (in) {
                ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x),
                       std::max<LONG>(ink.bottom, y)};
            }
        }
    }
    PT_CHECK(glyphArea > 100);
    // A few rim pixels may differ: an outline a pixel off would differ along
    // the whole perimeter.
    const int perimeter = 2 * ((ink.right - ink.left) + (ink.bottom - ink.top));
    PT_CHECK(differ < perimeter / 8);
    // The stem and the foot are filled, the corner above the foot is not.
    const int footY = ink.bottom - 1;
    PT_CHECK(*filled.GetPixelAddress(ink.left + 1, (ink.top + ink.bottom) / 2) == 255);
    PT_CHECK(*filled.GetPixelAddress(ink.right - 2, footY) == 255);
    PT_CHECK(*filled.GetPixelAddress(ink.right - 2, ink.top + 2) == 0);
    PT_CHECK(*filled.GetPixelAddress(ink.left - 2, footY) == 0);
}

TEST_F(PathTextDeathTest, AFilledLCoversTheGlyphsPixels) {
    // Halving the trace of the doubled mask (truncated) sets the traced
    // outline one pixel up and left of the glyph.
    struct Case {
        Route route;
        int shift;
    } const cases[] = {{Route::Platform, 0}, {Route::Traced, -1}};
    for (const Case& c : cases) {
        OnRoute(c.route, [&c](int& failures) { CheckL(c.shift, failures); });
    }
}

}  // namespace path_text_test
