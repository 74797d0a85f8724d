// The Format Conversion dialog (1901) through its controls: its settings on
// first use and clamped when read, stored at Start and not at Cancel; a real
// catalog conversion started, stopped and closed, with Save Log usable only
// after the end and the saved log free of carriage returns.

#include "jobs/ui/FormatConversionDlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "browser/ui/CatalogConversion.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/tests/CatalogTestSupport.h"
#include "colour/ui/tests/DialogDriving.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "document/LayeredImage.h"
#include "formats/FormatRegistry.h"
#include "formats/FormatResults.h"
#include "formats/ImageFormat.h"
#include "image/Image.h"
#include "platform/ParallelRows.h"
#include "platform/testing/WaitFor.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/CatalogIds.h"
#include "resources/ids/FormatConversionIds.h"

namespace format_conversion_dlg_test {

namespace fs = std::filesystem;
using dialogtest::Checked;
using dialogtest::Click;
using dialogtest::Enabled;

// Binary mode keeps each carriage return as it is on disk, which the check of the saved log
// depends on. A file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string ButtonText(const CDialog& d, int id) {
    auto* button = d.GetDlgItem<QAbstractButton>(id);
    // "(none)" tells a missing control from a button with an empty text.
    return button ? button->text().toStdString() : std::string("(none)");
}

std::string StoredGroup() {
    return ReadSettingString(IDS_SEC_CATALOGS, IDS_KEY_CATALOG_CONVERSION, "(none)");
}

