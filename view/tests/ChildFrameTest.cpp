/*
 * Checks the text of a child frame's title and the behaviour of its rulers. Titles come from a
 * static function and need no window, while the ruler tests call TestApp() first because a QWidget
 * needs a running QApplication. Ruler colours depend on the installed view host, which is shared
 * by the whole process, so the test that installs one takes it out again.
 */
#include "view/ChildFrame.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/QtApp.h"
#include "view/ImageViewHost.h"

namespace {

TEST(ChildFrameTitle, LayerMaskAndModifiedMarks) {
    // Forty characters is the longest layer name kept whole; with one more, the title shows the
    // first 40 and "...".
    const std::string name40(40, 'n');
    struct Row {
        std::string layer;
        bool mask;
        bool modified;
        std::string title;
    };
    const Row rows[] = {
        {"Background", false, false, "a.jpg [ Background ]"},
        {"Layer 1", true, false, "a.jpg [ Layer 1 ] { MASK }"},
        {"Layer 1", false, true, "a.jpg [ Layer 1 ] *"},
        {"Layer 1", true, true, "a.jpg [ Layer 1 ] { MASK } *"},
        {name40, false, false, "a.jpg [ " + name40 + " ]"},
        {name40 + "x", false, false, "a.jpg [ " + name40 + "... ]"},
        // Characters, not bytes: 41 two-byte letters keep 40 of them.
        {[] {
             std::string s;
             for (int i = 0; i < 41; ++i)
                 s += "\xC3\xA9";
             return s;
         }(),
         false, false,
         [] {
             std::string s = "a.jpg [ ";
             for (int i = 0; i < 40; ++i)
                 s += "\xC3\xA9";
             return s + "... ]";
         }()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CChildFrame::ComposeTitle("a.jpg", row.layer, row.mask, row.modified), row.title);
}

class ColorHost : public C_ImageViewHost {
public:
    int GetBlackAndWhiteRuler() override { return bw; }
    int bw = 0;
};

TEST(ChildFrameRulers, BlackAndWhiteOrSystemColours) {
    TestApp();
    ColorHost host;
    SetImageViewHost(&host);
    CChildFrame frame;
    QPalette palette = frame.palette();
    palette.setColor(QPalette::Button, QColor(10, 20, 30));
    palette.setColor(QPalette::ButtonText, QColor(200, 150, 100));
    frame.setPalette(palette);

    RulerColors colors = frame.GetRulerColors();
    EXPECT_EQ(colors.background, RGB(10, 20, 30));
    EXPECT_EQ(colors.text, RGB(200, 150, 100));
    // The same frame is asked again without a new palette, so the host's flag has to be read at
    // each call.
    host.bw = 1;
    colors = frame.GetRulerColors();
    EXPECT_EQ(colors.background, RGB(255, 255, 255));
    EXPECT_EQ(colors.text, RGB(0, 0, 0));
    // The host is a local object, so the shared pointer must be cleared before it goes out of
    // scope.
    SetImageViewHost(nullptr);
}

TEST(ChildFrameRulers, WithoutAViewNothingIsLaidOutOrDrawn) {
    TestApp();
    CChildFrame frame;
    frame.resize(200, 100);
    RulerLayout layout;
    EXPECT_FALSE(frame.GetRulerLayout(layout));
    frame.UpdateRulers();
    frame.TrackRulerCursor(POINT{20, 20});
    // With no view there is no layout, so tracking the mouse must not switch the mark on.
    EXPECT_FALSE(frame.IsRulerMarkShown());
    EXPECT_TRUE(frame.GetRulerSurface().isNull());
    EXPECT_EQ(frame.contentsMargins(), QMargins());
}

TEST(ImageViewHostDefaults, PixelsAndBlackAndWhite) {
    EXPECT_EQ(GetImageViewHost().GetRulerUnit(), 0);
    EXPECT_EQ(GetImageViewHost().GetBlackAndWhiteRuler(), 1);
    EXPECT_EQ(GetImageViewHost().GetActiveImageView(), nullptr);
}

}  // namespace
