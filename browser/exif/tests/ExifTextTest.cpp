// The row texts of Exif tags and IPTC datasets: the formatter's cases on
// blocks built in either byte order, exiftool-tagged JPEGs whose texts must
// say what exiftool's numeric values say, and damaged blocks.

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "browser/exif/ExifInfo.h"
#include "browser/exif/tests/ExifTestBlocks.h"
#include "platform/testing/Oracles.h"

namespace exif_text_test {

using namespace exiftest;
namespace fs = std::filesystem;

namespace {

// An 8 x 8 grey baseline JPEG without metadata.
const std::uint8_t kPlainJpeg[] = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00,
    0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x10, 0x0B, 0x0C, 0x0E, 0x0C, 0x0A, 0x10, 0x0E, 0x0D,
    0x0E, 0x12, 0x11, 0x10, 0x13, 0x18, 0x28, 0x1A, 0x18, 0x16, 0x16, 0x18, 0x31, 0x23, 0x25, 0x1D, 0x28,
    0x3A, 0x33, 0x3D, 0x3C, 0x39, 0x33, 0x38, 0x37, 0x40, 0x48, 0x5C, 0x4E, 0x40, 0x44, 0x57, 0x45, 0x37,
    0x38, 0x50, 0x6D, 0x51, 0x57, 0x5F, 0x62, 0x67, 0x68, 0x67, 0x3E, 0x4D, 0x71, 0x79, 0x70, 0x64, 0x78,
    0x5C, 0x65, 0x67, 0x63, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00,
    0xFF, 0xC4, 0x00, 0x1F, 0x00, 0x00, 0x01, 0x05, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0xFF,
    0xC4, 0x00, 0xB5, 0x10, 0x00, 0x02, 0x01, 0x03, 0x03, 0x02, 0x04, 0x03, 0x05, 0x05, 0x04, 0x04, 0x00,
    0x00, 0x01, 0x7D, 0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51,
    0x61, 0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1,
    0xF0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A,
    0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73,
    0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93,
    0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2,
    0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA,
    0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8,
    0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFF, 0xDA, 0x00, 0x08, 0x01,
    0x01, 0x00, 0x00, 0x3F, 0x00, 0x2B, 0xFF, 0xD9

};

// These double as indexes of the directories in Block's list, which is why the pointer entries
// there use the same numbers 1 and 2.
constexpr int kExifIfd = 1;
constexpr int kGpsIfd = 2;

// A block with IFD0 -> Exif IFD and GPS IFD; `where` takes the entries.
Bytes Block(bool be, int where, const std::vector<Entry>& entries) {
    // Directories without entries are still written, as a zero count and an empty link, so both
    // pointers lead to a valid place whichever directory takes the entries.
    Ifd ifd0;
    Ifd exif;
    Ifd gps;
    (where == kExifIfd ? exif : where == kGpsIfd ? gps : ifd0).entries = entries;
    // The pointers follow the case's own entries, so an IFD0 case keeps its tag as the first
    // child. The references 1 and 2 match the order of the list passed to BuildExif below.
    ifd0.entries.push_back({EXIF_TAG_EXIF_IFD, 4, 1, {}, 1});
    ifd0.entries.push_back({EXIF_TAG_GPS_IFD, 4, 1, {}, 2});
    return BuildExif(be, {ifd0, exif, gps});
}

// The buffer lives only for this call, so the texts read later come from what info holds. The path
// is a fixed label; no such file is opened by these helpers.
int Load(C_ExifInfo& info, const Bytes& bytes) {
    MemBuffer buffer;
    buffer.Append(std::uint32_t(bytes.size()), bytes.data());
    return info.Load("t.jpg", &buffer);
}

// Taking ints lets character literals and plain numbers stand in one list, as in {'6', '5', '4',
// 0}, without narrowing errors; each is cut to its low byte.
Bytes Bytes8(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values)
        b.push_back(std::uint8_t(v));
    return b;
}

// Low byte first whatever the block's order, because the XP texts are stored as type 1, single
// bytes, which are not swapped. No terminator is added, so "Ab" gives exactly four bytes and fits
// inline.
Bytes Utf16Le(const std::u16string& text) {
    Bytes b;
    for (char16_t c : text) {
        b.push_back(std::uint8_t(c));
        b.push_back(std::uint8_t(c >> 8));
    }
    return b;
}

