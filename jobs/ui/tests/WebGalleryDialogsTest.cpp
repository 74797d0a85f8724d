// The web gallery's settings dialogs driven through their controls: what each
// shows and stores, the clamps on read-back, Defaults giving the record's own
// values, Cancel keeping the record, the copy and date buttons of the heading,
// the background option's two forms, the text dialogs' edit button, and the
// colour, buttonize and help buttons.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <string>

#include "colour/ui/tests/DialogDriving.h"
#include "common/help/HelpFile.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/tests/PickListenerServices.h"
#include "jobs/WebGallerySettings.h"
#include "jobs/ui/WebGalleryDialogs.h"
#include "jobs/ui/tests/JobViewTestSupport.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"
#include "resources/ids/WebGalleryIds.h"

namespace web_gallery_dialogs_test {

using dialogtest::Checked;
using dialogtest::ChooseEntry;
using dialogtest::Click;
using dialogtest::Enabled;
using dialogtest::Type;

// The colour dialog answers the colour set here; the host counts the
// buttonize settings asked for.
class Services : public PickListenerServices {
public:
    bool PickColor(COLORREF& color, QWidget*) override {
        // The incoming colour is recorded before it is overwritten, so a test can check what the
        // dialog offered as the starting colour as well as what came back.
        offered.push_back(color);
        color = picked;
        return true;
    }
    // Shown in an edit as #123456. RGB puts red in the low byte of a COLORREF, so tests compare
    // against RGB(...) rather than a hex number written in reading order.
    COLORREF picked = RGB(0x12, 0x34, 0x56);
    std::vector<COLORREF> offered;
};

class HostDouble : public jobtest::JobHostStub {
public:
    void EditButtonizeDefaults() override { ++buttonizeEdits; }
    int buttonizeEdits = 0;
};

std::string Text(const CDialog& d, int id) {
    return d.GetDlgItemText(id);
}

// False both for a control that does not exist and for one that is hidden. Where a test must tell
// the two apart it compares GetDlgItem with nullptr instead. Qt counts a child as visible only
// while its parents are shown, so this is meaningful only inside the callback of a running dialog.
bool Visible(const CDialog& d, int id) {
    QWidget* control = d.GetDlgItem(id);
    return control != nullptr && control->isVisible();
}

// googletest builds a new fixture for each test, so the counter in the host and the list of
// offered colours start empty every time and tests can expect exact counts.
class WebGalleryDialogs : public ::testing::Test {
protected:
    // The host is a process-wide setting, so the one found here is kept and put back in TearDown.
    void SetUp() override {
        TestApp();
        previousHost = SetJobHost(&host);
    }
    // Runs before the members are destroyed, so the global host pointer is moved off this
    // fixture's host while that object still exists.
    void TearDown() override { SetJobHost(previousHost); }

