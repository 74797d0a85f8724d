// The Change File Order dialog (2605) by real events: removals, inversion
// and the Delete key, dragging a line, the thumbnails of the selected line
// and the drag target, OK writing the new order back and Cancel leaving it;
// then the job list's rebuild from the dialog's order.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/ui/DragListBox.h"
#include "jobs/FileNameList.h"
#include "jobs/ui/ChangeFileOrderDlg.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobViews.h"
#include "jobs/ui/MultipleOpenFrame.h"
#include "jobs/ui/MultipleOpenView.h"
#include "jobs/ui/tests/JobListTestSupport.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OwnerDrawButton.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/FileOrderIds.h"
#include "resources/ids/JobIds.h"

namespace change_file_order_test {

namespace fs = std::filesystem;
using dialogtest::Click;
using jobtest::Enabled;

// Callers use the result without a null check, so the helpers built on it are for dialogs that
// hold IDC_ORDER_LIST.
C_NotifyDragListBox* ListBox(CDialog& d) {
    return d.GetDlgItem<C_NotifyDragListBox>(IDC_ORDER_LIST);
}

// Mouse input as the window system delivers it: to the dialog's window, at a
// point of the list's item area.
QPoint InWindow(QWidget* w, QPoint p) {
    // The mouse helpers send their events to the top-level window, so the widget's point is
    // translated into that window's coordinates. Qt then finds the widget under the point by
    // itself, as it does for a real mouse.
    return w->mapTo(w->window(), p);
}
// The window has to be shown before this is called: windowHandle() is null as long as no native
// window exists. Press, Move and Release are separate steps so that a test can look at the dialog
// in the middle of a drag.
void Press(QWidget* w, QPoint p) {
    QTest::mousePress(w->window()->windowHandle(), Qt::LeftButton, {}, InWindow(w, p));
}
void Move(QWidget* w, QPoint p) {
    QTest::mouseMove(w->window()->windowHandle(), InWindow(w, p));
}
void Release(QWidget* w, QPoint p) {
    QTest::mouseRelease(w->window()->windowHandle(), Qt::LeftButton, {}, InWindow(w, p));
}
// The centre of the line, in the coordinates of the item area. A rectangle from (0, 20) to (200,
// 40) gives (100, 30), well away from the borders where the hit could go to a neighbouring line.
QPoint AtLine(C_NotifyDragListBox* list, int line) {
    const RECT r = list->GetItemRect(line);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
// Press and release fall on the same point, so the list sees a plain click and no drag. The line
// must be visible in the item area.
void ClickLine(CDialog& d, int line) {
    C_NotifyDragListBox* list = ListBox(d);
    Press(list->viewport(), AtLine(list, line));
    Release(list->viewport(), AtLine(list, line));
}

// The lines by the first letter of each record's file name, and the text shown.
std::string Order(CDialog& d) {
    std::string order;
    C_NotifyDragListBox* list = ListBox(d);
    for (int i = 0; i < list->GetCount(); ++i) {
        // The item data carries the record's address as an integer. A line without a record shows
        // up as '?', so a comparison fails with a readable text instead of following a null
        // pointer.
        const auto* record = reinterpret_cast<const FileItemRecord*>(list->GetItemData(i));
        order += record ? record->name[0] : '?';
    }
    return order;
}
// The text has the form "line/count" with lines counted from one: selection 1 of five lines reads
// "2/5". During a drag the first number is the drag target instead of the selection.
std::string Position(CDialog& d) {
    return d.GetDlgItemText(IDC_ORDER_POSITION);
}
// A control that does not exist reads as disabled, so a false result alone does not prove that the
// button is there.
bool Enabled(CDialog& d, int id) {
    QWidget* control = d.GetDlgItem(id);
    return control != nullptr && control->isEnabled();
}

// The colour at the centre of a thumbnail as painted now.
QRgb ThumbnailCentre(CDialog& d, int id) {
    QWidget* thumb = d.GetDlgItem(id);
    // grab() renders the widget at the moment of the call, so no pending repaint has to be waited
    // for.
    const QImage shot = thumb->grab().toImage();
    return shot.pixel(shot.width() / 2, shot.height() / 2);
}
// Each channel may be off by up to 8 of 255, which leaves room for scaling and rounding. The test
// colours are much further apart: red and yellow differ by 255 in the green channel.
bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
           std::abs(qBlue(a) - qBlue(b)) <= 8;
}

// The application, made before any widget a fixture holds.
struct App {
    // Base classes are constructed before members, while SetUp runs after them. A fixture with a
    // window among its members therefore inherits from this instead of calling TestApp() in SetUp.
    App() { TestApp(); }
};

// Entries "A" .. referring to records of their own, as a job list hands them over.
class OrderFixture : public ::testing::Test {
protected:
    // SetUp runs after the members are constructed. That is early enough here because the dialogs
    // are made later, inside the tests.
    void SetUp() override { TestApp(); }

