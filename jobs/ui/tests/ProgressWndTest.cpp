// The progress window of a running job: the bar's two-level position, the
// controls' places, the shortened file line and Stop! posting one cancel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <string>

#include "jobs/ui/MultiOpenProgressWnd.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/Messages.h"
#include "resources/ids/JobIds.h"

namespace {

// The application comes before the fixture's widgets, whichever test runs first.
struct App {
    App() { TestApp(); }
};

class ProgressWndTest : private App, public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(500, 300);
        SetMessageHandler(&view, UM_JOB_CANCEL, [this](WPARAM w, LPARAM l) {
            cancels.push_back({w, l});
            return 0;
        });
    }
    template <class T>
    T* Control(int id) {
        return window.findChild<T*>(QString::number(id));
    }

    QWidget view;
    C_MultiOpenProgressWnd window;
    std::vector<std::pair<WPARAM, LPARAM>> cancels;
};

TEST_F(ProgressWndTest, ThePositionIsTheFinishedStepsPlusThePartOfTheCurrentOne) {
    struct Case {
        int item, items, step, steps, position;
    };
    const Case cases[] = {
        {3, 10, 2, 4, 33},  // 32.5 rounds up
        {0, 0, 0, 0, 100},  // item and step 0 count as 1 of at least 1
        {5, 3, 1, 2, 50},   // more items than counted: the step is complete
        {1, 4, 1, 1, 25},   //
        {1, 8, 1, 1, 13},   // 12.5 rounds up
        {1, 3, 1, 1, 33},   //
        {-3, -10, -2, -4, 33}, {10, 10, 4, 4, 100},
        {0, 4, 3, 2, 75},  // a step beyond the count: it counts as the last
    };
    for (const Case& c : cases) {
        EXPECT_EQ(C_MultiOpenProgressWnd::ProgressPosition(c.item, c.items, c.step, c.steps), c.position)
            << c.item << " " << c.items << " " << c.step << " " << c.steps;
    }
}

TEST_F(ProgressWndTest, TheControlsTakeTheirPlacesAndTheBarShowsWithTheFirstProgress) {
    EXPECT_FALSE(window.Create(nullptr, QRect(0, 0, 10, 10), &view));
    EXPECT_FALSE(window.Create(&view, QRect(0, 0, 10, 10), nullptr));
    // Nothing to show into before the controls exist.
    window.SetTitle("x");
    window.SetFileText("/x");
    window.SetProgress(1, 2, 1, 1);

    ASSERT_TRUE(window.Create(&view, QRect(20, 30, 400, 200), &view));
    EXPECT_EQ(window.parentWidget(), &view);
    EXPECT_EQ(window.objectName(), QString::number(IDC_JOB_PROGRESS_WND));
    EXPECT_EQ(window.geometry(), QRect(20, 30, 400, 200));
    EXPECT_TRUE(window.isHidden());
    window.CreateControls();
    view.show();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    auto* stop = Control<QPushButton>(IDC_JOB_STOP);
    auto* bar = Control<QProgressBar>(IDC_JOB_PROGRESS_BAR);
    auto* title = Control<QLabel>(IDC_JOB_TITLE_TEXT);
    auto* file = Control<QLabel>(IDC_JOB_FILE_TEXT);
    ASSERT_TRUE(stop && bar && title && file);
    EXPECT_EQ(stop->text().toStdString(), "Stop!");
    const QFontMetrics metrics(QApplication::font(stop));
    const int cx = metrics.horizontalAdvance(QStringLiteral("Stop!"));
    const int cy = metrics.height();
    const int top = static_cast<int>(200 - 1.6 * cy) - 2;
    EXPECT_EQ(stop->geometry(), QRect(QPoint(400 - 2 * cx - 2, top), QPoint(400 - 2 - 1, 200 - 2 - 1)));
    EXPECT_EQ(bar->geometry(), QRect(QPoint(0, top), QPoint(400 - 2 * cx - 2 - 4 - 1, 200 - 2 - 1)));
    const int h = (200 - (200 - 2 - top) - 2) / 2;
    EXPECT_EQ(title->geometry(), QRect(QPoint(2, 2), QPoint(400 - 2 - 1, h - 6 - 1)));
    EXPECT_EQ(file->geometry(), title->geometry().translated(0, h - 4));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);

    window.SetProgress(3, 10, 2, 4);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 33);
    window.SetTitle("Scanning for image files...");
    EXPECT_EQ(title->text().toStdString(), "Scanning for image files...");

    // A short path stands as it is; a long one loses its middle and stays on one line.
    window.SetFileText("/a/b.jpg");
    EXPECT_EQ(file->text().toStdString(), "/a/b.jpg");
    std::string path;
    for (int i = 0; i < 40; ++i)
        path += "/folder" + std::to_string(i);
    path += "/picture.jpg";
    ASSERT_LT(path.size(), 518u);
    window.SetFileText(path);
    std::string shown = file->text().toStdString();
    EXPECT_NE(shown.find("..."), std::string::npos);
    EXPECT_EQ(shown.substr(0, 3), "/fo");
    EXPECT_EQ(shown.substr(shown.size() - 12), "/picture.jpg");
    EXPECT_FALSE(file->wordWrap());
    EXPECT_LE(file->fontMetrics().horizontalAdvance(file->text()), file->width());
    // Beyond 518 bytes the path is cut first: its end never shows.
    path = std::string(520, 'a');
    path += "/tail.jpg";
    window.SetFileText(path);
    shown = file->text().toStdString();
    EXPECT_EQ(shown.find("tail"), std::string::npos);
    EXPECT_LE(file->fontMetrics().horizontalAdvance(file->text()), file->width());
}

TEST_F(ProgressWndTest, StopPressedTwicePostsOneCancelToTheView) {
    // On the view's form, as a job view places it: the cancel goes to the view.
    auto* form = new QWidget(&view);
    form->setGeometry(10, 10, 400, 200);
    ASSERT_TRUE(window.Create(form, QRect(0, 0, 300, 120), &view));
    EXPECT_EQ(window.parentWidget(), form);
    window.CreateControls();
    view.show();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* stop = Control<QPushButton>(IDC_JOB_STOP);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(window.IsStopped(), 0);
    QTest::mouseClick(stop, Qt::LeftButton);
    QTest::mouseClick(stop, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(window.IsStopped(), 1);
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0], (std::pair<WPARAM, LPARAM>{0, 0}));
}

}  // namespace