    // Members are built in this order and destroyed in reverse, so the environment is there before
    // the services and host and outlasts both.
    TestEnv env;
    Services services;
    HostDouble host;
    C_JobHost* previousHost = nullptr;
};

// Runs the same dialog class twice: without a source record, where the copy button must be hidden,
// and with the index heading as source. The spaces and the tab around the source texts are there
// to show that copying trims, for example "Ann\t" arrives as "Ann".
TEST_F(WebGalleryDialogs, HeadingCopiesTheIndexTextsOnlyWithASourceReplacingTheEdits) {
    WebGallerySettings settings;
    settings.IndexHead.Head1 = "  Summer  ";
    settings.IndexHead.Head2 = "Ann\t";
    settings.IndexHead.Head3 = " May 2020";

    // The index page's heading has no source: no button.
    WebHeadingSettings index = settings.IndexHead;
    C_WebHeadingDlg indexDlg;
    indexDlg.SetSettings(&index, IDS_WEB_INDEX_HEAD_TITLE);
    dialogtest::Run(indexDlg, [](CDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Index Page Heading");
        EXPECT_FALSE(Visible(d, IDC_WEBHEAD_COPY));
        EXPECT_EQ(Text(d, IDC_WEBHEAD_TITLE), "  Summer  ");
        Click(d, IDCANCEL);
    });

    WebHeadingSettings image = settings.ImageHead;
    image.Head1 = "Old";
    image.Head2 = "Bob";
    C_WebHeadingDlg imageDlg;
    // The third argument is the record the copy button reads from. It still holds the untrimmed
    // texts, because the first dialog worked on a copy of it.
    imageDlg.SetSettings(&image, IDS_WEB_IMAGE_HEAD_TITLE, &settings.IndexHead);
    const int result = dialogtest::Run(imageDlg, [](CDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Image Page Heading");
        EXPECT_TRUE(Visible(d, IDC_WEBHEAD_COPY));
        // This text exists only in the edit, not in the record. The copy must replace it, so
        // finding "Summer" afterwards shows that the edits themselves were refreshed.
        Type(d, IDC_WEBHEAD_TITLE, "Typed but not read");
        Click(d, IDC_WEBHEAD_COPY);
        EXPECT_EQ(Text(d, IDC_WEBHEAD_TITLE), "Summer");
        EXPECT_EQ(Text(d, IDC_WEBHEAD_PHOTOGRAPHER), "Ann");
        EXPECT_EQ(Text(d, IDC_WEBHEAD_DATE), "May 2020");
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(image.Head1, "Summer");
    EXPECT_EQ(image.Head2, "Ann");
    EXPECT_EQ(image.Head3, "May 2020");
    // Copying brings over the texts but not the identity of the source: the record still answers
    // with the image heading's prefix id.
    EXPECT_EQ(image.GetPrefixId(), IDS_WEB_IMAGE_HEAD);
}

// Pressing the date button makes the dialog read its controls and then show them again. Changes
// typed or clicked before that must survive the round trip, which is why the name and the check
// box are altered first and inspected after it.
TEST_F(WebGalleryDialogs, HeadingNowKeepsTypedTextsAndOkStoresThemTrimmed) {
    WebHeadingSettings heading(IDS_WEB_INDEX_HEAD);
    heading.Head3 = "Yesterday";
    heading.HeadCenter = 0;
    heading.HeadUseColor = 0;
    C_WebHeadingDlg dlg;
    dlg.SetSettings(&heading, IDS_WEB_INDEX_HEAD_TITLE);
    dialogtest::Run(dlg, [](CDialog& d) {
        Type(d, IDC_WEBHEAD_PHOTOGRAPHER, "  Eve  ");
        Click(d, IDC_WEBHEAD_CENTER);
        Click(d, IDC_WEBHEAD_NOW);
        // Read back before the date was set: the typed text stays, trimmed.
        EXPECT_EQ(Text(d, IDC_WEBHEAD_PHOTOGRAPHER), "Eve");
        EXPECT_TRUE(Checked(d, IDC_WEBHEAD_CENTER));
        const std::string date = Text(d, IDC_WEBHEAD_DATE);
        EXPECT_NE(date, "Yesterday");
        // The date depends on the clock, so only its form is checked, through the ", at " between
        // its two parts.
        EXPECT_NE(date.find(", at "), std::string::npos) << date;
        // Mixed upper and lower case digits check that the parser accepts both.
        Type(d, IDC_WEBHEAD_COLOR, "#0a0B0c");
        Click(d, IDOK);
    });
    EXPECT_EQ(heading.Head2, "Eve");
    EXPECT_NE(heading.Head3.find(", at "), std::string::npos);
    EXPECT_EQ(heading.HeadCenter, 1);
    // The colour typed above is stored even though its use flag is off, and storing it does not
    // switch the flag on.
    EXPECT_EQ(heading.HeadUseColor, 0);
    EXPECT_EQ(heading.HeadColor, RGB(0x0A, 0x0B, 0x0C));
}

TEST_F(WebGalleryDialogs, TableShowsTheColumnsOnlyForTheThumbnailTableAndClampsWhatIsTyped) {
    struct Row {
        UINT titleId;
        bool columns;
        const char* title;
        // When the columns are hidden nothing is typed, so the 7 set in the record must come
        // through OK unchanged. When they are shown, 45 is cut to the upper limit of 30.
        int expectedColumns;  // from the 7 shown, "45" typed when shown
    };
    const Row rows[] = {
        {IDS_WEB_THUMB_TBL_TITLE, true, "Thumbnail Table", 30},
        {IDS_WEB_IMAGE_TBL_TITLE, false, "Image Table", 7},
        {IDS_WEB_INDEX_HEADER_TBL_TITLE, false, "Index Page Heading Table", 7},
        {IDS_WEB_IMG_HEADER_TBL_TITLE, false, "Image Page Heading Table", 7},
    };
    for (const Row& row : rows) {
        // Each row uses the same prefix id on purpose: the title and the columns being shown
        // follow from the arguments of SetSettings, not from the record.
        WebTableSettings table(IDS_WEB_IMAGE_TBL);
        table.NColumns = 7;
        table.Padding = 3;
        C_WebTableDlg dlg;
        dlg.SetSettings(&table, row.titleId, row.columns);
        const int result = dialogtest::Run(dlg, [&row](CDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), row.title);
            // Label, edit and spin button must appear and vanish together, or a hidden edit would
            // leave its label or arrows behind.
            for (int id : {IDC_WEBTBL_COLUMNS_LABEL, IDC_WEBTBL_COLUMNS, IDC_WEBTBL_COLUMNS_SPIN})
                EXPECT_EQ(Visible(d, id), row.columns) << row.title << " " << id;
            if (row.columns) {
                EXPECT_EQ(Text(d, IDC_WEBTBL_COLUMNS), "7");
                Type(d, IDC_WEBTBL_COLUMNS, "45");
            }
            EXPECT_EQ(Text(d, IDC_WEBTBL_PADDING), "3");
            Type(d, IDC_WEBTBL_BORDER, "12");
            // Enter leaves the typed 80 in its edit: the read-back clamps it.
            Type(d, IDC_WEBTBL_SPACING, "80");
            QTest::keyClick(d.GetDlgItem(IDC_WEBTBL_SPACING), Qt::Key_Return);
        });
        EXPECT_EQ(result, IDOK) << row.title;
        // The typed 80 is above the limit and comes back as 50, while the 12 typed for the border
        // is within range and is stored as it is.
        EXPECT_EQ(table.Spacing, 50) << row.title;
        EXPECT_EQ(table.Border, 12) << row.title;
        EXPECT_EQ(table.Padding, 3) << row.title;
        EXPECT_EQ(table.NColumns, row.expectedColumns) << row.title;
    }
}

// Each field starts at a value that differs from the thumbnail table's default, such as 1 against
// 10 for spacing, so a control that Defaults forgot to refresh would show up either in the dialog
// or in the stored record.
TEST_F(WebGalleryDialogs, TableDefaultsAreTheRecordsOwnAndColourButtonPicksFromTheEdit) {
    WebTableSettings table(IDS_WEB_THUMB_TBL);
    table.Spacing = 1;
    table.Padding = 2;
    table.Border = 3;
    table.NColumns = 9;
    table.UseBkColor = 0;
    table.BkColor = RGB(1, 1, 1);
    C_WebTableDlg dlg;
    dlg.SetSettings(&table, IDS_WEB_THUMB_TBL_TITLE, true);
    dialogtest::Run(dlg, [this](CDialog& d) {
        Click(d, IDC_WEBTBL_DEFAULTS);
        EXPECT_EQ(Text(d, IDC_WEBTBL_SPACING), "10");
        EXPECT_EQ(Text(d, IDC_WEBTBL_PADDING), "0");
        EXPECT_EQ(Text(d, IDC_WEBTBL_COLUMNS), "6");
        EXPECT_TRUE(Checked(d, IDC_WEBTBL_USE_BKCOLOR));
        EXPECT_EQ(Text(d, IDC_WEBTBL_BKCOLOR), "#FFFFFF");
        // Typed after Defaults so that three candidates differ: the record has RGB(1, 1, 1), the
        // default is white and the edit says #203040. The offered colour checked below shows that
        // the picker starts from the edit.
        Type(d, IDC_WEBTBL_BKCOLOR, "#203040");
        Click(d, IDC_WEBTBL_PICK_BKCOLOR);
        EXPECT_EQ(Text(d, IDC_WEBTBL_BKCOLOR), "#123456");
        // Guards the index on the next line, since element 0 of an empty vector must not be read.
        // ASSERT_EQ returns from the lambda only, not from the test, so on failure the OK click is
        // skipped too.
        ASSERT_EQ(services.offered.size(), 1u);
        EXPECT_EQ(services.offered[0], RGB(0x20, 0x30, 0x40));
        Click(d, IDOK);
    });
    EXPECT_EQ(table.Spacing, 10);
    EXPECT_EQ(table.Padding, 0);
    EXPECT_EQ(table.Border, 0);
    EXPECT_EQ(table.NColumns, 6);
    EXPECT_EQ(table.UseBkColor, 1);
    EXPECT_EQ(table.BkColor, RGB(0x12, 0x34, 0x56));
}

// Presses the buttons that change what the dialogs show, then cancels. Passing means that
// Defaults, the date button and the copy button work on the controls or a private state and that
// the record is written on OK alone.
TEST_F(WebGalleryDialogs, CancelAfterDefaultsLeavesEveryRecordAsItWas) {
    WebGallerySettings settings;
    settings.ImageBkgnd.BkgImgOpac = 77;
    settings.ImageBkgnd.BkgImgOp = 0;
    settings.ThumbImage.ImgJpgQlty = 90;
    settings.ImgHeaderTbl.Spacing = 33;
    settings.ImageHead.HeadUseColor = 0;
    // Taken by value before a dialog opens, so the comparisons at the end are against the old
    // contents and not against the records being edited.
    const WebBackgroundSettings background = settings.ImageBkgnd;
    const WebImageSettings thumbs = settings.ThumbImage;
    const WebTableSettings table = settings.ImgHeaderTbl;
    const WebHeadingSettings heading = settings.ImageHead;

    // Builds the callback for a given Defaults button. The inner lambda captures the id by value
    // because the outer parameter is gone by the time the dialog runs.
    const auto defaultsThenCancel = [](int defaultsId) {
        return [defaultsId](CDialog& d) {
            Click(d, defaultsId);
            Click(d, IDCANCEL);
        };
    };
    C_WebImageBackgroundDlg backgroundDlg;
    backgroundDlg.SetSettings(&settings.ImageBkgnd);
    EXPECT_EQ(dialogtest::Run(backgroundDlg, defaultsThenCancel(IDC_WEBBKG_DEFAULTS)), IDCANCEL);
    C_WebThumbnailDlg thumbDlg;
    thumbDlg.SetSettings(&settings.ThumbImage);
    EXPECT_EQ(dialogtest::Run(thumbDlg, defaultsThenCancel(IDC_WEBIMG_DEFAULTS)), IDCANCEL);
    C_WebTableDlg tableDlg;
    tableDlg.SetSettings(&settings.ImgHeaderTbl, IDS_WEB_IMG_HEADER_TBL_TITLE, false);
    EXPECT_EQ(dialogtest::Run(tableDlg, defaultsThenCancel(IDC_WEBTBL_DEFAULTS)), IDCANCEL);
    C_WebHeadingDlg headingDlg;
    headingDlg.SetSettings(&settings.ImageHead, IDS_WEB_IMAGE_HEAD_TITLE, &settings.IndexHead);
    // The heading needs its own callback because it has two more buttons that alter the texts. The
    // date button comes before the copy button, so both get to touch the date edit before Cancel.
    EXPECT_EQ(dialogtest::Run(headingDlg,
                              [](CDialog& d) {
                                  Click(d, IDC_WEBHEAD_DEFAULTS);
                                  Click(d, IDC_WEBHEAD_NOW);
                                  Click(d, IDC_WEBHEAD_COPY);
                                  Click(d, IDCANCEL);
                              }),
              IDCANCEL);

    EXPECT_EQ(settings.ImageBkgnd.BkgImgOpac, background.BkgImgOpac);
    EXPECT_EQ(settings.ImageBkgnd.BkgImgOp, background.BkgImgOp);
    EXPECT_EQ(settings.ThumbImage.ImgJpgQlty, thumbs.ImgJpgQlty);
    EXPECT_EQ(settings.ImgHeaderTbl.Spacing, table.Spacing);
    EXPECT_EQ(settings.ImageHead.HeadUseColor, heading.HeadUseColor);
    EXPECT_EQ(settings.ImageHead.Head1, heading.Head1);
    EXPECT_EQ(settings.ImageHead.Head3, heading.Head3);
}

// Both picture records start from values away from their defaults, are shown, reset with Defaults
// and stored with OK. The two dialogs share many control ids and one record type, so the test also
// shows that each kind of picture gets its own defaults: JPEG quality 50 for thumbnails and 75 for
// full images.
TEST_F(WebGalleryDialogs, PictureDefaultsGiveTheThumbnailAndFullImageValues) {
    WebGallerySettings settings;
    for (WebImageSettings* record : {&settings.ThumbImage, &settings.Fullimage}) {
        record->ImgLgSize = 6;
        record->ImgSmSize = 8;
        record->ImgPctSize = 300;
        // The defaults of the two records are opposite here, 1 for thumbnails and 0 for full
        // images, so each starts with the other value. The progressive flag below is turned round
        // in the same way.
        record->ImgEnlarge = record == &settings.ThumbImage ? 0 : 1;
        record->ImgButton = 0;
        record->ImgFName = 0;
        record->ImgResize = 0;
        record->ImgJpgQlty = 90;
        record->ImgJpgProg = record == &settings.ThumbImage ? 1 : 0;
    }

    C_WebThumbnailDlg thumbDlg;
    thumbDlg.SetSettings(&settings.ThumbImage);
    dialogtest::Run(thumbDlg, [](CDialog& d) {
        // The list position is what the record stores: entry 6 is 200x200, and the default entry 2
        // is 100x100. Inserting an entry in the list would shift the meaning of stored numbers,
        // which is why the count is pinned as well.
        EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_WEBIMG_THUMB_SIZE)->currentText().toStdString(), "200x200");
        EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_WEBIMG_THUMB_SIZE)->count(), 8);
        Click(d, IDC_WEBIMG_DEFAULTS);
        EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_WEBIMG_THUMB_SIZE)->currentText().toStdString(), "100x100");
        EXPECT_TRUE(Checked(d, IDC_WEBIMG_ENLARGE));
        EXPECT_EQ(Text(d, IDC_WEBIMG_QUALITY), "50");
        EXPECT_FALSE(Checked(d, IDC_WEBIMG_PROGRESSIVE));
        Click(d, IDOK);
    });
    const WebImageSettings& thumbs = settings.ThumbImage;
    EXPECT_EQ(thumbs.ImgLgSize, 2);
    EXPECT_EQ(thumbs.ImgEnlarge, 1);
    EXPECT_EQ(thumbs.ImgButton, 1);
    EXPECT_EQ(thumbs.ImgFName, 1);
    EXPECT_EQ(thumbs.ImgJpgQlty, 50);
    EXPECT_EQ(thumbs.ImgJpgProg, 0);

    C_WebFullImageDlg fullDlg;
    fullDlg.SetSettings(&settings.Fullimage);
    dialogtest::Run(fullDlg, [](CDialog& d) {
        EXPECT_TRUE(Checked(d, IDC_WEBIMG_SAME_SIZE));
        // This list is a different one from the thumbnail list. Position 8 is the last of its 9
        // entries, and the default 640x640 is position 4. Its choice is kept in ImgSmSize, whereas
        // the thumbnail list uses ImgLgSize.
        EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_WEBIMG_MAX_SIZE)->currentText().toStdString(), "1200x1200");
        EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_WEBIMG_MAX_SIZE)->count(), 9);
        EXPECT_EQ(Text(d, IDC_WEBIMG_PERCENT), "300");
        Click(d, IDC_WEBIMG_DEFAULTS);
        EXPECT_TRUE(Checked(d, IDC_WEBIMG_NOT_GREATER));
        EXPECT_FALSE(Checked(d, IDC_WEBIMG_SAME_SIZE));
        EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_WEBIMG_MAX_SIZE)->currentText().toStdString(), "640x640");
        EXPECT_EQ(Text(d, IDC_WEBIMG_PERCENT), "75");
        EXPECT_EQ(Text(d, IDC_WEBIMG_QUALITY), "75");
        EXPECT_TRUE(Checked(d, IDC_WEBIMG_PROGRESSIVE));
        Click(d, IDOK);
    });
    const WebImageSettings& full = settings.Fullimage;
    // The resize radios map to numbers: 0 keeps the same size, 1 is the "not greater" choice that
    // Defaults selects, and 2 is the percentage.
    EXPECT_EQ(full.ImgResize, 1);
    EXPECT_EQ(full.ImgSmSize, 4);
    EXPECT_EQ(full.ImgPctSize, 75);
    EXPECT_EQ(full.ImgEnlarge, 0);
    EXPECT_EQ(full.ImgJpgQlty, 75);
    EXPECT_EQ(full.ImgJpgProg, 1);
}