// Exactly eight bytes are copied from code, so the literal must spell out its padding NULs:
// "ASCII\0\0\0" is five letters and three NULs. The entry's count is then 8 plus the text length,
// 13 for "hello".
Bytes Comment(const char* code, const std::string& text) {
    Bytes b(code, code + 8);
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

// Every tag and record's texts, so damage anywhere is read once.
void ReadAllTexts(const C_ExifTag& tag) {
    // One pair of strings serves the tag and its records, so each call also has to cope with text
    // left over from the one before.
    std::string name;
    std::string value;
    tag.GetDisplayText(name, value);
    // The count itself is not used; the call makes the counting code run over damaged records too.
    tag.CountIptcRows();
    for (std::size_t i = 0; i < tag.GetIptcRecordCount(); ++i)
        tag.GetIptcRecord(i)->GetDisplayText(name, value);
    // Recursion follows the children, so starting at the root reaches the Exif and GPS tags below
    // their pointer tags.
    for (std::size_t i = 0; i < tag.GetChildCount(); ++i)
        ReadAllTexts(*tag.GetChild(i));
}

// ---- JPEG files and exiftool ----------------------------------------------

struct TempDir {
    TempDir() {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal. On failure the path stays empty, which the tests assert against
        // before writing anything.
        char pattern[] = "/tmp/qv_exif_text_XXXXXX";
        path = ::mkdtemp(pattern) != nullptr ? pattern : "";
    }
    ~TempDir() {
        // The error_code overload keeps remove_all from throwing, as an exception leaving a
        // destructor would end the program. The check for an empty path covers a directory that
        // could not be made.
        std::error_code ignored;
        if (!path.empty())
            fs::remove_all(path, ignored);
    }
    fs::path path;
};

// A file that cannot be opened gives an empty vector, which ExifPayload then turns into an empty
// payload, so the failure surfaces at the caller's ASSERT on Load.
Bytes ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream closes on return, so the bytes are handed over before a following exiftool command
// opens the file.
void WriteFile(const fs::path& p, const Bytes& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Standard output is redirected first and standard error then joined to it; the other order would
// leave errors on the terminal. True means the shell reported exit status 0.
bool RunQuiet(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Returns what the command printed, and an empty string when the pipe could not be opened. The
// exit status is dropped, so callers learn of a failed command through missing values.
std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        std::size_t n;
        // Appending n bytes rather than a C string keeps any NUL in the output, and reading ends
        // when fread delivers nothing more.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    // Strips the line ends at the very end of the output; those between lines stay for the caller
    // to split on.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The payload of the JPEG's Exif APP1 segment ("Exif" NUL NUL + TIFF).
Bytes ExifPayload(const Bytes& jpeg) {
    // Starts behind the two-byte SOI marker, where the first segment begins.
    std::size_t at = 2;
    // The loop stops at the start-of-scan marker 0xDA, since compressed picture data follows it
    // and no longer has the marker and length layout. It also needs four readable bytes, for the
    // marker and the length.
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
        // The length is big-endian in every JPEG, whatever byte order the Exif block inside uses,
        // and it counts its own two bytes but not the marker.
        const std::size_t length = std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        // Both checks guard the reads below: a length under 2 cannot cover its own field, and a
        // segment running past the file would put the iterators outside the vector.
        if (length < 2 || at + 2 + length > jpeg.size())
            break;
        // A length of at least 8 leaves room for the six signature bytes after the length field.
        // Other APP1 segments, such as XMP, fail the comparison and are stepped over.
        if (jpeg[at + 1] == 0xE1 && length >= 8 && std::memcmp(&jpeg[at + 4], "Exif\0\0", 6) == 0)
            return Bytes(jpeg.begin() + std::ptrdiff_t(at + 4),
                         jpeg.begin() + std::ptrdiff_t(at + 2 + length));
        // The marker's two bytes are not part of the length: a JFIF segment at 2 with length 16
        // leads to 20.
        at += 2 + length;
    }
    return {};
}

// The plain JPEG with the payload as its APP1 behind the JFIF segment.
Bytes WithExif(const Bytes& payload) {
    Bytes jpeg(std::begin(kPlainJpeg), std::end(kPlainJpeg));
    // SOI and the JFIF marker take 4 bytes, and the length at bytes 4 and 5 is 0x0010, so the new
    // segment goes in at 20, in front of the quantisation table.
    const std::size_t app0End = 4 + (std::size_t(jpeg[4]) << 8 | jpeg[5]);
    // The length field includes itself, hence the added 2. It has 16 bits, so a payload may be at
    // most 65533 bytes; the blocks built here are far smaller.
    Bytes segment = {0xFF, 0xE1, std::uint8_t((payload.size() + 2) >> 8), std::uint8_t(payload.size() + 2)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    jpeg.insert(jpeg.begin() + std::ptrdiff_t(app0End), segment.begin(), segment.end());
    return jpeg;
}

// exiftool's numeric values of the Exif and IPTC tags, by tag name.
std::map<std::string, std::string> ExiftoolValues(const fs::path& file) {
    std::map<std::string, std::string> values;
    // -n asks for plain numbers instead of exiftool's own wording, -a keeps repeated tags and -G1
    // puts the directory's name in front. The byte order is requested by name, since it belongs to
    // neither tag group.
    std::istringstream lines(
        Capture("exiftool -n -a -G1 -s -s -ExifByteOrder -EXIF:All -IPTC:All '" + file.string() + "'"));
    std::string line;
    while (std::getline(lines, line)) {
        // "[group] name: value"; the first of a name wins (IFD0 before IFD1).
        const std::size_t group = line.find("] ");
        // rfind with position 0 tests just the start of the line, so a bracket inside a value is
        // left alone.
        if (line.rfind("[", 0) == 0 && group != std::string::npos)
            line.erase(0, group + 2);
        // The separator is a colon followed by a blank, and the first one ends the name. A time
        // such as "14:05:09" therefore stays whole in the value.
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos)
            values.emplace(line.substr(0, colon), line.substr(colon + 2));
    }
    return values;
}

}  // namespace

// ---- The formatter's cases, in both byte orders ---------------------------

struct TextCase {
    // Shown by SCOPED_TRACE when a check fails, which is how a failing row is told from the
    // others.
    const char* what;
    int where;  // 0 IFD0, kExifIfd, kGpsIfd
    std::uint16_t id;
    std::uint16_t type;
    // The number of elements, not of bytes: three SHORTs have count 3 and six bytes of value. It
    // has to agree with the type and with what the value function returns.
    std::uint32_t count;
    // A function rather than ready bytes, because the same row runs in both byte orders and must
    // encode its numbers for each.
    Bytes (*value)(bool be);
    // For an id without a name, the expected name is the id in upper-case hexadecimal: 50000 gives
    // "C350" and GPS id 31 gives "1F".
    const char* name;
    // An empty text is a real expectation: orientation 9, for example, is a known tag with a value
    // that has no wording.
    const char* text;
    // The expected result of GetDisplayText. An empty text does not by itself mean 0: orientation
    // 9 returns 1, while an Image Number stored at an offset has a name and returns 0.
    int shown;
    // Extra entries for the same directory, needed where a text depends on a neighbour, such as a
    // resolution and its unit.
    std::vector<Entry> (*siblings)(bool be) = nullptr;
};

// Wraps an expression in a captureless lambda, which converts to the plain function pointer in
// TextCase. The commas of each argument sit inside a call's parentheses; a bare braced list would
// be split into several macro arguments. The cast keeps be from counting as unused in rows whose
// bytes have no order.
#define V(expr)            \
    [](bool be) -> Bytes { \
        (void)be;          \
        return expr;       \
    }

// Texts are compared character for character, so a change in the formatter's wording needs a
// change here. Some are computed: shutter value 8 means 2^-8 s and gives "1/256 sec.", -1 gives "2
// sec.", and aperture 3 is the square root of 2 cubed, 2.83, shown as "F/2.8". The brightness
// 0xFFFFD8F0 over 100 is -10000/100 = -100 and counts as "Unknown", as 100 does. The XP title ends
// at its embedded NUL, and its accented letter comes out as the single byte E9.
const TextCase kTextCases[] = {
    {"unnamed id", 0, 50000, 3, 1, V(Shorts(be, {1})), "C350", "1", 0},
    {"orientation 6", 0, 274, 3, 1, V(Shorts(be, {6})), "Orientation", "90deg. CW (row0=right;col0=top)", 1},
    {"orientation 9 known, empty", 0, 274, 3, 1, V(Shorts(be, {9})), "Orientation", "", 1},
    {"image width", 0, 256, 4, 1, V(Longs(be, {4000})), "Image Width", "4000 pixels", 1},
    {"bits per sample", 0, 258, 3, 3, V(Shorts(be, {8, 8, 8})), "Bits Per Sample", "8 8 8", 1},
    {"compression", 0, 259, 3, 1, V(Shorts(be, {6})), "Compression Scheme", "JPEG compression", 1},
    {"strip offsets", 0, 273, 4, 1, V(Longs(be, {0x1234})), "Image Data Location", "1234h", 1},
    {"resolution in dpcm", 0, 282, 5, 1, V(Rationals(be, {{300, 1}})), "XResolution", "300 dpcm", 1,
     [](bool be) {
         // Unit 3 turns the text into "300 dpcm". The row after this one has no unit tag and falls
         // back to dpi.
         return std::vector<Entry>{{296, 3, 1, Shorts(be, {3})}};
     }},
    {"resolution without a unit tag", 0, 283, 5, 1, V(Rationals(be, {{72, 1}})), "YResolution", "72 dpi", 1},
    {"resolution of the wrong type", 0, 282, 4, 1, V(Longs(be, {300})), "XResolution", "", 1},
    {"unknown unit", 0, 296, 3, 1, V(Shorts(be, {5})), "Resolution Unit", "unknown unit (0005h)", 1},
    {"transfer function", 0, 301, 3, 3, V(Shorts(be, {1, 2, 3})), "Transfer Function", "Present", 1},
    {"white point", 0, 318, 5, 2, V(Rationals(be, {{3127, 10000}, {3290, 10000}})), "White Point",
     "3127/10000", 1},
    {"white point reduced", 0, 318, 5, 1, V(Rationals(be, {{4, 8}})), "White Point", "1/2", 1},
    {"coefficients", 0, 529, 5, 3, V(Rationals(be, {{299, 1000}, {587, 1000}, {114, 1000}})),
     "YCbCr Coefficients", "299/1000 | 587/1000 | 57/500", 1},
    {"sub sampling 4:2:2", 0, 530, 3, 2, V(Shorts(be, {2, 1})), "YCbCr Sub Sampling", "YCbCr4:2:2", 1},
    {"sub sampling 4:2:0", 0, 530, 3, 2, V(Shorts(be, {2, 2})), "YCbCr Sub Sampling", "YCbCr4:2:0", 1},
    {"sub sampling other", 0, 530, 3, 2, V(Shorts(be, {1, 1})), "YCbCr Sub Sampling", "", 1},
    {"black white", 0, 532, 5, 2, V(Rationals(be, {{0, 1}, {255, 1}})), "Reference Black White", "[0,255]",
     1},
    {"exposure 1/250", kExifIfd, 33434, 5, 1, V(Rationals(be, {{1, 250}})), "Exposure Time", "1/250 sec.", 1},
    {"exposure 2 s", kExifIfd, 33434, 5, 1, V(Rationals(be, {{2, 1}})), "Exposure Time", "2 sec.", 1},
    {"exposure 0/0", kExifIfd, 33434, 5, 1, V(Rationals(be, {{0, 0}})), "Exposure Time", "0 sec.", 1},
    {"f-number", kExifIfd, 33437, 5, 1, V(Rationals(be, {{28, 10}})), "FNumber", "F/2.8", 1},
    {"program 9", kExifIfd, 34850, 3, 1, V(Shorts(be, {9})), "Exposure Program", "Unknown", 1},
    {"iso", kExifIfd, 34855, 3, 2, V(Shorts(be, {400, 800})), "ISO Speed Ratings", "ISO-400", 1},
    {"iso at an offset", kExifIfd, 34855, 3, 3, V(Shorts(be, {400, 800, 1600})), "ISO Speed Ratings",
     "ISO-400", 1},
    {"exif version 0230", kExifIfd, 36864, 7, 4, V(Bytes8({'0', '2', '3', '0'})), "Exif Version", "2.3", 1},
    {"exif version 0220", kExifIfd, 36864, 7, 4, V(Bytes8({'0', '2', '2', '0'})), "Exif Version", "2.2", 1},
    {"exif version reversed", kExifIfd, 36864, 7, 4, V(Bytes8({'0', '3', '2', '0'})), "Exif Version", "3.2",
     1},
    {"exif version 0012", kExifIfd, 36864, 7, 4, V(Bytes8({'0', '1', '2', '0'})), "Exif Version", "2.1", 1},
    {"exif version not text", kExifIfd, 36864, 7, 4, V(Bytes8({0, 2, 2, 0})), "Exif Version", "", 1},
    {"flashpix 0100", kExifIfd, 40960, 7, 4, V(Bytes8({'0', '1', '0', '0'})), "Flash Pix Version", "1.0", 1},
    {"components", kExifIfd, 37121, 7, 4, V(Bytes8({1, 2, 3, 0})), "Components Configuration", "YCbCr", 1},
    {"components reversed", kExifIfd, 37121, 7, 4, V(Bytes8({3, 2, 1, 0})), "Components Configuration",
     "YCbCr", 1},
    {"components as digits BGR", kExifIfd, 37121, 7, 4, V(Bytes8({'6', '5', '4', 0})),
     "Components Configuration", "RGB", 1},
    {"shutter 8", kExifIfd, 37377, 10, 1, V(Rationals(be, {{8, 1}})), "Shutter Speed Value", "1/256 sec.", 1},
    {"shutter -1", kExifIfd, 37377, 10, 1, V(Rationals(be, {{0xFFFFFFFF, 1}})), "Shutter Speed Value",
     "2 sec.", 1},
    {"shutter overflow", kExifIfd, 37377, 10, 1, V(Rationals(be, {{0x7FFFFFFF, 1}})), "Shutter Speed Value",
     "", 1},
    {"aperture 3", kExifIfd, 37378, 5, 1, V(Rationals(be, {{3, 1}})), "Aperture Value", "F/2.8", 1},
    {"brightness", kExifIfd, 37379, 10, 1, V(Rationals(be, {{15, 10}})), "Brightness Value", "1.50", 1},
    {"brightness unknown", kExifIfd, 37379, 10, 1, V(Rationals(be, {{0xFFFFFFFF, 1}})), "Brightness Value",
     "Unknown", 1},
    {"brightness too high", kExifIfd, 37379, 10, 1, V(Rationals(be, {{100, 1}})), "Brightness Value",
     "Unknown", 1},
    {"brightness too low", kExifIfd, 37379, 10, 1, V(Rationals(be, {{0xFFFFD8F0, 100}})), "Brightness Value",
     "Unknown", 1},
    {"bias -1/3", kExifIfd, 37380, 10, 1, V(Rationals(be, {{0xFFFFFFFF, 3}})), "Exposure Bias Value",
     "-0.33 EV", 1},
    {"distance", kExifIfd, 37382, 5, 1, V(Rationals(be, {{25, 10}})), "Subject Distance", "2.500 m", 1},
    {"distance 0", kExifIfd, 37382, 5, 1, V(Rationals(be, {{0, 1}})), "Subject Distance", "Unknown", 1},
    {"distance infinite", kExifIfd, 37382, 5, 1, V(Rationals(be, {{0xFFFFFFFF, 1}})), "Subject Distance",
     "Infinity", 1},
    {"metering 7", kExifIfd, 37383, 3, 1, V(Shorts(be, {7})), "Metering Mode", "Unknown", 1},
    {"light source", kExifIfd, 37384, 3, 1, V(Shorts(be, {21})), "Light Source", "D65", 1},
    {"flash 0x19", kExifIfd, 37385, 3, 1, V(Shorts(be, {0x19})), "Flash",
     "Fired;Auto mode;No strobe return detection function;Red-eye reduction absent or unknown", 1},
    {"flash 0x20", kExifIfd, 37385, 3, 1, V(Shorts(be, {0x20})), "Flash", "Not FiredNo flash function", 1},
    {"flash 0x10", kExifIfd, 37385, 3, 1, V(Shorts(be, {0x10})), "Flash",
     "Not Fired;Compulsory suppression;Flash present", 1},
    {"flash 0x4F", kExifIfd, 37385, 3, 1, V(Shorts(be, {0x4F})), "Flash",
     "Fired;Compulsory firing;Strobe return detected;Red-eye reduction supported", 1},
    {"focal length", kExifIfd, 37386, 5, 1, V(Rationals(be, {{500, 10}})), "Focal Length", "50 mm", 1},
    {"subject point", kExifIfd, 37396, 3, 2, V(Shorts(be, {10, 20})), "Subject Area", "Point: x=10 y=20", 1},
    {"subject circle", kExifIfd, 37396, 3, 3, V(Shorts(be, {10, 20, 5})), "Subject Area",
     "Circle: centerx=10 centery=20 radius=5", 1},
    {"subject rectangle", kExifIfd, 37396, 3, 4, V(Shorts(be, {10, 20, 0xFFFF, 4})), "Subject Area",
     "Retangle: centerx=10 centery=20 width=-1 height=4", 1},
    {"user comment", kExifIfd, 37510, 7, 13, V(Comment("ASCII\0\0\0", "hello")), "User Comment", "hello", 1},
    {"user comment unicode", kExifIfd, 37510, 7, 12, V(Comment("UNICODE\0", std::string("h\0i\0", 4))),
     "User Comment", "", 1},
    {"xp title", 0, 40091, 1, 12, V(Utf16Le(std::u16string(u"Caf\u00e9\0x", 6))), "Title", "Caf\xE9", 1},
    {"xp title inline", 0, 40091, 1, 4, V(Utf16Le(u"Ab")), "Title", "Ab", 1},
    {"colour space", kExifIfd, 40961, 3, 1, V(Shorts(be, {0xFFFF})), "Color Space", "Uncalibrated", 1},
    {"focal plane unit link", kExifIfd, 41486, 5, 1, V(Rationals(be, {{4000, 1}})), "Focal Plane XResolution",
     "4000 dpcm", 1, [](bool be) { return std::vector<Entry>{{41488, 3, 1, Shorts(be, {3})}}; }},
    {"exposure index", kExifIfd, 41493, 5, 1, V(Rationals(be, {{200, 1}})), "Exposure Index", "ISO-200", 1},
    {"digital zoom unused", kExifIfd, 41988, 5, 1, V(Rationals(be, {{0, 1}})), "Digital Zoom Ratio",
     "Digital zoom not used", 1},
    {"digital zoom", kExifIfd, 41988, 5, 1, V(Rationals(be, {{3, 2}})), "Digital Zoom Ratio", "1.50", 1},
    {"35 mm unknown", kExifIfd, 41989, 3, 1, V(Shorts(be, {0})), "Focal Length in 35 mm Film", "Unknown", 1},
    {"35 mm", kExifIfd, 41989, 3, 1, V(Shorts(be, {75})), "Focal Length in 35 mm Film", "75 mm", 1},
    {"gain control", kExifIfd, 41991, 3, 1, V(Shorts(be, {2})), "Gain Contol", "High Gain Up", 1},
    {"distance range", kExifIfd, 41996, 3, 1, V(Shorts(be, {3})), "Subject Distance Range", "Distant View",
     1},
    {"ascii", 0, 271, 2, 7, V(Ascii("Camera")), "Make", "Camera", 1},
    {"inline number", kExifIfd, 37393, 4, 1, V(Longs(be, {7})), "Image Number", "7", 1},
    {"inline last element", kExifIfd, 34858, 8, 2, V(Shorts(be, {3, 5})), "Time Zone Offset", "5", 1},
    {"inline float", kExifIfd, 37389, 11, 1, V(Longs(be, {0x3FC00000})), "Noise", "1.500000", 1},
    {"number at an offset", kExifIfd, 37393, 4, 2, V(Longs(be, {7, 8})), "Image Number", "", 0},
    {"gps version", kGpsIfd, 0, 1, 4, V(Bytes8({2, 2, 0, 0})), "Version ID", "2.2", 1},
    {"gps reference", kGpsIfd, 1, 2, 2, V(Ascii("N")), "Latitude Reference", "N", 1},
    {"gps minutes", kGpsIfd, 2, 5, 3, V(Rationals(be, {{50, 1}, {305, 10}, {0, 1}})), "Latitude",
     "50 deg 30.50 min 0 sec", 1},
    {"gps seconds", kGpsIfd, 4, 5, 3, V(Rationals(be, {{50, 1}, {30, 1}, {15, 1}})), "Longitude",
     "50 deg 30 min 15 sec", 1},
    {"gps two rationals", kGpsIfd, 2, 5, 2, V(Rationals(be, {{50, 1}, {30, 1}})), "Latitude", "", 1},
    {"gps altitude below", kGpsIfd, 5, 1, 1, V(Bytes8({1})), "Altitude Reference",
     "Sea Level Reference (negative value)", 1},
    {"gps altitude", kGpsIfd, 6, 5, 1, V(Rationals(be, {{1234, 10}})), "Altitude", "123.400 m", 1},
    {"gps time", kGpsIfd, 7, 5, 3, V(Rationals(be, {{14, 1}, {5, 1}, {95, 10}})), "Time Stamp", "14:05:09",
     1},
    {"gps speed", kGpsIfd, 13, 5, 1, V(Rationals(be, {{25, 2}})), "Speed", "12.500", 1},
    {"gps area", kGpsIfd, 28, 7, 12, V(Comment("ASCII\0\0\0", "Bonn")), "Name of GPS Area", "Bonn", 1},
    {"gps differential", kGpsIfd, 30, 3, 1, V(Shorts(be, {1})), "GPS Differential Correction",
     "Differential correction applied", 1},
    {"gps id without a name", kGpsIfd, 31, 3, 1, V(Shorts(be, {1})), "1F", "1", 0},
    {"gps satellites at an offset", kGpsIfd, 8, 3, 3, V(Shorts(be, {1, 2, 3})), "Satelites", "", 0},
};

#undef V

// The parameter is the byte order, true for big-endian, so each row of the table is checked twice.
class ExifTextCases : public ::testing::TestWithParam<bool> {};

TEST_P(ExifTextCases, NameValueAndShownFlag) {
    const bool be = GetParam();
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.what);
        // The tested tag comes first and its siblings follow, all in the directory that Block
        // selects by c.where.
        std::vector<Entry> entries = {{c.id, c.type, c.count, c.value(be)}};
        if (c.siblings != nullptr)
            for (const Entry& e : c.siblings(be))
                entries.push_back(e);
        // A new object for each row, so no tag from an earlier block can be found by the lookup
        // below.
        C_ExifInfo info;
        ASSERT_EQ(Load(info, Block(be, c.where, entries)), 1);
        // The search covers all directories and the first tag met with an id keeps it, so a row's
        // id must not clash with its siblings or with the two pointer tags.
        const C_ExifTag* tag = info.GetRoot().FindTag(c.id);
        ASSERT_NE(tag, nullptr);
        // GPS ids overlap the other tags' number range, and the directory decides which name table
        // applies. A tag filed wrongly would make the checks below misleading, hence the ASSERT.
        ASSERT_EQ(tag->IsInGpsIfd(), c.where == kGpsIfd);
        // Both strings start as "x" so that a formatter leaving them untouched fails; starting
        // empty, the rows expecting "" would pass by accident.
        std::string name = "x";
        std::string value = "x";
        EXPECT_EQ(tag->GetDisplayText(name, value), c.shown);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(value, c.text);
    }
}

