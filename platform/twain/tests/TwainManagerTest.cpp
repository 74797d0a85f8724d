// The scanner manager through DSM_Entry as the application calls it, over
// SANE's test backend in a private configuration folder: the pixels of every
// kind of frame against scanimage's for the same settings, the feeder's ten
// pages, the source's dialog, the order the triplets must come in and the
// status each failure leaves, the manager without SANE, the posted source
// event, and the list of sources.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/Oracles.h"
#include "platform/testing/QtApp.h"
#include "platform/twain/SaneLibrary.h"
#include "platform/twain/Twain.h"
#include "platform/twain/TwainManager.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TwainDialogs.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/TwainControls.h"

namespace twain_manager_test {

namespace {

using Settings = std::map<std::string, std::string>;

// The test backend's settings as the system ships them; a case changes some.
const Settings kBackendDefaults = {
    {"number_of_devices", "2"},
    {"mode", "Gray"},
    {"depth", "8"},
    {"hand-scanner", "false"},
    {"three-pass", "false"},
    {"three-pass-order", "RGB"},
    {"resolution_min", "1.0"},
    {"resolution_max", "1200.0"},
    {"resolution_quant", "1.0"},
    {"resolution", "50.0"},
    {"test-picture", "\"Solid black\""},
    {"invert-endianess", "false"},
    {"read-limit", "false"},
    {"read-limit-size", "1"},
    {"read-delay", "false"},
    {"read-delay-duration", "1000"},
    {"read-status-code", "\"Default\""},
    {"fuzzy-parameters", "false"},
    {"ppl-loss", "0"},
    {"non-blocking", "false"},
    {"select-fd", "false"},
    {"enable-test-options", "false"},
    {"geometry_min", "0.0"},
    {"geometry_max", "200.0"},
    {"geometry_quant", "1.0"},
    {"tl_x", "0.0"},
    {"tl_y", "0.0"},
    {"br_x", "80.0"},
    {"br_y", "100.0"},
};

// Counterpart of Saved: an empty optional means the variable was not set before, so it is removed
// instead of being set to an empty string, which a reader of the environment could tell apart.
void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

// Copies the value into a string, since the pointer getenv returns may stop being valid once the
// variable is set or removed, and both happen before Restore needs it.
std::optional<std::string> Saved(const char* name) {
    const char* value = ::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Keeps the SANE library and its test backend loaded for the whole run, so
// that what they leak themselves (strings kept across sane_exit, the reader
// thread's buffers) is reported under their names, which the leak
// suppressions list.
void PinSaneModules() {
    // The static's initialiser runs once per process, on the first case that gets here. Later
    // calls only report the kept result, so a missing library fails each case that makes a
    // SaneConfig and not just the first.
    static const bool pinned = [] {
        // RTLD_NODELETE keeps the module mapped even after its last dlclose, so the manager may
        // load and unload SANE as it likes while the code addresses in a leak report can still be
        // resolved.
        void* sane = ::dlopen(kSaneLibraryFile, RTLD_NOW | RTLD_NODELETE);
        Dl_info info{};
        // The handle is tested first so that dlsym never runs on a null one. dladdr then names the
        // file that sane_init was really loaded from, which gives the folder to look for the
        // backend in without fixing a system path.
        if (sane == nullptr || ::dladdr(::dlsym(sane, "sane_init"), &info) == 0 || info.dli_fname == nullptr)
            return false;
        // The backend is sought in the folder "sane" beside the library: a library in /usr/lib
        // gives /usr/lib/sane/libsane-test.so.1.
        const std::filesystem::path backend =
            std::filesystem::path(info.dli_fname).parent_path() / "sane" / "libsane-test.so.1";
        return ::dlopen(backend.c_str(), RTLD_NOW | RTLD_NODELETE) != nullptr;
    }();
    EXPECT_TRUE(pinned) << "the SANE library or its test backend is missing";
}

// The one configuration folder of the run: SANE reads the variable once per
// process, so the cases rewrite the backend's settings in place.
class SaneFolder {
public:
    SaneFolder() {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
        // and ends up holding the name of the folder made.
        std::string pattern = (std::filesystem::temp_directory_path() / "qvsaneXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        m_path = pattern;
        // SANE's dll backend loads the backends this file names, so the single line keeps real
        // scanners of the machine out of the device list.
        std::ofstream(m_path / "dll.conf") << "test\n";
    }
    // Removal goes through the error_code overload and the result is dropped: the one object is a
    // static, destroyed at the end of the program, where an exception would terminate the process.
    ~SaneFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would make two destructors remove the same folder, the first of them while the other
    // object still hands out its path.
    SaneFolder(const SaneFolder&) = delete;
    SaneFolder& operator=(const SaneFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// SANE sees only the test backend, configured by the case; scanimage run from
// here sees the same.
class SaneConfig {
public:
    // Both variables are saved in the initialiser list, before the body changes them. Construct
    // this before the manager is opened and keep it alive until the manager is closed, since SANE
    // and scanimage both find their settings through the environment it sets.
    explicit SaneConfig(const Settings& changes = {})
        : m_oldConfig(Saved("SANE_CONFIG_DIR")), m_oldLibrary(Saved(kSaneLibraryVariable)) {
        PinSaneModules();
        // Made on the first case and kept to the end of the program, so each case sets
        // SANE_CONFIG_DIR to the same path, as the single read by SANE demands.
        static const SaneFolder folder;
        Settings settings = kBackendDefaults;
        // The changes are laid over a fresh copy of the defaults and the whole file is written
        // again, so no setting of an earlier case carries over into this one.
        for (const auto& [name, value] : changes)
            settings[name] = value;
        // Opening the stream truncates the old file, and its destructor flushes and closes it when
        // the constructor ends. The settings are therefore complete on disk before the manager or
        // scanimage can read them.
        std::ofstream conf(folder.Path() / "test.conf");
        // One "name value" line for each setting, for example "mode Gray". Values go out as they
        // stand, so one with a space in it must bring its own quotes, as "Solid black" does in the
        // defaults.
        for (const auto& [name, value] : settings)
            conf << name << ' ' << value << '\n';
        ::setenv("SANE_CONFIG_DIR", folder.Path().c_str(), 1);
        ::unsetenv(kSaneLibraryVariable);
        // Kept as the text written to the file, so a case can work out the pixels per metre it
        // expects in the DIB header.
        m_resolution = settings["resolution"];
    }
    ~SaneConfig() {
        Restore("SANE_CONFIG_DIR", m_oldConfig);
        Restore(kSaneLibraryVariable, m_oldLibrary);
    }
    SaneConfig(const SaneConfig&) = delete;
    SaneConfig& operator=(const SaneConfig&) = delete;

    const std::string& Resolution() const { return m_resolution; }

private:
    std::string m_resolution;
    std::optional<std::string> m_oldConfig;
    std::optional<std::string> m_oldLibrary;
};

// What the application does: its identity, the parent window, the source's
// identity, and the source events that reach the window (each passed through
// DAT_EVENT as the frame's pre-translation does).
struct App {
    // The handler stands in for the frame's pre-translation. It wraps the posted parameters in a
    // MSG again, has the manager judge them and records the TWMessage answered, so the events list
    // holds what the manager made of a message and not what was posted. TWMessage starts at
    // 0xEEEE, so an answer the manager fails to write shows up in the list.
    App() {
        std::strcpy(identity.ProductName, "tester");
        SetMessageHandler(&window, UM_TWAIN_SOURCE_EVENT, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
            MSG message{&window, UM_TWAIN_SOURCE_EVENT, wParam, lParam, nullptr};
            TW_EVENT event{&message, 0xEEEE};
            EXPECT_EQ(Call(&source, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event), TWRC_DSEVENT);
            events.push_back(event.TWMessage);
            return 0;
        });
    }
    // Walks the states back down, so that the next case finds the manager closed.
    ~App() {
        // The order follows the states: disabling is refused while a page is pending, closing the
        // source while it is enabled, and closing the manager while a source is open. Results are
        // ignored because a case may already have taken some or all of these steps itself.
        TW_PENDINGXFERS pending{};
        Call(&source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
        Disable();
        CloseSource();
        CloseManager();
        // The steps above leave a condition behind when they had nothing to undo. Reading it
        // clears it, so the next case starts from TWCC_SUCCESS.
        Status();
    }
    // The message handler captures this, so a copied App would leave the handler writing into the
    // first object's events.
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Sends a triplet with this application as its origin. A null destination addresses the
    // manager itself, as opening, closing, listing and the status query do; triplets meant for the
    // open source pass its identity.
    TW_UINT16 Call(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dataType, TW_UINT16 message,
                   TW_MEMREF data) {
        return DSM_Entry(&identity, destination, group, dataType, message, data);
    }
    // Asking for the condition also resets it to TWCC_SUCCESS, so each failure can be asked about
    // once. The Status() streamed after an assertion is evaluated only when that assertion fails,
    // so passing checks do not use the condition up.
    TW_UINT16 Status() {
        TW_STATUS status{0xEEEE, 0};
        EXPECT_EQ(Call(nullptr, DG_CONTROL, DAT_STATUS, MSG_GET, &status), TWRC_SUCCESS);
        return status.ConditionCode;
    }
    TW_UINT16 OpenManager() {
        // The triplet takes the address of a variable holding the window pointer, not the pointer
        // itself, hence the local.
        QWidget* parent = &window;
        return Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent);
    }
    TW_UINT16 CloseManager() {
        QWidget* parent = &window;
        return Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent);
    }
    // The default source, as the session asks for it.
    TW_UINT16 OpenSource() {
        // A zero Id with an empty name asks for the default source. Both must be cleared each
        // time, because a successful opening fills this same identity in, and the later triplets
        // use it as their destination. To open a source by name, a case sends MSG_OPENDS directly.
        source.Id = 0;
        std::memset(source.ProductName, 0, sizeof source.ProductName);
        return Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source);
    }
    TW_UINT16 CloseSource() { return Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source); }
    TW_UINT16 SetNative() {
        // The value travels in a handle block that stays the caller's: it is filled before the
        // call and freed after it, whether the manager took the setting or refused it.
        TW_HANDLE block = TwainAllocHandle(sizeof(TW_ONEVALUE));
        const TW_ONEVALUE value{TWTY_UINT16, TWSX_NATIVE};
        std::memcpy(TwainLockHandle(block), &value, sizeof value);
        TW_CAPABILITY capability{ICAP_XFERMECH, TWON_ONEVALUE, block};
        const TW_UINT16 result = Call(&source, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
        TwainFreeHandle(block);
        return result;
    }
    // Without the dialog the source announces a page at once; with it, nothing is announced until
    // the user presses Scan or Cancel. The window given as parent is the one that receives the
    // events.
    TW_UINT16 Enable(bool showUI) {
        TW_USERINTERFACE ui{static_cast<TW_BOOL>(showUI ? 1 : 0), 1, &window};
        return Call(&source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
    }
    TW_UINT16 Disable() {
        TW_USERINTERFACE ui{1, 0, &window};
        return Call(&source, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    }
    // On TWRC_XFERDONE the caller owns the returned DIB and must free it with TwainFreeHandle. The
    // handle is nulled before the call, so one left over from an earlier page can't be taken for a
    // new result.
    TW_UINT16 Transfer(TW_HANDLE& dib) {
        dib = nullptr;
        return Call(&source, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib);
    }
    // Must follow each transfer, a failed or cancelled one too, before the source can be disabled.
    // The count tells what is left: 0 when the source is done, 0xFFFF when more pages follow and
    // their number is not known.
    TW_UINT16 EndTransfer(TW_UINT16& count) {
        TW_PENDINGXFERS pending{0, 0};
        const TW_UINT16 result = Call(&source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        count = pending.Count;
        return result;
    }
    // The source events posted since the last look.
    std::vector<TW_UINT16> Events() {
        // Delivers the messages waiting for the window without running an event loop, so the
        // handler fills the list right here. A message posted earlier is judged only now, against
        // the state the manager has at this moment; the cases on reset and on reopening rely on
        // that delay.
        QCoreApplication::sendPostedEvents(&window);
        // Takes the list and leaves it empty, so each call reports just what came since the one
        // before.
        return std::exchange(events, {});
    }
    // Manager open, the default source open with native transfers.
    void OpenAll() {
        // Each step needs the one before it: a source opens only under an open manager, and the
        // transfer mechanism can be set only on an open source that is not enabled yet.
        ASSERT_EQ(OpenManager(), TWRC_SUCCESS) << Status();
        ASSERT_EQ(OpenSource(), TWRC_SUCCESS) << Status();
        ASSERT_EQ(SetNative(), TWRC_SUCCESS) << Status();
    }
    // Gives null when the window has no source dialog and also when it has more than one, so a
    // second dialog left beside the first is noticed as well.
    CTwainSourceDialog* Dialog() const {
        const auto dialogs = window.findChildren<CTwainSourceDialog*>();
        return dialogs.size() == 1 ? dialogs.front() : nullptr;
    }

    // Members are initialised in the order of their declaration, and Qt does not allow a QWidget
    // to be made before the application object exists. Keep this line above the window.
    QApplication& qt = TestApp();  // before the window
    TW_IDENTITY identity{};
    TW_IDENTITY source{};
    QWidget window;
    std::vector<TW_UINT16> events;
};

// 8-bit samples, rows top-down, channels interleaved.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<BYTE> samples;
    bool operator==(const Picture&) const = default;
};

// Prints the dimensions alone, so a failed comparison does not write out tens of thousands of
// samples.
std::ostream& operator<<(std::ostream& out, const Picture& picture) {
    return out << picture.width << "x" << picture.height << "x" << picture.channels;
}

// The packed DIB of a transfer as a picture (and its header for the rest).
Picture FromDib(TW_HANDLE dib, BITMAPINFOHEADER& header) {
    const auto* bytes = static_cast<const BYTE*>(TwainLockHandle(dib));
    const std::size_t size = TwainHandleSize(dib);
    Picture picture;
    // A block shorter than the header can't be read at all. The empty picture returned then fails
    // the caller's checks on channels or samples as well.
    if (size < sizeof header) {
        ADD_FAILURE() << "no header";
        return picture;
    }
    std::memcpy(&header, bytes, sizeof header);
    picture.width = header.biWidth;
    picture.height = header.biHeight;
    // 24 bits give three channels and 8 bits give one. Only the 8-bit form has a palette, 256
    // entries of four bytes, or 1024 bytes between header and pixels.
    picture.channels = header.biBitCount / 8;
    const std::size_t palette = header.biBitCount == 8 ? 256 * sizeof(RGBQUAD) : 0;
    // Rows are rounded up to whole 32-bit units. A colour row of 157 pixels has 3768 bits; adding
    // 31 and dividing by 32 gives 118 units, or 472 bytes, one more than the 471 the pixels fill.
    const std::size_t stride = (static_cast<std::size_t>(picture.width) * header.biBitCount + 31) / 32 * 4;
    EXPECT_EQ(size, sizeof header + palette + stride * picture.height);
    // EXPECT_EQ reports a wrong size but carries on, so the size is tested again to keep the loops
    // below from reading past the end of the block.
    if (size != sizeof header + palette + stride * picture.height)
        return picture;
    // The palette must be the plain grey ramp, entry i holding i in all three colours and zero in
    // the reserved byte. Only then may the pixel bytes below be taken directly as grey values.
    for (std::size_t i = 0; i < palette / sizeof(RGBQUAD); ++i) {
        const BYTE* entry = bytes + sizeof header + i * sizeof(RGBQUAD);
        EXPECT_TRUE(entry[0] == i && entry[1] == i && entry[2] == i && entry[3] == 0) << "palette " << i;
    }
    const BYTE* bits = bytes + sizeof header + palette;
    for (int y = 0; y < picture.height; ++y) {
        // A DIB with a positive height stores its bottom row first, so the top row of the picture,
        // y = 0, is read from the last stride of the block.
        const BYTE* row = bits + (picture.height - 1 - y) * stride;
        for (int x = 0; x < picture.width; ++x) {
            if (picture.channels == 1) {
                picture.samples.push_back(row[x]);
            } else {
                // A DIB keeps the bytes of a pixel as blue, green, red; they are turned round to
                // match the red, green, blue order of a PNM file.
                picture.samples.insert(picture.samples.end(), {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]});
            }
        }
    }
    return picture;
}

// scanimage's picture: P4 (1 is black), P5 or P6 with 8- or 16-bit samples
// (16-bit ones keep their high byte).
std::optional<Picture> FromPnm(const std::string& pnm) {
    std::size_t at = 0;
    // Reads the next header word and moves the position along. Whitespace and comments, which run
    // from # to the end of the line, are skipped before the word; the whitespace after it is left
    // in place.
    auto token = [&]() {
        while (at < pnm.size()) {
            if (pnm[at] == '#') {
                while (at < pnm.size() && pnm[at] != '\n')
                    ++at;
            } else if (std::isspace(static_cast<unsigned char>(pnm[at]))) {
                ++at;
            } else {
                break;
            }
        }
        const std::size_t start = at;
        while (at < pnm.size() && !std::isspace(static_cast<unsigned char>(pnm[at])))
            ++at;
        return pnm.substr(start, at - start);
    };
    const std::string magic = token();
    Picture picture;
    picture.width = std::stoi(token());
    picture.height = std::stoi(token());
    // P4 has no maximum value in its header, so no word may be read for it: doing so would swallow
    // sample bytes.
    const int maxValue = magic == "P4" ? 1 : std::stoi(token());
    ++at;  // the one whitespace before the samples
    picture.channels = magic == "P6" ? 3 : 1;
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height * picture.channels;
    if (magic == "P4") {
        // P4 rows are padded to whole bytes, each on its own: 157 pixels take 20 bytes, the last
        // of which holds five pixels and three unused bits.
        const std::size_t stride = (picture.width + 7) / 8;
        if (pnm.size() < at + stride * picture.height)
            return std::nullopt;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // The leftmost pixel is in the highest bit. For x = 10 the byte is 10 / 8 = 1 and
                // the shift 7 - 2 = 5, so the third bit from the top is tested.
                const bool black = (static_cast<BYTE>(pnm[at + y * stride + x / 8]) >> (7 - x % 8)) & 1;
                picture.samples.push_back(black ? 0 : 255);
            }
        }
        return picture;
    }
    // A maximum above 255 means two bytes a sample. Taking the byte at i * 2 then gives the high
    // one: sample 3 is read from offset 6, and a value of 0x12AB becomes 0x12.
    const std::size_t sampleBytes = maxValue > 255 ? 2 : 1;
    if (pnm.size() < at + count * sampleBytes)
        return std::nullopt;
    for (std::size_t i = 0; i < count; ++i)
        picture.samples.push_back(
            static_cast<BYTE>(pnm[at + i * sampleBytes]));  // big-endian: high byte first
    return picture;
}

// scanimage's scan of test:0 with the backend's settings; none when it cannot run.
std::optional<Picture> ScanimagePicture(const std::string& options = {}) {
    // Callers compare only when they get a picture, so without the tool the rest of each case
    // still runs.
    if (!HaveOracle("scanimage"))
        return std::nullopt;
    // The command inherits the environment, and with it the folder SaneConfig has set, so call
    // this only while the case's SaneConfig is alive. The options come on top of the settings in
    // that folder.
    const std::string command = "scanimage -d test:0 --format=pnm " + options + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "scanimage did not start";
        return std::nullopt;
    }
    std::string output;
    char buffer[65536];
    // The buffer is appended with its length, since samples may be zero bytes, which would end the
    // text if it were taken as a C string.
    for (std::size_t got; (got = ::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    // pclose gives a wait status, not an exit code: WIFEXITED has to hold before WEXITSTATUS means
    // anything.
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "scanimage failed";
    std::optional<Picture> picture = FromPnm(output);
    EXPECT_TRUE(picture) << "scanimage wrote no picture";
    return picture;
}

// The picture's left columns.
Picture Cropped(const Picture& picture, int width) {
    Picture cropped = picture;
    // The width can shrink but never grow. A picture that is already narrower keeps its own width,
    // so the comparison with ours still fails on the width; one of equal width comes through
    // unchanged.
    cropped.width = std::min(width, picture.width);
    cropped.samples.clear();
    for (int y = 0; y < picture.height; ++y) {
        // The row number is widened before it is multiplied, so the offset of a row in a large
        // picture is not computed in int.
        const auto row =
            picture.samples.begin() + static_cast<std::ptrdiff_t>(y) * picture.width * picture.channels;
        cropped.samples.insert(cropped.samples.end(), row, row + cropped.width * picture.channels);
    }
    return cropped;
}

// False for a picture without samples too. A case that expects a uniform picture must therefore
// check separately that there is one.
bool HasPixelsOtherThan(const Picture& picture, BYTE value) {
    for (BYTE sample : picture.samples) {
        if (sample != value)
            return true;
    }
    return false;
}

}  // namespace

// One page in each kind of frame, the source enabled without its dialog.
TEST(TwainManager, NativeTransferGivesScanimagesPixels) {
    // The inner quotes belong to the value: the configuration file needs them around a name with a
    // space in it. "Grid" below does without.
    const std::string pattern = "\"Color pattern\"";
    struct Case {
        const char* name;
        Settings settings;
        int channels;
        // scanimage writes the unused end of each line as pixels: it scans without it, and its
        // picture's left columns are compared.
        const char* oracleOptions = "";
    };
    // The cases vary how the same picture reaches the manager: sample depth, colour in one frame
    // or in three passes, the order of those passes, and a hand scanner. The read limit of 7 bytes
    // is not a multiple of three, so a read can end inside a colour pixel: two whole pixels and
    // one byte of the next.
    const Case cases[] = {
        {"colour", {{"mode", "Color"}, {"test-picture", pattern}}, 3},
        {"colour, 16-bit", {{"mode", "Color"}, {"depth", "16"}, {"test-picture", pattern}}, 3},
        {"colour, read a few bytes at a time",
         {{"mode", "Color"}, {"test-picture", pattern}, {"read-limit", "true"}, {"read-limit-size", "7"}},
         3},
        {"grey", {{"mode", "Gray"}, {"test-picture", pattern}}, 1},
        {"grey, 16-bit", {{"mode", "Gray"}, {"depth", "16"}, {"test-picture", pattern}}, 1},
        {"grey, lines longer than their pixels",
         {{"mode", "Gray"}, {"ppl-loss", "5"}, {"test-picture", pattern}},
         1,
         "--ppl-loss=0"},
        {"line art", {{"mode", "Gray"}, {"depth", "1"}, {"test-picture", "Grid"}}, 1},
        {"three-pass", {{"mode", "Color"}, {"three-pass", "true"}, {"test-picture", pattern}}, 3},
        {"three-pass, blue first",
         {{"mode", "Color"}, {"three-pass", "true"}, {"three-pass-order", "BGR"}, {"test-picture", pattern}},
         3},
        {"hand scanner, grey", {{"hand-scanner", "true"}, {"test-picture", pattern}}, 1},
        {"hand scanner, colour", {{"hand-scanner", "true"}, {"mode", "Color"}, {"test-picture", pattern}}, 3},
        {"hand scanner, three-pass",
         {{"hand-scanner", "true"}, {"mode", "Color"}, {"three-pass", "true"}, {"test-picture", pattern}},
         3},
        {"75 dpi", {{"mode", "Color"}, {"resolution", "75.0"}, {"test-picture", pattern}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the App so that it is destroyed after it: the App's destructor still
        // talks to the manager, and the environment must stay as the case set it until then.
        SaneConfig config(c.settings);
        App app;
        app.OpenAll();
        ASSERT_EQ(app.Enable(false), TWRC_SUCCESS) << app.Status();
        // With no dialog to wait for, enabling alone has already posted the announcement.
        EXPECT_EQ(app.Events(), std::vector<TW_UINT16>{MSG_XFERREADY});
        TW_HANDLE dib = nullptr;
        ASSERT_EQ(app.Transfer(dib), TWRC_XFERDONE) << app.Status();
        ASSERT_NE(dib, nullptr);
        BITMAPINFOHEADER header{};
        const Picture ours = FromDib(dib, header);
        TwainFreeHandle(dib);
        EXPECT_EQ(header.biSize, 40u);
        EXPECT_EQ(header.biPlanes, 1);
        EXPECT_EQ(header.biCompression, BI_RGB);
        EXPECT_EQ(ours.channels, c.channels);
        const double dpi = std::stod(config.Resolution());
        // Dots per inch divided by 0.0254 metres: 50 dpi is 1968.5 and rounds to 1969, 75 dpi is
        // 2952.76 and rounds to 2953.
        EXPECT_EQ(header.biXPelsPerMeter, std::lround(dpi / 0.0254));
        EXPECT_EQ(header.biYPelsPerMeter, header.biXPelsPerMeter);
        // Guards against a comparison that proves little: the picture must hold at least two
        // different sample values. An empty picture fails here too.
        EXPECT_TRUE(HasPixelsOtherThan(ours, ours.samples.empty() ? 0 : ours.samples.front()));
        if (const std::optional<Picture> theirs = ScanimagePicture(c.oracleOptions)) {
            // Only the case with lines longer than their pixels needs the crop. The failure text
            // shows scanimage's uncropped size, so a difference in width can be seen.
            const Picture compared = Cropped(*theirs, ours.width);
            EXPECT_TRUE(ours == compared) << "ours " << ours << ", scanimage's " << *theirs;
        }
        TW_UINT16 count = 0xEEEE;
        EXPECT_EQ(app.EndTransfer(count), TWRC_SUCCESS);
        EXPECT_EQ(count, 0);
        // Ending the last page is what makes the source ask to be closed; the application answers
        // by disabling it.
        EXPECT_EQ(app.Events(), std::vector<TW_UINT16>{MSG_CLOSEDSREQ});
        EXPECT_EQ(app.Disable(), TWRC_SUCCESS);
        EXPECT_EQ(app.CloseSource(), TWRC_SUCCESS);
        EXPECT_EQ(app.CloseManager(), TWRC_SUCCESS);
        // Each wait cursor put up during the scan must have been taken down again, or the
        // application would go on showing it.
        EXPECT_EQ(WaitCursorDepth(), 0);
    }
}

}  // namespace twain_manager_test

namespace twain_manager_test {

namespace {

template <class T>
T* Control(QWidget* dialog, int id) {
    // EXPECT is used because ASSERT works only in functions returning void, and this one returns
    // the control. A null dialog or a missing control is reported here, and null is passed on to
    // the caller.
    auto* control = dialog ? FindDlgItem<T>(dialog, id) : nullptr;
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Picks the combo box's entry by keys, as the user would.
void Choose(QComboBox* combo, const QString& text) {
    ASSERT_NE(combo, nullptr);
    const int wanted = combo->findText(text);
    ASSERT_GE(wanted, 0) << text.toStdString();
    combo->setFocus();
    // Goes one entry per key towards the wanted one: from 0 to 1, a single Down.
    while (combo->currentIndex() != wanted) {
        const int before = combo->currentIndex();
        QTest::keyClick(combo, combo->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
        // Ends the loop when a key had no effect, for instance because the box takes no input;
        // otherwise it would repeat for ever.
        ASSERT_NE(combo->currentIndex(), before);
    }
}

}  // namespace

// The source's dialog shows the device's settings; Scan applies the chosen ones.
TEST(TwainManager, SourceDialogScansWithTheChosenSettings) {
    // The device is set to Gray and the dialog later to Color, so three channels in the result
    // show that the user's choice, and not the configured mode, reached the device.
    SaneConfig config({{"mode", "Gray"}, {"test-picture", "\"Color pattern\""}});
    App app;
    app.OpenAll();
    // The dialog belongs to this window, which is shown first so that the dialog can be visible
    // and take the clicks and keys below.
    app.window.show();
    ASSERT_EQ(app.Enable(true), TWRC_SUCCESS) << app.Status();
    CTwainSourceDialog* dialog = app.Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    const TwainScanSettings shown = dialog->GetSettings();
    EXPECT_EQ(shown.modes, (std::vector<std::string>{"Gray", "Color"}));
    EXPECT_EQ(shown.mode, 0);
    EXPECT_EQ(shown.sources, (std::vector<std::string>{"Flatbed", "Automatic Document Feeder"}));
    EXPECT_EQ(shown.source, 0);
    EXPECT_EQ(shown.resolution, 50);
    // Opening the dialog announces nothing; the announcement waits for the Scan button.
    EXPECT_TRUE(app.Events().empty());

    Choose(Control<QComboBox>(dialog, IDC_TWAIN_MODE), "Color");
    auto* scan = Control<QPushButton>(dialog, IDC_TWAIN_SCAN);
    ASSERT_NE(scan, nullptr);
    QTest::mouseClick(scan, Qt::LeftButton);
    EXPECT_EQ(app.Events(), std::vector<TW_UINT16>{MSG_XFERREADY});
    EXPECT_FALSE(scan->isEnabled());  // busy until the pages are through
    TW_HANDLE dib = nullptr;
    ASSERT_EQ(app.Transfer(dib), TWRC_XFERDONE) << app.Status();
    BITMAPINFOHEADER header{};
    const Picture ours = FromDib(dib, header);
    TwainFreeHandle(dib);
    EXPECT_EQ(ours.channels, 3);
    // The configuration still says Gray, so scanimage has to be told the mode that was picked in
    // the dialog.
    if (const std::optional<Picture> theirs = ScanimagePicture("--mode=Color"))
        EXPECT_TRUE(ours == *theirs);
    TW_UINT16 count = 0xEEEE;
    EXPECT_EQ(app.EndTransfer(count), TWRC_SUCCESS);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(app.Events(), std::vector<TW_UINT16>{MSG_CLOSEDSREQ});
    EXPECT_TRUE(scan->isEnabled());

    EXPECT_EQ(app.Disable(), TWRC_SUCCESS);
    EXPECT_EQ(app.Dialog(), nullptr);
}

// Cancel only posts the request to close. The source stays enabled, with no page pending, until
// the application disables it, and that is when the dialog goes.
TEST(TwainManager, CancelInTheSourceDialogAsksToClose) {
    SaneConfig config;
    App app;
    app.OpenAll();
    app.window.show();
    ASSERT_EQ(app.Enable(true), TWRC_SUCCESS) << app.Status();
    auto* cancel = Control<QPushButton>(app.Dialog(), IDC_CANCEL);
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(app.Events(), std::vector<TW_UINT16>{MSG_CLOSEDSREQ});
    TW_HANDLE dib = nullptr;
    EXPECT_EQ(app.Transfer(dib), TWRC_FAILURE);  // nothing was scanned
    EXPECT_EQ(app.Status(), TWCC_SEQERROR);
    EXPECT_EQ(app.Disable(), TWRC_SUCCESS);
    EXPECT_EQ(app.Dialog(), nullptr);
    EXPECT_EQ(app.CloseSource(), TWRC_SUCCESS);
    EXPECT_EQ(app.CloseManager(), TWRC_SUCCESS);
}

// The feeder keeps the count pending page after page until it is empty.
TEST(TwainManager, FeederGivesItsTenPages) {
    SaneConfig config(Settings{{"test-picture", "\"Color pattern\""}});
    App app;
    app.OpenAll();
    app.window.show();
    ASSERT_EQ(app.Enable(true), TWRC_SUCCESS) << app.Status();
    CTwainSourceDialog* dialog = app.Dialog();
    Choose(Control<QComboBox>(dialog, IDC_TWAIN_PAPER_SOURCE), "Automatic Document Feeder");
    QTest::mouseClick(Control<QPushButton>(dialog, IDC_TWAIN_SCAN), Qt::LeftButton);
    // One announcement serves the whole stack. For the pages that follow there is no further
    // event; the application goes on because the count is not zero.
    EXPECT_EQ(app.Events(), std::vector<TW_UINT16>{MSG_XFERREADY});
    // A single scan is enough, since each page from the feeder is expected to show the same test
    // picture.
    std::optional<Picture> theirs = ScanimagePicture();
    int pages = 0;
    // The bound of 20 pages ends the loop if the count never drops to zero; the check after the
    // loop then reports the wrong number.
    for (TW_UINT16 count = 0xFFFF; count != 0 && pages < 20;) {
        TW_HANDLE dib = nullptr;
        ASSERT_EQ(app.Transfer(dib), TWRC_XFERDONE) << "page " << pages + 1 << ": " << app.Status();
        ++pages;
        BITMAPINFOHEADER header{};
        const Picture ours = FromDib(dib, header);
        TwainFreeHandle(dib);
        if (theirs)
            EXPECT_TRUE(ours == *theirs) << "page " << pages;
        ASSERT_EQ(app.EndTransfer(count), TWRC_SUCCESS) << app.Status();
        // Pages 1 to 9 leave 0xFFFF, since the source can't tell how many sheets remain; after
        // page 10 the feeder is empty and the count is 0.
        EXPECT_EQ(count, pages < 10 ? 0xFFFF : 0) << "after page " << pages;
        // The close request comes after the last page only.
        EXPECT_EQ(app.Events(),
                  pages < 10 ? std::vector<TW_UINT16>{} : std::vector<TW_UINT16>{MSG_CLOSEDSREQ});
    }
    EXPECT_EQ(pages, 10);
    EXPECT_EQ(app.Disable(), TWRC_SUCCESS);
    EXPECT_EQ(app.CloseSource(), TWRC_SUCCESS);
    EXPECT_EQ(app.CloseManager(), TWRC_SUCCESS);
}

// A read the device ends early: cancelled by the user, or failed.
TEST(TwainManager, ReadStatusOfTheDeviceDecidesTheTransfer) {
    struct Case {
        const char* status;
        TW_UINT16 result;
        TW_UINT16 condition;
    };
    // A cancelled read is a result of its own and no failure, so it leaves no condition behind.
    // Lack of memory is kept apart from the other device errors, which share TWCC_OPERATIONERROR.
    const Case cases[] = {
        {"SANE_STATUS_CANCELLED", TWRC_CANCEL, TWCC_SUCCESS},
        {"SANE_STATUS_IO_ERROR", TWRC_FAILURE, TWCC_OPERATIONERROR},
        {"SANE_STATUS_JAMMED", TWRC_FAILURE, TWCC_OPERATIONERROR},
        {"SANE_STATUS_NO_MEM", TWRC_FAILURE, TWCC_LOWMEMORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The status is put in quotes as the configuration file expects it, giving a line such as
        // read-status-code "SANE_STATUS_JAMMED".
        SaneConfig config(Settings{{"read-status-code", std::string("\"") + c.status + "\""}});
        App app;
        app.OpenAll();
        ASSERT_EQ(app.Enable(false), TWRC_SUCCESS);
        EXPECT_EQ(app.Events(), std::vector<TW_UINT16>{MSG_XFERREADY});
        TW_HANDLE dib = reinterpret_cast<TW_HANDLE>(0x1);
        EXPECT_EQ(app.Transfer(dib), c.result);
        EXPECT_EQ(dib, nullptr);
        EXPECT_EQ(app.Status(), c.condition);
        EXPECT_EQ(WaitCursorDepth(), 0);
        TW_UINT16 count = 0xEEEE;
        // A transfer that gave no picture still has to be ended. That clears the pending page and
        // brings the request to close, just as after a good one.
        EXPECT_EQ(app.EndTransfer(count), TWRC_SUCCESS);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(app.Events(), std::vector<TW_UINT16>{MSG_CLOSEDSREQ});
        EXPECT_EQ(app.Disable(), TWRC_SUCCESS);
        EXPECT_EQ(app.CloseSource(), TWRC_SUCCESS);
        EXPECT_EQ(app.CloseManager(), TWRC_SUCCESS);
    }
}

// Each triplet out of its order fails with the condition the status query
// then gives once.
TEST(TwainManager, TripletsOutOfOrderFailWithTheirCondition) {
    SaneConfig config;
    App app;
    EXPECT_EQ(app.Status(), TWCC_SUCCESS);
    EXPECT_EQ(app.OpenSource(), TWRC_FAILURE);  // before the manager
    EXPECT_EQ(app.Status(), TWCC_SEQERROR);
    EXPECT_EQ(app.Status(), TWCC_SUCCESS);  // read once
    EXPECT_EQ(app.CloseManager(), TWRC_FAILURE);
    EXPECT_EQ(app.Status(), TWCC_SEQERROR);
    EXPECT_EQ(app.Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr), TWRC_FAILURE);
    EXPECT_EQ(app.Status(), TWCC_BADVALUE);

    ASSERT_EQ(app.OpenManager(), TWRC_SUCCESS);
    EXPECT_NE(app.identity.Id, 0u);  // the manager names the application
    EXPECT_EQ(app.OpenManager(), TWRC_FAILURE);
    EXPECT_EQ(app.Status(), TWCC_SEQERROR);
    // The Id is set to a nonzero value while no source is open. The answer is a sequence error,
    // not TWCC_BADDEST, which is kept for a wrong Id while a source is open.
    app.source.Id = 1;
    EXPECT_EQ(app.Enable(true), TWRC_FAILURE);  // no source open
    EXPECT_EQ(app.Status(), TWCC_SEQERROR);
    EXPECT_EQ(app.CloseSource(), TWRC_FAILURE);
    EXPECT_EQ(app.Status(), TWCC_SEQERROR);
    // The backend is configured with two devices, test:0 and test:1, so this name matches none of
    // them.
    std::strcpy(app.source.ProductName, "test:9");
    EXPECT_EQ(app.Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &app.source), TWRC_FAILURE);
    EXPECT_EQ(app.Status(), TWCC_NODS);

    // Clears the name set above, so the default is opened and its real name comes back in the
    // identity.
    ASSERT_EQ(app.OpenSource(), TWRC_SUCCESS);
    EXPECT_STREQ(app.source.ProductName, "test:0");
    // One source at a time: the second opening is refused with a condition of its own and leaves
    // the first one open, as the checks that follow need it.
    TW_IDENTITY second{};
    EXPECT_EQ(app.Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &second), TWRC_FAILURE);
    EXPECT_EQ(app.Status(), TWCC_MAXCONNECTIONS);
    EXPECT_EQ(app.CloseManager(), TWRC_FAILURE);  // a source is open
    EXPECT_EQ(app.Status(), TWCC_SEQERROR);
    // Same names but another Id: the manager recognises the open source by its Id.
    TW_IDENTITY stranger = app.source;
    stranger.Id += 100;
    TW_USERINTERFACE ui{0, 0, &app.window};
    EXPECT_EQ(app.Call(&stranger, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_FAILURE);
    EXPECT_EQ(app.Status(), TWCC_BADDEST);
    TW_HANDLE dib = nullptr;
    EXPECT_EQ(app.Transfer(dib), TWRC_FAILURE);  // not enabled
    EXPECT_EQ(app.Status(), TWCC_SEQERROR);
    TW_UINT16 count = 0;
    EXPECT_EQ(app.EndTransfer(count), TWRC_FAILURE);
    EXPECT_EQ(app.Status(), TWCC_SEQERROR);
    EXPECT_EQ(app.Disable(), TWRC_FAILURE);
    EXPECT_EQ(app.Status(), TWCC_SEQERROR);

    // Capabilities: only native transfers.
    TW_HANDLE block = TwainAllocHandle(sizeof(TW_ONEVALUE));
    // A known capability with a value other than TWSX_NATIVE is a bad value, while a capability
    // the source does not offer is reported as unsupported.
    const TW_ONEVALUE memory{TWTY_UINT16, 2};
    std::memcpy(TwainLockHandle(block), &memory, sizeof memory);
    TW_CAPABILITY capability{ICAP_XFERMECH, TWON_ONEVALUE, block};
    EXPECT_EQ(app.Call(&app.source, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability), TWRC_FAILURE);
    EXPECT_EQ(app.Status(), TWCC_BADVALUE);
    capability.Cap = 0x1118;  // a resolution
    EXPECT_EQ(app.Call(&app.source, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability), TWRC_FAILURE);
    EXPECT_EQ(app.Status(), TWCC_CAPUNSUPPORTED);
    TwainFreeHandle(block);
    EXPECT_EQ(app.SetNative(), TWRC_SUCCESS);
    // The capability is known but can't be asked for, only set; like the image information below,
    // such a triplet is refused as bad protocol and not as a wrong value.
    EXPECT_EQ(app.Call(&app.source, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &capability), TWRC_FAILURE);
    EXPECT_EQ(app.Status(), TWCC_BADPROTOCOL);
    EXPECT_EQ(app.Call(&app.source, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &capability), TWRC_FAILURE);
    EXPECT_EQ(app.Status(), TWCC_BADPROTOCOL);

    ASSERT_EQ(app.Enable(false), TWRC_SUCCESS);
    EXPECT_EQ(app.Enable(false), TWRC_FAILURE);
    EXPECT_EQ(app.Status(), TWCC_SEQERROR);
    EXPECT_EQ(app.SetNative(), TWRC_FAILURE);  // only before enabling
    EXPECT_EQ(app.Status(), TWCC_SEQERROR);
    EXPECT_EQ(app.CloseSource(), TWRC_FAILURE);  // still enabled
    EXPECT_EQ(app.Status(), TWCC_SEQERROR);
    EXPECT_EQ(app.Disable(), TWRC_FAILURE);  // a page is pending
    EXPECT_EQ(app.Status(), TWCC_SEQERROR);
    TW_PENDINGXFERS pending{0xEEEE, 0};
    // Drops the announced page without transferring it, which is what allows the source to be
    // disabled afterwards.
    EXPECT_EQ(app.Call(&app.source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending), TWRC_SUCCESS);
    EXPECT_EQ(pending.Count, 0);
    // The page announced before the reset asks for nothing now; the source has no more.
    EXPECT_EQ(app.Events(), (std::vector<TW_UINT16>{MSG_NULL, MSG_CLOSEDSREQ}));
    EXPECT_EQ(app.Disable(), TWRC_SUCCESS);
    EXPECT_EQ(app.CloseSource(), TWRC_SUCCESS);
    EXPECT_EQ(app.CloseManager(), TWRC_SUCCESS);
    EXPECT_EQ(app.Status(), TWCC_SUCCESS);
}

// Without the SANE library, or with a library that lacks its functions, there is no manager.
TEST(TwainManager, NoManagerWithoutTheSaneLibrary) {
    SaneConfig config;
    App app;
    // The first path can't be loaded at all. The second is zlib, which loads but has none of
    // SANE's functions, so the manager has to look for them and not just for the file.
    for (const char* library : {"/nonexistent/libsane-missing.so.1", "libz.so.1"}) {
        SCOPED_TRACE(library);
        ::setenv(kSaneLibraryVariable, library, 1);
        EXPECT_EQ(app.OpenManager(), TWRC_FAILURE);
        EXPECT_EQ(app.Status(), TWCC_BUMMER);
        TW_IDENTITY first{};
        EXPECT_EQ(app.Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &first), TWRC_FAILURE);
        EXPECT_EQ(app.Status(), TWCC_SEQERROR);
    }
    ::unsetenv(kSaneLibraryVariable);
    // The same App succeeds once the variable is gone: the library is looked up at each opening,
    // and a failed attempt leaves nothing that blocks the next.
    EXPECT_EQ(app.OpenManager(), TWRC_SUCCESS) << app.Status();
    EXPECT_EQ(app.CloseManager(), TWRC_SUCCESS);
}

// Only the source's own message, from the source open now, is a source event.
TEST(TwainManager, SourceEventsAreFoundInTheApplicationsMessages) {
    SaneConfig config;
    App app;
    app.OpenAll();
    ASSERT_EQ(app.Enable(false), TWRC_SUCCESS);
    // Hands the manager a message directly, without posting it, and gives back both answers:
    // whether it was a source event, and what it asks of the application.
    auto process = [&](UINT number, WPARAM wParam, LPARAM lParam, TW_UINT16& twMessage) {
        MSG message{&app.window, number, wParam, lParam, nullptr};
        TW_EVENT event{&message, 0xEEEE};
        const TW_UINT16 result = app.Call(&app.source, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
        twMessage = event.TWMessage;
        return result;
    };
    TW_UINT16 twMessage = 0;
    // The parameter alone does not make a source event: MSG_XFERREADY under another message number
    // is left to the application.
    EXPECT_EQ(process(WM_COMMAND, MSG_XFERREADY, 0, twMessage), TWRC_NOTDSEVENT);
    EXPECT_EQ(twMessage, MSG_NULL);
    EXPECT_EQ(process(UM_TWAIN_IMAGE, 0, 0, twMessage), TWRC_NOTDSEVENT);
    // The message is of the source's kind, so it counts as handled and the application should not
    // process it further, but the session number in lParam is not that of this opening and so it
    // asks for nothing.
    EXPECT_EQ(process(UM_TWAIN_SOURCE_EVENT, MSG_XFERREADY, -7, twMessage),
              TWRC_DSEVENT);  // not this opening's
    EXPECT_EQ(twMessage, MSG_NULL);
    TW_EVENT empty{nullptr, 0};
    EXPECT_EQ(app.Call(&app.source, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &empty), TWRC_FAILURE);
    EXPECT_EQ(app.Status(), TWCC_BADVALUE);

    // The events of a source closed before they arrived ask the next one for nothing.
    TW_PENDINGXFERS pending{};
    ASSERT_EQ(app.Call(&app.source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending), TWRC_SUCCESS);
    ASSERT_EQ(app.Disable(), TWRC_SUCCESS);
    ASSERT_EQ(app.CloseSource(), TWRC_SUCCESS);
    ASSERT_EQ(app.OpenSource(), TWRC_SUCCESS);
    ASSERT_EQ(app.Enable(false), TWRC_SUCCESS);
    // Three messages wait here. The announcement and the request to close from the first opening
    // carry its old session number and become MSG_NULL; only the announcement of the second
    // opening comes through.
    EXPECT_EQ(app.Events(), (std::vector<TW_UINT16>{MSG_NULL, MSG_NULL, MSG_XFERREADY}));
}

namespace {

// Runs the manager's list of sources, acting on it once it shows.
TW_UINT16 UserSelect(App& app, TW_IDENTITY& chosen, std::function<void(QWidget*)> act) {
    bool acted = false;
    // The triplet below runs a modal dialog and does not return until that is closed. The timer is
    // queued beforehand and fires inside the dialog's own event loop, which is the only time the
    // list can be worked on. The captured locals are still alive then.
    QTimer::singleShot(0, [&] {
        QWidget* list = QApplication::activeModalWidget();
        EXPECT_NE(list, nullptr);
        if (!list)
            return;
        acted = true;
        act(list);
        // An action that stopped at a failed assertion may leave the list open. Closing it here
        // lets the triplet return, so the case fails and does not hang.
        if (QWidget* left = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the list is still open";
            left->close();
        }
    });
    const TW_UINT16 result = app.Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &chosen);
    EXPECT_TRUE(acted);
    return result;
}

// Picks a row of the list and OK.
std::function<void(QWidget*)> PickRow(int row) {
    // The row is captured by value, because the function returned runs long after PickRow has
    // ended.
    return [row](QWidget* dialog) {
        auto* list = Control<QTreeWidget>(dialog, IDC_TWAIN_SOURCE_LIST);
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->topLevelItemCount(), row);
        // An item view takes its mouse events on the viewport, and visualItemRect gives the row's
        // place in the viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->topLevelItem(row)).center());
        QTest::mouseClick(Control<QPushButton>(dialog, IDC_OK), Qt::LeftButton);
    };
}

}  // namespace

// The sources are SANE's devices; the one the user picks is the default the next opening gets.
TEST(TwainManager, SourcesAreTheDevicesAndTheChosenOneOpens) {
    SaneConfig config;
    App app;
    ASSERT_EQ(app.OpenManager(), TWRC_SUCCESS);
    TW_IDENTITY first{};
    ASSERT_EQ(app.Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &first), TWRC_SUCCESS);
    EXPECT_STREQ(first.ProductName, "test:0");
    EXPECT_STREQ(first.Manufacturer, "Noname");
    EXPECT_STREQ(first.ProductFamily, "frontend-tester");
    const TW_UINT32 groups = first.SupportedGroups;  // a packed field: copied before binding to a reference
    EXPECT_EQ(groups, DG_CONTROL | DG_IMAGE);
    TW_IDENTITY second{};
    ASSERT_EQ(app.Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &second), TWRC_SUCCESS);
    EXPECT_STREQ(second.ProductName, "test:1");
    EXPECT_NE(first.Id, 0u);
    EXPECT_NE(second.Id, 0u);
    EXPECT_NE(first.Id, second.Id);
    TW_IDENTITY end{};
    // The list ends after two entries, the number of devices in the backend's default settings.
    EXPECT_EQ(app.Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &end), TWRC_ENDOFLIST);
    TW_IDENTITY preset{};
    ASSERT_EQ(app.Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &preset), TWRC_SUCCESS);
    EXPECT_STREQ(preset.ProductName, "test:0");

    TW_IDENTITY chosen{};
    EXPECT_EQ(UserSelect(app, chosen, [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }),
              TWRC_CANCEL);
    // Row 1 of the list is the second device, and the Id returned is the one the enumeration gave
    // it, so an identity can be matched across both ways of finding it.
    ASSERT_EQ(UserSelect(app, chosen, PickRow(1)), TWRC_SUCCESS);
    EXPECT_STREQ(chosen.ProductName, "test:1");
    EXPECT_EQ(chosen.Id, second.Id);
    // The choice outlives the manager: Select Source closes it, Acquire opens it anew.
    ASSERT_EQ(app.CloseManager(), TWRC_SUCCESS);
    ASSERT_EQ(app.OpenManager(), TWRC_SUCCESS);
    ASSERT_EQ(app.Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &preset), TWRC_SUCCESS);
    EXPECT_STREQ(preset.ProductName, "test:1");
    ASSERT_EQ(app.OpenSource(), TWRC_SUCCESS);
    EXPECT_STREQ(app.source.ProductName, "test:1");
    ASSERT_EQ(app.CloseSource(), TWRC_SUCCESS);
    // A named source opens whatever the default.
    std::strcpy(app.source.ProductName, "test:0");
    // Sent directly and not through OpenSource, which would clear the name and ask for the
    // default.
    ASSERT_EQ(app.Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &app.source), TWRC_SUCCESS);
    EXPECT_EQ(app.source.Id, first.Id);
    ASSERT_EQ(app.CloseSource(), TWRC_SUCCESS);

    // Back to the first, which the other cases open.
    ASSERT_EQ(UserSelect(app, chosen, PickRow(0)), TWRC_SUCCESS);
    EXPECT_STREQ(chosen.ProductName, "test:0");
}