// Every input of the full image dialog is read on OK, whichever radio is checked. Here the
// percentage radio is on, and the size list still ends up in the record.
TEST_F(WebGalleryDialogs, FullImageReadsTheRadiosTheSizeListAndTheClampedNumbers) {
    WebImageSettings full(IDS_WEB_FULL_IMAGE);
    // Gives the record its own defaults first, so the single click on the captions box below is
    // known to switch it off.
    full.ResetOptions();
    C_WebFullImageDlg dlg;
    dlg.SetSettings(&full);
    dialogtest::Run(dlg, [](CDialog& d) {
        Click(d, IDC_WEBIMG_RESIZE_PCT);
        Type(d, IDC_WEBIMG_PERCENT, "500");
        // The list is read although its radio is not the checked one.
        ChooseEntry(d, IDC_WEBIMG_MAX_SIZE, 7);
        Type(d, IDC_WEBIMG_QUALITY, "5");
        Click(d, IDC_WEBIMG_CAPTIONS);
        Click(d, IDOK);
    });
    EXPECT_EQ(full.ImgResize, 2);
    // Both numbers were typed outside their range, one on each side: 500 per cent is lowered to
    // 400 and quality 5 is raised to 20.
    EXPECT_EQ(full.ImgPctSize, 400);
    EXPECT_EQ(full.ImgSmSize, 7);
    EXPECT_EQ(full.ImgJpgQlty, 20);
    EXPECT_EQ(full.ImgFName, 0);
}

