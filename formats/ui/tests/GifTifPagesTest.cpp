// The GIF and TIFF pages of the "File Format Options" sheet, driven through
// their controls under the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "common/GlobalHelpers.h"
#include "common/Settings.h"
#include "formats/FormatRegistry.h"
#include "formats/GifOptions.h"
#include "formats/TifOptions.h"
#include "formats/ui/FormatOptionsSheet.h"
#include "formats/ui/tests/SheetTestFixture.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace {

using GifTifPagesTest = SheetTest;

// The first sheet is closed with OK and the second with Cancel, so the second part depends on the
// values the first one stored.
TEST_F(GifTifPagesTest, GifPageShowsAndStoresTheThreeOptions) {
    Show(FORMAT_GIF, [&](C_FormatOptionsSheet& sheet) {
        ASSERT_NE(sheet.GetActivePage(), nullptr);
        EXPECT_EQ(sheet.GetActivePage()->GetCaption(), "GIF");
        EXPECT_FALSE(Checked(&sheet, IDC_GIF_87A));
        EXPECT_TRUE(Checked(&sheet, IDC_GIF_89A));
        EXPECT_TRUE(Checked(&sheet, IDC_GIF_INTERLACED));
        EXPECT_TRUE(Checked(&sheet, IDC_GIF_TRANSPARENT));
        EXPECT_EQ(FindDlgItem<QAbstractButton>(&sheet, IDC_GIF_TRANSPARENT)->text(),
                  "Save &Transparent color information (GIF89a only)");
        // The first click moves the choice from 89a to 87a; the second clears the interlaced box,
        // which was checked. Transparency is not touched.
        Click(&sheet, IDC_GIF_87A);
        Click(&sheet, IDC_GIF_INTERLACED);
        Click(&sheet, IDC_OK);
    });
    GifFormatOptions options;
    LoadGifFormatOptions(options);
    EXPECT_EQ(options.gif89a, 0);
    EXPECT_EQ(options.interlaced, 0);
    // Choosing 87a does not clear the transparency option, although its label limits it to GIF89a.
    EXPECT_EQ(options.transparency, 1);
    // The three options share one setting, each number followed by a comma; the final 1 is the
    // transparency.
    EXPECT_EQ(ReadSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_GIF, ""), "0,0,1,");

    // Shown again as stored; Cancel keeps the stored values.
    Show(FORMAT_GIF, [&](C_FormatOptionsSheet& sheet) {
        EXPECT_TRUE(Checked(&sheet, IDC_GIF_87A));
        EXPECT_FALSE(Checked(&sheet, IDC_GIF_INTERLACED));
        // Both clicks change what the page shows, so a Cancel that stored anything would turn up
        // below as gif89a 1 or transparency 0.
        Click(&sheet, IDC_GIF_89A);
        Click(&sheet, IDC_GIF_TRANSPARENT);
        Click(&sheet, IDC_CANCEL);
    });
    LoadGifFormatOptions(options);
    EXPECT_EQ(options.gif89a, 0);
    EXPECT_EQ(options.transparency, 1);
}

// Each row stores a value, expects one button to be checked, clicks another and expects the
// matching value after OK. The last row stores 7, which belongs to no button: the page shows no
// compression, the click leaves that button checked, and OK replaces the 7 with kTifCompressNone.
TEST_F(GifTifPagesTest, TifPageChecksTheStoredCompressionAndStoresTheChoice) {
    struct Row {
        int stored;
        int shown;
        int click;
        int saved;
    } rows[] = {{kTifCompressNone, IDC_TIF_NONE, IDC_TIF_LZW, kTifCompressLzw},
                {kTifCompressLzw, IDC_TIF_LZW, IDC_TIF_PACKBITS, kTifCompressPackBits},
                {kTifCompressPackBits, IDC_TIF_PACKBITS, IDC_TIF_NONE, kTifCompressNone},
                {7, IDC_TIF_NONE, IDC_TIF_NONE, kTifCompressNone}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        TifOptions options;
        options.compression = row.stored;
        // This has to come before the sheet opens, because the page reads the stored value in its
        // constructor.
        SaveTifFormatOptions(options);
        Show(FORMAT_TIF, [&](C_FormatOptionsSheet& sheet) {
            ASSERT_NE(sheet.GetActivePage(), nullptr);
            EXPECT_EQ(sheet.GetActivePage()->GetCaption(), "TIFF");
            // Looking at all three buttons also proves that the other two are unchecked.
            for (int id : {IDC_TIF_NONE, IDC_TIF_LZW, IDC_TIF_PACKBITS})
                EXPECT_EQ(Checked(&sheet, id), id == row.shown) << id;
            Click(&sheet, row.click);
            Click(&sheet, IDC_OK);
        });
        // The page edits its own copy of the options, so the result is read back from the
        // settings.
        LoadTifFormatOptions(options);
        EXPECT_EQ(options.compression, row.saved);
    }
}

}  // namespace
