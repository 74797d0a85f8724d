// The wizard offscreen, driven by real mouse and key events: pages and buttons
// per state, the boxes, the content pixels and a removal in a private home.
#include "purgix/ui/PurgixApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/System.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "purgix/PurgixModule.h"
#include "purgix/setup/Install.h"
#include "purgix/ui/WinMain.h"

namespace purgix_app_test {

namespace fs = std::filesystem;

namespace {

// Window classes live as long as the process: each wizard gets a class name
// of its own.
const ResourceModule* WizardModule(const char* prefix = "purgix/rcdata") {
    // Deques, because push_back leaves references to existing elements valid: each module points
    // into its table, and the table into the characters of its name. In a vector, growth would
    // move short strings and leave those pointers dangling.
    static std::deque<std::string> names;
    static std::deque<std::array<ModuleString, 2>> tables;
    static std::deque<ResourceModule> modules;
    // The size is read before the push, so the names run TestPurgixClass0, TestPurgixClass1 and so
    // on.
    names.push_back("TestPurgixClass" + std::to_string(names.size()));
    tables.push_back({ModuleString{kPurgixTitleString, "Talvorin Purgix"},
                      ModuleString{kPurgixClassNameString, names.back().c_str()}});
    // A copy of the real module; just the resource prefix and the string table differ, so the
    // shared one stays unchanged for other tests.
    ResourceModule module = *PurgixModule();
    module.rcDataPrefix = prefix;
    module.strings = tables.back().data();
    module.stringCount = 2;
    modules.push_back(module);
    return &modules.back();
}

// The condition is tested before the first wait and again after the last. qWait runs the event
// loop, which is what lets a worker's posted messages arrive meanwhile. Only the nominal 10 ms
// steps are counted, so the default limit means 2000 waits, not an exact 20 seconds.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 20000) {
    for (int waited = 0; !done(); waited += 10) {
        if (waited >= milliseconds)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Repeated so that messages posted while an earlier round was handled, such as the WM_SKIN_COMMAND
// of a click, are delivered too. It does not wait for new events, so anything that depends on the
// worker thread needs WaitFor instead.
void Pump() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Item rectangles are filled in by SkinBar::Layout, so the bar must be laid out before this is
// used as a click target.
QPoint Centre(const RECT& r) {
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Reads three bytes in memory order, blue first. The masks hold one byte per pixel, so the tests
// dereference PixelAddress for them instead.
std::array<BYTE, 3> PixelAt(const DibImage& image, int x, int y) {
    const BYTE* p = image.PixelAddress(x, y);
    return {p[0], p[1], p[2]};
}

// Every message box is answered at once by the responder and recorded in boxes, so no modal box
// can block a test. The wizards are locals of the test bodies and are gone before TearDown, so
// boxes raised while they are destroyed are still recorded.
class PurgixAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        // The answer is read at each call, so a test can change it between two clicks.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return answer;
        });
    }
    // The responder holds this fixture's address; left in place, a later box would call into a
    // destroyed object.
    void TearDown() override { SetMessageBoxResponder(nullptr); }

    // A wizard over the shipped skin and package.
    std::unique_ptr<PurgixApp> NewWizard() {
        auto app = std::make_unique<PurgixApp>();
        // EXPECT rather than ASSERT, since ASSERT returns void and cannot be used in a function
        // with a result. After a failed Init the test therefore goes on with the wizard it gets.
        EXPECT_TRUE(app->Init(WizardModule(), kPurgixTitleString, kPurgixClassNameString, kPurgixIcon, -1,
                              kSkinResource, kSetupPackageResource));
        return app;
    }
    // Indices come in the order the pages were added, so comparing with a list checks both what is
    // shown and that nothing else is.
    std::vector<int> VisiblePages(PurgixApp& app) {
        std::vector<int> shown;
        for (int i = 0; i < app.GetPages().GetCount(); ++i)
            if (app.GetPages().Get(i)->IsVisible())
                shown.push_back(i);
        return shown;
    }
    std::vector<int> VisibleButtons(PurgixApp& app) {
        std::vector<int> shown;
        for (int i = 0; i < app.GetButtonBar().list.GetCount(); ++i)
            if (app.GetButtonBar().list.Get(i)->IsVisible())
                shown.push_back(i);
        return shown;
    }
    // Lays the bars out as the window does and clicks the button.
    void ClickButton(PurgixApp& app, int button) {
        SkinBar& bar = app.GetButtonBar();
        // Layout places visible items only, so the button must be one that the current state
        // shows. The bar's top is given in window coordinates, which the mouse event needs as
        // well.
        bar.Layout(PurgixApp::kHeight - bar.Height(), PurgixApp::kWidth);
        QTest::mouseClick(app.GetHwnd(), Qt::LeftButton, {}, Centre(bar.list.Get(button)->rectangle));
        // The click only posts the command; its effect is there after pumping. The window may be
        // gone by then.
        Pump();
    }
    void Key(PurgixApp& app, Qt::Key key) {
        QTest::keyClick(app.GetHwnd(), key);
        Pump();
    }