// One stored number is shown by two sets of controls. Image pages have three radios for 0, 1 and
// 2. The index page has a single check box that is on for any nonzero value and can store only 0
// or 1, so a 2 shown there becomes 1 on OK even when nothing is clicked.
TEST_F(WebGalleryDialogs, BackgroundOptionStoresByTheDialogsOwnControls) {
    struct Row {
        bool imagePages;
        int shown;
        int clicked;  // 0: nothing clicked
        int stored;
    };
    // Take the row {false, 0, IDC_WEBBKG_FROM_INDEX, 1}: 0 shows the box unchecked, the click
    // checks it, and OK stores 1. The row with the same click but 1 shown goes the other way and
    // stores 0.
    const Row rows[] = {
        {true, 1, IDC_WEBBKG_NONE, 0},
        {true, 1, IDC_WEBBKG_EACH_IMAGE, 2},
        {true, 0, IDC_WEBBKG_FROM_IMAGE, 1},
        {true, 2, 0, 2},
        {false, 1, IDC_WEBBKG_FROM_INDEX, 0},
        {false, 0, IDC_WEBBKG_FROM_INDEX, 1},
        {false, 2, 0, 1},
    };
    for (const Row& row : rows) {
        WebBackgroundSettings background(row.imagePages ? IDS_WEB_IMAGE_BKGND : IDS_WEB_INDEX_BKGND);
        background.ResetOptions();
        background.BkgImgOp = row.shown;
        C_WebBackgroundDlg indexDlg;
        C_WebImageBackgroundDlg imageDlg;
        // The image dialog derives from the index one, so a reference to the base reaches either
        // without copying, and the steps below are shared. Both objects are built for each row,
        // but only the chosen one is given a record and run.
        C_WebBackgroundDlg& dlg = row.imagePages ? imageDlg : indexDlg;
        dlg.SetSettings(&background);
        dialogtest::Run(dlg, [&row](CDialog& d) {
            if (row.imagePages) {
                EXPECT_EQ(d.windowTitle().toStdString(), "Image Page Background & Global Settings");
                EXPECT_EQ(Checked(d, IDC_WEBBKG_FROM_IMAGE), row.shown == 1);
                EXPECT_EQ(Checked(d, IDC_WEBBKG_EACH_IMAGE), row.shown == 2);
                EXPECT_EQ(Checked(d, IDC_WEBBKG_NONE), row.shown == 0);
                // The radios and the check box belong to different forms, so the other form's
                // control must be absent altogether and not just hidden.
                EXPECT_EQ(d.GetDlgItem(IDC_WEBBKG_FROM_INDEX), nullptr);
            } else {
                EXPECT_EQ(d.windowTitle().toStdString(), "Index Page Background & Global Settings");
                EXPECT_EQ(Checked(d, IDC_WEBBKG_FROM_INDEX), row.shown != 0);
                EXPECT_EQ(d.GetDlgItem(IDC_WEBBKG_NONE), nullptr);
            }
            if (row.clicked != 0)
                Click(d, row.clicked);
            Click(d, IDOK);
        });
        EXPECT_EQ(background.BkgImgOp, row.stored)
            << row.imagePages << " " << row.shown << " " << row.clicked;
    }
}