// The last argument gives the two runs readable names in place of 0 and 1. Test names allow no
// blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(ByteOrders, ExifTextCases, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "BigEndian" : "LittleEndian"; });

TEST(ExifText, ReducedRationalsAndUnitTexts) {
    // One block holds every tag needed: three rationals under one id, two unit tags, and a signed
    // rational with a negative denominator.
    C_ExifInfo info;
    ASSERT_EQ(Load(info, Block(false, 0,
                               {{318, 5, 3, Rationals(false, {{0, 5}, {7 * 29 * 4, 29 * 6}, {2, 0}})},
                                {296, 3, 1, Shorts(false, {1})},
                                {EXIF_TAG_FOCAL_PLANE_UNIT, 3, 1, Shorts(false, {2})},
                                {532, 10, 1, Rationals(false, {{6, 0xFFFFFFF7}})}})),
              1);
    const C_ExifTag& root = info.GetRoot();
    std::string text;
    const C_ExifTag* white = root.FindTag(318);
    EXPECT_EQ(white->GetRationalText(0, text), 1);
    EXPECT_EQ(text, "0/5");  // a zero numerator stops the reduction
    white->GetRationalText(1, text);
    // The source is 812/174. The greatest common divisor is 58, and dividing both gives 14/3.
    EXPECT_EQ(text, "14/3");
    white->GetRationalText(2, text);
    // A zero denominator is printed as it stands; nothing is divided here.
    EXPECT_EQ(text, "2/0");
    // Index 3 is one past the last rational. The call reports 0 and also clears the text, so "2/0"
    // from the line before does not linger.
    EXPECT_EQ(white->GetRationalText(3, text), 0);
    EXPECT_EQ(text, "");
    // Signed: numerator signed, denominator as its unsigned bits.
    root.FindTag(532)->GetRationalText(0, text);
    // 0xFFFFFFF7 is -9 as a signed number, so 6/-9 is reduced by 3 to 2/-3. Printing -3 as
    // unsigned bits gives 2^32 - 3 = 4294967293.
    EXPECT_EQ(text, "2/4294967293");
    EXPECT_EQ(root.FindTag(296)->GetRationalText(0, text), 0);  // not a rational

    // The unit codes have their own wording: 1 is "no unit" and 2 is "dpi", the same for the
    // resolution and the focal plane unit tag.
    root.FindTag(296)->GetUnitText(text);
    EXPECT_EQ(text, "no unit");
    root.FindTag(EXIF_TAG_FOCAL_PLANE_UNIT)->GetUnitText(text);
    EXPECT_EQ(text, "dpi");
    // Set beforehand to show that a tag which is no unit clears the string instead of leaving it
    // alone.
    text = "x";
    white->GetUnitText(text);
    EXPECT_EQ(text, "");
}

