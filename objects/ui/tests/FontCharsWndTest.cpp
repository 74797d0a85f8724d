// "Font Characters" through real clicks and keys: the code a cell gives (the
// last row past its last cell clamps to 255), a face change repainting the
// grid and the title, and Escape or the close box only hiding it.
#include "objects/ui/FontCharsWnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <memory>
#include <vector>

#include "common/ui/EffectPreviewWnd.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"

namespace font_chars_wnd_test {

namespace {

struct Message {
    UINT message;
    WPARAM wParam;
    bool operator==(const Message&) const = default;
};

// The owner: records what the picker posts.
class Owner : public QWidget {
public:
    Owner() {
        for (const UINT message : {UM_FONT_CHAR_PICKED, UM_FONT_CHARS_CLOSED})
            SetMessageHandler(this, message, [this, message](WPARAM wParam, LPARAM) -> LRESULT {
                received.push_back({message, wParam});
                return 0;
            });
    }
    std::vector<Message> received;
};

class FontCharsWnd : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ownerWindow = std::make_unique<Owner>();
        window = std::make_unique<C_FontCharsDlg>();
        window->SetOwnerAndFont(ownerWindow.get(), "DejaVu Sans");
        ASSERT_TRUE(window->Create());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override { window->DestroyWindow(); }

    C_EffectPreviewWnd* Grid() { return window->GetGrid(); }
    void ClickGrid(QPoint at) {
        QTest::mouseClick(Grid(), Qt::LeftButton, {}, at);
        QCoreApplication::sendPostedEvents();
    }

    TestEnv env;
    std::unique_ptr<Owner> ownerWindow;
    std::unique_ptr<C_FontCharsDlg> window;
    Owner& owner() { return *ownerWindow; }
    C_FontCharsDlg& picker() { return *window; }
};

TEST_F(FontCharsWnd, TheGridHoldsWholeCellsAndACellClickPostsItsCode) {
    const int cellWidth = Grid()->width() / 28;
    const int rowHeight = Grid()->height() / 8;
    EXPECT_EQ(Grid()->width(), cellWidth * 28 + 1);
    EXPECT_EQ(Grid()->height(), rowHeight * 8 + 1);
    EXPECT_EQ(picker().windowTitle(), QStringLiteral("DejaVu Sans"));
    struct Case {
        int column, row;
        WPARAM code;
    };
    const Case cases[] = {{0, 0, 32}, {1, 0, 33}, {27, 0, 59}, {0, 1, 60}, {5, 3, 121}, {27, 7, 255}};
    for (const Case& c : cases) {
        owner().received.clear();
        ClickGrid(QPoint(c.column * cellWidth + cellWidth / 2, c.row * rowHeight + rowHeight / 2));
        EXPECT_EQ(owner().received, (std::vector<Message>{{UM_FONT_CHAR_PICKED, c.code}}))
            << c.column << "," << c.row;
    }
    // A click on the closing line right of the 28 cells of the last row
    // counts past the last cell: clamped to 255.
    owner().received.clear();
    ClickGrid(QPoint(Grid()->width() - 1, Grid()->height() - 2));
    EXPECT_EQ(owner().received, (std::vector<Message>{{UM_FONT_CHAR_PICKED, 255}}));
}

TEST_F(FontCharsWnd, WithoutAnOwnerAClickPostsNothing) {
    picker().SetOwnerAndFont(nullptr, "DejaVu Sans");
    ClickGrid(QPoint(3, 3));
    EXPECT_TRUE(owner().received.empty());
}

TEST_F(FontCharsWnd, AFaceChangeRepaintsEveryCharacterAndTheTitle) {
    const QImage sans = Grid()->grab().toImage();
    picker().SetFontName("DejaVu Serif");
    EXPECT_EQ(picker().windowTitle(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(picker().GetFontName(), "DejaVu Serif");
    const QImage serif = Grid()->grab().toImage();
    ASSERT_EQ(sans.size(), serif.size());
    // Every cell's glyph changes with the face except those of blank or alike characters.
    const int cellWidth = Grid()->width() / 28;
    const int rowHeight = Grid()->height() / 8;
    int changed = 0;
    for (int code = 33; code <= 126; ++code) {
        const int column = (code - 32) % 28, row = (code - 32) / 28;
        const QRect cell(column * cellWidth + 1, row * rowHeight + 1, cellWidth - 1, rowHeight - 1);
        if (sans.copy(cell) != serif.copy(cell))
            ++changed;
    }
    EXPECT_GT(changed, 80);
    // The grid lines stay black, the inside of an empty cell (the space) white.
    for (QPoint p : {QPoint(0, 5), QPoint(5, 0), QPoint(cellWidth, 5), QPoint(cellWidth * 28, 5),
                     QPoint(5, rowHeight * 8)})
        EXPECT_EQ(serif.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
    EXPECT_EQ(serif.pixelColor(cellWidth / 2, rowHeight / 2), QColor(Qt::white));
}

TEST_F(FontCharsWnd, EscapeAndTheCloseBoxOnlyHideItAndTellTheOwner) {
    QTest::keyClick(&picker(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(picker().isVisible());
    EXPECT_EQ(owner().received, (std::vector<Message>{{UM_FONT_CHARS_CLOSED, 0}}));
    // Shown again by the owner, closed by its close box.
    picker().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker()));
    EXPECT_TRUE(picker().close());
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(picker().isVisible());
    EXPECT_EQ(owner().received, (std::vector<Message>{{UM_FONT_CHARS_CLOSED, 0}, {UM_FONT_CHARS_CLOSED, 0}}));
    // Still the same window: shown again, clicks work.
    picker().show();
    ClickGrid(QPoint(2, 2));
    EXPECT_EQ(owner().received.back(), (Message{UM_FONT_CHAR_PICKED, 32}));
}

}  // namespace

}  // namespace font_chars_wnd_test