// Follows the index page's form from the defaults to the stored record. Opacity is tested at both
// ends: 0 in the record is shown as 1, and a typed 150 is stored as 100. The quality of 60 lies
// within its range and passes through.
TEST_F(WebGalleryDialogs, BackgroundShowsAndStoresItsColoursAndPictureSettings) {
    WebBackgroundSettings background(IDS_WEB_INDEX_BKGND);
    background.ResetOptions();
    background.BkgImgOpac = 0;  // below the range: shown as 1
    C_WebBackgroundDlg dlg;
    dlg.SetSettings(&background);
    dialogtest::Run(dlg, [this](CDialog& d) {
        EXPECT_EQ(Text(d, IDC_WEBBKG_BKCOLOR), "#FFFFFF");
        EXPECT_EQ(Text(d, IDC_WEBBKG_LINK), "#FF0000");
        EXPECT_EQ(Text(d, IDC_WEBBKG_VLINK), "#52188C");
        EXPECT_TRUE(Checked(d, IDC_WEBBKG_USE_LINK));
        EXPECT_TRUE(Checked(d, IDC_WEBBKG_RESIZE));
        EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_WEBBKG_SIZE)->currentText().toStdString(), "100x100");
        EXPECT_EQ(Text(d, IDC_WEBBKG_OPACITY), "1");
        EXPECT_EQ(Text(d, IDC_WEBBKG_QUALITY), "50");
        // Only the second link colour is picked. The first must keep its #FF0000, which the check
        // of BkgHColor after the run confirms.
        Click(d, IDC_WEBBKG_PICK_VLINK);
        Click(d, IDC_WEBBKG_USE_LINK);
        Click(d, IDC_WEBBKG_SEAMLESS);
        ChooseEntry(d, IDC_WEBBKG_SIZE, 7);
        Type(d, IDC_WEBBKG_OPACITY, "150");
        Type(d, IDC_WEBBKG_QUALITY, "60");
        Click(d, IDC_WEBBKG_BUTTONIZE_SETTINGS);
        // Checked while the dialog is still open, because the request must reach the host on the
        // click and not wait for OK.
        EXPECT_EQ(host.buttonizeEdits, 1);
        Click(d, IDOK);
    });
    EXPECT_EQ(background.BkgVHColor, RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(background.BkgHColor, RGB(255, 0, 0));
    EXPECT_EQ(background.BkgUseVColor, 0);
    EXPECT_EQ(background.BkgImgSmls, 1);
    EXPECT_EQ(background.BkgImgSz, 7);
    EXPECT_EQ(background.BkgImgOpac, 100);
    EXPECT_EQ(background.BkgImgQlty, 60);
    // The check box for the picture was not touched, so its default of 1 has to come back
    // unchanged.
    EXPECT_EQ(background.BkgImgOp, 1);
}

