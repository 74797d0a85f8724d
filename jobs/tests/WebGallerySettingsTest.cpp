// WebGallerySettings in the "Web" section: the keys behind each part's
// prefix, the defaults of an empty section and of SetDefaults, the clamps on
// loading; the job-file block byte for byte, read back, and refused where it
// is damaged.

#include "jobs/WebGallerySettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "jobs/tests/JobBlockWords.h"
#include "jobs/tests/WebGallerySnapshot.h"
#include "platform/File.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace web_gallery_settings_test {

using job_block::Words;

using web_gallery_snapshot::Of;

// The fallback of -1 marks a key that is not in the section, so an expected -1 in the tests below
// means "never written".
int Stored(const char* key) {
    return ReadSettingIntNamed(IDS_SEC_WEB, key, -1);
}

TEST(WebGallerySettings, AnEmptySectionLoadsTheDefaultsWithImageTextThree) {
    TestEnv env;
    WebGallerySettings loaded;
    loaded.Load();
    // Load on an empty section gives ImageText 3, while a settings object that was only
    // constructed holds 2; the tests below depend on which of the two they start from.
    EXPECT_EQ(loaded.IndexText, 1);
    EXPECT_EQ(loaded.ImageText, 3);
    EXPECT_STREQ(loaded.DestFolder, "");
    EXPECT_EQ(loaded.IndexHead.Head1, "Web Gallery");
    EXPECT_EQ(loaded.ImageHead.Head2, "");
    // Only a fragment of Head3 is checked; the comparisons of whole settings first give both sides
    // the same Head3, so they do not depend on its default text.
    EXPECT_NE(loaded.ImageHead.Head3.find(", at "), std::string::npos) << loaded.ImageHead.Head3;

    // Holds only what differs between the tables. Border 0 and UseBkColor 1 are the same in each
    // of them and stand directly in the comparison.
    struct TableRow {
        const WebTableSettings& table;
        int spacing, padding;
        COLORREF bkColor;
        int nColumns, width, useWidth, widthInPercent;
    };
    const TableRow tables[] = {
        {loaded.IndexHeaderTbl, 2, 5, RGB(240, 240, 240), 1, 100, 1, 1},
        {loaded.ImgHeaderTbl, 2, 5, RGB(240, 240, 240), 1, 100, 1, 1},
        {loaded.ImageTbl, 2, 0, RGB(255, 255, 255), 1, 200, 1, 0},
        {loaded.ThumbTbl, 10, 0, RGB(255, 255, 255), 6, 100, 0, 0},
    };
    for (const auto& r : tables) {
        const auto& t = r.table;
        // Both sides become vectors of long long, so signed fields and the unsigned colour compare
        // in one step and a failure prints the whole table beside its prefix id.
        EXPECT_EQ((std::vector<long long>{t.Spacing, t.Padding, t.Border, t.BkColor, t.UseBkColor, t.NColumns,
                                          t.Width, t.UseWidth, t.WidthInPercent}),
                  (std::vector<long long>{r.spacing, r.padding, 0, r.bkColor, 1, r.nColumns, r.width,
                                          r.useWidth, r.widthInPercent}))
            << t.GetPrefixId();
    }
    EXPECT_EQ(loaded.ThumbImage.ImgEnlarge, 1);
    EXPECT_EQ(loaded.ThumbImage.ImgJpgQlty, 50);
    EXPECT_EQ(loaded.ThumbImage.ImgJpgProg, 0);
    EXPECT_EQ(loaded.Fullimage.ImgEnlarge, 0);
    EXPECT_EQ(loaded.Fullimage.ImgJpgQlty, 75);
    EXPECT_EQ(loaded.Fullimage.ImgJpgProg, 1);
    EXPECT_EQ(loaded.IndexBkgnd.BkgImgOp, 1);
    EXPECT_EQ(loaded.ImageBkgnd.BkgImgOp, 2);
    EXPECT_EQ(loaded.ImageBkgnd.BkgVHColor, RGB(82, 24, 140));
    EXPECT_EQ(loaded.ThumbImage.GetThumbSize(), 100);
    EXPECT_EQ(loaded.Fullimage.GetImageCapSize(), 640);
    EXPECT_EQ(loaded.IndexBkgnd.GetBackgroundSize(), 100);

    // SetDefaults gives 2 where the empty section gave 3, and keeps the folder.
    std::snprintf(loaded.DestFolder, sizeof loaded.DestFolder, "/site");
    // Moved off its default of 2 first, so that the 2 expected after SetDefaults can only come
    // from that call.
    loaded.ImageBkgnd.BkgImgOp = 0;
    loaded.SetDefaults();
    EXPECT_EQ(loaded.ImageText, 2);
    EXPECT_EQ(loaded.ImageBkgnd.BkgImgOp, 2);
    EXPECT_STREQ(loaded.DestFolder, "/site");
    // A constructed object that never went through Load serves as the reference: SetDefaults must
    // lead back to the same state. The folder is set by hand because SetDefaults leaves it alone,
    // and the four Head3 texts are made equal.
    WebGallerySettings built;
    built.IndexHead.Head3 = built.ImageHead.Head3 = loaded.IndexHead.Head3 = loaded.ImageHead.Head3 = "then";
    std::snprintf(built.DestFolder, sizeof built.DestFolder, "/site");
    EXPECT_EQ(Of(loaded), Of(built));
}

