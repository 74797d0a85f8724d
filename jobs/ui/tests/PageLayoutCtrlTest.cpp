// The web gallery form's page layout control on a form button, driven by real
// mouse events under the offscreen platform: the area each point reports, the
// cursor it shows and the colours painted there. The form button is 200 x 160:
// heading table 10,8-190,40, heading 22,18-178,30, text 10,48-190,80, table
// 30,88-170,152, cells 30 x 17 at x 42, 84, 126 and y 98, 125, picture
// 42,98-158,142. Numbers are spelled out as an oracle of their own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "jobs/ui/PageLayoutCtrl.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "resources/Cursors.h"

namespace {

constexpr int kButton = 1841;
constexpr UINT kZoneClick = 0x416;
const QColor kHighlight(0xF0, 0xE0, 0xD0);
const QColor kFace(0xA0, 0xB0, 0xC0);
const QColor kShadow(0x40, 0x50, 0x60);

class PageLayoutCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        saved_ = QGuiApplication::palette();
        QPalette palette = saved_;
        palette.setColor(QPalette::Light, kHighlight);
        palette.setColor(QPalette::Button, kFace);
        palette.setColor(QPalette::Dark, kShadow);
        QApplication::setPalette(palette);
        form_ = std::make_unique<QWidget>();
        form_->resize(240, 200);
        auto* button = new QPushButton(form_.get());
        SetDlgCtrlID(button, kButton);
        button->setGeometry(10, 10, 200, 160);
        ctrl_ = new C_PageLayoutCtrl;
        ASSERT_TRUE(ctrl_->SubclassDlgItem(kButton, form_.get()));
        SetMessageHandler(form_.get(), kZoneClick, [this](WPARAM id, LPARAM zone) {
            posts_.emplace_back(static_cast<int>(id), static_cast<int>(zone));
            return 0;
        });
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    }
    void TearDown() override {
        form_.reset();
        QApplication::setPalette(saved_);
    }
    QPoint At(int x, int y) const { return ctrl_->mapTo(form_.get(), QPoint(x, y)); }
    // From outside the control first: a move to where the pointer already is goes unreported.
    void MoveTo(int x, int y) {
        QTest::mouseMove(form_->windowHandle(), QPoint(2, 2));
        QTest::mouseMove(form_->windowHandle(), At(x, y));
    }
    void Click(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(form_->windowHandle(), button, {}, At(x, y));
        QTest::mouseRelease(form_->windowHandle(), button, {}, At(x, y));
    }
    // The posts, once the event loop has delivered them.
    std::vector<std::pair<int, int>> Posts() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return std::exchange(posts_, {});
    }
    int ZoneOfClick(int x, int y) {
        Click(x, y);
        const std::vector<std::pair<int, int>> posts = Posts();
        if (posts.size() != 1 || posts[0].first != kButton)
            return -1;
        return posts[0].second;
    }
    bool ShowsCursor(UINT id) const {
        QPoint hot;
        const QImage wanted = CursorResourceImage(id, &hot).convertToFormat(QImage::Format_ARGB32);
        const QCursor shown = ctrl_->cursor();
        return shown.shape() == Qt::BitmapCursor && shown.hotSpot() == hot &&
               shown.pixmap().toImage().convertToFormat(QImage::Format_ARGB32) == wanted;
    }

    QPalette saved_;
    std::unique_ptr<QWidget> form_;
    C_PageLayoutCtrl* ctrl_ = nullptr;
    std::vector<std::pair<int, int>> posts_;
};

struct Zone {
    int x, y;
    int zone;    // reported by a left click
    UINT shown;  // the cursor over the point
};