    TestEnv env;
    std::vector<MessageBoxCall> boxes;
    // With no as the default, a question about closing leaves the wizard open; tests that want it
    // closed set IDYES first.
    int answer = IDNO;
};

TEST_F(PurgixAppTest, TheWelcomePageLaysOutThePackagesPicturesAndTexts) {
    auto app = NewWizard();
    QWidget* window = app->GetHwnd();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(500, 314));
    // The same place CentreWindowOnScreen computes for a frame of 500 x 314: on a screen 1920
    // wide, x is 710.
    EXPECT_EQ(window->pos(),
              QPoint((GetSystemMetrics(SM_CXSCREEN) - 500) / 2, (GetSystemMetrics(SM_CYSCREEN) - 314) / 2));
    EXPECT_EQ(app->GetWizardState(), PurgixApp::kWelcome);
    EXPECT_EQ(VisiblePages(*app), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(VisibleButtons(*app), (std::vector<int>{PurgixApp::kNext, PurgixApp::kCancel}));
    EXPECT_DOUBLE_EQ(app->GetProgressBar()->GetFraction(), 0.75);

    // Next at the right end, Cancel to its left.
    SkinBar& bar = app->GetButtonBar();
    // The rectangles depend on which buttons are visible, so the layout has to follow the state
    // change. Right edges are exclusive: equal values for one button's right and its neighbour's
    // left mean no gap.
    bar.Layout(314 - bar.Height(), 500);
    EXPECT_EQ(bar.list.Get(PurgixApp::kNext)->rectangle.right, 500);
    EXPECT_EQ(bar.list.Get(PurgixApp::kCancel)->rectangle.right,
              bar.list.Get(PurgixApp::kNext)->rectangle.left);

    const SetupPackage& package = app->GetPackage();
    const int side = package.GetPicture(0).GetWidth();
    const int logoWidth = package.GetPicture(1).GetWidth();
    const int logoHeight = package.GetPicture(1).GetHeight();
    EXPECT_EQ(app->GetTextLeft(), side + 10);
    const int left = side + 10;
    SkinItemList& pages = app->GetPages();
    auto at = [&pages](int i) { return pages.Get(i)->position; };
    auto size = [&pages](int i) { return SIZE{pages.Get(i)->sprite->width, pages.Get(i)->sprite->height}; };
    EXPECT_EQ(at(PurgixApp::kLogo).x, 500 - logoWidth - 6);
    EXPECT_EQ(at(PurgixApp::kLogo).y, 6);
    EXPECT_EQ(at(PurgixApp::kHeading).x, left);
    // Centres the heading on the logo, which starts 6 pixels down: 6 + (logo - heading) / 2, with
    // 13 instead of 12 to round an odd half up. A logo of 60 and a heading of 15 give 58 / 2 = 29.
    EXPECT_EQ(at(PurgixApp::kHeading).y, (logoHeight - size(PurgixApp::kHeading).cy + 13) / 2);
    EXPECT_EQ(at(PurgixApp::kClickNext).x, 500 - size(PurgixApp::kClickNext).cx);
    EXPECT_EQ(at(PurgixApp::kClickNext).y, 314 - size(PurgixApp::kClickNext).cy);
    // Multiplied before dividing, so half a pixel is dropped from the product: a note 15 high
    // gives 45 / 2 = 22 and y = 292.
    EXPECT_EQ(at(PurgixApp::kRestartNote).y, 314 - size(PurgixApp::kRestartNote).cy * 3 / 2);
    EXPECT_EQ(at(PurgixApp::kProgress).x, left);
    EXPECT_EQ(at(PurgixApp::kProgress).y, 150);
    // The bar starts at the text column and keeps 10 pixels free on the right.
    EXPECT_EQ(app->GetProgressBar()->GetPicture().GetWidth(), 500 - left - 10);

    // The shipped title fits the column: one line, centred in the column in
    // its own colours.
    const BitmapFont& font = *app->GetFonts()[1];
    const SkinItem* title = pages.Get(PurgixApp::kProductTitle);
    EXPECT_EQ(title->sprite->width, font.Measure(package.GetTitle(), true).cx);
    // The height of a single letter shows that the title was not broken; a second line would make
    // the sprite taller.
    EXPECT_EQ(title->sprite->height, font.Measure("Q", true).cy);
    // Centred between the text column and the right edge, not in the whole window: with left 150
    // and a title 250 wide, x is (350 - 250) / 2 + 150 = 200.
    EXPECT_EQ(at(PurgixApp::kProductTitle).x, (500 - left - title->sprite->width) / 2 + left);
    EXPECT_EQ(at(PurgixApp::kProductTitle).y, 150);
    EXPECT_TRUE(title->ownColours);
    // A COLORREF has blue in its high byte, so this is a dark blue. It differs from the list's
    // textColour checked below, which is why the title needs ownColours.
    EXPECT_EQ(title->textColour, 0xA00000u);
    EXPECT_EQ(title->shadowColour, 0u);
    EXPECT_FALSE(pages.Get(PurgixApp::kThanks)->ownColours);
    EXPECT_EQ(pages.textColour, 0x800000u);
    EXPECT_EQ(pages.shadowColour, 0x80D8E8u);
}