// ---- IPTC rows ---------------------------------------------------------------

TEST(ExifText, IptcRowsNamesAndRecordVersion) {
    // Each dataset is the marker 1C, record 2, the dataset number, a big-endian 16-bit length and
    // then the data. For City, 5A is 90 and 00 04 announces the four letters.
    const Bytes iptc = {0x1C, 0x02, 0x00, 0x00, 0x02, 0x00, 0x04,                 // Record Version 4
                        0x1C, 0x02, 0x5A, 0x00, 0x04, 'B',  'o',  'n', 'n',       // City
                        0x1C, 0x02, 0xC8, 0x00, 0x01, 'X',                        // 200: no name
                        0x1C, 0x02, 0x19, 0x00, 0x05, 's',  'e',  0,   'x', 'y',  // Keywords, NUL inside
                        0x1C, 0x02, 0x00, 0x00, 0x04, '2',  0x01, 'a', 0x00};     // version from digits
    // The dataset bytes are the same in both rounds: IPTC lengths do not follow the byte order of
    // the surrounding block, so the rows must come out alike.
    for (const bool be : {false, true}) {
        C_ExifInfo info;
        ASSERT_EQ(Load(info, Block(be, 0, {{EXIF_TAG_IPTC_NAA, 7, std::uint32_t(iptc.size()), iptc}})), 1);
        const C_ExifTag* tag = info.GetRoot().FindTag(EXIF_TAG_IPTC_NAA);
        ASSERT_NE(tag, nullptr);
        std::string name;
        std::string value;
        // The tag's own row says merely that IPTC data is there; the contents are shown by one row
        // per record.
        EXPECT_EQ(tag->GetDisplayText(name, value), 1);
        EXPECT_EQ(name, "IPTC_NAA");
        EXPECT_EQ(value, "Present");
        ASSERT_EQ(tag->GetIptcRecordCount(), 5u);
        // Five records but four rows: dataset 200 has no name and is not counted, though its
        // record still exists and can be read by index.
        EXPECT_EQ(tag->CountIptcRows(), 4);
        struct Row {
            const char* name;
            const char* value;
            int named;
        };
        // Dataset 200 falls back to its number in hexadecimal, C8, and returns 0, matching the
        // count above. The keyword's data is five bytes long, yet its text ends at the embedded
        // NUL and gives "se".
        const Row rows[] = {{"Record Version", "4.0", 1},
                            {"City", "Bonn", 1},
                            {"C8", "X", 0},
                            {"Keywords", "se", 1},
                            {"Record Version", "0.12", 1}};
        // Goes by record index, not by row, so the unnamed record is visited as well. Both strings
        // are reused between rounds and must be overwritten each time.
        for (std::size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tag->GetIptcRecord(i)->GetDisplayText(name, value), rows[i].named);
            EXPECT_EQ(name, rows[i].name);
            EXPECT_EQ(value, rows[i].value);
        }
    }
}

