// A contact sheet made as a new user makes it, in the real main window on an
// X display with a fresh profile: File > Multiple Open > Contact Sheet by
// clicks on the menu bar ("Continue without Quorv Browse" clicked in the
// question that comes first), Add... clicked and a folder of twelve pictures
// typed into the folder dialog, the destination folder typed into its edit
// and Build clicked. The job's one page becomes a slide-show job ("Continue
// without Quorv Browse" clicked again in its question): its window
// opens and its list holds the page, seen in the grabbed pixels of the list;
// the page on disk is a 1275 x 1650 JPEG with each picture's colour in its
// cell, in the list's order.
//
//   qv_jobs_contact_sheet_screen_test <work folder>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/screen/ProgramScreen.h"

#include "app/tests/screen/MenuScreen.h"
#include "app/tests/screen/ProgramMenus.h"
#include "app/tests/screen/XRects.h"

#include "jobs/ContactSheetLayout.h"
#include "jobs/ui/ContactSheetBuilder.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/SlideShowView.h"
#include "resources/ids/ContactSheetFormIds.h"
#include "resources/ids/JobIds.h"

namespace jobs_contact_sheet_screen_test {

namespace fs = std::filesystem;

constexpr int kPictures = 12;
constexpr int kTolerance = 24;

QColor ColourOf(int i) {
    return QColor::fromHsv((i * 29) % 360, 220, 210);
}

// The pictures: small JPEGs, each one colour of its own; their names.
std::vector<std::string> WritePictures(const fs::path& folder) {
    fs::create_directories(folder);
    std::vector<std::string> names;
    for (int i = 0; i < kPictures; ++i) {
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(ColourOf(i));
        char name[32];
        std::snprintf(name, sizeof name, "pic%02d.jpg", i);
        image.save(QString::fromStdString((folder / name).string()), "JPEG", 95);
        names.push_back(name);
    }
    return names;
}

// The destination typed over whatever the edit holds.
void TypeDestination(::Display* dpy, C_ContactSheetBuilder* view, const fs::path& sheets) {
    auto* folder = qobject_cast<QLineEdit*>(view->GetFormItem(IDC_JOB_FOLDER));
    Check(folder && folder->isVisible(), "the form shows the destination folder's edit");
    if (!folder)
        EndScreenTest(dpy);
    ClickWidget(dpy, folder, QPoint(8, folder->height() / 2));
    SendKeyTo(dpy, folder->window(), XK_a, ControlMask);
    SendKeyTo(dpy, folder->window(), XK_Delete, 0);
    TypeText(dpy, folder->window(), sheets.string());
    Check(folder->text().toStdString() == sheets.string(),
          "the destination edit holds the typed folder (\"" + folder->text().toStdString() + "\")");
    // Plain tiles: the buttonize effect shades them.
    auto* buttonize = qobject_cast<QAbstractButton*>(view->GetFormItem(IDC_CS_BUTTONIZE));
    Check(buttonize && buttonize->isVisible() && buttonize->isChecked(), "\"Buttonize\" shows checked");
    if (!buttonize)
        EndScreenTest(dpy);
    ClickWidget(dpy, buttonize, QPoint(6, buttonize->height() / 2));
    Pump(300);
    Check(!buttonize->isChecked() && !view->GetLayout().Buttonize, "a click clears \"Buttonize\"");
}

// The .jpg files of the folder.
std::vector<fs::path> JpegsIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".jpg")
            found.push_back(entry.path());
    return found;
}

// Each picture's colour at the centre of its cell's thumbnail, in the order
// the contact sheet's list held them.
void CheckPage(const fs::path& page, const std::vector<std::string>& order,
               const std::vector<std::string>& names) {
    QImage picture(QString::fromStdString(page.string()));
    Check(picture.size() == QSize(1275, 1650), "the page is a 1275 x 1650 JPEG (" +
                                                   std::to_string(picture.width()) + " x " +
                                                   std::to_string(picture.height()) + ")");
    if (picture.size() != QSize(1275, 1650))
        return;
    ContactSheetLayout layout;  // the form's defaults, as a fresh profile has them
    layout.ComputeLayout(kPictures);
    int wrong = 0;
    std::string which;
    for (int k = 0; k < static_cast<int>(order.size()); ++k) {
        int index = -1;
        for (int i = 0; i < kPictures; ++i)
            if (names[i] == order[k])
                index = i;
        const POINT cell = layout.CellOrigin(k);
        const int x = cell.x + layout.ThumbLeft + layout.ThumbWidth / 2;
        const int y = cell.y + layout.ThumbTop + layout.ThumbHeight / 2;
        if (index < 0 || !Near(picture.pixel(x, y) & 0xFFFFFF, Rgb(ColourOf(index)), kTolerance)) {
            ++wrong;
            which += ' ';
            which += std::to_string(k);
        }
    }
    // The cells after the last picture stay white.
    const POINT empty = layout.CellOrigin(kPictures);
    const bool blank = Near(picture.pixel(empty.x + layout.ThumbLeft + layout.ThumbWidth / 2,
                                          empty.y + layout.ThumbTop + layout.ThumbHeight / 2) &
                                0xFFFFFF,
                            0xFFFFFF, kTolerance);
    Check(order.size() == kPictures && wrong == 0 && blank,
          "each picture's colour fills its cell in the list's order, the next cell white (cells off:" +
              which + ")");
}