TEST_F(PurgixAppTest, ATitleTooWideBreaksBeforeItsFirstDashOnly) {
    auto app = NewWizard();
    const BitmapFont& font = *app->GetFonts()[1];
    const std::string wide = "Quorvista 2006 Professional Imaging Studio - Full - Version";
    // Without this the second row could pass or fail for the wrong reason: a title that fits the
    // width is not broken.
    ASSERT_GT(font.Measure(wide.c_str(), true).cx, 316);
    struct Row {
        std::string title;
        std::string shown;
    };
    // The first title has a dash but stays whole. The second breaks at its first dash, keeping the
    // space before the line break and leaving the later dash alone. The third has no dash, so it
    // stays on one line.
    const Row rows[] = {
        {"Quorvista 2006 - Full Version", "Quorvista 2006 - Full Version"},
        {wide, "Quorvista 2006 Professional Imaging Studio \n- Full - Version"},
        {"Quorvista 2006 Professional Imaging Studio Full Version Deluxe",
         "Quorvista 2006 Professional Imaging Studio Full Version Deluxe"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(std::string(BreakWideTitle(r.title.c_str(), font, 316).c_str()), r.shown) << r.title;
}

TEST_F(PurgixAppTest, ASkinWithoutAPartTheWizardDrawsIsRefused) {
    enum Part { kSprite, kFont, kCaption, kNothing };
    // The uncut skin goes first as the control: it must be accepted, or the refusals after it
    // would prove nothing.
    for (Part cut : {kNothing, kSprite, kFont, kCaption}) {
        SkinImageList images;
        SkinSpriteList sprites;
        BitmapFontList fonts;
        SkinSpriteList captions;
        ASSERT_TRUE(
            SkinResource::LoadFromResource(PurgixModule(), kSkinResource, images, sprites, fonts, captions));
        // Each cut takes one entry from one list and leaves the other two whole, so a refusal can
        // come only from that list. The lists are loaded afresh each round because RemoveAt
        // changes them.
        if (cut == kSprite)
            sprites.RemoveAt(16);
        else if (cut == kFont)
            fonts.RemoveAt(1);
        else if (cut == kCaption)
            captions.RemoveAt(3);
        EXPECT_EQ(SkinHasWizardParts(sprites, fonts, captions), cut == kNothing) << cut;
    }
}

TEST_F(PurgixAppTest, ContentIsTheBackgroundAt64OverWhiteUnderTheHeaderBand) {
    auto app = NewWizard();
    // The content image is filled by painting, so the window must be exposed first; Repaint then
    // paints at once and the pixels read below are current.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->GetHwnd()));
    app->GetWindow().Repaint();
    const DibImage& content = app->GetWindow().GetContentImage();
    ASSERT_TRUE(content.HasPixels());
    const DibImage& background = app->GetBackground();
    EXPECT_EQ(background.GetWidth(), 500);
    EXPECT_EQ(background.GetHeight(), 314);
    const DibImage& band = app->GetBandMask();
    const int side = app->GetPackage().GetPicture(0).GetWidth();
    // The mask starts at the right edge of the side picture, so window column x is mask column x -
    // side. Its height is the logo's plus the 6 pixel margin above and below.
    EXPECT_EQ(band.GetWidth(), 500 - side);
    EXPECT_EQ(band.GetHeight(), app->GetPackage().GetPicture(1).GetHeight() + 12);
    // The band's first and last rows are white; well inside the lightened
    // part the blur changes nothing, so it is 192 lightened halfway and
    // inverted; towards the top-left it deepens.
    EXPECT_EQ(*band.PixelAddress(100, 0), 255);
    EXPECT_EQ(*band.PixelAddress(100, band.GetHeight() - 1), 255);
    // Taken 30 and 15 pixels in from the bottom right corner, out of reach of the blur at the
    // edges. Halfway from 192 to 255 is about 224, which inverts to about 31.
    const BYTE inside = *band.PixelAddress(band.GetWidth() - 30, band.GetHeight() - 15);
    EXPECT_EQ(inside, 255 - BlendByte(192, 255, 128));
    // The mask value serves as opacity, so a larger one means more of the band's colour.
    EXPECT_GT(*band.PixelAddress(5, 5), inside);

    const POINT origin = app->GetWindow().GetLayout().ContentOrigin();
    EXPECT_EQ(origin.x, 4);
    EXPECT_EQ(origin.y, 24);
    // Free of items: below the band, above the texts; and inside the band
    // beside the heading, left of the logo.
    const POINT plain{296, 71};
    const POINT banded{436, 56};
    const std::array<BYTE, 3> bg = PixelAt(background, plain.x, plain.y);
    // White with the background laid over it at 64 of 255: a background byte of 100 gives about
    // 216.
    const std::array<BYTE, 3> want{BlendByte(255, bg[0], 64), BlendByte(255, bg[1], 64),
                                   BlendByte(255, bg[2], 64)};
    EXPECT_EQ(PixelAt(content, origin.x + plain.x, origin.y + plain.y), want);

    const std::array<BYTE, 3> bg2 = PixelAt(background, banded.x, banded.y);
    // The mask is halved before use, so a value of 31 becomes an opacity of about 16.
    const int a = MulTable()[128][*band.PixelAddress(banded.x - side, banded.y)];
    // At zero the band would change nothing here and the comparison below would pass without
    // testing it.
    ASSERT_GT(a, 0);
    const BYTE colour[3] = {0x40, 0x00, 0x00};  // 0x400000 as blue, green, red
    std::array<BYTE, 3> want2{};
    // The order matters: the background goes over white first, then the band's colour over the
    // result. A blue byte of 100 becomes about 216, then about 206 with 0x40 laid over it at 16.
    for (int c = 0; c < 3; ++c)
        want2[c] = BlendByte(BlendByte(255, bg2[c], 64), colour[c], a);
    EXPECT_EQ(PixelAt(content, origin.x + banded.x, origin.y + banded.y), want2);
}

TEST_F(PurgixAppTest, TheProgressBarFillsAndLabelsByItsFraction) {
    auto app = NewWizard();
    ProgressBar& bar = *app->GetProgressBar();
    const DibImage& mask = bar.GetFillMask();
    const int maskWidth = mask.GetWidth();
    // The picture is 6 larger than the mask each way, a border of 3 on every side; that is the 3
    // added to mask coordinates below.
    EXPECT_EQ(maskWidth, bar.GetPicture().GetWidth() - 6);
    EXPECT_EQ(mask.GetHeight(), 24);
    EXPECT_EQ(bar.GetPicture().GetHeight(), 30);
    const BitmapFont& font = *app->GetFonts()[1];
    // The same bar left empty, from the same skin.
    SkinImageList images;
    SkinSpriteList sprites;
    BitmapFontList fonts;
    SkinSpriteList captions;
    ASSERT_TRUE(
        SkinResource::LoadFromResource(PurgixModule(), kSkinResource, images, sprites, fonts, captions));
    // Gives the pixels that lie under the fill. It must have the same width and sprites as the
    // wizard's bar for positions to match.
    ProgressBar empty;
    ASSERT_TRUE(empty.Create(sprites[10], sprites[11], sprites[12], fonts[1], bar.GetPicture().GetWidth()));
    empty.SetFraction(0.0);

    struct Case {
        int percent;
        const char* label;
    };
    // 50 comes first because the bar starts at 75 and must visibly change; 0 comes after 100, so
    // the mask has to be cleared again as well as filled.
    for (const Case& c : {Case{50, "50.0%"}, Case{75, "75.0%"}, Case{100, "100.0%"}, Case{0, " 0.0%"}}) {
        SCOPED_TRACE(c.percent);
        // The percentage travels in lParam and arrives through the event queue, so the bar changes
        // only once Pump has run.
        PostMessage(app->GetHwnd(), WM_PURGIX_PROGRESS, 0, c.percent);
        Pump();
        const double fraction = c.percent * 0.01;
        ASSERT_DOUBLE_EQ(bar.GetFraction(), fraction);
        // The extra half rounds to the nearest column and still never passes the end: for a mask
        // 300 wide, 50% gives 150 and 100% gives int(300.5) = 300.
        const int filled = static_cast<int>((maskWidth + 0.5) * fraction);
        // Columns on both sides of the fill's edge. For filled = 150 the mask is 128 up to column
        // 147, 255 at 148 and 149, and 0 from 150 on.
        for (int x : {0, filled - 3, filled - 2, filled - 1, filled, maskWidth - 1}) {
            // At 0% the columns before the edge are negative, and at 100% the edge itself lies
            // past the last column.
            if (x < 0 || x >= maskWidth)
                continue;
            const int want = x >= filled ? 0 : x >= filled - 2 ? 255 : 128;
            EXPECT_EQ(*mask.PixelAddress(x, 12), want) << x;
        }

        // Inside the fill, away from the label: the empty bar's pixel with the
        // fill colour laid over at 128.
        const SIZE text = font.Measure(c.label, false);
        char label[16];
        // The format pads to four characters before the sign, hence the leading space at 0%; 100.0
        // is longer and is not cut.
        std::snprintf(label, sizeof label, "%4.1f%%", fraction * 100);
        EXPECT_STREQ(label, c.label);
        // Skips the empty bar and a fill too short to hold the sample point.
        if (filled > 120) {
            // The label sits right of the fill up to half and at the left above it, so the sample
            // is taken at the other end. 10 columns before the edge also stays clear of the two
            // stronger edge columns.
            const int x = fraction <= 0.5 ? 100 : filled - 10;
            const BYTE fill[3] = {0xFF, 0xA0, 0xA0};  // 0xFFA0A0 as blue, green, red
            const std::array<BYTE, 3> under = PixelAt(empty.GetPicture(), 3 + x, 3 + 12);
            const std::array<BYTE, 3> want{BlendByte(under[0], fill[0], 128),
                                           BlendByte(under[1], fill[1], 128),
                                           BlendByte(under[2], fill[2], 128)};
            EXPECT_EQ(PixelAt(bar.GetPicture(), 3 + x, 3 + 12), want);
        }
        // And its colour is there: dark red up to half, white above.
        const std::array<BYTE, 3> ink =
            fraction <= 0.5 ? std::array<BYTE, 3>{0xA0, 0, 0} : std::array<BYTE, 3>{255, 255, 255};
        // The label keeps 10 pixels from the mask's right end, or from its left end: 3 + 10 = 13.
        const int x0 = fraction <= 0.5 ? 3 + maskWidth - text.cx - 10 : 13;
        // Centred in the 24 rows of the mask, an odd remainder rounded up: a text 15 high gives 3
        // + 10 / 2 = 8.
        const int y0 = 3 + (24 - text.cy + 1) / 2;
        // One exact match is enough, since other glyph pixels may be mixed with what lies beneath
        // them.
        int inked = 0;
        for (int yy = y0; yy < y0 + text.cy; ++yy)
            for (int xx = x0; xx < x0 + text.cx; ++xx)
                inked += PixelAt(bar.GetPicture(), xx, yy) == ink;
        EXPECT_GT(inked, 0);
    }
    // Out-of-range fractions are taken within 0..1.
    app->SetProgress(1.7);
    EXPECT_DOUBLE_EQ(bar.GetFraction(), 1.0);
    app->SetProgress(-0.2);
    EXPECT_DOUBLE_EQ(bar.GetFraction(), 0.0);
}

TEST_F(PurgixAppTest, CancelAndEscAskBeforeClosingExceptOnTheFinishedPage) {
    auto app = NewWizard();
    QWidget* window = app->GetHwnd();

    // Both ways of cancelling are answered with no, so the same wizard can be asked again below.
    answer = IDNO;
    Key(*app, Qt::Key_Escape);
    ClickButton(*app, PurgixApp::kCancel);
    ASSERT_EQ(boxes.size(), 2u);
    for (const MessageBoxCall& box : boxes) {
        EXPECT_EQ(box.text, "Uninstall is not complete!\nAre you sure you want to exit?");
        EXPECT_EQ(box.caption, "Cancel Uninstall?");
        EXPECT_EQ(box.type, MB_YESNO);
        EXPECT_EQ(box.owner, window);
    }
    EXPECT_NE(app->GetHwnd(), nullptr);
    EXPECT_EQ(app->GetWizardState(), PurgixApp::kWelcome);

    // The caption bar's close glyph asks too; a yes closes.
    answer = IDYES;
    SkinBar& caption = app->GetCaptionBar();
    // The caption bar has its own layout, from the window's top edge; its first item is the close
    // glyph.
    caption.Layout(0, 500);
    QTest::mouseClick(window, Qt::LeftButton, {}, Centre(caption.list.Get(0)->rectangle));
    Pump();
    EXPECT_EQ(boxes.size(), 3u);
    // The wizard is asked rather than the window pointer, which must not be used once the window
    // is destroyed.
    EXPECT_EQ(app->GetHwnd(), nullptr);

    // Finished: Esc, Enter and Close close at once.
    for (int way = 0; way < 3; ++way) {
        // Each way of closing destroys the window, so each round needs a new wizard.
        SCOPED_TRACE(way);
        boxes.clear();
        auto finished = NewWizard();
        // Sets the last page directly, without running a removal.
        finished->SetWizardState(PurgixApp::kFinished);
        EXPECT_EQ(VisiblePages(*finished), (std::vector<int>{0, 1, 2, 8, 9}));
        EXPECT_EQ(VisibleButtons(*finished), (std::vector<int>{PurgixApp::kClose}));
        SkinBar& bar = finished->GetButtonBar();
        bar.Layout(314 - bar.Height(), 500);
        EXPECT_EQ(bar.list.Get(PurgixApp::kClose)->rectangle.right, 500);
        if (way == 0)
            Key(*finished, Qt::Key_Escape);
        else if (way == 1)
            Key(*finished, Qt::Key_Return);
        else
            ClickButton(*finished, PurgixApp::kClose);
        Pump();
        // The answer is still yes, so a question would close the window as well; only the empty
        // list shows that none was asked.
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(finished->GetHwnd(), nullptr);
    }
}

TEST_F(PurgixAppTest, TheWindowKeepsItsSizeAndACaptionDoubleClickRestores) {
    auto app = NewWizard();
    QWidget* window = app->GetHwnd();
    // Primed with a value no row expects, and again after each row, so the check proves that
    // OnCommand writes 0 even when it returns false.
    LRESULT result = 7;
    struct Row {
        UINT message;
        WPARAM wParam;
        bool handled;
    };
    for (const Row& r : {Row{WM_SIZE, SIZE_MAXIMIZED, true}, Row{WM_SIZE, SIZE_MINIMIZED, true},
                         Row{WM_SIZE, SIZE_RESTORED, false}, Row{WM_SKIN_COMMAND, 9, true},
                         Row{WM_CHAR, 'a', false}, Row{WM_PURGIX_STATE, 0, true}}) {
        EXPECT_EQ(app->OnCommand(r.message, r.wParam, 0, result), r.handled) << r.message << " " << r.wParam;
        EXPECT_EQ(result, 0);
        result = 7;
    }
    // Puts the window back in its normal state before its position is compared.
    ShowWindow(window, SW_RESTORE);
    // The structure's address goes in lParam and the handler fills it in. Smallest and largest
    // size are equal and the maximised position is the current one, so maximising neither moves
    // nor resizes the window.
    MINMAXINFO info{};
    EXPECT_TRUE(app->OnCommand(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info), result));
    EXPECT_EQ(info.ptMaxSize.x, 500);
    EXPECT_EQ(info.ptMaxTrackSize.y, 314);
    EXPECT_EQ(info.ptMinTrackSize.x, 500);
    EXPECT_EQ(info.ptMaxPosition.x, window->x());
    EXPECT_EQ(info.ptMaxPosition.y, window->y());
    EXPECT_EQ(window->minimumSize(), QSize(500, 314));
    EXPECT_EQ(window->maximumSize(), QSize(500, 314));

    // A double click on the close glyph restores instead of asking.
    SkinBar& caption = app->GetCaptionBar();
    caption.Layout(0, 500);
    QTest::mouseDClick(window, Qt::LeftButton, {}, Centre(caption.list.Get(0)->rectangle));
    Pump();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(app->GetWizardState(), PurgixApp::kWelcome);
}

TEST_F(PurgixAppTest, FailureBoxesNameTheirStep) {
    auto app = NewWizard();
    // In the order of the step numbers: step 1 must read "Failed to: Remove install directory".
    const char* steps[] = {
        "Read uninstall information from the registry.\nThis product may have already been uninstalled.",
        "Remove install directory", "Remove file"};
    for (int step = 0; step < 3; ++step) {
        boxes.clear();
        // The step is passed by address, so the variable has to live until the call returns.
        app->ShowFailure(app->GetHwnd(), &step);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, std::string("Failed to: ") + steps[step] +
                                     "\n\nPlease close all other applications and retry.");
        EXPECT_EQ(boxes[0].caption, "Uninstall Error!");
        EXPECT_EQ(boxes[0].type, MB_ICONERROR);
        EXPECT_EQ(boxes[0].owner, app->GetHwnd());
    }
}