// A key is the part's prefix followed by the field's name, such as "ThumbTbl" and "NColumns". The
// tables' Width, UseWidth and WidthInPercent are not saved, and neither is NColumns for the three
// other tables.
TEST(WebGallerySettings, SavedUnderPrefixedKeysNColumnsForTheThumbnailTableOnly) {
    TestEnv env;
    WebGallerySettings settings;
    settings.ImageHead.Head1 = "Holiday";
    settings.IndexBkgnd.BkgImgOp = 0;
    settings.ThumbTbl.NColumns = 4;
    settings.ImageTbl.Width = 333;
    settings.Save();
    // ImageText is stored as 2 because the object was constructed and not loaded. The changed
    // BkgImgOp of IndexBkgnd (0) and the untouched one of ImageBkgnd (2) show that the two
    // backgrounds do not share a key.
    const struct {
        const char* key;
        int value;
    } keys[] = {
        {"IndexText", 1},
        {"ImageText", 2},
        {"ThumbTblNColumns", 4},
        {"IndexHeaderTblNColumns", -1},
        {"ImgHeaderTblNColumns", -1},
        {"ImageTblNColumns", -1},
        {"ImageTblWidth", -1},
        {"ThumbTblUseWidth", -1},
        {"IndexHeaderTblWidthInPercent", -1},
        {"IndexBkgndBkgImgOp", 0},
        {"ImageBkgndBkgImgOp", 2},
        {"FullimageImgJpgQlty", 75},
        {"ThumbImageImgEnlarge", 1},
        {"ImgHeaderTblPadding", 5},
        {"IndexHeadHeadUseColor", 1},
    };
    for (const auto& k : keys)
        EXPECT_EQ(Stored(k.key), k.value) << k.key;
    // The fallback "?" tells a missing key from an empty text, so the second check proves that
    // DestFolder is written even when it is empty.
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_WEB, "ImageHeadHead1", "?"), "Holiday");
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_WEB, "DestFolder", "?"), "");

    // A missing folder loads empty; an existing one is kept.
    const std::string folder = env.Dir("site").string();
    for (const std::string& stored : {folder + "/gone", folder}) {
        WriteSettingStringNamed(IDS_SEC_WEB, "DestFolder", stored);
        WebGallerySettings loaded;
        loaded.Load();
        EXPECT_EQ(std::string(loaded.DestFolder), stored == folder ? folder : "") << stored;
        EXPECT_EQ(loaded.ImageHead.Head1, "Holiday");
        EXPECT_EQ(loaded.ThumbTbl.NColumns, 4);
        // The 333 set before saving never reached the section, so the width is back at its default
        // of 200.
        EXPECT_EQ(loaded.ImageTbl.Width, 200);
    }
}