void BuildAndWatch(::Display* dpy, CMainFrame* frame, C_ContactSheetBuilder* view, const fs::path& sheets,
                   const std::vector<std::string>& names) {
    C_FileJobList* sheetList = view->GetJobList();
    std::vector<std::string> order;
    for (int row = 0; row < sheetList->GetRowCount(); ++row)
        if (const FileItemRecord* record = sheetList->GetRecord(row))
            order.push_back(record->name);
    QWidget* build = view->GetFormItem(IDC_JOB_START);
    Check(build && build->isEnabled(), "\"Build\" is enabled with twelve pictures and a destination");
    if (!build || !build->isEnabled())
        EndScreenTest(dpy);
    // The new slide-show job asks about a browse window as every new job does
    // on a fresh profile; any other window that shows is noted.
    // The question stays expected until it has closed: the click reaches it
    // through the X server, after the watch may have looked again.
    bool asked = false;
    QWidget* question = nullptr;
    OnModal([&asked, &question, dpy](QWidget* modal) {
        asked = true;
        question = modal;
        Check(ClickControl(dpy, modal, IDC_CANCEL), "\"Continue without Quorv Browse\" is clicked again");
    });
    ModalWatch watch([&asked, &question](QWidget* modal) { return !asked || modal == question; });
    ClickWidget(dpy, build, build->rect().center());
    C_SlideShowView* show = nullptr;
    for (int i = 0; i < 600 && !show; ++i) {
        Pump(100);
        show = dynamic_cast<C_SlideShowView*>(frame->GetActiveView());
    }
    Check(asked, "the slide-show job asks about a browse window");
    Check(watch.Seen().empty(), "no other window shows (" + watch.Seen() + ")");
    Check(show != nullptr && show->isVisible(), "the page opens as a slide-show job's window");
    const std::vector<fs::path> pages = JpegsIn(sheets);
    Check(pages.size() == 1, "the destination holds one page (" + std::to_string(pages.size()) + ")");
    if (!show || pages.size() != 1)
        EndScreenTest(dpy);
    C_FileJobList* list = show->GetJobList();
    for (int i = 0; i < 100 && (show->IsJobRunning() || list->GetRowCount() < 1); ++i)
        Pump(100);
    Pump(800);
    const FileItemRecord* row = list->GetRowCount() == 1 ? list->GetRecord(0) : nullptr;
    Check(
        row && fs::path(row->fullPath) == pages[0],
        "the slide show's list holds the page (" + std::string(row ? row->fullPath : "no single row") + ")");
    XSync(dpy, False);
    const Shot rows = GrabWidget(dpy, list, 0, 0, list->width(), list->height());
    const std::string pageName = pages[0].filename().string();
    Check(FindInk(rows, RowInk(QString::fromStdString(pageName), list->font())) >= 0,
          "the slide show's list shows the page's name on the screen (" + pageName + ")");
    if (g_failures)
        KeepShot(rows, "jobs-contact-sheet-rows");
    CheckPage(pages[0], order, names);
}

}  // namespace jobs_contact_sheet_screen_test

int main(int argc, char** argv) {
    using namespace jobs_contact_sheet_screen_test;
    const std::string work = ScreenWorkFolder(argc, argv);
    if (work.empty())
        return 2;
    QApplication qt(argc, argv);
    InitImaging();
    const fs::path pictures = fs::path(work) / "pictures12";
    const fs::path sheets = fs::path(work) / "sheets";
    const std::vector<std::string> names = WritePictures(pictures);
    fs::create_directories(sheets);

    CQuorvistApp app;
    ::Display* dpy = nullptr;
    CMainFrame* frame = nullptr;
    if (!StartMaximizedWithoutPicture(app, dpy, frame))
        return 1;
    C_ContactSheetBuilder* view = NewJobByMenu<C_ContactSheetBuilder>(
        dpy, frame, ID_FILE_MULTIPLE_CONTACT_SHEET, "Contact Sheet", "contact-sheet job");
    if (!AddFolderOfPictures(dpy, view, pictures, kPictures, "twelve"))
        EndScreenTest(dpy);
    TypeDestination(dpy, view, sheets);
    BuildAndWatch(dpy, frame, view, sheets, names);
    EndScreenTest(dpy);
}