    // Builds one entry per letter: "AB" gives pics/A.bmp labelled "Area 0" and pics/B.bmp labelled
    // "Area 1". A picture file is written just for the leading entries that have a colour, so the
    // others name files this call does not create. A failed ASSERT leaves this function but not
    // the test that called it.
    void MakeList(const std::string& letters, const std::vector<QColor>& colours = {}) {
        // The list is emptied before the records are freed, because its entries point to them.
        list_.RemoveAll();
        records_.clear();
        for (size_t i = 0; i < letters.size(); ++i) {
            const fs::path path = env_.Dir("pics") / (std::string(1, letters[i]) + ".bmp");
            if (i < colours.size()) {
                QImage picture(64, 48, QImage::Format_RGB32);
                picture.fill(colours[i]);
                ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "BMP"));
            }
            auto record = std::make_unique<FileItemRecord>();
            record->FillFromName(path.string());
            std::snprintf(record->label, sizeof(record->label), "Area %zu", i);
            const int index = list_.Add(path.string());
            // SetRefAt lends the record to the entry, and records_ stays the owner. The records
            // are held by unique_ptr, so their addresses stay the same when the vector grows or
            // the pointer is moved into it below.
            list_.SetRefAt(index, record.get());
            records_.push_back(std::move(record));
        }
        // The tests compare exact orders such as "EDCBA", so the list must not sort its entries.
        list_.SetKeepSorted(0);
    }
    // The list's entries by the first letter of their records' file names.
    std::string ListOrder() const {
        std::string order;
        for (int i = 0; i < list_.GetCount(); ++i) {
            const FileItemRecord* record = list_.GetRefAt(i);
            order += record ? record->name[0] : '?';
        }
        return order;
    }
    // f runs while the dialog is open and has to end it by clicking OK or Cancel. The result is
    // the code the dialog ended with, and list_ can be examined once this returns.
    int RunDialog(std::function<void(CDialog&)> f) {
        C_ChangeFileOrderDlg dialog;
        dialog.SetList(&list_);
        return dialogtest::Run(dialog, std::move(f));
    }

    TestEnv env_;
    MessageBoxRecorder boxes_;
    FileNameList list_;
    // Owns the records that list_ points to. Members are destroyed in reverse order, so these go
    // before the list, whose destructor must not follow the lent pointers.
    std::vector<std::unique_ptr<FileItemRecord>> records_;
};

// One row of the table below: the starting letters, the line clicked first, the action and the
// state it must leave.
struct EditCase {
    const char* name;
    const char* start;
    int selectLine;                     // clicked before the action
    std::function<void(CDialog&)> act;  // the action, by real events
    const char* expected;               // the lines after it, and the list after OK
    // Counted from zero, while the position text shows this value plus one.
    int expectedSelection;
};

void ClickId(int id, CDialog& d) {
    Click(d, id);
}