// Most cases load the stored value, save it again and read the key back, since the clamped value
// then stands in the section. An expected value is never -1, so a key that Save left out would
// fail the case.
TEST(WebGallerySettings, StoredValuesAreClampedOnLoading) {
    const struct {
        const char* key;
        int stored;
        // Set for the cases that compare the field in memory. An ImageText outside 0 to 3 becomes
        // 3 and not the nearest bound, so -1 gives 3 as well, while the 7 in IndexText is kept.
        int WebGallerySettings::*text;
        int loaded;
    } cases[] = {
        {"ThumbImageImgPctSize", 0, nullptr, 1},
        {"IndexBkgndBkgImgQlty", 99, nullptr, 95},
        {"ImageBkgndBkgImgOp", 3, nullptr, 2},
        {"ThumbTblNColumns", 0, nullptr, 1},
        {"ThumbTblNColumns", 31, nullptr, 30},
        {"ImageTblSpacing", -1, nullptr, 0},
        {"IndexHeaderTblBorder", 51, nullptr, 50},
        {"FullimageImgSmSize", 9, nullptr, 8},
        {"ThumbImageImgLgSize", -2, nullptr, 0},
        {"FullimageImgResize", 3, nullptr, 2},
        {"ImageBkgndBkgImgOpac", 0, nullptr, 1},
        {"IndexBkgndBkgImgSz", 8, nullptr, 7},
        {"ImageText", 5, &WebGallerySettings::ImageText, 3},
        {"ImageText", -1, &WebGallerySettings::ImageText, 3},
        {"ImageText", 0, &WebGallerySettings::ImageText, 0},
        {"IndexText", 7, &WebGallerySettings::IndexText, 7},
    };
    for (const auto& c : cases) {
        // A new environment for each case, so that a value stored by one case is not loaded by the
        // next; ThumbTblNColumns and ImageText occur more than once.
        TestEnv env;
        WriteSettingIntNamed(IDS_SEC_WEB, c.key, c.stored);
        WebGallerySettings settings;
        settings.Load();
        if (c.text) {
            EXPECT_EQ(settings.*c.text, c.loaded) << c.key << " " << c.stored;
            continue;
        }
        settings.Save();
        EXPECT_EQ(Stored(c.key), c.loaded) << c.key << " " << c.stored;
    }
}

TEST(WebGallerySettings, ChangedColoursComeBackAfterSaveAndLoad) {
    TestEnv env;
    WebGallerySettings settings;
    // Each colour has channels that differ from one another, and no two fields share a colour, so
    // swapped bytes or swapped keys would show in the comparison.
    settings.IndexBkgnd.BkgBkColor = RGB(1, 2, 3);
    settings.IndexBkgnd.BkgHColor = RGB(4, 5, 6);
    settings.IndexBkgnd.BkgVHColor = RGB(7, 8, 9);
    settings.ImageBkgnd.BkgBkColor = RGB(10, 11, 12);
    settings.ImageBkgnd.BkgHColor = RGB(13, 14, 15);
    settings.ImageBkgnd.BkgVHColor = RGB(16, 17, 18);
    settings.ImageHead.HeadColor = RGB(255, 128, 0);
    settings.ThumbTbl.BkColor = RGB(0, 0, 255);
    settings.Save();
    WebGallerySettings loaded;
    loaded.Load();
    // Head3 is taken over from the loaded object, which leaves it out of the comparison.
    settings.IndexHead.Head3 = loaded.IndexHead.Head3;
    settings.ImageHead.Head3 = loaded.ImageHead.Head3;
    // Save stored the constructed 2, so Load finds the key and does not fall back to the 3 of an
    // empty section.
    settings.ImageText = 2;
    EXPECT_EQ(Of(loaded), Of(settings));
}