TEST(ExifText, NameTables) {
    EXPECT_STREQ(ExifTagName(254), "New Subfile Type");
    EXPECT_STREQ(ExifTagName(42016), "Image Unique ID");
    // An unknown id gives an empty string and not a null pointer, so callers can compare or print
    // the result directly. The number 0 has no Exif name but means "Version ID" for GPS and
    // "Record Version" for IPTC, so the right table must be chosen first.
    EXPECT_STREQ(ExifTagName(0), "");
    EXPECT_STREQ(GpsTagName(0), "Version ID");
    EXPECT_STREQ(GpsTagName(30), "GPS Differential Correction");
    EXPECT_STREQ(GpsTagName(31), "");
    EXPECT_STREQ(IptcRecordName(0), "Record Version");
    EXPECT_STREQ(IptcRecordName(135), "Language Identifier");
    EXPECT_STREQ(IptcRecordName(1), "");
}

// ---- exiftool-tagged JPEGs ---------------------------------------------------

struct OracleRow {
    const char* tag;  // exiftool's name
    std::uint16_t id;
    // Selects the name table in the test and is compared with IsInGpsIfd.
    bool gps;
    const char* numeric;  // what `exiftool -n` reads
    const char* text;     // our row text
};

// Each row pairs two readings of one stored value. Longitude 7 deg 5 min 15 sec is 7 + 5/60 +
// 15/3600 = 7.0875, the shutter speed 0.00390625 is 1/256, and the coefficient 0.114 appears as
// 57/500, reduced from 114/1000. The resolution reads in dpcm because the command also sets
// ResolutionUnit to 3. Values changed here must be changed in the command line too.
const OracleRow kOracleRows[] = {
    {"Make", 271, false, "Quorvo Optics", "Quorvo Optics"},
    {"Orientation", 274, false, "6", "90deg. CW (row0=right;col0=top)"},
    {"XResolution", 282, false, "300", "300 dpcm"},
    {"ResolutionUnit", 296, false, "3", "dpcm"},
    {"YCbCrCoefficients", 529, false, "0.299 0.587 0.114", "299/1000 | 587/1000 | 57/500"},
    {"YCbCrSubSampling", 530, false, "2 1", "YCbCr4:2:2"},
    {"ReferenceBlackWhite", 532, false, "0 255 128 255 128 255", "[0,255,128,255,128,255]"},
    {"WhitePoint", 318, false, "0.3127 0.329", "3127/10000"},
    {"XPTitle", 40091, false, "Hafen", "Hafen"},
    {"ExposureTime", 33434, false, "0.004", "1/250 sec."},
    {"FNumber", 33437, false, "2.8", "F/2.8"},
    {"ExposureProgram", 34850, false, "3", "Aperture Priority"},
    {"ISO", 34855, false, "400", "ISO-400"},
    {"ExifVersion", 36864, false, "0230", "2.3"},
    {"ComponentsConfiguration", 37121, false, "1 2 3 0", "YCbCr"},
    {"ShutterSpeedValue", 37377, false, "0.00390625", "1/256 sec."},
    {"ExposureCompensation", 37380, false, "-0.3333333333", "-0.33 EV"},
    {"SubjectDistance", 37382, false, "2.5", "2.500 m"},
    {"MeteringMode", 37383, false, "5", "Multi-segment (Pattern)"},
    {"LightSource", 37384, false, "1", "Daylight"},
    {"Flash", 37385, false, "25",
     "Fired;Auto mode;No strobe return detection function;"
     "Red-eye reduction absent or unknown"},
    {"FocalLength", 37386, false, "50", "50 mm"},
    {"UserComment", 37510, false, "harbour at dawn", "harbour at dawn"},
    {"ColorSpace", 40961, false, "65535", "Uncalibrated"},
    {"ExifImageWidth", 40962, false, "4000", "4000 pixels"},
    {"WhiteBalance", 41987, false, "1", "Manual"},
    {"DigitalZoomRatio", 41988, false, "0", "Digital zoom not used"},
    {"FocalLengthIn35mmFormat", 41989, false, "75", "75 mm"},
    {"SceneCaptureType", 41990, false, "2", "Portrait"},
    {"GPSVersionID", 0, true, "2 3 0 0", "2.3"},
    {"GPSLatitudeRef", 1, true, "N", "N"},
    {"GPSLatitude", 2, true, "50.5", "50 deg 30.00 min 0 sec"},
    {"GPSLongitude", 4, true, "7.0875", "7 deg 5 min 15 sec"},
    {"GPSAltitudeRef", 5, true, "1", "Sea Level Reference (negative value)"},
    {"GPSAltitude", 6, true, "123.4", "123.400 m"},
    {"GPSTimeStamp", 7, true, "14:05:09", "14:05:09"},
    {"GPSSpeed", 13, true, "12.5", "12.500"},
    {"GPSDifferential", 30, true, "1", "Differential correction applied"},
};

