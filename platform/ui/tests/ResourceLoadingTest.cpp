/*
 * Checks that toolbars, accelerators and a menu loaded by resource id match their resource tables,
 * and that clicks and keys on them end in the command handlers registered on the frame or a view.
 * Expected values come largely from the tables themselves, with a few literal ids and texts to pin
 * them. The tests that fire commands open a document first, register lambdas that append to a
 * local vector, and compare that vector's order at the end. The last test sends window commands to
 * the frame and reads the child windows' geometry after Settle.
 */
#include <QAction>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolButton>
#include <set>

#include "platform/ui/Accelerators.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/tests/FrameworkFixture.h"
#include "resources/StringTable.h"
#include "resources/ToolBars.h"

namespace fw {
namespace {

TEST(FrameResources, LoadToolBarGivesButtonsPicturesAndTips) {
    TestApp();
    for (UINT id : {100u, 558u}) {
        CToolBar bar;
        ASSERT_TRUE(bar.LoadToolBar(id)) << id;
        const std::vector<UINT>& buttons = FindToolBarResource(id)->buttons;
        ASSERT_EQ(bar.GetCount(), static_cast<int>(buttons.size())) << id;
        for (int i = 0; i < bar.GetCount(); ++i) {
            EXPECT_EQ(bar.GetItemID(i), buttons[static_cast<size_t>(i)]);
            QToolButton* button = bar.GetButton(i);
            // A separator takes up an index of its own, so bar and table positions stay in step,
            // but it has no button behind it.
            if (buttons[static_cast<size_t>(i)] == ID_SEPARATOR) {
                EXPECT_EQ(button, nullptr);
                continue;
            }
            ASSERT_NE(button, nullptr) << i;
            const QImage shown = button->icon().pixmap(QSize(16, 16)).toImage();
            ASSERT_FALSE(shown.isNull()) << bar.GetItemID(i);
            // Both sides are brought to one pixel format first: QImage equality also compares
            // formats, and the trip through a pixmap may have changed the shown one.
            EXPECT_EQ(
                shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                ToolBarButtonImage(bar.GetItemID(i)).convertToFormat(QImage::Format_ARGB32_Premultiplied))
                << bar.GetItemID(i);
            // The string is status text, newline, tip. Without a newline both expectations take
            // the whole string: rfind gives npos, and npos + 1 wraps to 0, while find gives npos
            // as the length.
            const std::string text = LoadStr(bar.GetItemID(i));
            EXPECT_EQ(button->toolTip().toStdString(), text.substr(text.rfind('\n') + 1));
            EXPECT_EQ(button->defaultAction()->statusTip().toStdString(), text.substr(0, text.find('\n')));
        }
    }
    // The tooltip of a tool is its name, of a main button its short text.
    CToolBar bar;
    ASSERT_TRUE(bar.LoadToolBar(558));
    EXPECT_EQ(bar.GetButton(bar.CommandToIndex(308))->toolTip(), "Paint Brush");
    EXPECT_EQ(bar.GetButton(bar.CommandToIndex(308))->defaultAction()->statusTip(),
              "Paint with the current brush");
    // An unknown resource leaves the bar as it was.
    EXPECT_FALSE(bar.LoadToolBar(101));
    EXPECT_EQ(bar.GetCount(), static_cast<int>(FindToolBarResource(558)->buttons.size()));
    EXPECT_EQ(bar.GetItemID(0), 2547u);
}

TEST_F(FrameworkTest, ToolBarClicksFromResourcesReachTheirHandlers) {
    TestDoc* document = Open();
    TestView* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    // The frame is the Qt parent of both bars and deletes them, so the test never does.
    auto* main = new CToolBar(frame.get());
    ASSERT_TRUE(main->LoadToolBar(100));
    frame->addToolBar(Qt::TopToolBarArea, main);
    auto* draw = new CToolBar(frame.get());
    ASSERT_TRUE(draw->LoadToolBar(558));
    frame->addToolBar(Qt::LeftToolBarArea, draw);

    std::vector<std::string> ran;
    // One handler sits on the frame and one on the view, and 57635 gets none, so the three buttons
    // cover both places a command can end and the case of no taker.
    frame->OnCommandId(308, [&] { ran.push_back("frame 308"); });
    view->OnCommandId(57634, [&] { ran.push_back("view 57634"); });
    QToolButton* brush = draw->GetButton(draw->CommandToIndex(308));
    QToolButton* copy = main->GetButton(main->CommandToIndex(57634));
    QToolButton* cut = main->GetButton(main->CommandToIndex(57635));
    ASSERT_TRUE(brush && copy && cut);
    // Idle updates leave the buttons with handlers enabled and disable the others.
    ASSERT_TRUE(RunEventLoopUntil([&] { return !cut->isEnabled(); }));
    // Read only after cut has turned disabled, which shows that an update has run; earlier, these
    // two could pass on buttons not yet updated.
    EXPECT_TRUE(brush->isEnabled());
    EXPECT_TRUE(copy->isEnabled());

    QTest::mouseClick(brush, Qt::LeftButton);
    QTest::mouseClick(copy, Qt::LeftButton);
    QTest::mouseClick(cut, Qt::LeftButton);  // disabled: nothing
    EXPECT_EQ(ran, (std::vector<std::string>{"frame 308", "view 57634"}));
}

TEST_F(FrameworkTest, MainAcceleratorTableTurnsKeysIntoCommands) {
    TestDoc* document = Open();
    TestView* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    const CAcceleratorTable table = LoadAcceleratorTable(100);
    ASSERT_FALSE(table.IsEmpty());
    frame->SetAccelerators(table);

    std::vector<UINT> ran;
    // The id is captured by value because the loop variable is gone by the time a key runs the
    // handler.
    for (UINT id : {57600u, 59392u, 501u, 813u, 57635u, 575u, 57643u, 907u})
        frame->OnCommandId(id, [&ran, id] { ran.push_back(id); });
    view->setFocus();
    // One key for each id, in the order of the list above. Shift+Delete must give 57635 and plain
    // Delete 575, so a match on the key alone would fail.
    QTest::keyClick(view, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Space);
    QTest::keyClick(view, Qt::Key_F5);
    QTest::keyClick(view, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Backspace, Qt::AltModifier);
    QTest::keyClick(view, Qt::Key_L, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Q, Qt::ControlModifier);  // no entry
    EXPECT_EQ(ran, (std::vector<UINT>{57600, 59392, 501, 813, 57635, 575, 57643, 907}));
}

TEST_F(FrameworkTest, MainMenuLoadsWithEveryItem) {
    ASSERT_TRUE(frame->LoadMenu(100));
    EXPECT_EQ(frame->menuBar()->actions().size(), 12);
    for (const MenuRow& row : FindMenuResource(100)->rows) {
        if (row.id == 0)
            continue;
        QAction* item = frame->FindMenuItem(row.id);
        ASSERT_NE(item, nullptr) << row.id;
        // FindMenuItem returns a single action, so for an id used twice its text may belong to the
        // other row.
        if (row.id != 649) {  // in two places
            EXPECT_EQ(item->text().toStdString(), row.text);
        }
    }
    ASSERT_NE(frame->FindPopup("&Selection"), nullptr);
    EXPECT_EQ(frame->FindPopup("&Help")->actions().back(), frame->FindMenuItem(57664));
}

TEST_F(FrameworkTest, WindowMenuCommandsArrangeTheChildren) {
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(Open(), nullptr);
    QMdiArea* area = frame->GetMdiArea();
    const QList<QMdiSubWindow*> subs = area->subWindowList();
    ASSERT_EQ(subs.size(), 3);
    // Child geometry is relative to the viewport, so its rectangle can be compared with theirs
    // directly.
    const QRect inside = area->viewport()->rect();

    SendMessage(frame.get(), WM_COMMAND, ID_WINDOW_TILE_HORZ);
    Settle();
    for (int i = 0; i < subs.size(); ++i) {
        EXPECT_TRUE(inside.contains(subs[i]->geometry())) << i;
        for (int j = i + 1; j < subs.size(); ++j)
            EXPECT_FALSE(subs[i]->geometry().intersects(subs[j]->geometry())) << i << " " << j;
    }

    SendMessage(frame.get(), WM_COMMAND, ID_WINDOW_CASCADE);
    Settle();
    // One corner below and right of the other, each window a step further.
    std::set<std::pair<int, int>> corners;
    for (QMdiSubWindow* sub : subs)
        corners.insert({sub->x(), sub->y()});
    // The set sorts by x, then y, and drops equal corners, so three entries mean three distinct
    // places. The loop then needs both coordinates to grow: (0,0), (0,20) would pass the count but
    // fail on x.
    ASSERT_EQ(corners.size(), 3u);
    for (auto it = corners.begin(); std::next(it) != corners.end(); ++it) {
        EXPECT_LT(it->first, std::next(it)->first);
        EXPECT_LT(it->second, std::next(it)->second);
    }

    for (QMdiSubWindow* sub : subs)
        sub->showMinimized();
    Settle();
    for (QMdiSubWindow* sub : subs)
        sub->move(inside.center());  // all on one spot
    SendMessage(frame.get(), WM_COMMAND, ID_WINDOW_ARRANGE);
    Settle();
    for (int i = 0; i < subs.size(); ++i) {
        EXPECT_EQ(subs[i]->geometry().bottom(), inside.bottom()) << i;
        // QRect::right() is the last column inside, hence the + 1: a window at 0 that is 160 wide
        // ends at 159, and the next starts at 160.
        EXPECT_EQ(subs[i]->x(), i == 0 ? 0 : subs[i - 1]->geometry().right() + 1) << i;
    }
}

}  // namespace
}  // namespace fw