class WebGalleryBlockTest : public TempFolderTest {
protected:
    // Takes the settings by non-const reference because WriteJob may change them: an ImageText out
    // of range is reset to 3. The file is closed before its bytes are read back. The checks are
    // EXPECT because ASSERT needs a function that returns void.
    std::string Written(WebGallerySettings& settings) {
        const auto path = Path("block.bin");
        CFile file;
        EXPECT_TRUE(file.Open(path.string(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_TRUE(settings.WriteJob(file));
        file.Close();
        return ReadText(path);
    }
    // Returns ReadJob's result unchecked, so that the same helper serves blocks that must be taken
    // and blocks that must be refused.
    BOOL Read(const std::string& bytes, WebGallerySettings& settings) {
        const auto path = Path("read.bin");
        WriteText(path, bytes);
        CFile file;
        EXPECT_TRUE(file.Open(path.string(), CFile::modeRead));
        return settings.ReadJob(file);
    }
};

// A text in the block is a four-byte length, the bytes and a zero byte that the length does not
// count. "Monday" takes 4 + 6 + 1 = 11 bytes, an empty text 5.
std::string Text(const std::string& text) {
    return Words({static_cast<int>(text.size())}) + text + std::string(1, '\0');
}

// Fixed texts so that blocks compare byte for byte.
WebGallerySettings Fixed() {
    WebGallerySettings s;
    s.IndexHead.Head3 = "Monday";
    s.ImageHead.Head3 = "Tuesday";
    return s;
}

// The defaults with texts as in Fixed: every field in its place.
std::string DefaultBlock(const std::string& folder) {
    const int grey = RGB(240, 240, 240), white = RGB(255, 255, 255);
    const int red = RGB(255, 0, 0), purple = RGB(82, 24, 140);
    // Version, folder, IndexText and ImageText come first, then the parts in a fixed order without
    // any names or prefixes, so a field added, dropped or moved shifts everything behind it. The
    // tables carry five words without their width triple; ThumbTbl alone has a sixth.
    return Words({1}) + Text(folder) + Words({1, 2}) +
           Words({2, 4, 75, 1, 1, 1, 1, 50, 0}) +  // ThumbImage, ImgResize fourth
           Words({2, 4, 75, 1, 0, 1, 1, 75, 1}) +  // Fullimage
           Text("Web Gallery") + Text("") + Text("Monday") + Words({1, 0, 1}) +  // IndexHead
           Text("Web Gallery") + Text("") + Text("Tuesday") + Words({1, 0, 1}) + Words({2, 5, 0, grey, 1}) +
           Words({2, 5, 0, grey, 1}) + Words({2, 0, 0, white, 1}) +
           Words({10, 0, 0, white, 1, 6}) +                            // ThumbTbl with NColumns
           Words({white, red, purple, 1, 1, 2, 2, 1, 0, 40, 50, 1}) +  // ImageBkgnd first
           Words({white, red, purple, 1, 1, 1, 2, 1, 0, 40, 50, 1});   // IndexBkgnd, DoResize last
}

TEST_F(WebGalleryBlockTest, TheDefaultsInLayoutOrderAndEveryFieldReadBack) {
    WebGallerySettings settings = Fixed();
    std::snprintf(settings.DestFolder, sizeof settings.DestFolder, "/no/such/site");
    EXPECT_EQ(Written(settings), DefaultBlock("/no/such/site"));

    // Every field changed, then read over the defaults; the folder is kept
    // although it does not exist. The width triple is not in the block.
    web_gallery_snapshot::ChangeEveryField(settings);
    // Starts from the defaults, so a changed field can only match if it came out of the block. The
    // width triple matches because both objects still hold its default.
    WebGallerySettings back;
    ASSERT_TRUE(Read(Written(settings), back));
    EXPECT_EQ(Of(back), Of(settings));
}

TEST_F(WebGalleryBlockTest, HeadingTextsAreCutTo256OnWriting) {
    WebGallerySettings settings = Fixed();
    // One text above the limit and one exactly on it: 300 is cut to 256, and 256 passes whole.
    settings.ImageHead.Head2 = std::string(300, 'p');
    settings.IndexHead.Head1 = std::string(256, 't');
    const std::string bytes = Written(settings);
    // Head3 must follow at once, which shows that the length word says 256 too and that nothing of
    // the 44 cut bytes is left in between.
    EXPECT_NE(bytes.find(Text(std::string(256, 'p')) + Text("Tuesday")), std::string::npos);
    WebGallerySettings back;
    ASSERT_TRUE(Read(bytes, back));
    EXPECT_EQ(back.ImageHead.Head2, std::string(256, 'p'));
    EXPECT_EQ(back.IndexHead.Head1, std::string(256, 't'));
    EXPECT_EQ(back.ImageHead.Head3, "Tuesday");

    // A two-byte letter across the limit is left out whole.
    settings.ImageHead.Head2 = std::string(255, 'p') + "\xC3\xA9";
    ASSERT_TRUE(Read(Written(settings), back));
    EXPECT_EQ(back.ImageHead.Head2, std::string(255, 'p'));

    // An ImageText out of range is written as it stands, then held as 3.
    settings.ImageText = 9;
    // The folder is empty here, so IndexText starts behind the version (4), the folder's length
    // (4) and its zero byte (1).
    EXPECT_EQ(Written(settings).substr(8 + 1, 8), Words({1, 9}));
    EXPECT_EQ(settings.ImageText, 3);
}

TEST_F(WebGalleryBlockTest, ReadingClampsTablesAndTakesTextsAsTheyStand) {
    std::string bytes = DefaultBlock("");
    // Head2 of IndexHead with a negative length: empty, no bytes read.
    const std::string head = Text("Web Gallery") + Text("");
    // Both headings begin with these two texts, but find returns the first match, and IndexHead
    // comes first in the block.
    const size_t at = bytes.find(head) + Text("Web Gallery").size();
    // Five bytes give way to four, as no zero byte follows a negative length. If the reader took
    // one anyway, it would be a byte out of step and Head3 would not come back as "Monday".
    bytes.replace(at, Text("").size(), Words({-1}));
    // Tables out of range: spacing 60, padding -4, border 51, NColumns 0.
    const int white = RGB(255, 255, 255);
    // ImageTbl and ThumbTbl lie next to each other and are replaced as one run of eleven words by
    // eleven others, so the parts behind them stay where they were.
    const std::string imageTbl = Words({2, 0, 0, white, 1}) + Words({10, 0, 0, white, 1, 6});
    bytes.replace(bytes.find(imageTbl), imageTbl.size(),
                  Words({60, -4, 51, white, 1}) + Words({1, 2, 3, 4, 5, 0}));
    // IndexText and ImageText as read.
    bytes.replace(9, 8, Words({8, 7}));

    WebGallerySettings settings;
    // Both values are off their defaults to show that reading overwrites them: Head2 becomes
    // empty, and NColumns of ImageTbl returns to 1 although the block holds no word for it.
    settings.IndexHead.Head2 = "old";
    settings.ImageTbl.NColumns = 9;
    ASSERT_TRUE(Read(bytes, settings));
    EXPECT_EQ(settings.IndexText, 8);
    // Taken as read, unlike in Load, which turns an ImageText out of range into 3.
    EXPECT_EQ(settings.ImageText, 7);
    EXPECT_EQ(settings.IndexHead.Head2, "");
    EXPECT_EQ(settings.IndexHead.Head3, "Monday");
    EXPECT_EQ((std::vector<int>{settings.ImageTbl.Spacing, settings.ImageTbl.Padding,
                                settings.ImageTbl.Border, settings.ImageTbl.NColumns}),
              (std::vector<int>{50, 0, 50, 1}));
    EXPECT_EQ(settings.ThumbTbl.NColumns, 1);
    // The fourth of the words 1, 2, 3, 4, 5, 0 written for ThumbTbl; colours are not clamped.
    EXPECT_EQ(settings.ThumbTbl.BkColor, 4u);
    EXPECT_EQ(settings.IndexBkgnd.BkgImgOp, 1);
}

TEST_F(WebGalleryBlockTest, DamagedBlocksAreRefused) {
    const std::string good = DefaultBlock("/site");
    // The good block from IndexText on, without the version and the folder (4 + 10 bytes), so that
    // cases with another folder can put their own in front.
    const std::string afterFolder = good.substr(4 + Text("/site").size());
    // A length above 256 with 256 bytes behind it: taking it as 256 would
    // read on in step, yet the length itself is damaged.
    const std::string longHead = Words({300}) + std::string(256, 'x') + std::string(1, '\0');
    std::string longHeading = good;
    // Replaces the empty Head2 of IndexHead. The position is searched in the untouched block and
    // holds for the copy as well.
    longHeading.replace(good.find(Text("Web Gallery")) + Text("Web Gallery").size(), Text("").size(),
                        longHead);
    // The folder of 520 has all its bytes and its zero byte, so only the length can be the reason
    // to refuse it. A length of -1 is refused for the folder, though a heading takes it as empty.
    // The cut at 10 leaves two bytes of "/site"; the last cut halves the final word, DoResize.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"version 2", Words({2}) + good.substr(4)},
        {"version 0", Words({0}) + good.substr(4)},
        {"folder length 520", Words({1, 520}) + std::string(521, 'f') + afterFolder},
        {"folder length -1", Words({1, -1}) + afterFolder},
        {"heading length 300", longHeading},
        {"cut inside the folder", good.substr(0, 10)},
        {"cut inside IndexBkgnd", good.substr(0, good.size() - 2)},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        WebGallerySettings settings = Fixed();
        EXPECT_FALSE(Read(c.bytes, settings)) << c.name;
    }
    // Just the longest folder is taken.
    const std::string longest(519, 'f');
    WebGallerySettings settings;
    // 519 bytes and the zero byte make 520, so this is the neighbour of the refused length above.
    ASSERT_TRUE(Read(Words({1, 519}) + longest + std::string(1, '\0') + afterFolder, settings));
    EXPECT_EQ(std::string(settings.DestFolder), longest);
}

}  // namespace web_gallery_settings_test