TEST(TwainManager, NativeTransferSizesAreChecked) {
    struct Case {
        std::int64_t width;
        std::int64_t height;
        int channels;
        std::optional<std::uint64_t> bytes;
    };
    // Worked sizes: 157 colour pixels need 471 bytes, padded to 472 a row; 152 grey ones need no
    // padding but bring a 1024-byte palette. For the limit, 1024 x 1048574 grey comes to
    // 1073740840 bytes, 984 below 1 GiB, and one more row of 1024 bytes takes it 40 over. In the
    // last case four bytes a row times 2^62 rows is 2^64, which no longer fits 64 bits.
    const Case cases[] = {
        {157, 196, 3, 40 + 472 * 196},  // rows padded to four bytes
        {152, 196, 1, 40 + 1024 + 152 * 196},
        {1024, 1048574, 1, 40 + 1024 + 1024ull * 1048574},  // just under 1 GiB
        {1024, 1048575, 1, std::nullopt},
        {0, 10, 3, std::nullopt},
        {10, 0, 1, std::nullopt},
        {-1, 10, 1, std::nullopt},
        {10, 10, 2, std::nullopt},
        {0x7FFFFFFF, 0x7FFFFFFF, 3, std::nullopt},  // overflows 32 bits, not 64
        {std::int64_t{1} << 40, 1, 1, std::nullopt},
        {1, std::int64_t{1} << 62, 3, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TwainPackedDibSize(c.width, c.height, c.channels), c.bytes)
            << c.width << "x" << c.height << "x" << c.channels;
}

// One-bit samples that scanimage does not write: in colour a set bit is full
// intensity, in grey (line art) it is black.
TEST(TwainManager, OneBitSamplesBecomeFullOrNone) {
    struct Case {
        const char* mode;
        const char* picture;
        int channels;
        BYTE sample;
    };
    const Case cases[] = {
        {"Color", "\"Solid white\"", 3, 255},
        {"Color", "\"Solid black\"", 3, 0},
        {"Gray", "\"Solid white\"", 1, 255},
        {"Gray", "\"Solid black\"", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.picture);
        SaneConfig config(Settings{{"mode", c.mode}, {"depth", "1"}, {"test-picture", c.picture}});
        App app;
        app.OpenAll();
        ASSERT_EQ(app.Enable(false), TWRC_SUCCESS);
        TW_HANDLE dib = nullptr;
        // The announcement need not have been delivered: the page can be fetched as soon as the
        // source is enabled. The page is not ended here either; the App's destructor resets it.
        ASSERT_EQ(app.Transfer(dib), TWRC_XFERDONE) << app.Status();
        BITMAPINFOHEADER header{};
        const Picture ours = FromDib(dib, header);
        TwainFreeHandle(dib);
        EXPECT_EQ(ours.channels, c.channels);
        // Needed beside the next check, which an empty picture would also pass.
        EXPECT_FALSE(ours.samples.empty());
        EXPECT_FALSE(HasPixelsOtherThan(ours, c.sample));
    }
}
}  // namespace twain_manager_test