// The edit button closes the dialog with its own control id as the result, so the caller can tell
// it from OK and Cancel. In both dialogs a choice is changed first, and the caller's variable must
// still hold the old value afterwards.
TEST_F(WebGalleryDialogs, TextDialogsEditButtonEndsWithItsIdWithoutStoring) {
    // The index page: the check box changed, then the button.
    int indexText = 1;
    C_WebIndexTextDlg indexDlg;
    // The arguments are the value to edit, the value that Defaults shows, and the gallery folder.
    // A folder that is not empty is what enables the edit button.
    indexDlg.SetOption(&indexText, 1, "/tmp/gallery");
    const int indexResult = dialogtest::Run(indexDlg, [](CDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Index Page Text");
        EXPECT_TRUE(Checked(d, IDC_WEBTXT_INDEX));
        Click(d, IDC_WEBTXT_INDEX);
        EXPECT_FALSE(Checked(d, IDC_WEBTXT_INDEX));
        ASSERT_TRUE(Enabled(d, IDC_WEBTXT_EDIT_FILE));
        EXPECT_EQ(d.GetDlgItem<QAbstractButton>(IDC_WEBTXT_EDIT_FILE)->text().toStdString(),
                  "Click here to Create/Edit the file INDEX.TXT");
        Click(d, IDC_WEBTXT_EDIT_FILE);
    });
    EXPECT_EQ(indexResult, IDC_WEBTXT_EDIT_FILE);
    EXPECT_EQ(indexText, 1);

    int imageText = 2;
    C_WebImageTextDlg imageDlg;
    imageDlg.SetOption(&imageText, 3, "/tmp/gallery");
    const int imageResult = dialogtest::Run(imageDlg, [](CDialog& d) {
        EXPECT_TRUE(Checked(d, IDC_WEBTXT_OWN));
        Click(d, IDC_WEBTXT_NONE);
        EXPECT_EQ(d.GetDlgItem<QAbstractButton>(IDC_WEBTXT_EDIT_FILE)->text().toStdString(),
                  "Click here to Create/Edit the file IMAGE.TXT");
        Click(d, IDC_WEBTXT_EDIT_FILE);
    });
    EXPECT_EQ(imageResult, IDC_WEBTXT_EDIT_FILE);
    EXPECT_EQ(imageText, 2);
}