TEST_F(OrderFixture, RemovalsAndInversionReorderTheLinesAndOkWritesTheOrderBack) {
    const EditCase cases[] = {
        {"odd of five", "ABCDE", 2, [](CDialog& d) { ClickId(IDC_ORDER_REMOVE_ODD, d); }, "BD", 0},
        {"even of five", "ABCDE", 2, [](CDialog& d) { ClickId(IDC_ORDER_REMOVE_EVEN, d); }, "ACE", 0},
        {"odd of two", "AB", 0, [](CDialog& d) { ClickId(IDC_ORDER_REMOVE_ODD, d); }, "B", 0},
        {"even of four", "ABCD", 3, [](CDialog& d) { ClickId(IDC_ORDER_REMOVE_EVEN, d); }, "AC", 0},
        {"current in the middle", "ABCDE", 2, [](CDialog& d) { ClickId(IDC_ORDER_REMOVE_CURRENT, d); },
         "ABDE", 2},
        {"current the last line", "ABCDE", 4, [](CDialog& d) { ClickId(IDC_ORDER_REMOVE_CURRENT, d); },
         "ABCD", 3},
        {"Delete in the list", "ABCDE", 1, [](CDialog& d) { QTest::keyClick(ListBox(d), Qt::Key_Delete); },
         "ACDE", 1},
        {"invert with line 2 selected", "ABCDE", 1, [](CDialog& d) { ClickId(IDC_ORDER_INVERT, d); }, "EDCBA",
         3},
        {"invert an even count", "ABCD", 0, [](CDialog& d) { ClickId(IDC_ORDER_INVERT, d); }, "DCBA", 3},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeList(c.start);
        std::string shownLine;
        const int result = RunDialog([&](CDialog& d) {
            EXPECT_EQ(Order(d), c.start);
            ClickLine(d, c.selectLine);
            // Checked before the action, so that a click that missed its line is not mistaken for
            // a wrong result of the action.
            EXPECT_EQ(ListBox(d)->GetCurSel(), c.selectLine);
            c.act(d);
            EXPECT_EQ(Order(d), c.expected);
            C_NotifyDragListBox* list = ListBox(d);
            EXPECT_EQ(list->GetCurSel(), c.expectedSelection);
            const int count = static_cast<int>(std::string(c.expected).size());
            // "ABDE" with selection 2 has to read "3/4".
            EXPECT_EQ(Position(d), std::to_string(c.expectedSelection + 1) + "/" + std::to_string(count));
            // The removal buttons are on while more than one line is left. In "odd of two" the
            // single line B remains and the three go off, while inversion stays available.
            for (int id : {IDC_ORDER_REMOVE_CURRENT, IDC_ORDER_REMOVE_ODD, IDC_ORDER_REMOVE_EVEN})
                EXPECT_EQ(Enabled(d, id), count > 1) << id;
            EXPECT_TRUE(Enabled(d, IDC_ORDER_INVERT));
            // A click on a button must hand the focus back to the list, which is where the Delete
            // key is handled.
            EXPECT_TRUE(list->hasFocus());
            shownLine = list->GetText(0);
            Click(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(ListOrder(), c.expected);
        // Each entry refers to one of the records handed in, named by its line.
        ASSERT_GT(list_.GetCount(), 0);
        std::string name;
        list_.GetAt(0, name);
        EXPECT_EQ(name, shownLine);
        const FileItemRecord* first = list_.GetRefAt(0);
        // The name is the full path followed by the label in brackets. Labels were numbered in the
        // starting order, so after the odd lines of ABCDE are removed the first entry is B.bmp
        // with "(Area 1)".
        EXPECT_EQ(name, std::string(first->fullPath) + " (" + first->label + ")");
    }
}

TEST_F(OrderFixture, OneLineCannotBeRemovedAndCancelLeavesTheListAsItWas) {
    MakeList("A");
    int result = RunDialog([](CDialog& d) {
        for (int id : {IDC_ORDER_REMOVE_CURRENT, IDC_ORDER_REMOVE_ODD, IDC_ORDER_REMOVE_EVEN})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_TRUE(Enabled(d, IDC_ORDER_INVERT));
        EXPECT_EQ(Position(d), "1/1");
        // The key does not pass through the disabled buttons, so the dialog has to refuse the
        // removal of the last line here as well.
        QTest::keyClick(ListBox(d), Qt::Key_Delete);
        Click(d, IDC_ORDER_INVERT);
        EXPECT_EQ(Order(d), "A");
        EXPECT_EQ(ListBox(d)->GetCurSel(), 0);
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ListOrder(), "A");

    MakeList("ABCDE");
    result = RunDialog([](CDialog& d) {
        // Removing the odd lines leaves BD and inverting gives DB, so the dialog's lines have
        // really changed before Cancel is clicked.
        Click(d, IDC_ORDER_REMOVE_ODD);
        Click(d, IDC_ORDER_INVERT);
        EXPECT_EQ(Order(d), "DB");
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(ListOrder(), "ABCDE");
    // Pointers are compared and not names: after Cancel the entries must still refer to the very
    // records they were given, in the same order.
    for (int i = 0; i < list_.GetCount(); ++i)
        EXPECT_EQ(list_.GetRefAt(i), records_[static_cast<size_t>(i)].get());
}

TEST_F(OrderFixture, WithoutAListTheDialogEndsAtOnceWithCancel) {
    // SetList is not called, and nothing here would close an open dialog, so DoModal has to return
    // by itself.
    C_ChangeFileOrderDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(OrderFixture, AnEntryWithARecordOfItsOwnGetsNoLine) {
    // OK empties the list, which frees such a record: a line must not carry it.
    MakeList("AB");
    auto own = std::make_unique<FileItemRecord>();
    own->FillFromName("/pics/O.bmp");
    const int index = list_.Add("/pics/O.bmp");
    // SetInfoAt passes the ownership of the record to the list, in contrast to SetRefAt, which
    // lends it.
    list_.SetInfoAt(index, std::move(own));
    const int result = RunDialog([](CDialog& d) {
        EXPECT_EQ(Order(d), "AB");
        Click(d, IDC_ORDER_INVERT);
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // The entry O had no line, so it is missing from the list rebuilt by OK, and A and B come back
    // inverted.
    EXPECT_EQ(ListOrder(), "BA");
}

TEST_F(OrderFixture, DraggingALineShowsTheTargetAndMovesTheLineBeforeIt) {
    // Every file has a colour of its own, so the centre pixel of a thumbnail tells which file it
    // shows.
    MakeList("ABCDE", {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta});
    const int result = RunDialog([&](CDialog& d) {
        // RunDialog makes exactly this type, so the cast holds. It gives access to the drag target
        // and the thumbnail indexes.
        auto& dialog = static_cast<C_ChangeFileOrderDlg&>(d);
        C_NotifyDragListBox* list = ListBox(d);
        QWidget* area = list->viewport();
        // Line 0 selected at the start: its picture in "Current File:", none in "Move Before:".
        EXPECT_TRUE(Near(ThumbnailCentre(d, IDC_ORDER_CURRENT), QColor(Qt::red).rgb()));
        EXPECT_FALSE(Near(ThumbnailCentre(d, IDC_ORDER_MOVE_BEFORE), QColor(Qt::red).rgb()));
        // -1 stands for no picture in the thumbnail.
        EXPECT_EQ(dialog.GetThumbnailIndex(C_ChangeFileOrderDlg::kMoveBefore), -1);

        Press(area, AtLine(list, 3));
        EXPECT_EQ(Position(d), "4/5");
        EXPECT_TRUE(Near(ThumbnailCentre(d, IDC_ORDER_CURRENT), QColor(Qt::yellow).rgb()));
        Move(area, AtLine(list, 2));
        Move(area, AtLine(list, 1));
        // The insertion index arrives as a posted message.
        ASSERT_TRUE(WaitFor([&] { return dialog.GetDragTarget() == 1; }, 2000));
        EXPECT_EQ(Position(d), "2/5");
        EXPECT_TRUE(Near(ThumbnailCentre(d, IDC_ORDER_MOVE_BEFORE), QColor(Qt::green).rgb()));
        EXPECT_EQ(dialog.GetThumbnailIndex(C_ChangeFileOrderDlg::kMoveBefore), 1);
        Release(area, AtLine(list, 1));
        // The drop is waited for as well. The target returns to -1 when the drag is over, and the
        // order is not examined before that.
        ASSERT_TRUE(WaitFor([&] { return dialog.GetDragTarget() == -1; }, 2000));
        // D is taken from index 3 and put before B at index 1, so ABCDE becomes ADBCE and the
        // selection goes with D to index 1.
        EXPECT_EQ(Order(d), "ADBCE");
        EXPECT_EQ(list->GetCurSel(), 1);
        EXPECT_EQ(Position(d), "2/5");
        // The moved line is still the current one; nothing is under the mark any more.
        EXPECT_TRUE(Near(ThumbnailCentre(d, IDC_ORDER_CURRENT), QColor(Qt::yellow).rgb()));
        EXPECT_FALSE(Near(ThumbnailCentre(d, IDC_ORDER_MOVE_BEFORE), QColor(Qt::green).rgb()));
        EXPECT_EQ(dialog.GetThumbnailIndex(C_ChangeFileOrderDlg::kMoveBefore), -1);

        // Below the last line: the end of the list.
        Press(area, AtLine(list, 0));
        // The rectangle of the last of the five lines. A point 10 pixels below its bottom edge
        // lies on no line, which gives the insertion index 5, equal to the count.
        const RECT last = list->GetItemRect(4);
        const QPoint below((last.left + last.right) / 2, last.bottom + 10);
        Move(area, AtLine(list, 2));
        Move(area, below);
        ASSERT_TRUE(WaitFor([&] { return dialog.GetDragTarget() == 5; }, 2000));
        // The same index-plus-one rule gives 6 here, one more than the number of lines, for a
        // target behind the last line.
        EXPECT_EQ(Position(d), "6/5");
        Release(area, below);
        ASSERT_TRUE(WaitFor([&] { return dialog.GetDragTarget() == -1; }, 2000));
        // Index 5 counts the lines before the move. Once A has left index 0, the others close up
        // and A ends at index 4: ADBCE becomes DBCEA.
        EXPECT_EQ(Order(d), "DBCEA");
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ListOrder(), "DBCEA");
}

TEST_F(OrderFixture, AFileThatCannotBeOpenedShowsAnEmptyFrameInItsThumbnail) {
    // B has no file; C is there.
    MakeList("ABC", {Qt::red});
    // MakeList hands out its colours from the front, so C's picture is written here under the same
    // path, and B is left without a file.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString((env_.Dir("pics") / "C.bmp").string()), "BMP"));
    RunDialog([&](CDialog& d) {
        // An empty frame is recognised by its centre, which has the palette's button colour
        // instead of a picture's.
        const QRgb face = QGuiApplication::palette().color(QPalette::Button).rgb();
        EXPECT_TRUE(Near(ThumbnailCentre(d, IDC_ORDER_CURRENT), QColor(Qt::red).rgb()));
        ClickLine(d, 1);
        EXPECT_TRUE(Near(ThumbnailCentre(d, IDC_ORDER_CURRENT), face));
        // Selecting C after B shows that a file that failed to load does not keep the next picture
        // from appearing.
        ClickLine(d, 2);
        EXPECT_TRUE(Near(ThumbnailCentre(d, IDC_ORDER_CURRENT), QColor(Qt::blue).rgb()));
        // Removing C selects B, whose frame replaces C's picture.
        Click(d, IDC_ORDER_REMOVE_CURRENT);
        EXPECT_TRUE(Near(ThumbnailCentre(d, IDC_ORDER_CURRENT), face));
        Click(d, IDCANCEL);
    });
}

// Runs f on the order dialog once it is the active modal window; true when it was.
class OrderDialogDriver {
public:
    // Create this before the call that opens the dialog. That call blocks until the dialog is
    // closed, and the timer runs f from within the dialog's own event loop. f has to close the
    // dialog, or the call never returns.
    explicit OrderDialogDriver(std::function<void(CDialog&)> f) : m_f(std::move(f)) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* dialog = dynamic_cast<C_ChangeFileOrderDlg*>(QApplication::activeModalWidget());
            // Ticks that come before the dialog is up, or while another modal window is active,
            // are passed over and the timer tries again.
            if (dialog == nullptr || m_driven)
                return;
            // Set before f runs: f may process events itself, and a tick arriving then must not
            // start it a second time.
            m_driven = true;
            m_f(*dialog);
        });
        m_poll.start(5);
    }
    // Stays false when the dialog never became the active modal window, which tells a dialog that
    // did not open from one that was driven.
    bool Driven() const { return m_driven; }

private:
    std::function<void(CDialog&)> m_f;
    QTimer m_poll;
    bool m_driven = false;
};

// ---- The job list's rebuild ----

class JobListOrderTest : private App, public ::testing::Test {
protected:
    // Joins path, label and page index, so that two rows of the same file can be told apart:
    // "/pics/a.kzr|Left|1" and "/pics/a.kzr|Right|2".
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int row = 0; row < parent_.list->GetRowCount(); ++row) {
            const FileItemRecord* record = parent_.list->GetRecord(row);
            rows.push_back(std::string(record->fullPath) + "|" + record->label + "|" +
                           std::to_string(record->pageIndex));
        }
        return rows;
    }
    // Drives the dialog the list opens with f.
    void ChangeOrder(std::function<void(CDialog&)> f) {
        // The driver has to live through the blocking call on the next line.
        OrderDialogDriver driver(std::move(f));
        parent_.list->ChangeFileOrder();
        EXPECT_TRUE(driver.Driven());
    }

    TestEnv env_;
    MessageBoxRecorder boxes_;
    joblist_test::HostScope host_;
    joblist_test::JobParent parent_;
};

TEST_F(JobListOrderTest, OkRebuildsTheRowsInTheNewOrderAndCancelLeavesThem) {
    C_FileJobList* list = parent_.list;
    list->SetKeepSorted(0);
    // The paths are not in sorted order, and a.kzr appears twice with different labels. A rebuild
    // that sorted the rows or went by the path alone would show in the comparison.
    const char* paths[] = {"/pics/e.jpg", "/pics/a.kzr", "/pics/a.kzr", "/pics/c.jpg", "/pics/b.jpg"};
    const char* labels[] = {"All Image", "Left", "Right", "All Image", "All Image"};
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(list->AddRow(labels[i], i == 2 ? 2 : i == 1 ? 1 : 0, paths[i]));
    const std::vector<std::string> start = Rows();

    ChangeOrder([](CDialog& d) {
        EXPECT_EQ(ListBox(d)->GetText(1), "/pics/a.kzr (Left)");
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(Rows(), start);

    ChangeOrder([](CDialog& d) {
        Click(d, IDC_ORDER_REMOVE_EVEN);  // e, a (Right), b
        Click(d, IDC_ORDER_INVERT);       // b, a (Right), e
        Click(d, IDOK);
    });
    // Whole rows are compared, so the label "Right" and the page index 2 have to survive the
    // rebuild together with their path.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"/pics/b.jpg|All Image|0", "/pics/a.kzr|Right|2",
                                                "/pics/e.jpg|All Image|0"}));
    // The rebuild must not turn sorting back on, which would undo the order just chosen.
    EXPECT_EQ(list->GetKeepSorted(), 0);
    for (int row = 0; row < list->GetRowCount(); ++row)
        EXPECT_EQ(list->GetRecord(row)->mark, 0);
}

// ---- The form's "Change file order" ----

class ViewOrderTest : private App, public ::testing::Test {
protected:
    void SetUp() override {
        main_.resize(1400, 1000);
        main_.show();
        host_.main = &main_;
        // SetJobHost returns the host that was set before, which TearDown puts back so that later
        // tests do not meet a pointer to this fixture's member.
        previousHost_ = SetJobHost(&host_);
    }
    void TearDown() override {
        // The template is missing when the test never got as far as OpenJob. The documents are
        // closed while this fixture's host is still set.
        if (templ_)
            templ_->CloseAllDocuments();
        // Objects given to deleteLater() are destroyed here explicitly, since processEvents()
        // alone may leave them waiting. They have to go before the host is put back and the
        // members are destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        SetJobHost(previousHost_);
    }
    // A batch print job listing the pictures (sorted, as a new job keeps them).
    C_MultipleOpenView* OpenJob(const std::vector<const char*>& names) {
        templ_ = std::make_unique<CDocTemplate>(
            IDR_BATCHPRINT_TYPE, "\nJob\nJob\n\n.job\nQuorvist.Job\nJob",
            [] { return std::make_unique<CDocument>(); }, [] { return new C_MultipleOpenFrame; },
            [] { return MakeJobView(IDR_BATCHPRINT_TYPE); });
        templ_->SetMainFrame(&main_);
        CDocument* document = templ_->OpenDocumentFile({});
        // The view is null when no document was opened, when it has no view, or when the view is
        // of another type. OpenJob returns null for these, and the test asserts on it.
        auto* view = document && !document->GetViews().empty()
                         ? dynamic_cast<C_MultipleOpenView*>(document->GetViews().front())
                         : nullptr;
        if (view == nullptr)
            return nullptr;
        FileNameList files;
        for (const char* name : names) {
            const fs::path path = env_.Dir("job") / name;
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            EXPECT_TRUE(picture.save(QString::fromStdString(path.string()), "BMP"));
            files.Add(path.string());
        }
        view->AddFiles(&files);
        // The rows do not have to be there when AddFiles returns. The form is ready when no job is
        // running, the Add button is on again and there is one row per name. After 20 seconds
        // without that, the caller gets null.
        const bool listed = WaitFor(
            [view, &names] {
                return !view->IsJobRunning() && Enabled(view, IDC_JOB_ADD) &&
                       view->GetJobList()->GetRowCount() == static_cast<int>(names.size());
            },
            20000);
        return listed ? view : nullptr;
    }
    static std::string Names(C_FileJobList* list) {
        std::string names;
        for (int row = 0; row < list->GetRowCount(); ++row)
            names += list->GetRecord(row)->name[0];
        return names;
    }

    TestEnv env_;
    MessageBoxRecorder boxes_;
    CMDIFrameWnd main_;
    joblist_test::TestJobHost host_;
    C_JobHost* previousHost_ = nullptr;
    std::unique_ptr<CDocTemplate> templ_;
};

TEST_F(ViewOrderTest, ChangeFileOrderIsOfferedWhileTheListIsNotKeptSortedAndTakesTheNewOrder) {
    // The names go in as c, a, b and must be listed as abc, because a new job keeps its list
    // sorted.
    C_MultipleOpenView* view = OpenJob({"c.bmp", "a.bmp", "b.bmp"});
    ASSERT_NE(view, nullptr);
    C_FileJobList* list = view->GetJobList();
    EXPECT_EQ(Names(list), "abc");
    EXPECT_FALSE(Enabled(view, IDC_JOB_CHANGE_ORDER));
    jobtest::Click(view, IDC_JOB_KEEP_SORTED);
    ASSERT_TRUE(Enabled(view, IDC_JOB_CHANGE_ORDER));

    // A row is selected first, so that the count of 0 seen inside the dialog shows a deselection
    // and not just an untouched list.
    list->SelectOnly(1);
    // The starting value -1 cannot be a count, so it would reveal that the lambda never ran.
    int selectedInDialog = -1;
    OrderDialogDriver driver([&](CDialog& d) {
        selectedInDialog = list->GetSelectedCount();
        Click(d, IDC_ORDER_INVERT);
        Click(d, IDOK);
    });
    // This click returns after the dialog has been closed, so the driver above must already be
    // polling.
    jobtest::Click(view, IDC_JOB_CHANGE_ORDER);
    EXPECT_TRUE(driver.Driven());
    EXPECT_EQ(selectedInDialog, 0);  // the rows were deselected first
    EXPECT_EQ(Names(list), "cba");
    // The new order stays and the form follows the changed list.
    QCoreApplication::processEvents();
    EXPECT_EQ(list->GetKeepSorted(), 0);
    // The button has to remain on after the rebuild, since the list is still not kept sorted.
    EXPECT_TRUE(Enabled(view, IDC_JOB_CHANGE_ORDER));

    // Kept sorted again: sorted at once, and the button is off.
    jobtest::Click(view, IDC_JOB_KEEP_SORTED);
    EXPECT_EQ(Names(list), "abc");
    EXPECT_FALSE(Enabled(view, IDC_JOB_CHANGE_ORDER));
}

}  // namespace change_file_order_test
