// The Manage Print Areas dialog driven as the user drives it: clicks on the
// list's entries and the buttons found by id, names typed into the rename
// prompt. What it leaves in the layered image is checked after it closes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/PrintAreasDlg.h"
#include "common/GlobalHelpers.h"
#include "common/ui/NamePromptDlg.h"
#include "document/LayeredImage.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"

namespace print_areas_dlg_test {
namespace {

// 60 x 40: red on the left half, blue on the right.
constexpr COLORREF kLeft = RGB(220, 20, 20);
// The two colours are each other with red and blue exchanged, so a mix-up of the channel order
// would swap the halves rather than go unnoticed.
constexpr COLORREF kRight = RGB(20, 20, 220);

// A test builds its picture with MakeImage, then hands Run a function that works the controls
// while the dialog is modal. The dialog object outlives DoModal, so its answers (IsModified,
// IsCropChosen) can still be read afterwards beside what was stored in the image.
class PrintAreasDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        // The comma expression in a static runs the three set-up calls once per process, however
        // many tests use the fixture.
        static const bool started = (InitGlobalHelpers(), InitDibLayout(), BuildLookupTables(), true);
        (void)started;
        // Each message box is answered at once with OK and its text kept, so none waits for a user
        // and tests can check what was said.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    // The dialog goes while the responder is still in place. The responder is then cleared because
    // it holds a pointer to this fixture, which ends with the test.
    void TearDown() override {
        dialog.reset();
        SetMessageBoxResponder({});
    }