// The parameter is the byte order as the two letters in the TIFF header, which is also the form
// exiftool takes and prints.
class ExifTextExiftool : public ::testing::TestWithParam<const char*> {};

TEST_P(ExifTextExiftool, RowsSayWhatExiftoolReads) {
    if (!HaveOracle("exiftool"))
        GTEST_SKIP() << "exiftool";
    const std::string order = GetParam();
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const fs::path jpeg = dir.path / "camera.jpg";
    // Starts from a picture without Exif data, so the tags found later are those the command adds.
    WriteFile(jpeg, Bytes(std::begin(kPlainJpeg), std::end(kPlainJpeg)));
    // IPTC datasets in IFD0's IPTC-NAA tag, where the model reads them.
    const Bytes iptc = {0x1C, 0x02, 0x00, 0x00, 0x02, 0x00, 0x04, 0x1C, 0x02, 0x5A, 0x00, 0x04,
                        'B',  'o',  'n',  'n',  0x1C, 0x02, 0x19, 0x00, 0x03, 's',  'e',  'a'};
    WriteFile(dir.path / "iptc.bin", iptc);
    // A # before the equals sign makes exiftool take the number as stored instead of its own
    // wording, so Orientation gets 6 directly. The form with <= loads the value from a file, here
    // the binary datasets. The quotes keep the shell from splitting values with blanks and from
    // reading < as a redirection.
    ASSERT_TRUE(
        RunQuiet("exiftool -q -overwrite_original -ExifByteOrder#=" + order +
                 " '-Make=Quorvo Optics' -Orientation#=6 -XResolution=300 -ResolutionUnit#=3"
                 " '-YCbCrCoefficients=0.299 0.587 0.114' '-YCbCrSubSampling#=2 1'"
                 " '-ReferenceBlackWhite=0 255 128 255 128 255' '-WhitePoint=0.3127 0.329' -XPTitle=Hafen"
                 " -ExposureTime=1/250 -FNumber=2.8 -ExposureProgram#=3 -ISO=400 -ExifVersion=0230"
                 " '-ComponentsConfiguration#=1 2 3 0' -ShutterSpeedValue=1/256 -ExposureCompensation=-1/3"
                 " -SubjectDistance=2.5 -MeteringMode#=5 -LightSource#=1 -EXIF:Flash#=25 -FocalLength=50"
                 " '-UserComment=harbour at dawn' -ColorSpace#=65535 -ExifImageWidth=4000 -WhiteBalance#=1"
                 " -DigitalZoomRatio=0 -FocalLengthIn35mmFormat=75 -SceneCaptureType#=2"
                 " '-GPSVersionID=2 3 0 0' -GPSLatitudeRef=N -GPSLatitude=50.5 '-GPSLongitude=7 5 15'"
                 " -GPSAltitudeRef#=1 -GPSAltitude=123.4 -GPSTimeStamp=14:05:09 -GPSSpeed=12.5"
                 " -GPSDifferential#=1 '-IFD0:IPTC-NAA<=" +
                 (dir.path / "iptc.bin").string() + "' '" + jpeg.string() + "'"));
    // Not const, because operator[] on a map may insert. A tag exiftool did not report thus reads
    // as an empty string and fails its comparison.
    auto tool = ExiftoolValues(jpeg);
    // Without this, a tool that ignored the requested order would make the MM run repeat the II
    // run unnoticed.
    ASSERT_EQ(tool["ExifByteOrder"], order);

    C_ExifInfo info;
    ASSERT_EQ(Load(info, ExifPayload(ReadFile(jpeg))), 1);
    const C_ExifTag& root = info.GetRoot();
    EXPECT_EQ(root.IsBigEndian() != 0, order == "MM");
    for (const OracleRow& row : kOracleRows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(tool[row.tag], row.numeric);
        const C_ExifTag* tag = root.FindTag(row.id);
        // Ends the test at a missing tag, since the lines below dereference the pointer.
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->IsInGpsIfd(), row.gps);
        std::string name;
        std::string value;
        EXPECT_EQ(tag->GetDisplayText(name, value), 1);
        // Ids such as 1 or 2 have a meaning of their own in the GPS directory, so the expected
        // name comes from the table matching the row.
        EXPECT_EQ(name, row.gps ? GpsTagName(row.id) : ExifTagName(row.id));
        EXPECT_EQ(value, row.text);
    }

    // exiftool lists the same three datasets under its own names; dataset 0 is its
    // ApplicationRecordVersion.
    EXPECT_EQ(tool["City"], "Bonn");
    EXPECT_EQ(tool["Keywords"], "sea");
    EXPECT_EQ(tool["ApplicationRecordVersion"], "4");
    const C_ExifTag* naa = root.FindTag(EXIF_TAG_IPTC_NAA);
    ASSERT_NE(naa, nullptr);
    // The array below has three rows and the loop indexes the records up to 2, so any other count
    // has to stop the test here.
    ASSERT_EQ(naa->GetIptcRecordCount(), 3u);
    EXPECT_EQ(naa->CountIptcRows(), 3);
    const char* const expected[][2] = {{"Record Version", "4.0"}, {"City", "Bonn"}, {"Keywords", "sea"}};
    for (std::size_t i = 0; i < 3; ++i) {
        std::string name;
        std::string value;
        EXPECT_EQ(naa->GetIptcRecord(i)->GetDisplayText(name, value), 1);
        EXPECT_EQ(name, expected[i][0]);
        EXPECT_EQ(value, expected[i][1]);
    }
}