TEST_F(PageLayoutCtrlTest, IndexPageClicksAndCursorsFollowTheAreas) {
    EXPECT_EQ(ctrl_->GetPageKind(), 1);
    // Each area's pointer is a picture of its own, so the checks below tell them apart.
    const UINT ids[] = {1814, 1829, 1834, 1836, 1837, 1838};
    for (size_t i = 0; i < std::size(ids); ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(CursorResourceImage(ids[i], nullptr), CursorResourceImage(ids[j], nullptr)) << ids[i];
    EXPECT_EQ(ctrl_->cursor().shape(), Qt::ArrowCursor);
    const Zone cases[] = {
        {15, 12, 1828, 1837},    // heading table, outside the heading
        {10, 8, 1828, 1837},     // its top left corner is inside
        {100, 24, 1838, 1838},   // heading
        {22, 18, 1838, 1838},    // the heading's top left corner
        {178, 24, 1828, 1837},   // its right edge is outside
        {100, 44, 1814, 1814},   // between the heading table and the text
        {190, 20, 1814, 1814},   // the heading table's right edge is outside
        {100, 60, 1834, 1834},   // text
        {100, 156, 1814, 1814},  // below the table
        {5, 5, 1814, 1814},      // page margin
        {35, 95, 1837, 1837},    // table around the cells
        {78, 105, 1837, 1837},   // between the first two cells of a row
        {72, 105, 1837, 1837},   // a cell's right edge is outside
        {57, 120, 1837, 1837},   // between the rows
        {42, 98, 1836, 1836},    // first cell's corner
        {57, 106, 1836, 1836},   // first cell
        {141, 133, 1836, 1836},  // last cell
        {100, 120, 1837, 1837},  // the gap between rows, middle column
    };
    for (const Zone& c : cases) {
        MoveTo(c.x, c.y);
        EXPECT_TRUE(ShowsCursor(c.shown)) << c.x << "," << c.y;
        EXPECT_EQ(ZoneOfClick(c.x, c.y), c.zone) << c.x << "," << c.y;
    }
}

TEST_F(PageLayoutCtrlTest, ImagePageHasOnePictureInItsTable) {
    ctrl_->SetPageKind(0);
    const Zone cases[] = {
        {100, 120, 1829, 1829},                        // picture, also where the cells' gaps were
        {78, 105, 1829, 1829},  {42, 98, 1829, 1829},  // its top left corner
        {158, 120, 1837, 1837},                        // its right edge is outside
        {35, 95, 1837, 1837},                          // table
        {15, 12, 1828, 1837},   {100, 24, 1838, 1838}, {100, 60, 1834, 1834}, {100, 156, 1814, 1814},
    };
    for (const Zone& c : cases) {
        MoveTo(c.x, c.y);
        EXPECT_TRUE(ShowsCursor(c.shown)) << c.x << "," << c.y;
        EXPECT_EQ(ZoneOfClick(c.x, c.y), c.zone) << c.x << "," << c.y;
    }
}

TEST_F(PageLayoutCtrlTest, RightClickPostsTheIdTwiceAndOtherButtonsNothing) {
    for (const QPoint p : {QPoint(100, 24), QPoint(57, 106), QPoint(5, 5)}) {
        Click(p.x(), p.y(), Qt::RightButton);
        EXPECT_EQ(Posts(), (std::vector<std::pair<int, int>>{{kButton, kButton}})) << p.x() << "," << p.y();
    }
    Click(100, 24, Qt::MiddleButton);
    EXPECT_TRUE(Posts().empty());
}

TEST_F(PageLayoutCtrlTest, ResizingMovesTheAreasAtOnce) {
    // At 400 x 320 the heading table is 20,16-380,80 and the heading 45,36-355,60.
    ctrl_->resize(400, 320);
    MoveTo(100, 24);
    EXPECT_TRUE(ShowsCursor(1837));
    EXPECT_EQ(ZoneOfClick(100, 24), 1828);
    EXPECT_EQ(ZoneOfClick(100, 40), 1838);
    const QImage painted = ctrl_->grab().toImage();
    ASSERT_EQ(painted.size(), QSize(400, 320));
    EXPECT_EQ(painted.pixelColor(100, 24), kFace);
    EXPECT_EQ(painted.pixelColor(100, 40), kShadow);
    EXPECT_EQ(painted.pixelColor(399, 200), QColor(Qt::black));
    EXPECT_EQ(painted.pixelColor(200, 319), QColor(Qt::black));
}

TEST_F(PageLayoutCtrlTest, PaintsTheAreasInTheButtonColours) {
    struct Ink {
        int x, y;
        QColor index, image;
    } cases[] = {
        {100, 0, Qt::black, Qt::black},  // the page's outline
        {0, 80, Qt::black, Qt::black},
        {199, 80, Qt::black, Qt::black},
        {100, 159, Qt::black, Qt::black},
        {5, 5, kHighlight, kHighlight},  // page
        {100, 156, kHighlight, kHighlight},
        {100, 44, kHighlight, kHighlight},
        {15, 12, kFace, kFace},       // heading table
        {100, 24, kShadow, kShadow},  // heading
        {100, 64, kFace, kFace},      // text
        {35, 95, kFace, kFace},       // table
        {78, 105, kFace, kShadow},    // between cells / in the picture
        {57, 106, kShadow, kShadow},  // a cell / the picture
        {141, 133, kShadow, kShadow},
        {100, 120, kFace, kShadow},
        {160, 120, kFace, kFace},  // right of the picture
    };
    for (int kind : {1, 0}) {
        ctrl_->SetPageKind(kind);
        const QImage painted = ctrl_->grab().toImage();
        ASSERT_EQ(painted.size(), QSize(200, 160));
        for (const Ink& c : cases)
            EXPECT_EQ(painted.pixelColor(c.x, c.y), kind ? c.index : c.image)
                << kind << ": " << c.x << "," << c.y;
    }
}

}  // namespace