    // The image with the named areas, each a 10 x 10 square on the right
    // half, the one at selected chosen.
    void MakeImage(const std::vector<std::string>& names, int selected) {
        // The previous dialog was given a raw pointer to the previous image, so it has to go
        // before that image is replaced.
        dialog.reset();
        image = std::make_unique<C_LayeredImage>();
        C_Image pixels;
        ASSERT_TRUE(pixels.Create(60, 40, true, nullptr, 0));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const COLORREF c = x < 30 ? kLeft : kRight;
                BYTE* p = pixels.GetPixelAddress(x, y);
                // Pixels are stored blue, green, red, the reverse of the order in the RGB macro's
                // arguments.
                p[0] = GetBValue(c);
                p[1] = GetGValue(c);
                p[2] = GetRValue(c);
            }
        ASSERT_TRUE(image->SetFromImage(pixels, 72.0, 0, FALSE, nullptr));
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Each area is shifted one pixel right and down from the one before, so its first
            // corner tells which record it is even after a rename: 35, 36, 37 for the first three.
            // The corners are inclusive, so left to left + 9 makes ten pixels.
            const int left = 35 + static_cast<int>(i), top = 5 + static_cast<int>(i);
            image->GetPrintAreas().Add(new C_PrintArea{
                names[i], {{left, top}, {left + 9, top}, {left + 9, top + 9}, {left, top + 9}}, 60, 40});
        }
        // This index counts areas from 0, with -1 for none. Positions in the dialog's list are one
        // higher, because "All Image" takes position 0.
        image->SetSelectedPrintArea(selected);
    }

    // Reads the names from the image, not from the dialog's list, so it shows what has really been
    // stored. Entries gives the dialog's side.
    std::vector<std::string> AreaNames() {
        std::vector<std::string> names;
        for (int i = 0; i < image->GetPrintAreas().GetCount(); ++i)
            names.push_back(image->GetPrintAreas().GetAt(i)->name);
        return names;
    }

    // Runs the dialog on the image; drive acts once it shows and must close it.
    int Run(const std::function<void()>& drive) {
        dialog = std::make_unique<PrintAreasDlg>();
        dialog->SetLayeredImage(image.get());
        bool driven = false;
        // DoModal blocks, so the work is queued beforehand and runs from the dialog's own event
        // loop. The references to locals hold because Run is still waiting in DoModal. With the
        // dialog as context, a shot that has not fired is dropped when the dialog is destroyed.
        QTimer::singleShot(0, dialog.get(), [&] {
            // Clicks land where the controls are once the window is up.
            dialog->activateWindow();
            // An EXPECT and not an ASSERT: an early return here would skip drive, and nothing
            // would then close the dialog.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            driven = true;
            drive();
        });
        const int result = dialog->DoModal();
        // A dialog may also end with a message box before it shows, so a recorded box counts as
        // well as a run of drive.
        EXPECT_TRUE(driven || !boxes.empty()) << "the dialog never showed";
        return result;
    }

    QListWidget* List() const { return FindDlgItem<QListWidget>(dialog.get(), IDC_PRINT_AREA_LIST); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> texts;
        for (int i = 0; i < List()->count(); ++i)
            texts.push_back(List()->item(i)->text().toStdString());
        return texts;
    }
    int Selected() const { return List()->currentRow(); }
    bool Enabled(int id) const { return FindDlgItem(dialog.get(), id)->isEnabled(); }
    // Rename, Delete, Crop To, Redimension To.
    std::vector<bool> Buttons() const {
        return {Enabled(IDC_PRINT_AREA_RENAME), Enabled(IDC_PRINT_AREA_DELETE), Enabled(IDC_PRINT_AREA_CROP),
                Enabled(IDC_PRINT_AREA_REDIMENSION)};
    }
    void Click(int id) {
        auto* button = FindDlgItem<QAbstractButton>(dialog.get(), id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void ClickEntry(int position) {
        QListWidget* list = List();
        QListWidgetItem* entry = list->item(position);
        ASSERT_NE(entry, nullptr) << position;
        // An entry outside the visible part of the list cannot be hit, so it is scrolled in first.
        // visualItemRect answers in viewport coordinates, which is why the click goes to the
        // viewport and not to the list itself.
        list->scrollToItem(entry);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(entry).center());
    }
    // Answers the rename prompt that Rename opens: the name typed and OK, or
    // Cancel; keeps the title and the text it offered.
    void Rename(const std::optional<std::string>& answer) {
        // The answer is queued before the click on Rename, since that click does not return until
        // the modal prompt has closed. By then the prompt, opened over the dialog, is the active
        // modal widget.
        QTimer::singleShot(10, [this, answer] {
            auto* prompt = dynamic_cast<C_NamePromptDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            promptTitle = prompt->windowTitle().toStdString();
            // Read before anything is typed, so that it holds the name the prompt proposed.
            offered = prompt->GetDlgItemText(IDC_NAME_EDIT);
            if (!answer) {
                QTest::mouseClick(FindDlgItem(prompt, IDC_CANCEL), Qt::LeftButton);
                return;
            }
            auto* edit = FindDlgItem<QLineEdit>(prompt, IDC_NAME_EDIT);
            // The proposed name is removed first; otherwise the typed text could be added to it.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, QString::fromStdString(*answer));
            QTest::mouseClick(FindDlgItem(prompt, IDC_OK), Qt::LeftButton);
        });
        // When this returns the prompt is closed, so callers can check the list, promptTitle and
        // offered straight away.
        Click(IDC_PRINT_AREA_RENAME);
    }
    // The colour at the middle of the preview as painted.
    COLORREF PreviewCentre() {
        QWidget* preview = FindDlgItem(dialog.get(), IDC_PRINT_AREA_PREVIEW);
        // grab paints the widget into a picture of its own, so windows lying over the preview do
        // not matter.
        const QImage shot = preview->grab().toImage();
        const QColor c = shot.pixelColor(shot.width() / 2, shot.height() / 2);
        return RGB(c.red(), c.green(), c.blue());
    }

    TestEnv env;
    // Until MakeImage is called this is an image without layers, which the test of the memory
    // message relies on. It is declared before the dialog, so it is destroyed after it.
    std::unique_ptr<C_LayeredImage> image = std::make_unique<C_LayeredImage>();
    std::unique_ptr<PrintAreasDlg> dialog;
    std::vector<std::string> boxes;
    std::string promptTitle, offered;
};

