// The four colour-reduction dialogs: what they show from the settings, what
// OK stores, the colour counts and their Windows minimum, the colour-depth
// texts, and a palette file chosen in the save dialog reaching a GIF file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "colour/ui/ColorReductionDialogs.h"
#include "colour/ui/tests/DialogDriving.h"
#include "common/PresetFiles.h"
#include "common/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "document/tests/DocumentTestSupport.h"
#include "formats/FormatRegistry.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SpinButton.h"
#include "resources/Resource.h"

namespace {

// One dialog's controls and keys.
struct DialogRow {
    // Goes into SCOPED_TRACE, so a failure inside the loops names the dialog it came from.
    const char* name;
    // A factory, not an instance: the tests write the settings first and build a fresh dialog
    // afterwards, so nothing of an earlier run can leak into the next.
    std::function<std::unique_ptr<C_ColorReductionDlg>()> make;
    UINT section;
    const char* prefix;  // of the keys: "Open", "Save", "Global" or ""
    // Control ids, in the order the rows of kDialogs fill them in. An id only has meaning within
    // its own dialog: 1162 is the read-from-file radio in both "open" and "global", while 1586 is
    // the optimise radio in "global" and "depth".
    int optimise, readFile, fileEdit, windows, diffusion, nearest;
    // True for the dialogs with a count edit and spin button, whose OK also stores NColorsPal.
    bool hasCount;
};

// The position of a row matters: ColourCountsStartWithinTheirRange picks its dialogs by index, 2
// for "global" and 3 for "depth". A new row belongs at the end, or those indices must change with
// it.
const DialogRow kDialogs[] = {
    {"open", [] { return std::make_unique<C_ColorConvOpenDlg>(); }, IDS_SEC_COLORCONV, "Open", 1158, 1162,
     1161, 1163, 1159, 1160, false},
    {"save", [] { return std::make_unique<C_ColorConvSaveDlg>(); }, IDS_SEC_COLORCONV, "Save", 1165, 1169,
     1168, 1170, 1166, 1167, false},
    {"global", [] { return std::make_unique<C_GlobalPaletteDlg>(); }, IDS_SEC_COLORCONV, "Global", 1586, 1162,
     1161, 1163, 1159, 1160, true},
    {"depth", [] { return std::make_unique<C_ColorDepthDlg>(); }, IDS_SEC_COLORDEPTH, "", 1586, 1584, 1585,
     1589, 1579, 1582, true},
};

// With the prefix "Save", DoDither becomes SaveDoDither. Three dialogs share one section and are
// kept apart by the prefix; the colour-depth dialog has a section of its own and uses the bare
// name.
std::string Key(const DialogRow& row, const char* name) {
    return std::string(row.prefix) + name;
}

class ColorReductionDialogsTest : public ::testing::Test {
protected:
    // The responder answers every message box with IDOK and keeps its text, so a dialog that
    // complains cannot block the test on a modal box.
    void SetUp() override {
        TestApp();
        InitDocumentTests();
        InstallDialogPlacement();
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    // The responder captured this, so it has to go before the fixture does.
    void TearDown() override { SetMessageBoxResponder({}); }

    // A missing control counts as unchecked, so a wrong id fails an EXPECT_TRUE instead of
    // dereferencing a null pointer.
    static bool Checked(const CDialog& dialog, int id) {
        auto* button = dialog.GetDlgItem<QAbstractButton>(id);
        return button != nullptr && button->isChecked();
    }
    static QString Text(const CDialog& dialog, int id) {
        return QString::fromStdString(dialog.GetDlgItemText(id));
    }
    // Usable only with dialogs that have the count spin button, as the control pointer is used
    // without a check.
    static void SpinRange(const CDialog& dialog, int& low, int& high) {
        dialog.GetDlgItem<CSpinButtonCtrl>(IDC_REDUCTION_COUNT_SPIN)->GetRange32(low, high);
    }
    // Answers the next file prompt with the path, once it is the modal window.
    static void AnswerFile(const std::string& path, int triesLeft = 400) {
        // Must be armed before the click that opens the prompt, because that click does not return
        // until the prompt is closed. The timer fires inside the prompt's own event loop. It looks
        // again every 10 ms, at most 401 times or about four seconds, then gives up quietly. The
        // path is captured by value since AnswerFile() has long returned by then.
        QTimer::singleShot(10, [path, triesLeft] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                if (triesLeft > 0)
                    AnswerFile(path, triesLeft - 1);
                return;
            }
            dialog->selectFile(QString::fromStdString(path));
            // The save-type prompt asks before it names an existing file.
            ConfirmReplace();
            // QFileDialog::accept() is protected, so it is called by name. It can wait in the
            // question about replacing a file, which is why ConfirmReplace() is armed on the line
            // before.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }
    // Polls like AnswerFile(). When no question appears it runs out of tries without failing, so
    // it can be armed for a prompt that may or may not ask.
    static void ConfirmReplace(int triesLeft = 400) {
        QTimer::singleShot(10, [triesLeft] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                if (triesLeft > 0)
                    ConfirmReplace(triesLeft - 1);
                return;
            }
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
    }

    // Its Root() is the directory under which the palette test creates its files.
    TestEnv env;
    // Texts of the message boxes in the order they came up. Tests clear it to count the boxes of
    // one step.
    std::vector<std::string> boxes;
};

TEST_F(ColorReductionDialogsTest, EachDialogShowsItsSettingsAndOkStoresTheControls) {
    for (const DialogRow& row : kDialogs) {
        SCOPED_TRACE(row.name);
        // The stored values are the opposite of what the steps below choose: 1 checks the optimise
        // radio and 0 the read-from-file one, and DoDither 0 means nearest colour. Every value
        // found after OK must therefore have come from the controls.
        WriteSettingIntNamed(row.section, Key(row, "CreateOrReadPal"), 1);
        WriteSettingIntNamed(row.section, Key(row, "UseWinColors"), 0);
        WriteSettingStringNamed(row.section, Key(row, "PalFileName"), "/tmp/old.pal");
        WriteSettingIntNamed(row.section, Key(row, "DoDither"), 0);
        auto dialog = row.make();
        const int result = dialogtest::Run(*dialog, [&](CDialog& d) {
            EXPECT_TRUE(Checked(d, row.optimise));
            EXPECT_FALSE(Checked(d, row.readFile));
            EXPECT_TRUE(Checked(d, row.nearest));
            EXPECT_FALSE(Checked(d, row.windows));
            EXPECT_EQ(Text(d, row.fileEdit), QStringLiteral("/tmp/old.pal"));
            dialogtest::Click(d, row.readFile);
            dialogtest::Click(d, row.diffusion);
            dialogtest::Click(d, row.windows);
            dialogtest::Type(d, row.fileEdit, "/tmp/new.pal");
            dialogtest::Click(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        // The default of -1 is neither 0 nor 1, so a key that was not stored cannot pass for a
        // stored value.
        EXPECT_EQ(ReadSettingIntNamed(row.section, Key(row, "CreateOrReadPal"), -1), 0);
        EXPECT_EQ(ReadSettingIntNamed(row.section, Key(row, "DoDither"), -1), 1);
        EXPECT_EQ(ReadSettingIntNamed(row.section, Key(row, "UseWinColors"), -1), 1);
        EXPECT_EQ(ReadSettingStringNamed(row.section, Key(row, "PalFileName"), ""), "/tmp/new.pal");
        // Nothing above wrote or typed a count, so 256 is the number the dialog itself started
        // with and OK stored.
        if (row.hasCount)
            EXPECT_EQ(ReadSettingIntNamed(row.section, Key(row, "NColorsPal"), -1), 256);
    }
}

TEST_F(ColorReductionDialogsTest, CancelStoresNothing) {
    // Starts from 1 and then clicks the nearest-colour radio, which OK would store as 0. The 1
    // found at the end shows that Cancel dropped the change.
    WriteSettingIntNamed(IDS_SEC_COLORCONV, "SaveDoDither", 1);
    C_ColorConvSaveDlg dialog;
    const int result = dialogtest::Run(dialog, [](CDialog& d) {
        dialogtest::Click(d, 1167);
        dialogtest::Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_COLORCONV, "SaveDoDither", -1), 1);
}

TEST_F(ColorReductionDialogsTest, ColourCountsStartWithinTheirRange) {
    struct Case {
        int dialog;  // index into kDialogs
        // Written to UseWinColors and NColorsPal before the dialog is made.
        int windows, stored;
        // Kept apart because they can disagree. The global dialog with Windows colours and a
        // stored 8 shows 8, although its spin button starts at 16; the colour-depth dialog raises
        // a stored 1 to 16 under the same option.
        int shown, spinLow;
    };
    const Case cases[] = {
        {3, 0, 1, 2, 2},       // colour depth: at least 2 without Windows colours
        {3, 1, 1, 16, 16},     // and 16 with them
        {3, 1, 999, 256, 16},  // at most 256
        {2, 1, 8, 8, 16},      // global: 2..256 whatever the Windows colours
        {2, 0, 1, 2, 2},      {2, 0, 300, 256, 2},
    };
    for (const Case& c : cases) {
        const DialogRow& row = kDialogs[c.dialog];
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(c.stored));
        WriteSettingIntNamed(row.section, Key(row, "UseWinColors"), c.windows);
        WriteSettingIntNamed(row.section, Key(row, "NColorsPal"), c.stored);
        auto dialog = row.make();
        dialogtest::Run(*dialog, [&](CDialog& d) {
            EXPECT_EQ(Text(d, IDC_REDUCTION_COUNT), QString::number(c.shown));
            int low = 0, high = 0;
            SpinRange(d, low, high);
            EXPECT_EQ(low, c.spinLow);
            EXPECT_EQ(high, 256);
            dialogtest::Click(d, IDCANCEL);
        });
    }
}

TEST_F(ColorReductionDialogsTest, WindowsColoursRaiseTheCountAndTheSpinFollows) {
    // A count of 8 is valid only without the Windows colours, so ticking that box has to lift it
    // to the new minimum of 16.
    WriteSettingIntNamed(IDS_SEC_COLORCONV, "GlobalUseWinColors", 0);
    WriteSettingIntNamed(IDS_SEC_COLORCONV, "GlobalNColorsPal", 8);
    C_GlobalPaletteDlg dialog;
    const int result = dialogtest::Run(dialog, [&](CDialog& d) {
        dialogtest::Click(d, 1163);
        EXPECT_EQ(Text(d, IDC_REDUCTION_COUNT), QStringLiteral("16"));
        int low = 0, high = 0;
        SpinRange(d, low, high);
        EXPECT_EQ(low, 16);
        // Off again: the range widens, the count stays.
        dialogtest::Click(d, 1163);
        SpinRange(d, low, high);
        EXPECT_EQ(low, 2);
        EXPECT_EQ(Text(d, IDC_REDUCTION_COUNT), QStringLiteral("16"));
        // The spin steps down from what the edit shows, to the minimum.
        auto* spin = d.GetDlgItem<CSpinButtonCtrl>(IDC_REDUCTION_COUNT_SPIN);
        // From 16 to 2 takes 14 steps of one. The clicks beyond that must leave the count at 2,
        // neither passing the minimum nor wrapping round to 256.
        for (int i = 0; i < 20; ++i)
            QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
        EXPECT_EQ(Text(d, IDC_REDUCTION_COUNT), QStringLiteral("2"));
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_COLORCONV, "GlobalNColorsPal", -1), 2);
}

TEST_F(ColorReductionDialogsTest, CountOutsideItsRangeKeepsTheDialogOpen) {
    // The Windows colours make 16 the minimum, which puts the 8 typed below out of range.
    WriteSettingIntNamed(IDS_SEC_COLORDEPTH, "UseWinColors", 1);
    WriteSettingIntNamed(IDS_SEC_COLORDEPTH, "NColorsPal", 64);
    C_ColorDepthDlg dialog;
    const int result = dialogtest::Run(dialog, [&](CDialog& d) {
        // One entry above the range, one below it and one that is no number. Each must bring up
        // exactly one message and leave the dialog open for another try.
        for (const char* typed : {"300", "8", "many"}) {
            SCOPED_TRACE(typed);
            // Makes the size check below count only the box of this entry.
            boxes.clear();
            dialogtest::Type(d, IDC_REDUCTION_COUNT, typed);
            dialogtest::Click(d, IDOK);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(d.isVisible());
        }
        // The last entry was "many", so this is the text for input that is no integer. The range
        // text is checked separately by typing 300 again.
        EXPECT_EQ(boxes.back(), "Please enter an integer.");
        dialogtest::Type(d, IDC_REDUCTION_COUNT, "300");
        dialogtest::Click(d, IDOK);
        EXPECT_EQ(boxes.back(), "Please enter an integer between 16 and 256.");
        // 100 lies within 16 to 256, so this time OK closes the dialog and stores it.
        dialogtest::Type(d, IDC_REDUCTION_COUNT, "100");
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_COLORDEPTH, "NColorsPal", -1), 100);
}

TEST_F(ColorReductionDialogsTest, ColourDepthOffersTrueColourOnlyToPaletteImages) {
    C_Image trueColor;
    ASSERT_TRUE(trueColor.Create(4, 4, true, nullptr, 0));
    // The colours do not matter here, only the number of entries: the description must report 16.
    RGBQUAD grey[16] = {};
    C_Image palette;
    ASSERT_TRUE(palette.Create(4, 4, false, grey, 16));
    struct Case {
        C_Image* image;
        int stored;
        bool trueEnabled, trueChecked;
        // Left empty where the description is not checked.
        QString text;
    };
    // In the first row the setting asks for true colour, but the image already has it: the radio
    // is disabled, palette based is checked instead, and OK turns the stored 1 into 0. The two
    // palette rows show that the setting is followed when the choice is open.
    const Case cases[] = {
        {&trueColor, 1, false, false,
         QStringLiteral("The active image is in True Color format, each pixel has its individual color "
                        "value among 16.7 million possible color combinations.")},
        {&palette, 1, true, true,
         QStringLiteral("The active image is in palette based format, each pixel is colored by one of the 16 "
                        "entries in the associated palette. ")},
        {&palette, 0, true, false, {}},
    };
    for (const Case& c : cases) {
        WriteSettingIntNamed(IDS_SEC_COLORDEPTH, "TrueColor", c.stored);
        C_ColorDepthDlg dialog;
        dialog.SetImage(c.image);
        const int result = dialogtest::Run(dialog, [&](CDialog& d) {
            auto* trueRadio = d.GetDlgItem<QAbstractButton>(IDC_TRUE_COLOR);
            EXPECT_EQ(trueRadio->isEnabled(), c.trueEnabled);
            EXPECT_EQ(trueRadio->isChecked(), c.trueChecked);
            EXPECT_EQ(Checked(d, IDC_PALETTE_BASED), !c.trueChecked);
            if (!c.text.isEmpty())
                EXPECT_EQ(d.GetDlgItem<QLabel>(IDC_DESCRIPTION)->text(), c.text);
            dialogtest::Click(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_COLORDEPTH, "TrueColor", -1), c.trueChecked ? 1 : 0);
    }
}

// A palette file chosen through Browse in the save dialog is the palette a
// true-colour image gets when it is saved as GIF.
TEST_F(ColorReductionDialogsTest, PaletteFileChosenForSavingIsTheGifPalette) {
    // Has to outlive its registration, as only its address is handed over; the last line of the
    // test takes it back.
    FakeHost host;
    SetLayeredImageHost(&host);
    const std::filesystem::path folder = env.Root() / "files";
    std::filesystem::create_directories(folder);
    RGBQUAD chosen[4] = {};
    // Red, green, blue. The four colours lie far apart compared with the offset of 5 used for the
    // pixels, so each stripe has one clear nearest entry. No level is below 10, so the subtraction
    // cannot wrap round.
    const BYTE levels[4][3] = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {200, 200, 40}};
    for (int i = 0; i < 4; ++i) {
        chosen[i].rgbRed = levels[i][0];
        chosen[i].rgbGreen = levels[i][1];
        chosen[i].rgbBlue = levels[i][2];
    }
    const std::string palettePath = (folder / "four.pal").string();
    WritePaletteTextFile(palettePath, chosen, 4);

    C_ColorConvSaveDlg dialog;
    const int result = dialogtest::Run(dialog, [&](CDialog& d) {
        dialogtest::Click(d, 1169);  // read the palette from a file
        AnswerFile(palettePath);
        dialogtest::Click(d, 1164);  // Browse
        // The click on Browse returns only after the prompt was answered, so the edit can be read
        // at once.
        EXPECT_EQ(Text(d, 1168).toStdString(), palettePath);
        // Error diffusion could mix several entries within a stripe. Nearest colour gives each
        // stripe a single one, which the check at the end relies on.
        dialogtest::Click(d, 1167);  // nearest colour
        dialogtest::Click(d, IDOK);
    });
    ASSERT_EQ(result, IDOK);

    // Stripes of colours near the file's entries.
    auto image = std::make_unique<C_LayeredImage>();
    C_Image pixels;
    ASSERT_TRUE(pixels.Create(8, 4, true, nullptr, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // Pixels are stored blue, green, red while levels holds red, green, blue, hence the
            // reversed indices. The first stripe, 250, 10, 10, becomes the bytes 5, 5, 245.
            // Reading back exactly 250, 10, 10 then proves that the colour came from the palette
            // file and not from the image.
            BYTE* p = pixels.GetPixelAddress(x, y);
            p[0] = static_cast<BYTE>(levels[y][2] - 5);
            p[1] = static_cast<BYTE>(levels[y][1] - 5);
            p[2] = static_cast<BYTE>(levels[y][0] - 5);
        }
    ASSERT_TRUE(image->SetFromImage(pixels, 72.0, 0, FALSE, nullptr));
    image->SetFormatType(FORMAT_GIF);
    const std::string gif = (folder / "saved.gif").string();
    ASSERT_EQ(image->SaveAs(gif, FALSE), FMT_OK);

    C_LayeredImage back;
    ASSERT_EQ(back.OpenPlain(gif), FMT_OK);
    C_Image* read = back.GetLayer(0)->GetImage();
    // From here on a pixel is read as one byte that indexes the palette, which holds only for a
    // palette image.
    ASSERT_FALSE(read->Is24Bit());
    const RGBQUAD* table = read->GetPalette();
    for (int y = 0; y < 4; ++y) {
        SCOPED_TRACE(y);
        // Column 3 serves as a sample, as all pixels of a row have the same colour.
        const RGBQUAD& c = table[*read->GetPixelAddress(3, y)];
        EXPECT_EQ(c.rgbRed, levels[y][0]);
        EXPECT_EQ(c.rgbGreen, levels[y][1]);
        EXPECT_EQ(c.rgbBlue, levels[y][2]);
    }
    // The stripes would also match if the entries had been reordered. This checks that the GIF
    // keeps them at the positions they have in the file.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table[i].rgbRed, chosen[i].rgbRed);
        EXPECT_EQ(table[i].rgbBlue, chosen[i].rgbBlue);
    }
    SetLayeredImageHost(nullptr);
}

}  // namespace
