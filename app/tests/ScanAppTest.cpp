// Acquire, the feeder and Multiple Acquire through our manager from the SANE
// "test" device, with scanimage's picture of the same device as the oracle.
// SANE reads its configuration from a folder of the run's own, so no other
// device is loaded.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/TwainSession.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ImageWindowDoubles.h"
#include "app/tests/MainFrameTestSupport.h"
#include "formats/ImageFormat.h"
#include "image/Image.h"
#include "platform/twain/SaneLibrary.h"
#include "platform/twain/Twain.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TwainDialogs.h"

namespace scan_app_test {
namespace {

namespace fs = std::filesystem;

constexpr UINT kAcquire = 599;
constexpr UINT kMultipleAcquire = 33483;
constexpr int kPrefix = 1264;
constexpr int kStart = 1265;
constexpr int kDigits = 1266;
constexpr int kFormat = 2484;
// The source dialog's Scan button and paper source list.
constexpr int kScan = 1018;
constexpr int kPaperSource = 1016;
constexpr int kFeederPages = 10;

// A picture as rows of RGB triples, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// scanimage's PNM (P6 colour or P5 grey, 8 bits).
bool ReadPnm(const QByteArray& bytes, Picture& picture) {
    std::size_t at = 0;
    auto token = [&]() {
        std::string text;
        while (at < static_cast<std::size_t>(bytes.size())) {
            const char c = bytes[static_cast<qsizetype>(at)];
            if (c == '#') {
                while (at < static_cast<std::size_t>(bytes.size()) &&
                       bytes[static_cast<qsizetype>(at)] != '\n')
                    ++at;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++at;
                if (!text.empty())
                    return text;
            } else {
                text += c;
                ++at;
            }
        }
        return text;
    };
    const std::string magic = token();
    const int width = std::atoi(token().c_str());
    const int height = std::atoi(token().c_str());
    const int maximum = std::atoi(token().c_str());
    const int channels = magic == "P6" ? 3 : magic == "P5" ? 1 : 0;
    if (channels == 0 || width <= 0 || height <= 0 || maximum != 255)
        return false;
    const std::size_t size = static_cast<std::size_t>(width) * height * channels;
    if (static_cast<std::size_t>(bytes.size()) - at < size)
        return false;
    picture.width = width;
    picture.height = height;
    picture.rgb.clear();
    for (std::size_t i = 0; i < size; i += channels) {
        for (int c = 0; c < 3; ++c)
            picture.rgb.push_back(
                static_cast<unsigned char>(bytes[static_cast<qsizetype>(at + i + (channels == 3 ? c : 0))]));
    }
    return true;
}

Picture PictureOf(const C_Image& image) {
    Picture picture;
    image.GetSize(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF color = image.GetPixelColor(x, y);
            picture.rgb.push_back(GetRValue(color));
            picture.rgb.push_back(GetGValue(color));
            picture.rgb.push_back(GetBValue(color));
        }
    }
    return picture;
}

Picture PictureOf(const QImage& file) {
    Picture picture;
    const QImage image = file.convertToFormat(QImage::Format_RGB888);
    picture.width = image.width();
    picture.height = image.height();
    for (int y = 0; y < picture.height; ++y) {
        const uchar* row = image.constScanLine(y);
        picture.rgb.insert(picture.rgb.end(), row, row + 3 * picture.width);
    }
    return picture;
}

// Keeps the SANE library and its test backend loaded for the whole run, so
// that what they leak themselves (strings kept across sane_exit) is reported
// under their names, which the leak suppressions list.
bool PinSaneModules() {
    static const bool pinned = [] {
        void* sane = ::dlopen(kSaneLibraryFile, RTLD_NOW | RTLD_NODELETE);
        Dl_info info{};
        if (sane == nullptr || ::dladdr(::dlsym(sane, "sane_init"), &info) == 0 || info.dli_fname == nullptr)
            return false;
        const fs::path backend = fs::path(info.dli_fname).parent_path() / "sane" / "libsane-test.so.1";
        return ::dlopen(backend.c_str(), RTLD_NOW | RTLD_NODELETE) != nullptr;
    }();
    return pinned;
}

// The one configuration folder of the run: SANE reads the variable once per
// process, so each case rewrites the backend's settings there. Made at start,
// before any test points the temporary folder into its own.
class SaneFolder {
public:
    SaneFolder() {
        std::string pattern = (fs::temp_directory_path() / "qvscanXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;  // the fixture fails on the empty path
        m_path = pattern;
        std::ofstream(m_path / "dll.conf") << "test\n";
        ::setenv("SANE_CONFIG_DIR", m_path.c_str(), 1);
    }
    ~SaneFolder() {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

const SaneFolder g_saneFolder;

class ScanTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        RegisterFrameMenusIfMissing();
        KeepTestImageTemplate(app);
        SetTwainManagerEntry(nullptr);  // ours
        ASSERT_TRUE(PinSaneModules()) << "the SANE library or its test backend is missing";
        config = g_saneFolder.Path();
        ASSERT_FALSE(config.empty());
        folder = env.Dir("scans");
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(100));
        AfxSetMainWnd(frame.get());
        frame->resize(800, 600);
        frame->InitAndShow(SW_SHOWNORMAL);
        ASSERT_NE(frame->GetTwainSession(), nullptr);
    }
    void TearDown() override {
        app.CloseAllDocuments();
        fw::Settle();
        AfxSetMainWnd(nullptr);
        frame.reset();
        fw::Settle();
        AppTest::TearDown();
    }

    // The backend stays loaded for the run and keeps what an earlier case set
    // unless the file says otherwise: every case starts from the same base.
    void Configure(const std::string& lines) {
        std::ofstream(config / "test.conf") << "number_of_devices 2\nmode Gray\ndepth 8\nthree-pass false\n"
                                               "hand-scanner false\nresolution 50\n"
                                            << lines;
    }