// With an empty folder the edit button is disabled in both dialogs. Defaults changes only what is
// checked: Cancel leaves the variable at 0, while OK in the last row of the table stores the 3
// that Defaults put there.
TEST_F(WebGalleryDialogs, TextDialogsEditButtonNeedsAFolderAndDefaultsOnlyShowsTheValue) {
    int indexText = 0;
    C_WebIndexTextDlg indexDlg;
    indexDlg.SetOption(&indexText, 1, "");
    dialogtest::Run(indexDlg, [](CDialog& d) {
        EXPECT_FALSE(Enabled(d, IDC_WEBTXT_EDIT_FILE));
        EXPECT_FALSE(Checked(d, IDC_WEBTXT_INDEX));
        Click(d, IDC_WEBTXT_DEFAULTS);
        EXPECT_TRUE(Checked(d, IDC_WEBTXT_INDEX));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(indexText, 0);

    struct Row {
        int shown;
        int checked;  // the radio checked, 0 for none
        bool defaults;
        int stored;
    };
    // The values 0 to 3 each have one radio. The 7 belongs to none, so no radio is checked and OK
    // then stores 0, which means an out-of-range value is not carried forward.
    const Row rows[] = {
        {1, IDC_WEBTXT_IMAGE, false, 1},
        {2, IDC_WEBTXT_OWN, false, 2},
        {3, IDC_WEBTXT_BOTH, false, 3},
        {0, IDC_WEBTXT_NONE, false, 0},
        {7, 0, false, 0},
        {0, IDC_WEBTXT_NONE, true, 3},
    };
    for (const Row& row : rows) {
        int imageText = row.shown;
        C_WebImageTextDlg dlg;
        dlg.SetOption(&imageText, 3, "");
        dialogtest::Run(dlg, [&row](CDialog& d) {
            EXPECT_FALSE(Enabled(d, IDC_WEBTXT_EDIT_FILE));
            // Checks all four radios and not just the expected one, so a second checked radio, or
            // any at all for the value 7, fails the row.
            for (int id : {IDC_WEBTXT_IMAGE, IDC_WEBTXT_OWN, IDC_WEBTXT_BOTH, IDC_WEBTXT_NONE})
                EXPECT_EQ(Checked(d, id), id == row.checked) << row.shown << " " << id;
            if (row.defaults) {
                Click(d, IDC_WEBTXT_DEFAULTS);
                EXPECT_TRUE(Checked(d, IDC_WEBTXT_BOTH));
                EXPECT_FALSE(Checked(d, IDC_WEBTXT_NONE));
            }
            Click(d, IDOK);
        });
        EXPECT_EQ(imageText, row.stored) << row.shown;
    }
}

TEST_F(WebGalleryDialogs, HelpOfBothBackgroundDialogsShowsTheIndexPagesTopic) {
    // The help file is looked for beside the running test program, found through the Linux /proc
    // link, so the test does not depend on the current directory.
    const auto chm = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Quorvist.chm";
    SetHelpFilePath(chm);
    // Opened separately from the viewer to look up the expected topic paths, so no path is written
    // into the test.
    C_HelpFile help;
    ASSERT_TRUE(help.Open(chm));
    const auto background = help.FindContext(IDD_WEB_BACKGROUND);
    const auto imageBackground = help.FindContext(IDD_WEB_IMAGE_BACKGROUND);
    const auto table = help.FindContext(IDD_WEB_TABLE);
    // The optionals are dereferenced below, so all three must hold a topic before the test goes
    // on.
    ASSERT_TRUE(background.has_value() && imageBackground.has_value() && table.has_value());
    // If both contexts led to the same topic, the check on the image dialog could not tell which
    // of the two ids it had used.
    ASSERT_NE(*background, *imageBackground);

    // Help leaves the dialog open, so a second click is needed to end its run.
    const auto helpThenCancel = [](CDialog& d) {
        Click(d, ID_HELP);
        Click(d, IDCANCEL);
    };
    WebBackgroundSettings record(IDS_WEB_IMAGE_BKGND);
    C_WebImageBackgroundDlg imageDlg;
    imageDlg.SetSettings(&record);
    dialogtest::Run(imageDlg, helpThenCancel);
    // The viewer outlives the dialog that opened it, so it can be examined after the run. The
    // assertion protects the pointer used on the next line.
    ASSERT_NE(GetHelpViewer(), nullptr);
    EXPECT_EQ(GetHelpViewer()->source().path().toStdString(), *background);

    WebTableSettings tableRecord(IDS_WEB_THUMB_TBL);
    C_WebTableDlg tableDlg;
    tableDlg.SetSettings(&tableRecord, IDS_WEB_THUMB_TBL_TITLE, true);
    dialogtest::Run(tableDlg, helpThenCancel);
    // A second dialog must move the viewer to its own topic. This also shows that the earlier
    // match was not just a page the viewer stays on.
    EXPECT_EQ(GetHelpViewer()->source().path().toStdString(), *table);
    // The viewer does not close with the dialogs, so it is closed here to keep it from reaching
    // into later tests.
    CloseHelpViewer();
}

TEST_F(WebGalleryDialogs, ButtonizeSettingsButtonsAskTheHost) {
    WebImageSettings thumbs(IDS_WEB_THUMB_IMAGE);
    WebImageSettings full(IDS_WEB_FULL_IMAGE);
    C_WebThumbnailDlg thumbDlg;
    thumbDlg.SetSettings(&thumbs);
    C_WebFullImageDlg fullDlg;
    fullDlg.SetSettings(&full);
    // The casts give both pointers one type, which a braced list in a range-based for needs. Both
    // dialogs carry the button under the same control id, so one callback serves them.
    for (CDialog* dlg : {static_cast<CDialog*>(&thumbDlg), static_cast<CDialog*>(&fullDlg)})
        dialogtest::Run(*dlg, [](CDialog& d) {
            Click(d, IDC_WEBIMG_BUTTONIZE_SETTINGS);
            Click(d, IDCANCEL);
        });
    // One request from each dialog. Cancelling does not take a request back, since the host had
    // already been asked at the click.
    EXPECT_EQ(host.buttonizeEdits, 2);
}

}  // namespace web_gallery_dialogs_test