TEST_F(PrintAreasDlgTest, OpensWithAllImageThenTheAreasAndTheSelectedOneChosen) {
    struct Row {
        const char* name;
        std::vector<std::string> areas;
        int selected;
        std::vector<std::string> entries;
        int position;
        std::vector<bool> buttons;
    };
    // The expected position is the selected index plus one: -1 gives 0, "All Image", and 1 gives
    // 2, "Poster". The four buttons are on just when an area is chosen, not "All Image".
    const Row rows[] = {
        {"no print areas", {}, -1, {"All Image"}, 0, {false, false, false, false}},
        {"none selected",
         {"Card", "Poster"},
         -1,
         {"All Image", "Card", "Poster"},
         0,
         {false, false, false, false}},
        {"the second selected",
         {"Card", "Poster"},
         1,
         {"All Image", "Card", "Poster"},
         2,
         {true, true, true, true}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MakeImage(r.areas, r.selected);
        Run([&] {
            EXPECT_EQ(Entries(), r.entries);
            EXPECT_EQ(Selected(), r.position);
            EXPECT_EQ(Buttons(), r.buttons);
            Click(IDCANCEL);
        });
    }
    // The boxes are not cleared between rows, so this one check covers all the runs.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PrintAreasDlgTest, DeletingMovesTheSelectionAndOkKeepsTheRestInOrder) {
    struct Row {
        const char* name;
        std::vector<int> deleted;   // list positions clicked and deleted in turn
        std::vector<int> selected;  // the list's selection after each
        std::vector<std::string> kept;
        int keptSelected;
    };
    // After a deletion the selection keeps its position, or moves to the last entry if that
    // position is gone. Deleting 3 of A, B, C leaves positions 0 to 2, so 2 is selected and stored
    // as index 1. Deleting position 1 three times ends on "All Image", stored as -1.
    const Row rows[] = {
        {"the last of three", {3}, {2}, {"A", "B"}, 1},
        {"the first of three", {1}, {1}, {"B", "C"}, 0},
        {"the second of three", {2}, {2}, {"A", "C"}, 1},
        {"all three from the top", {1, 1, 1}, {1, 1, 0}, {}, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MakeImage({"A", "B", "C"}, 0);
        const int result = Run([&] {
            for (std::size_t i = 0; i < r.deleted.size(); ++i) {
                ClickEntry(r.deleted[i]);
                Click(IDC_PRINT_AREA_DELETE);
                EXPECT_EQ(Selected(), r.selected[i]) << i;
                // Crop To and Redimension To would name a changed list.
                EXPECT_FALSE(Enabled(IDC_PRINT_AREA_CROP));
                EXPECT_FALSE(Enabled(IDC_PRINT_AREA_REDIMENSION));
            }
            EXPECT_EQ(static_cast<int>(image->GetPrintAreas().GetCount()), 3) << "nothing changes before OK";
            Click(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(dialog->IsModified());
        EXPECT_FALSE(dialog->IsCropChosen());
        EXPECT_EQ(AreaNames(), r.kept);
        EXPECT_EQ(image->GetSelectedPrintArea(), r.keptSelected);
    }
}

TEST_F(PrintAreasDlgTest, ARenameKeepsItsRecordAndDisablesCropAndRedimension) {
    MakeImage({"A", "B", "C"}, -1);
    const int result = Run([&] {
        ClickEntry(2);
        EXPECT_TRUE(Enabled(IDC_PRINT_AREA_CROP));
        Rename(std::nullopt);
        EXPECT_EQ(offered, "B");
        EXPECT_EQ(promptTitle, "Rename Print Area");
        EXPECT_EQ(Entries()[2], "B");
        EXPECT_TRUE(Enabled(IDC_PRINT_AREA_CROP)) << "a cancelled rename changes nothing";

        Rename(std::string("Poster"));
        EXPECT_EQ(Entries(), (std::vector<std::string>{"All Image", "A", "Poster", "C"}));
        EXPECT_EQ(Selected(), 2);
        // The list now differs from the image's, so Crop To and Redimension To are off, while
        // further renames and deletions stay possible.
        EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false, false}));
        // The renamed entry still names the second record after the first goes.
        ClickEntry(1);
        Click(IDC_PRINT_AREA_DELETE);
        // With "A" gone, "Poster" is at position 1 and "C" at position 2, so this renames "C".
        ClickEntry(2);
        Rename(std::string("Wall"));
        Click(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dialog->IsModified());
    EXPECT_EQ(AreaNames(), (std::vector<std::string>{"Poster", "Wall"}));
    EXPECT_EQ(image->GetSelectedPrintArea(), 1);
    // The third area was made with its left edge at 35 + 2 = 37, so the record itself has survived
    // under its new name.
    EXPECT_EQ(image->GetPrintAreas().GetAt(1)->corners[0].x, 37) << "the third record, renamed";
}

TEST_F(PrintAreasDlgTest, CancelLeavesTheListAndTheSelection) {
    MakeImage({"A", "B", "C"}, 2);
    const int result = Run([&] {
        ClickEntry(1);
        Rename(std::string("Renamed"));
        ClickEntry(2);
        Click(IDC_PRINT_AREA_DELETE);
        // Moving to "All Image" would store -1 if Cancel kept anything; the index must still be 2
        // afterwards.
        ClickEntry(0);
        Click(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(AreaNames(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(image->GetSelectedPrintArea(), 2);
}

TEST_F(PrintAreasDlgTest, OkWithoutChangesOnlySelects) {
    MakeImage({"A", "B"}, 1);
    Run([&] {
        ClickEntry(0);
        EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false, false}));
        Click(IDOK);
    });
    // A different selection alone does not count as a modification, though OK does store it: "All
    // Image" becomes -1.
    EXPECT_FALSE(dialog->IsModified());
    EXPECT_EQ(AreaNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(image->GetSelectedPrintArea(), -1);
}

TEST_F(PrintAreasDlgTest, CropToAndRedimensionToCloseAsOkWithTheChosenArea) {
    struct Row {
        int button;
        bool crop, redimension;
    };
    for (const Row& r :
         {Row{IDC_PRINT_AREA_CROP, true, false}, Row{IDC_PRINT_AREA_REDIMENSION, false, true}}) {
        SCOPED_TRACE(r.button);
        MakeImage({"A", "B"}, -1);
        // No click on OK is needed, as either button closes the dialog itself. The chosen position
        // 2 is stored as index 1.
        const int result = Run([&] {
            ClickEntry(2);
            Click(r.button);
        });
        EXPECT_EQ(result, IDOK);
        // Comparing with FALSE gives a bool that can be matched with the row's.
        EXPECT_EQ(dialog->IsCropChosen() != FALSE, r.crop);
        EXPECT_EQ(dialog->IsRedimensionChosen() != FALSE, r.redimension);
        EXPECT_FALSE(dialog->IsModified());
        EXPECT_EQ(image->GetSelectedPrintArea(), 1);
        EXPECT_EQ(image->GetPrintAreas().GetCount(), 2);
    }
}

TEST_F(PrintAreasDlgTest, ThePreviewShowsTheSelectedAreaOrTheWholeImage) {
    MakeImage({"Right"}, -1);
    // An area outside the canvas cannot be rendered: the whole image stays.
    image->GetPrintAreas().Add(
        new C_PrintArea{"Outside", {{500, 500}, {509, 500}, {509, 509}, {500, 509}}, 60, 40});
    Run([&] {
        // The whole image: 20 pixels left of the preview's centre lies on red.
        QWidget* preview = FindDlgItem(dialog.get(), IDC_PRINT_AREA_PREVIEW);
        const QImage whole = preview->grab().toImage();
        // The 60-pixel picture is centred, so 20 pixels left of the middle is about its column 10,
        // well inside the red half.
        const QColor left = whole.pixelColor(whole.width() / 2 - 20, whole.height() / 2);
        EXPECT_EQ(RGB(left.red(), left.green(), left.blue()), kLeft);
        ClickEntry(1);
        EXPECT_EQ(PreviewCentre(), kRight);
        const QImage area = preview->grab().toImage();
        // The area is 10 pixels wide and reaches about 5 pixels from the centre, so the same point
        // now lies beside it.
        const QColor areaLeft = area.pixelColor(area.width() / 2 - 20, area.height() / 2);
        // Small pictures are not enlarged: beside the area lies the face, not the image's red.
        EXPECT_NE(RGB(areaLeft.red(), areaLeft.green(), areaLeft.blue()), kLeft) << "only the area is shown";
        ClickEntry(2);
        const QImage fallback = preview->grab().toImage();
        // The whole grab is compared, so the fallback must be painted exactly as at the start,
        // with nothing left over from the area shown in between.
        EXPECT_EQ(fallback, whole);
        Click(IDCANCEL);
    });
}

TEST_F(PrintAreasDlgTest, AnImageThatCannotBeFlattenedEndsTheDialogWithTheMemoryMessage) {
    // No layers: no canvas to flatten into.
    const int result = Run([&] { ADD_FAILURE() << "the dialog showed"; });
    EXPECT_EQ(result, IDCANCEL);
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Not enough available memory!");
}

}  // namespace
}  // namespace print_areas_dlg_test