TEST_F(PurgixAppTest, WithNothingInstalledNextFailsAtStepZeroAndReturnsToWelcome) {
    auto app = NewWizard();
    Key(*app, Qt::Key_Return);  // Enter acts as Next
    // The failure comes from the worker and reaches the window as a message. The box is recorded
    // while that message may still be in progress, so the pumping after it lets the return to the
    // first page complete.
    ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }));
    Pump();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Read uninstall information from the registry."), std::string::npos);
    EXPECT_EQ(app->GetWizardState(), PurgixApp::kWelcome);
    EXPECT_FALSE(app->GetWorker().IsThreadHeld());
    EXPECT_EQ(VisiblePages(*app), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(VisibleButtons(*app), (std::vector<int>{PurgixApp::kNext, PurgixApp::kCancel}));
}

// Installs the shipped package into the test's own folders before each test, so that a removal has
// real files and settings to undo.
class InstalledTest : public PurgixAppTest {
protected:
    void SetUp() override {
        // The test framework runs only the overriding SetUp; without this call there would be no
        // application object and no box responder.
        PurgixAppTest::SetUp();
        const fs::path built = env.Dir("built");
        for (const char* name : {"Quorvist", "Purgix", "Quorvist.chm"})
            std::ofstream(built / name) << name;
        // A file written through a stream is not executable, so the program gets its execute
        // permission here.
        fs::permissions(built / "Quorvist", fs::perms::owner_all);
        MemBuffer buffer(1000);
        std::uint32_t position = 0;
        ASSERT_EQ(buffer.LoadRcData(kSetupPackageResource, PurgixModule()), 0);
        ASSERT_TRUE(package.Read(buffer, position, true));
        InstallOptions options;
        options.parentFolder = env.ParentFolder();
        // The installer takes the package's files from here; three small files holding their own
        // names are enough.
        options.builtFolders = {built};
        std::string error;
        ASSERT_TRUE(InstallPackage(package, options, error)) << error;
        folder = env.ParentFolder() / package.GetInstallFolder().c_str();
        // Makes sure the files were there; otherwise the later checks that the folder is gone
        // would pass without a removal.
        ASSERT_TRUE(fs::exists(folder / "Quorvist"));
    }
    SetupPackage package;
    fs::path folder;
};