// Values are C strings, so the name generator wraps them in std::string; both are plain letters
// and valid as test names.
INSTANTIATE_TEST_SUITE_P(ByteOrders, ExifTextExiftool, ::testing::Values("II", "MM"),
                         [](const auto& info) { return std::string(info.param); });

// Our own blocks, read by exiftool: the coordinates and times it reads are
// the ones the texts say, in both byte orders.
TEST(ExifText, ExiftoolReadsTheBuiltBlocksAsTheTextsSay) {
    if (!HaveOracle("exiftool"))
        GTEST_SKIP() << "exiftool";
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    for (const bool be : {false, true}) {
        SCOPED_TRACE(be ? "MM" : "II");
        // Latitude is 50 degrees and 305/10 = 30.5 minutes, that is 50 + 30.5/60 = 50.50833.
        // Longitude is 50 + 30/60 + 15/3600 = 50.50417. exiftool reports these decimals below,
        // which confirms that the three rationals are degrees, minutes and seconds.
        const Bytes payload = Block(be, kGpsIfd,
                                    {{2, 5, 3, Rationals(be, {{50, 1}, {305, 10}, {0, 1}})},
                                     {4, 5, 3, Rationals(be, {{50, 1}, {30, 1}, {15, 1}})},
                                     {7, 5, 3, Rationals(be, {{14, 1}, {5, 1}, {9, 1}})}});
        // One file per byte order, so the second round cannot read what the first one wrote.
        const fs::path jpeg = dir.path / (be ? "mm.jpg" : "ii.jpg");
        WriteFile(jpeg, WithExif(payload));
        auto tool = ExiftoolValues(jpeg);
        EXPECT_EQ(tool["GPSLatitude"], "50.5083333333333");
        EXPECT_EQ(tool["GPSLongitude"], "50.5041666666667");
        EXPECT_EQ(tool["GPSTimeStamp"], "14:05:09");

        C_ExifInfo info;
        // Goes through the file again instead of using payload directly, so the parser sees the
        // very bytes exiftool read.
        ASSERT_EQ(Load(info, ExifPayload(ReadFile(jpeg))), 1);
        std::string value;
        // FormatValue gives the value text without the name. With zero seconds the minutes carry
        // two decimals, 30.50, while the longitude below has seconds and shows whole minutes.
        info.GetRoot().FindTag(2)->FormatValue(value);
        EXPECT_EQ(value, "50 deg 30.50 min 0 sec");
        info.GetRoot().FindTag(4)->FormatValue(value);
        EXPECT_EQ(value, "50 deg 30 min 15 sec");
        info.GetRoot().FindTag(7)->FormatValue(value);
        EXPECT_EQ(value, "14:05:09");
    }
}