    // What scanimage gives for the device as configured.
    Picture Oracle() {
        QProcess scanimage;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("SANE_CONFIG_DIR", QString::fromStdString(config.string()));
        scanimage.setProcessEnvironment(environment);
        scanimage.start("scanimage", {"-d", "test:0", "--format=pnm"});
        EXPECT_TRUE(scanimage.waitForFinished(60000)) << "scanimage did not run";
        Picture picture;
        EXPECT_TRUE(ReadPnm(scanimage.readAllStandardOutput(), picture));
        return picture;
    }

    // The source's dialog that Acquire showed.
    static CTwainSourceDialog* SourceDialog() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = dynamic_cast<CTwainSourceDialog*>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Clicks Scan in the source's dialog and waits until the source has
    // asked to be closed and the session has closed it.
    void ScanAndWait() {
        CTwainSourceDialog* dialog = SourceDialog();
        ASSERT_NE(dialog, nullptr);
        fw::Click(dialog, kScan);
        ASSERT_TRUE(
            fw::RunEventLoopUntil([this] { return frame->GetTwainSession()->IsManagerOpen() == 0; }, 60000));
        fw::Settle();
    }

    std::vector<TestImageDoc*> Documents() const {
        std::vector<TestImageDoc*> documents;
        for (CDocument* document : app.GetImageTemplate()->GetDocuments())
            documents.push_back(dynamic_cast<TestImageDoc*>(document));
        return documents;
    }

    CQuorvistApp app;
    fs::path config;
    fs::path folder;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(ScanTest, AcquireOpensTheScannedPictureInTwain1) {
    struct Row {
        const char* name;
        const char* conf;
        const char* title;  // the frame counts its scanned windows
    };
    const Row rows[] = {
        {"colour", "mode Color\ntest-picture \"Color pattern\"\nresolution 50\n", "Twain1.kzr"},
        {"grey", "mode Gray\ntest-picture \"Grid\"\nresolution 40\n", "Twain2.kzr"},
        {"three-pass", "mode Color\nthree-pass true\ntest-picture \"Color pattern\"\nresolution 30\n",
         "Twain3.kzr"},
        {"hand-scanner", "mode Gray\nhand-scanner true\ntest-picture \"Grid\"\nresolution 20\n",
         "Twain4.kzr"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Configure(row.conf);
        const Picture expected = Oracle();
        ASSERT_GT(expected.width, 0);
        SendMessage(frame.get(), WM_COMMAND, kAcquire);
        ASSERT_EQ(frame->GetTwainSession()->IsSourceEnabled(), 1);
        ScanAndWait();
        const std::vector<TestImageDoc*> documents = Documents();
        ASSERT_EQ(documents.size(), 1u);
        EXPECT_EQ(documents[0]->GetTitle(), row.title);
        const C_Image* image = documents[0]->image.GetActiveLayerImage();
        ASSERT_NE(image, nullptr);
        const Picture scanned = PictureOf(*image);
        EXPECT_EQ(scanned.width, expected.width);
        EXPECT_EQ(scanned.height, expected.height);
        EXPECT_TRUE(scanned.rgb == expected.rgb);
        EXPECT_EQ(SourceDialog(), nullptr);  // closed with the source
        app.CloseAllDocuments();
        fw::Settle();
    }
}

TEST_F(ScanTest, TheFeederGivesOneImagePerPageAndEndsAfterItsTen) {
    Configure("mode Gray\ntest-picture \"Solid white\"\nresolution 25\n");
    SendMessage(frame.get(), WM_COMMAND, kAcquire);
    CTwainSourceDialog* dialog = SourceDialog();
    ASSERT_NE(dialog, nullptr);
    auto* sources = FindDlgItem<QComboBox>(dialog, kPaperSource);
    ASSERT_NE(sources, nullptr);
    const int feeder = sources->findText("Automatic Document Feeder");
    ASSERT_GE(feeder, 0);
    apptest::Choose(sources, feeder);
    ScanAndWait();
    EXPECT_EQ(static_cast<int>(Documents().size()), kFeederPages);
    EXPECT_EQ(Documents().back()->GetTitle(), "Twain10.kzr");
    EXPECT_EQ(frame->GetTwainSession()->IsSourceOpen(), 0);
}

TEST_F(ScanTest, MultipleAcquireWritesTheNumberedFilesInTheChosenFormat) {
    Configure("mode Color\ntest-picture \"Color pattern\"\nresolution 30\n");
    const Picture expected = Oracle();
    frame->SetAcquireSettings("old", folder.string(), 1, 1, FORMAT_BMP);
    apptest::WhenModal([&](QWidget* modal) {
        apptest::TypeAndLeave(FindDlgItem<QLineEdit>(modal, kPrefix), "page");
        apptest::TypeAndLeave(FindDlgItem<QLineEdit>(modal, kStart), "7");
        apptest::TypeAndLeave(FindDlgItem<QLineEdit>(modal, kDigits), "3");
        apptest::Choose(FindDlgItem<QComboBox>(modal, kFormat), FORMAT_PNG - 1);
        fw::Click(modal, IDC_OK);
    });
    SendMessage(frame.get(), WM_COMMAND, kMultipleAcquire);
    ScanAndWait();
    EXPECT_TRUE(Documents().empty());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names, (std::vector<std::string>{"page007.png"}));
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString((folder / "page007.png").string()), "PNG"));
    const Picture written = PictureOf(saved);
    EXPECT_EQ(written.width, expected.width);
    EXPECT_EQ(written.height, expected.height);
    EXPECT_TRUE(written.rgb == expected.rgb);
}

}  // namespace
}  // namespace scan_app_test