TEST_F(InstalledTest, NextRemovesTheInstallationAndCloseEnds) {
    auto app = NewWizard();
    ClickButton(*app, PurgixApp::kNext);
    EXPECT_EQ(app->GetWizardState(), PurgixApp::kRunning);
    EXPECT_EQ(VisiblePages(*app), (std::vector<int>{0, 1, 2, 6, 7}));
    EXPECT_EQ(VisibleButtons(*app), std::vector<int>{});
    // Waiting runs the event loop, through which the worker's progress and state messages reach
    // the wizard.
    ASSERT_TRUE(WaitFor([&] { return app->GetWizardState() == PurgixApp::kFinished; }));
    // boxes[0] is evaluated only when the check fails, and then there is at least one box.
    EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    EXPECT_FALSE(app->GetWorker().IsThreadHeld());
    EXPECT_DOUBLE_EQ(app->GetProgressBar()->GetFraction(), 1.0);
    EXPECT_EQ(VisiblePages(*app), (std::vector<int>{0, 1, 2, 8, 9}));
    EXPECT_FALSE(fs::exists(folder));

    // Close ends the message loop.
    QTimer::singleShot(0, [&] { ClickButton(*app, PurgixApp::kClose); });
    // The loop blocks, so the click was queued beforehand with a zero timer that fires once the
    // loop runs.
    EXPECT_EQ(app->RunMessageLoop(), 0);
    EXPECT_EQ(app->GetHwnd(), nullptr);
    EXPECT_TRUE(boxes.empty());

    // A second run stops at the install settings.
    auto again = NewWizard();
    // The removal also took away the settings it starts from, so this run fails at step 0.
    ClickButton(*again, PurgixApp::kNext);
    ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }));
    EXPECT_NE(boxes[0].text.find("Read uninstall information"), std::string::npos);
}