// Picks the format by keys on the combo box: Home, then Down as often as needed.
void ChooseFormat(CDialog& d, int type) {
    auto* combo = d.GetDlgItem<QComboBox>(IDC_CONVERT_FORMAT);
    // ASSERT_NE leaves only this helper. The calling test goes on, with the failure recorded.
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    // Format types count from 1 and the entries from 0, so type 1 needs no Down, and type 7 needs
    // six to get from entry 0 to entry 6.
    for (int i = 1; i < type; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

// The catalog is built only by the tests that call MakeCatalog; the settings test does without,
// and doc stays null there. The files of a run go from source to out, so what the conversion wrote
// can be counted in out alone.
class FormatConversionDlgTest : public catalog_test::CatalogTest {
protected:
    // A catalog of count JPEGs "p0.jpg" .., every record selected.
    void MakeCatalog(int count) {
        source = env_.Dir("source");
        out = env_.Dir("out");
        for (int i = 0; i < count; ++i) {
            C_Image pixels;
            // Each picture is one pixel wider than the one before, so no two are alike.
            ASSERT_TRUE(pixels.Create(20 + i, 12, true, nullptr, 0));
            C_LayeredImage image;
            ASSERT_TRUE(image.SetFromImage(pixels, 72.0, 0, FALSE, nullptr));
            image.SetFormatType(FORMAT_JPG);
            ASSERT_EQ(FMT_OK, image.SaveAs((source / ("p" + std::to_string(i) + ".jpg")).string(), TRUE));
        }
        // Answers the catalog's properties without folders, so the records come only from the
        // folder scanned below.
        dialogs_.editProperties = [](CatalogPropertiesValues& values) { values.folders.clear(); };
        doc = std::make_unique<C_BrowseDoc>();
        ASSERT_TRUE(doc->CreateCatalog(Path("convert.kzc").string()));
        ASSERT_TRUE(doc->StartScan(source.string(), TRUE));
        // The scan goes on after StartScan returns, so the record count may be read only once the
        // catalog is idle.
        ASSERT_TRUE(catalog_test::WaitUntilIdle(*doc));
        ASSERT_EQ(count, doc->GetRecordCount());
        // Puts "p0" first, which the stop after a fixed number of steps relies on.
        const int byTitle[6] = {C_BrowseDoc::kSortTitle, 0, 0, 1, 1, 1};
        doc->SortRecords(byTitle);
        doc->SelectAll();
    }
    void TearDown() override {
        // Work may still be under way when a test ends, so this waits before the fixture destroys
        // the catalog.
        if (doc)
            EXPECT_TRUE(catalog_test::WaitUntilIdle(*doc));
    }

    fs::path source;
    fs::path out;
    std::unique_ptr<C_BrowseDoc> doc;
};

TEST_F(FormatConversionDlgTest, ShowsTheStoredSettingsClampedOrTheFirstUseDefaults) {
    std::string programFolder;
    GetProgramFolder(programFolder);
    struct Case {
        const char* name;
        const char* group;  // "Conversion"; null: none stored
        const char* convertFolder;
        const char* lastLocation;
        int type;  // the format selected
        bool overwrite;
        bool stopOnErrors;
        std::string folder;
    };
    // The group holds format, overwrite and stop on errors: "7,0,1," selects type 7, no
    // overwriting, stop on. Types are held to 1 to 9, so 12 becomes 9, and 0 and -3 become 1. An
    // empty group means first use with overwriting on, while a stored 0 turns it off. The folder
    // is the stored one, else the last location, else the program's folder.
    const Case cases[] = {
        {"first use", nullptr, "", "", 1, true, false, programFolder},
        {"first use after a catalog", nullptr, "", "/photos/last", 1, true, false, "/photos/last"},
        {"stored", "7,0,1,", "/photos/out", "/photos/last", 7, false, true, "/photos/out"},
        {"above the range", "12,1,0,", "", "", 9, true, false, programFolder},
        {"zero", "0,0,0,", "", "", 1, false, false, programFolder},
        {"below the range", "-3,1,1,", "", "", 1, true, true, programFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three keys are written for every case, since values of the case before would
        // otherwise still be there. No stored group is written as an empty text.
        WriteSettingString(IDS_SEC_CATALOGS, IDS_KEY_CATALOG_CONVERSION, c.group ? c.group : "");
        WriteSettingString(IDS_SEC_CATALOGS, IDS_KEY_CONVERTFOLDER, c.convertFolder);
        WriteSettingString(IDS_SEC_CATALOGS, IDS_KEY_LASTLOCATION, c.lastLocation);
        // Taken before the dialog opens, to compare with the group after Cancel.
        const std::string stored = StoredGroup();
        C_FormatConversionDlg dialog;
        const int result = dialogtest::Run(dialog, [&](CDialog& d) {
            auto* combo = d.GetDlgItem<QComboBox>(IDC_CONVERT_FORMAT);
            ASSERT_NE(combo, nullptr);
            ASSERT_EQ(9, combo->count());
            for (int type = 1; type <= 9; ++type) {
                std::string name;
                C_FormatRegistry::Instance().GetFormatName(type, name);
                EXPECT_EQ(name, combo->itemText(type - 1).toStdString());
            }
            // The list is in the order of the format types from 1, so the entry is the type less
            // one.
            EXPECT_EQ(c.type - 1, combo->currentIndex());
            EXPECT_EQ(c.overwrite, Checked(d, IDC_CONVERT_OVERWRITE));
            EXPECT_EQ(!c.overwrite, Checked(d, IDC_CONVERT_TO_FOLDER));
            EXPECT_EQ(c.stopOnErrors, Checked(d, IDC_CONVERT_STOP_ON_ERRORS));
            EXPECT_EQ(c.folder, d.GetDlgItemText(IDC_CONVERT_FOLDER));
            EXPECT_FALSE(Enabled(d, IDC_CONVERT_SAVE_LOG));
            EXPECT_EQ("Cancel", ButtonText(d, IDCANCEL));
            EXPECT_TRUE(d.GetDlgItem(IDOK)->isVisible());
            Click(d, IDC_CONVERT_STOP_ON_ERRORS);  // a change that Cancel must not keep
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, result);
        // Cancel without Start ends the dialog with no run begun.
        EXPECT_EQ(C_FormatConversionDlg::kIdle, dialog.GetState());
        EXPECT_EQ(stored, StoredGroup());
    }
}

TEST_F(FormatConversionDlgTest, StartConvertsStopKeepsTheDialogAndSaveLogWaitsForTheEnd) {
    // More files than the lanes may hold past the log, so a stop leaves some.
    const int count = ParallelThreadCount() * kConversionAheadPerLane + 8;
    MakeCatalog(count);
    // Each step as it reaches the dialog: Save Log and the button's text then.
    C_FormatConversionDlg dialog;
    // Filled by the message handler while the dialog runs and checked after it has closed.
    std::vector<bool> saveLogDuringRun;
    std::vector<std::string> cancelTextDuringRun;
    int steps = 0;
    bool openAfterStop = false;
    // The handler sits where the steps reach the user-interface thread, so it sees the controls at
    // each step without depending on timing.
    SetMessageHandler(&frame_, UM_CATALOG_CONVERT_STEP, [&](WPARAM wParam, LPARAM) -> LRESULT {
        auto* block = reinterpret_cast<CatalogConvertBlock*>(wParam);
        saveLogDuringRun.push_back(Enabled(dialog, IDC_CONVERT_SAVE_LOG));
        cancelTextDuringRun.push_back(ButtonText(dialog, IDCANCEL));
        // The handler stands in for the frame's own, so it must hand the block on to the catalog
        // itself.
        block->document->OnConversionStep(block);
        // Counting steps makes Stop come at the same point of every run, however fast the machine
        // is.
        if (++steps == 4) {  // p0 is logged whole and p1 opened: Stop
            Click(dialog, IDCANCEL);
            // Stop only asks for the end: right after the click the dialog is still open and the
            // run still counts as running.
            openAfterStop = dialog.isVisible() && dialog.IsRunning();
        }
        return 0;
    });
    const fs::path logPath = env_.Dir("logs") / "run.log";
    dialog.SetConverter(doc.get());
    const int result = dialogtest::Run(dialog, [&](CDialog& d) {
        ChooseFormat(d, FORMAT_PNG);
        Click(d, IDC_CONVERT_TO_FOLDER);
        dialogtest::Type(d, IDC_CONVERT_FOLDER, out.string().c_str());
        Click(d, IDOK);
        // Started: the first line is there at once, the choices are locked.
        EXPECT_EQ(C_FormatConversionDlg::kConverting, dialog.GetState());
        // Position 0 means that the log begins with this text, not merely that it contains it.
        EXPECT_EQ(0u, dialog.GetLogText().find("Conversion started "));
        for (int id : {IDC_CONVERT_FORMAT, IDC_CONVERT_OPTIONS, IDC_CONVERT_OVERWRITE, IDC_CONVERT_TO_FOLDER,
                       IDC_CONVERT_FOLDER, IDC_CONVERT_BROWSE, IDC_CONVERT_STOP_ON_ERRORS})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_FALSE(d.GetDlgItem(IDOK)->isVisible());
        EXPECT_EQ("Stop", ButtonText(d, IDCANCEL));
        EXPECT_FALSE(Enabled(d, IDC_CONVERT_SAVE_LOG));

        // The steps come in during this wait, the one that clicks Stop among them, so
        // openAfterStop can be checked only afterwards.
        ASSERT_TRUE(WaitFor([&] { return dialog.GetState() == C_FormatConversionDlg::kFinished; }, 30000));
        EXPECT_TRUE(openAfterStop);
        EXPECT_EQ("Close", ButtonText(d, IDCANCEL));
        // OK is hidden since Start, so Enter has to act on Close.
        EXPECT_TRUE(d.GetDlgItem<QPushButton>(IDCANCEL)->isDefault());
        EXPECT_TRUE(Enabled(d, IDC_CONVERT_SAVE_LOG));
        // The edit shows the log without its carriage returns.
        EXPECT_EQ(QString::fromStdString(dialog.GetLogText()).remove(QLatin1Char('\r')),
                  d.GetDlgItem<QPlainTextEdit>(IDC_CONVERT_LOG)->toPlainText());

        // The answer has to be ready before the click that asks for a file name. The second answer
        // names a folder that cannot be written, which must end in a message box.
        dialogtest::AnswerFile(logPath.string());
        Click(d, IDC_CONVERT_SAVE_LOG);
        dialogtest::AnswerFile((fs::path(dialogtest::kUnwritableFolder) / "run.log").string());
        Click(d, IDC_CONVERT_SAVE_LOG);
        Click(d, IDCANCEL);  // Close
    });
    EXPECT_EQ(IDCANCEL, result);
    // Waits for the catalog to finish before the files in out are counted.
    ASSERT_TRUE(catalog_test::WaitUntilIdle(*doc));

    // Without any step the two comparisons below would match empty vectors and prove nothing.
    ASSERT_FALSE(saveLogDuringRun.empty());
    EXPECT_EQ(std::vector<bool>(saveLogDuringRun.size(), false), saveLogDuringRun);
    EXPECT_EQ(std::vector<std::string>(cancelTextDuringRun.size(), "Stop"), cancelTextDuringRun);
    // Start stored the choices made: format 7 for PNG, no overwriting, no stop on errors.
    EXPECT_EQ("7,0,0,", StoredGroup());
    EXPECT_EQ(out.string(), ReadSettingString(IDS_SEC_CATALOGS, IDS_KEY_CONVERTFOLDER, ""));

    const std::string log = dialog.GetLogText();
    const std::string cancelled = LoadStr(IDS_CANCELLED_BY_USER) + "\r\r\n";
    // Guards the subtraction in the next check, which would wrap round if the log were shorter
    // than the line.
    ASSERT_GE(log.size(), cancelled.size());
    EXPECT_EQ(cancelled, log.substr(log.size() - cancelled.size()));
    EXPECT_TRUE(fs::exists(out / "p0.png"));
    // The distance to the end iterator is the number of entries in the folder.
    const auto converted = std::distance(fs::directory_iterator(out), fs::directory_iterator());
    EXPECT_LT(converted, count);
    // Each file converted is logged so.
    size_t okLines = 0;
    for (size_t at = log.find(LoadStr(FMT_OK)); at != std::string::npos;
         at = log.find(LoadStr(FMT_OK), at + 1))
        ++okLines;
    // One success line for each file in out: no file is there without its line, and no line
    // without its file.
    EXPECT_EQ(static_cast<size_t>(converted), okLines);

    // The saved log: the text with every carriage return a blank.
    std::string expected = log;
    // Each line end becomes two blanks and a line feed, so the saved text is as long as the log.
    std::replace(expected.begin(), expected.end(), '\r', ' ');
    EXPECT_EQ(expected, ReadBytes(logPath));
    EXPECT_EQ(std::string::npos, ReadBytes(logPath).find('\r'));
    // Exactly one message, from the save that failed; the good save showed none.
    EXPECT_EQ(std::vector<UINT>{IDS_ERROR_CREATING_LOG_FILE}, boxes_.Ids());
}

TEST_F(FormatConversionDlgTest, AConverterThatCannotStartEndsTheRunAtOnce) {
    MakeCatalog(1);
    // The catalog is busy with another run: the conversion cannot start.
    ASSERT_TRUE(doc->SetBusy(TRUE));
    C_FormatConversionDlg dialog;
    dialog.SetConverter(doc.get());
    const int result = dialogtest::Run(dialog, [&](CDialog& d) {
        Click(d, IDOK);
        // The state is final as soon as the click returns, with no wait, as no step will ever
        // arrive.
        EXPECT_EQ(C_FormatConversionDlg::kFinished, dialog.GetState());
        EXPECT_EQ("Close", ButtonText(d, IDCANCEL));
        EXPECT_TRUE(Enabled(d, IDC_CONVERT_SAVE_LOG));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
    // Not even the line that announces the start is written, although Save Log is enabled.
    EXPECT_TRUE(dialog.GetLogText().empty());
    EXPECT_TRUE(fs::is_empty(out));
    // TearDown waits for the catalog to be idle, so the test first gives back the busy state it
    // took.
    doc->SetBusy(FALSE);
}

}  // namespace format_conversion_dlg_test