// ---- damaged data ------------------------------------------------------------

// Every cut of a full block and single-byte damage everywhere: the texts of
// whatever parses are read without reading outside the values.
TEST(ExifText, CutAndDamagedBlocksGiveTexts) {
    for (const bool be : {false, true}) {
        Ifd ifd0;
        ifd0.entries = {AsciiEntry(271, "Camera"),
                        {282, 5, 1, Rationals(be, {{300, 1}})},
                        {296, 3, 1, Shorts(be, {2})},
                        {529, 5, 3, Rationals(be, {{299, 1000}, {587, 1000}, {114, 1000}})},
                        {532, 5, 2, Rationals(be, {{0, 1}, {255, 1}})},
                        {40091, 1, 8, Utf16Le(u"Hafe")},
                        {EXIF_TAG_IPTC_NAA,
                         7,
                         12,
                         {0x1C, 0x02, 0x00, 0x00, 0x02, 0x00, 0x04, 0x1C, 0x02, 0x5A, 0x00, 0x09}},
                        {EXIF_TAG_EXIF_IFD, 4, 1, {}, 1},
                        {EXIF_TAG_GPS_IFD, 4, 1, {}, 2}};
        // The order of the list given to BuildExif, IFD0 then Exif then GPS, has to match the
        // references 1 and 2 in the pointer entries above.
        Ifd exif;
        exif.entries = {{33434, 5, 1, Rationals(be, {{1, 250}})},
                        {37121, 7, 4, Bytes8({1, 2, 3, 0})},
                        {37396, 3, 4, Shorts(be, {1, 2, 3, 4})},
                        {37510, 7, 12, Comment("ASCII\0\0\0", "abcd")},
                        {36864, 7, 4, Bytes8({'0', '2', '3', '0'})}};
        Ifd gps;
        gps.entries = {{0, 1, 4, Bytes8({2, 2, 0, 0})},
                       {2, 5, 3, Rationals(be, {{50, 1}, {30, 1}, {15, 1}})},
                       {7, 5, 3, Rationals(be, {{14, 1}, {5, 1}, {9, 1}})},
                       {27, 7, 9, Comment("ASCII\0\0\0", "x")}};
        // Kept const as the master copy: every cut and every damaged variant below is made from
        // it, so changes do not pile up.
        const Bytes block = BuildExif(be, {ifd0, exif, gps});
        // Runs from an empty block to the full size inclusive, so each possible cut occurs once,
        // as does the whole block.
        for (std::size_t size = 0; size <= block.size(); ++size) {
            C_ExifInfo info;
            // A refused block is a valid outcome and is passed over. No text is compared either;
            // what counts is that loading and reading come to an end normally.
            if (Load(info, Bytes(block.begin(), block.begin() + std::ptrdiff_t(size))))
                ReadAllTexts(info.GetRoot());
        }
        // Starts at 6 to leave the signature intact; the damage then falls on the TIFF header, the
        // directories and the values behind them.
        for (std::size_t at = 6; at < block.size(); ++at) {
            // The three values push a field to its extremes: in a leading byte 0xFF makes a signed
            // number negative and 0x7F makes it very large, while 0x00 clears lengths, counts and
            // types.
            for (const std::uint8_t b : {0x00, 0xFF, 0x7F}) {
                Bytes damaged = block;
                damaged[at] = b;
                C_ExifInfo info;
                if (Load(info, damaged))
                    ReadAllTexts(info.GetRoot());
            }
        }
    }
}

// Counts far beyond the value and types the formatter has no reading for.
TEST(ExifText, HugeCountsAndUnknownTypes) {
    for (const bool be : {false, true}) {
        Ifd ifd0;
        ifd0.entries = {{37393, 13, 0xFFFFFFFF, Longs(be, {1})},  // unknown type: no size, no text
                        {258, 3, 2, Shorts(be, {8, 8})},
                        {EXIF_TAG_GPS_IFD, 4, 1, {}, 1}};
        // Type 0 is no known type either, and the empty value is filled up to four zero bytes in
        // the entry. The GPS list keeps the version tag as an ordinary neighbour.
        Ifd gps;
        gps.entries = {{0, 1, 4, Bytes8({2, 2, 0, 0})}, {30, 0, 0xFFFFFFFF, {}}};
        C_ExifInfo info;
        // Loading must succeed: with no element size for these types, the huge counts give no byte
        // length that could lie outside the block, so the entries are kept.
        ASSERT_EQ(Load(info, BuildExif(be, {ifd0, gps})), 1);
        std::string name;
        std::string value;
        const C_ExifTag* unknown = info.GetRoot().FindTag(37393);
        ASSERT_NE(unknown, nullptr);
        // The tag has a name and still returns 1, although its type gives no text.
        EXPECT_EQ(unknown->GetDisplayText(name, value), 1);
        EXPECT_EQ(value, "");
        const C_ExifTag* differential = info.GetRoot().FindTag(30);
        ASSERT_NE(differential, nullptr);
        EXPECT_EQ(differential->GetDisplayText(name, value), 1);
        // The wording is chosen from the value field, which is 0 here, despite the unknown type
        // and a count of 0xFFFFFFFF.
        EXPECT_EQ(value, "Measurement without differential correction");
    }
}

}  // namespace exif_text_test