TEST_F(InstalledTest, ClosingWhileTheWorkerRunsLetsTheRemovalFinish) {
    auto app = NewWizard();
    // Lets the question raised by Esc close the window while the removal is still under way.
    answer = IDYES;
    ClickButton(*app, PurgixApp::kNext);
    Key(*app, Qt::Key_Escape);
    // The one box is the question; a failure of the removal would have added another.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(app->GetHwnd(), nullptr);
    // The worker's later posts go nowhere; destroying the application waits.
    app.reset();
    // Checked without waiting: the folder can be relied on to be gone only because the destructor
    // returns after the worker has ended.
    EXPECT_FALSE(fs::exists(folder));
}

// Resource folders with one of the two blocks damaged (made by the build).
TEST_F(PurgixAppTest, ADamagedSkinOrPackageGivesTheFatalBoxAndMinusOne) {
    for (const char* prefix : {"purgix/test/none", "purgix/test/badskin", "purgix/test/badpackage"}) {
        SCOPED_TRACE(prefix);
        boxes.clear();
        // The new class name matters here: with a repeated one the window could not be made, and
        // the same box would appear for the wrong reason. RunWizard returns without entering its
        // loop, so no timer is needed to end it.
        EXPECT_EQ(RunWizard(WizardModule(prefix)), -1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(
            boxes[0].text,
            "\nThis program file is incomplete or damaged.\n\nVisit https://www.talvorin.example/ for a "
            "digitally signed program file.");
        EXPECT_EQ(boxes[0].caption, "Talvorin Uninstall - Fatal error");
        EXPECT_EQ(boxes[0].type, MB_OK);
        // No window exists to own the box.
        EXPECT_EQ(boxes[0].owner, nullptr);
    }
    // Both good: the wizard comes up (and is cancelled at once).
    boxes.clear();
    // With no, the wizard would stay open and RunWizard would never return.
    answer = IDYES;
    QTimer::singleShot(0, [] {
        // RunWizard keeps its wizard to itself, so the window is found among the visible top-level
        // ones by its fixed size.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->size() == QSize(500, 314))
                QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(RunWizard(WizardModule("purgix/rcdata")), 0);
    // The single box is the question about cancelling; together with the result 0 it rules out the
    // fatal box.
    EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace

}  // namespace purgix_app_test
