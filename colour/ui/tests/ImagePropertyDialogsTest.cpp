/*
 * Drives the animation, background, rotation and resolution dialogs through their controls and
 * checks what reaches the image, the settings or the caller. A test sets a dialog up, hands
 * dialogtest::Run a function that clicks and types while the dialog is open, and then compares the
 * returned button id and the dialog's result. The fixture collects the message boxes of the
 * dialogs and of the layered images in one vector, so a test can pin a message or its absence. The
 * format registry's chosen type is shared state as well: the background load test sets it and
 * TearDown puts it back.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "colour/ui/AnimationDlg.h"
#include "colour/ui/BackgroundImageDlg.h"
#include "colour/ui/ImageResolutionDlg.h"
#include "colour/ui/RotateImageDlg.h"
#include "colour/ui/tests/DialogDriving.h"
#include "common/Settings.h"
#include "common/Sizes.h"
#include "common/ui/NumericEdit.h"
#include "document/DocumentLinks.h"
#include "document/LayeredImage.h"
#include "document/tests/RecordingImageHost.h"
#include "formats/FormatRegistry.h"
#include "formats/FormatResults.h"
#include "formats/ImageFormat.h"
#include "platform/Pages.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

namespace image_property_dialogs_test {

namespace {

// The layered images' messages (a file that cannot be opened) land with the
// dialogs' boxes, each answered OK.
class BoxHost : public RecordingImageHost {
public:
    explicit BoxHost(std::vector<MessageBoxCall>& boxes) : m_boxes(boxes) {}
    void ShowOutOfMemoryMessage() override { m_boxes.push_back({"out of memory"}); }
    int ShowMessageBox(const std::string& text, UINT type) override {
        m_boxes.push_back({text, "", type});
        return IDOK;
    }

private:
    // Refers to the fixture's vector and does not own it, so the host must not be used after that
    // vector is gone.
    std::vector<MessageBoxCall>& m_boxes;
};

class ImagePropertyDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        SetLayeredImageHost(&host);
        // The responder captures the fixture by pointer and outlives the test body, which is why
        // TearDown has to replace it before the fixture is destroyed.
        SetMessageBoxResponder([this](const MessageBoxCall& c) {
            boxes.push_back(c);
            return IDOK;
        });
    }
    void TearDown() override {
        SetLayeredImageHost(nullptr);
        SetMessageBoxResponder(nullptr);
        // The registry is a single instance shared by the tests of the process. Without this line
        // the BMP type chosen by the background load test would still be set for whatever test
        // runs next.
        C_FormatRegistry::Instance().SetChosenType(FORMAT_KZR);
    }

    // An image file of the type with a left-to-right ramp.
    std::string WriteImage(const char* name, int type) {
        C_Image picture;
        EXPECT_TRUE(picture.Create(40, 30, true, nullptr, 0));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // Column 39 gives 39 * 6 = 234 and row 29 gives 29 * 8 = 232, so both ramps fit a
                // byte and rise without wrapping.
                BYTE* pixel = picture.GetPixelAddress(x, y);
                pixel[0] = 90;
                pixel[1] = static_cast<BYTE>(y * 8);
                pixel[2] = static_cast<BYTE>(x * 6);
            }
        C_LayeredImage file;
        // The file is stored at 150 per inch on purpose: the BMP saved later is expected at 72, so
        // a resolution carried over from the loaded file would be noticed.
        EXPECT_TRUE(file.SetFromImage(picture, 150.0, C_ImageFormat::kUnitInch, FALSE, nullptr));
        file.SetFormatType(type);
        file.PrepareForFormat(type);
        const std::string path = (env.Dir("files") / name).string();
        EXPECT_EQ(file.SaveAs(path, TRUE), FMT_OK);
        return path;
    }

    // Reads in binary mode so that no byte is translated. A file that cannot be opened gives an
    // empty vector, not an error.
    static std::vector<char> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TestEnv env;
    // Declared before host, whose initializer takes a reference to it; members are destroyed in
    // reverse order, so host goes first.
    std::vector<MessageBoxCall> boxes;
    BoxHost host{boxes};
};

// The id must name a control of the dialog, since the pointer is used without a check. A control
// inside a disabled parent also counts as disabled, as Qt reports the effective state.
bool Enabled(CDialog& d, int id) {
    return d.GetDlgItem(id)->isEnabled();
}

}  // namespace

// Each row starts from a loop count in the image, acts on the open dialog and states the button
// that closes it and the count left in the image. A count of -1 stands for forever, which the
// dialog shows as a checked box with a disabled edit reading 0.
TEST_F(ImagePropertyDialogsTest, AnimationEditsTheLoopCount) {
    struct Row {
        const char* name;
        int loops;
        std::function<void(CDialog&)> act;
        int result;
        int expected;  // the loop count afterwards
    };
    const Row rows[] = {
        {"forever, then three times", -1,
         [](CDialog& d) {
             EXPECT_TRUE(d.GetDlgItem<QCheckBox>(IDC_FOREVER)->isChecked());
             EXPECT_EQ(d.GetDlgItemText(IDC_ANIMATION_COUNT), "0");
             EXPECT_FALSE(Enabled(d, IDC_ANIMATION_COUNT));
             EXPECT_FALSE(Enabled(d, IDC_ANIMATION_COUNT_SPIN));
             dialogtest::Click(d, IDC_FOREVER);
             EXPECT_TRUE(Enabled(d, IDC_ANIMATION_COUNT));
             EXPECT_TRUE(Enabled(d, IDC_ANIMATION_COUNT_SPIN));
             dialogtest::Type(d, IDC_ANIMATION_COUNT, "3");
             dialogtest::Click(d, IDOK);
         },
         IDOK, 3},
        {"five times, then forever", 5,
         [](CDialog& d) {
             EXPECT_EQ(d.GetDlgItemText(IDC_ANIMATION_COUNT), "5");
             EXPECT_TRUE(Enabled(d, IDC_ANIMATION_COUNT));
             dialogtest::Click(d, IDC_FOREVER);
             EXPECT_FALSE(Enabled(d, IDC_ANIMATION_COUNT));
             dialogtest::Click(d, IDOK);
         },
         IDOK, -1},
        {"a count over the range stays open", 2,
         [](CDialog& d) {
             // 40000 lies above the limit of 32767, so OK brings up a message and the dialog stays
             // open. The Cancel click is what ends the run, and the image keeps its count of 2.
             dialogtest::Type(d, IDC_ANIMATION_COUNT, "40000");
             dialogtest::Click(d, IDOK);
             EXPECT_TRUE(d.isVisible());
             dialogtest::Click(d, IDCANCEL);
         },
         IDCANCEL, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so a box left over from an earlier row would spoil the count
        // checked below.
        boxes.clear();
        C_LayeredImage image;
        image.SetLoopCount(row.loops);
        C_AnimationDlg dialog;
        dialog.SetLayeredImage(&image);
        EXPECT_EQ(dialogtest::Run(dialog, row.act), row.result);
        EXPECT_EQ(image.GetLoopCount(), row.expected);
        // The only row that ends with Cancel is the one with the rejected count, so the result
        // also tells whether a message is due. The size is asserted first because boxes[0] must
        // exist.
        if (row.result == IDCANCEL) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Please enter an integer between 0 and 32767.");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

// Remove leaves nothing; Cancel in the caller's hands changes nothing. A
// background without a file name offers no name button.
TEST_F(ImagePropertyDialogsTest, BackgroundRemoveGivesAnInvalidImage) {
    C_Image background;
    ASSERT_TRUE(background.Create(20, 10, true, nullptr, 0));
    // Both ways of closing the dialog give the same result afterwards: TakeResult does not look at
    // the button, so a caller has to check for IDOK before it uses what it takes.
    for (int result : {IDOK, IDCANCEL}) {
        C_BackgroundImageDlg dialog([](bool, UINT, std::string&) { return false; });
        dialog.Setup("", &background, nullptr, 0);
        EXPECT_EQ(dialogtest::Run(dialog,
                                  [&](CDialog& d) {
                                      EXPECT_FALSE(d.GetDlgItem(IDC_NAME)->isVisible());
                                      EXPECT_TRUE(Enabled(d, IDC_BACKGROUND_IMAGE_SAVE));
                                      dialogtest::Click(d, IDC_REMOVE);
                                      EXPECT_FALSE(Enabled(d, IDC_REMOVE));
                                      EXPECT_FALSE(Enabled(d, IDC_BACKGROUND_IMAGE_SAVE));
                                      dialogtest::Click(d, result);
                                  }),
                  result);
        EXPECT_EQ(dialog.IsChanged(), 1);
        C_Image taken;
        // Starts at -1 so that the 0 checked below can only come from TakeResult.
        int length = -1;
        EXPECT_EQ(dialog.TakeResult(taken, length), nullptr);
        EXPECT_EQ(length, 0);
        EXPECT_FALSE(taken.IsValid());
    }
    // Removing inside the dialog does not touch the image that was passed to Setup, even after two
    // runs.
    EXPECT_TRUE(background.IsValid());
}

// A load keeps the file's bytes only for a JPEG; saved again as JPEG those
// bytes go out unchanged, saved as BMP a new file is encoded at 72 per inch.
TEST_F(ImagePropertyDialogsTest, BackgroundLoadKeepsJpegBytesAndSavesThem) {
    struct Row {
        const char* name;
        int type;
        bool keeps;
    };
    const Row rows[] = {
        {"jpeg", FORMAT_JPG, true}, {"png", FORMAT_PNG, false}, {"native", FORMAT_KZR, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string extension;
        C_FormatRegistry::Instance().GetDefaultExtension(row.type, extension);
        const std::string loaded = WriteImage((std::string("in-") + row.name + extension).c_str(), row.type);
        const std::string asJpeg = (env.Dir("out") / (std::string(row.name) + ".jpg")).string();
        const std::string asBmp = (env.Dir("out") / (std::string(row.name) + ".bmp")).string();
        // The answers are handed out in the order of the clicks: Open gets the loaded file, the
        // first Save the JPEG and the second Save the BMP. The counter is both the index into the
        // two lists and the number of requests, so it must end at 3.
        std::vector<std::string> answers = {loaded, asJpeg, asBmp};
        std::vector<int> types = {0, FORMAT_JPG, FORMAT_BMP};
        std::size_t asked = 0;
        // Takes the place of the file dialog. Besides the path, a save also needs the format,
        // which is passed through the registry's chosen type; the 0 in the first slot of types is
        // never used because the open request skips that step.
        C_BackgroundImageDlg dialog([&](bool open, UINT titleId, std::string& path) {
            EXPECT_EQ(open, asked == 0);
            EXPECT_EQ(titleId, asked == 0 ? 2540u : 2541u);
            if (asked > 0)
                C_FormatRegistry::Instance().SetChosenType(types[asked]);
            path = answers[asked++];
            return true;
        });
        dialog.Setup("", nullptr, nullptr, 0);
        EXPECT_EQ(dialogtest::Run(dialog,
                                  [&](CDialog& d) {
                                      // Setup got no background, so there is nothing to save until
                                      // a file has been loaded.
                                      EXPECT_FALSE(Enabled(d, IDC_BACKGROUND_IMAGE_SAVE));
                                      dialogtest::Click(d, IDC_BACKGROUND_IMAGE_OPEN);
                                      EXPECT_TRUE(Enabled(d, IDC_BACKGROUND_IMAGE_SAVE));
                                      dialogtest::Click(d, IDC_BACKGROUND_IMAGE_SAVE);
                                      dialogtest::Click(d, IDC_BACKGROUND_IMAGE_SAVE);
                                      dialogtest::Click(d, IDOK);
                                  }),
                  IDOK);
        EXPECT_EQ(asked, 3u);
        EXPECT_TRUE(boxes.empty());
        // The setting ends with the path of the second save, not with that of the loaded file or
        // of the first save.
        EXPECT_EQ(ReadSettingString(IDS_SEC_PREFERENCES, 2542, ""), asBmp);
        EXPECT_EQ(Bytes(asJpeg) == Bytes(loaded), row.keeps);
        QImage bmp(QString::fromStdString(asBmp));
        ASSERT_FALSE(bmp.isNull());
        EXPECT_EQ(bmp.size(), QSize(40, 30));
        // 72 / 0.0254 is about 2834.6 dots per metre. The format holds a whole number, hence the
        // tolerance of 1; the 150 per inch of the source file would give about 5905.5.
        EXPECT_NEAR(bmp.dotsPerMeterX(), 72.0 / 0.0254, 1.0);
        // Two unreadable files would both give empty vectors and compare as equal, so decoding the
        // JPEG to 40 x 30 also proves that it was really written.
        QImage jpeg(QString::fromStdString(asJpeg));
        EXPECT_EQ(jpeg.size(), QSize(40, 30));

        C_Image taken;
        int length = 0;
        // The caller becomes the owner of the returned bytes and has to release them with
        // FreePages. For a PNG or native file the pointer is null and the length 0, while the
        // decoded image is handed over in each case.
        BYTE* bytes = dialog.TakeResult(taken, length);
        EXPECT_TRUE(taken.IsValid());
        EXPECT_TRUE(taken.Is24Bit());
        EXPECT_EQ(bytes != nullptr, row.keeps);
        EXPECT_EQ(static_cast<std::size_t>(length), row.keeps ? Bytes(loaded).size() : 0u);
        if (bytes != nullptr) {
            EXPECT_EQ(std::vector<char>(bytes, bytes + length), Bytes(loaded));
            FreePages(bytes);
        }
    }
}

// A file that cannot be read shows the open message and keeps the shown
// background; the name button loads the given name again.
TEST_F(ImagePropertyDialogsTest, BackgroundLoadFailureKeepsTheBackground) {
    const std::string broken = (env.Dir("files") / "broken.png").string();
    std::ofstream(broken) << "not an image";
    C_Image background;
    ASSERT_TRUE(background.Create(20, 10, true, nullptr, 0));
    // The callback offers no path, so the load attempt can only come from the name passed to
    // Setup.
    C_BackgroundImageDlg dialog([](bool, UINT, std::string&) { return false; });
    dialog.Setup(broken, &background, nullptr, 0);
    EXPECT_EQ(dialogtest::Run(dialog,
                              [&](CDialog& d) {
                                  QWidget* name = d.GetDlgItem(IDC_NAME);
                                  EXPECT_TRUE(name->isVisible());
                                  EXPECT_FALSE(d.GetDlgItemText(IDC_NAME).empty());
                                  dialogtest::Click(d, IDC_NAME);
                                  EXPECT_TRUE(Enabled(d, IDC_BACKGROUND_IMAGE_SAVE));
                                  dialogtest::Click(d, IDOK);
                              }),
              IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the heading and the path are fixed, while the text after them is left open.
    EXPECT_EQ(boxes[0].text.rfind("Open file:\n\n" + broken, 0), 0u) << boxes[0].text;
    EXPECT_EQ(dialog.IsChanged(), 0);
    C_Image taken;
    int length = 0;
    EXPECT_EQ(dialog.TakeResult(taken, length), nullptr);
    EXPECT_EQ(taken.GetSizeRecord(), CSize(20, 10));
}

// The quarter-turn buttons and the typed angle (held to -180..180) reach
// the result; the settings are written only by GetResult and come back at the
// next opening, the all-layers state too when its box is disabled.
TEST_F(ImagePropertyDialogsTest, RotateTakesButtonsAndTypedAngles) {
    // The order of the rows matters, because each dialog opens with what the row before it stored.
    // The third row clears the all-layers box, and the two rows after it expect 0 for that reason
    // alone.
    struct Row {
        const char* name;
        int enable;
        std::function<void(CDialog&)> act;
        double angle;
        int allLayers;
    };
    const Row rows[] = {
        {"upside down", 1, [](CDialog& d) { dialogtest::Click(d, IDC_ROTATE_UPSIDE_DOWN); }, 180.0, 1},
        {"left", 1, [](CDialog& d) { dialogtest::Click(d, IDC_ROTATE_LEFT); }, -90.0, 1},
        {"typed past the range, one layer only", 1,
         [](CDialog& d) {
             dialogtest::Type(d, IDC_ROTATE_ANGLE, "200");
             dialogtest::Click(d, IDC_ROTATE_ALL_LAYERS);
         },
         180.0, 0},
        {"disabled choice keeps its state", 0,
         [](CDialog& d) {
             EXPECT_FALSE(Enabled(d, IDC_ROTATE_ALL_LAYERS));
             EXPECT_FALSE(d.GetDlgItem<QCheckBox>(IDC_ROTATE_ALL_LAYERS)->isChecked());
             dialogtest::Click(d, IDC_ROTATE_RIGHT);
         },
         90.0, 0},
        {"zero", 1, [](CDialog& d) { dialogtest::Type(d, IDC_ROTATE_ANGLE, "0"); }, 0.0, 0},
    };
    // The angle shown at the first opening, before this test has stored one. From then on it
    // follows the rows: 180, -90, 180 (200 cut to the limit), 90 and 0.
    double previous = 90.0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        C_RotateImageDlg dialog;
        dialog.SetOption(row.enable);
        EXPECT_EQ(dialogtest::Run(
                      dialog,
                      [&](CDialog& d) {
                          EXPECT_TRUE(d.GetDlgItem<QAbstractButton>(IDC_ROTATE_BY_ANGLE)->isChecked());
                          EXPECT_DOUBLE_EQ(d.GetDlgItem<C_FloatEdit>(IDC_ROTATE_ANGLE)->GetValue(), previous);
                          row.act(d);
                          dialogtest::Click(d, IDOK);
                      }),
                  IDOK);
        double angle = 1.0;
        int allLayers = -1;
        // This call must come before the next row opens its dialog, as it writes the settings
        // which that dialog reads.
        dialog.GetResult(angle, allLayers);
        EXPECT_DOUBLE_EQ(angle, row.angle);
        EXPECT_EQ(allLayers, row.allLayers);
        previous = angle;
    }
    // Cancel writes nothing.
    C_RotateImageDlg cancelled;
    dialogtest::Run(cancelled, [](CDialog& d) {
        dialogtest::Click(d, IDC_ROTATE_LEFT);
        dialogtest::Click(d, IDCANCEL);
    });
    // This dialog is never opened, so GetResult returns what was stored. That is the 0 of the last
    // row; had the cancelled dialog written its left turn, it would be -90.
    C_RotateImageDlg reopened;
    double angle = 1.0;
    int allLayers = -1;
    reopened.GetResult(angle, allLayers);
    EXPECT_DOUBLE_EQ(angle, 0.0);
}

// The shown value (three decimals) is what a unit change converts; OK writes
// the value and the unit into the image.
TEST_F(ImagePropertyDialogsTest, ResolutionConvertsTheShownValue) {
    C_LayeredImage image;
    image.SetResolutionValue(72.0, kPerInch);
    C_ImageResolutionDlg dialog;
    dialog.SetDocument(&image);
    EXPECT_EQ(dialogtest::Run(dialog,
                              [](CDialog& d) {
                                  auto* unit = d.GetDlgItem<QComboBox>(IDC_IMAGE_RES_UNIT);
                                  EXPECT_EQ(d.GetDlgItemText(IDC_IMAGE_RES_RESOLUTION), "72");
                                  // The combo box needs the focus for the arrow keys to change the
                                  // unit as they would for a user.
                                  unit->setFocus();
                                  QTest::keyClick(unit, Qt::Key_Down);
                                  // 72 / 2.54 is 28.34646, shown as 28.346. Going back converts
                                  // the shown text, 28.346 * 2.54 = 71.99884, which gives 71.999
                                  // and not 72; the third change leads to 28.346 again.
                                  EXPECT_EQ(d.GetDlgItemText(IDC_IMAGE_RES_RESOLUTION), "28.346");
                                  QTest::keyClick(unit, Qt::Key_Up);
                                  EXPECT_EQ(d.GetDlgItemText(IDC_IMAGE_RES_RESOLUTION), "71.999");
                                  QTest::keyClick(unit, Qt::Key_Down);
                                  dialogtest::Click(d, IDOK);
                              }),
              IDOK);
    double resolution = 0.0;
    int unit = -1;
    image.GetResolution(resolution, unit);
    // The narrow tolerance tells the shown 28.346 apart from the unrounded 28.34646, so it proves
    // that the rounded value was written.
    EXPECT_NEAR(resolution, 28.346, 1e-9);
    EXPECT_EQ(unit, kPerCentimetre);
}

// 720 x 360 at 72 per inch measures 10 x 5 inches; a target width of 5 keeps
// the proportions (2.5 high) and doubles the resolution.
TEST_F(ImagePropertyDialogsTest, CalculateResolutionKeepsTheProportions) {
    C_CalcResolutionDlg dialog;
    dialog.Setup(72.0, kPerInch, 720, 360);
    EXPECT_EQ(dialogtest::Run(dialog,
                              [](CDialog& d) {
                                  EXPECT_EQ(d.GetDlgItemText(IDC_MEASURES), "Measures in Inches");
                                  EXPECT_EQ(d.GetDlgItemText(IDC_CALC_CURRENT_WIDTH), "10.000");
                                  EXPECT_EQ(d.GetDlgItemText(IDC_CALC_CURRENT_HEIGHT), "5.000");
                                  EXPECT_EQ(d.GetDlgItemText(IDC_NEW_RESOLUTION), "New Resolution: 72.000");
                                  // Typing the width alone updates the other two fields at once:
                                  // 720 pixels over 5 inches make 144 per inch, and 360 / 144
                                  // gives the height of 2.5.
                                  dialogtest::Type(d, IDC_CALC_TARGET_WIDTH, "5");
                                  EXPECT_EQ(d.GetDlgItemText(IDC_CALC_TARGET_HEIGHT), "2.5");
                                  EXPECT_EQ(d.GetDlgItemText(IDC_NEW_RESOLUTION), "New Resolution: 144.000");
                                  dialogtest::Click(d, IDOK);
                              }),
              IDOK);
    EXPECT_DOUBLE_EQ(dialog.GetResolution(), 144.0);
}

}  // namespace image_property_dialogs_test
