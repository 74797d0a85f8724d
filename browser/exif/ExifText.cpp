// Names and value texts of Exif tags and IPTC datasets, as the Exif palette
// shows them.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "browser/exif/ExifTag.h"
#include "platform/TextCodec.h"

namespace exif_text {

// One row of a name table. Lookup searches these by halving, so rows must ascend by id, and a new
// row has to go in at its place. The names are string literals, so the pointers handed out stay
// valid for the whole run.
struct NameRow {
    unsigned id;
    const char* name;
};

// Sorted by id.
constexpr NameRow kExifNames[] = {
    {254, "New Subfile Type"},
    {255, "Subfile Type"},
    {256, "Image Width"},
    {257, "Image Height"},
    {258, "Bits Per Sample"},
    {259, "Compression Scheme"},
    {262, "Pixel Composition"},
    {270, "Image Description"},
    {271, "Make"},
    {272, "Model"},
    {273, "Image Data Location"},
    {274, "Orientation"},
    {277, "Samples Per Pixel"},
    {278, "Number of Rows Per Strip"},
    {279, "Bytes per Compressed Strip"},
    {282, "XResolution"},
    {283, "YResolution"},
    {284, "Planar Configuration"},
    {296, "Resolution Unit"},
    {301, "Transfer Function"},
    {305, "Software"},
    {306, "Date Time"},
    {315, "Artist"},
    {317, "Predictor"},
    {318, "White Point"},
    {319, "Primary Chromaticities"},
    {322, "Tile Width"},
    {323, "Tile Length"},
    {324, "Tile Offsets"},
    {325, "Tile Byte Counts"},
    {330, "Sub IFDs"},
    {347, "JPEG Tables"},
    {513, "Offset to JPEG SOI"},
    {514, "Bytes of JPEG Data"},
    {529, "YCbCr Coefficients"},
    {530, "YCbCr Sub Sampling"},
    {531, "YCbCr Positioning"},
    {532, "Reference Black White"},
    {33423, "Battery Level"},
    {33432, "Copyright"},
    {33434, "Exposure Time"},
    {33437, "FNumber"},
    {33723, "IPTC_NAA"},
    {34665, "Exif Offset"},
    {34675, "Inter Color Profile"},
    {34850, "Exposure Program"},
    {34852, "Spectral Sensitivity"},
    {34853, "GPS Info"},
    {34855, "ISO Speed Ratings"},
    {34856, "OECF"},
    {34857, "Interlace"},
    {34858, "Time Zone Offset"},
    {34859, "Self Timer Mode"},
    {36864, "Exif Version"},
    {36867, "Date Time Original"},
    {36868, "Date Time Digitized"},
    {37121, "Components Configuration"},
    {37122, "Compressed Bits Per Pixel"},
    {37377, "Shutter Speed Value"},
    {37378, "Aperture Value"},
    {37379, "Brightness Value"},
    {37380, "Exposure Bias Value"},
    {37381, "Max Aperture Value"},
    {37382, "Subject Distance"},
    {37383, "Metering Mode"},
    {37384, "Light Source"},
    {37385, "Flash"},
    {37386, "Focal Length"},
    {37389, "Noise"},
    {37393, "Image Number"},
    {37394, "Security Classification"},
    {37395, "Image History"},
    {37396, "Subject Area"},
    {37398, "TIFF_EPStandardID"},
    {37500, "MakerNote"},
    {37510, "User Comment"},
    {37520, "Subsec Time"},
    {37521, "Subsec Time Original"},
    {37522, "Subsec Time Digitized"},
    {40091, "Title"},
    {40092, "Comments"},
    {40093, "Author"},
    {40094, "Keywords"},
    {40095, "Subject"},
    {40960, "Flash Pix Version"},
    {40961, "Color Space"},
    {40962, "Valid Image Width"},
    {40963, "Valid Image Height"},
    {40964, "Related Sound File"},
    {40965, "Exif Interoperability Offset"},
    {41483, "Flash Energy"},
    {41484, "Spatial Frequency Response"},
    {41486, "Focal Plane XResolution"},
    {41487, "Focal Plane YResolution"},
    {41488, "Focal Plane ResolutionUnit"},
    {41492, "Subject Location"},
    {41493, "Exposure Index"},
    {41495, "Sensing Method"},
    {41728, "File Source"},
    {41729, "Scene Type"},
    {41730, "CFA Pattern"},
    {41985, "Custom Image Processing"},
    {41986, "Exposure Mode"},
    {41987, "White Balance"},
    {41988, "Digital Zoom Ratio"},
    {41989, "Focal Length in 35 mm Film"},
    {41990, "Scene Capture Type"},
    {41991, "Gain Contol"},
    {41992, "Contrast"},
    {41993, "Saturation"},
    {41994, "Sharpness"},
    {41995, "Device Settings Description"},
    {41996, "Subject Distance Range"},
    {42016, "Image Unique ID"},
};

// GPS ids start again at 0 and mean something else than the same numbers elsewhere, so they have a
// table of their own. GetDisplayText chooses it by the tag's ancestors, not by the id. This table
// must ascend by id too.
constexpr NameRow kGpsNames[] = {
    {0, "Version ID"},
    {1, "Latitude Reference"},
    {2, "Latitude"},
    {3, "Longitude Reference"},
    {4, "Longitude"},
    {5, "Altitude Reference"},
    {6, "Altitude"},
    {7, "Time Stamp"},
    {8, "Satelites"},
    {9, "Status"},
    {10, "Measurement Mode"},
    {11, "Measurement Precision"},
    {12, "Speed Unit"},
    {13, "Speed"},
    {14, "Reference for Direction of Movement"},
    {15, "Direction of Movement"},
    {16, "Reference for Direction of Image"},
    {17, "Direction of Image"},
    {18, "Geodetic Survey Data Used"},
    {19, "Reference for Latitude of Destination"},
    {20, "Latitude of Destination"},
    {21, "Reference for Longitude of Destination"},
    {22, "Longitude of Destination"},
    {23, "Reference for Bearing of Destination"},
    {24, "BearingOfDestination"},
    {25, "Reference for Distance to Destination"},
    {26, "Distance to Destination"},
    {27, "Name of Processing Method"},
    {28, "Name of GPS Area"},
    {29, "GPS Date"},
    {30, "GPS Differential Correction"},
};

// Datasets without a row here, such as 1, are shown under their hexadecimal number and are left
// out by CountIptcRows. The rows must ascend by id for Lookup.
constexpr NameRow kIptcNames[] = {
    {0, "Record Version"},
    {3, "Object Type Reference"},
    {4, "Object Attribute Reference"},
    {5, "Object Name"},
    {7, "Edit Status"},
    {8, "Editorial Update"},
    {10, "Urgency"},
    {12, "Subject Reference"},
    {15, "Category"},
    {20, "Supplemental Category"},
    {22, "Fixture ID"},
    {25, "Keywords"},
    {26, "Content Location Code"},
    {27, "Content Location Name"},
    {30, "Release Date"},
    {35, "Release Time"},
    {37, "Expiration Date"},
    {38, "Expiration Time"},
    {40, "Special Instructions"},
    {42, "Action Advised"},
    {45, "Ref Service"},
    {47, "Ref Date"},
    {50, "Ref Number"},
    {55, "Date Created"},
    {60, "Time Created"},
    {62, "Digital Creation Date"},
    {63, "Digital Creation Time"},
    {65, "Software"},
    {70, "Software Version"},
    {72, "Object Cycle"},
    {80, "Byline"},
    {85, "Byline Title"},
    {90, "City"},
    {92, "Sub Location"},
    {95, "State or Province"},
    {100, "Country Code"},
    {101, "Country"},
    {103, "Original Transmission Reference"},
    {105, "Headline"},
    {110, "Credits"},
    {115, "Source"},
    {116, "Copyright Notice"},
    {120, "Caption"},
    {122, "Caption Writer"},
    {125, "Rasterized Caption"},
    {130, "Image Type"},
    {131, "Image Orientation"},
    {135, "Language Identifier"},
};

// Finds the first row whose id is not below the wanted one and then checks for equality: 260 lands
// on the row for 262, which differs, so the result is "". The result is never null, which lets
// callers test its first character to see whether there is a name.
template <std::size_t N>
const char* Lookup(const NameRow (&rows)[N], unsigned id) {
    const auto it = std::lower_bound(std::begin(rows), std::end(rows), id,
                                     [](const NameRow& row, unsigned v) { return row.id < v; });
    return it != std::end(rows) && it->id == id ? it->name : "";
}

// An enumeration's texts; a value not listed gives `other`.
struct EnumRow {
    // As wide as the result of ValueElement, so a large or negative element is compared without
    // being cut to a value that happens to be listed.
    std::int64_t value;
    const char* text;
};

// Walks the rows in turn, so these tables need no order. An empty result is what GetUnitText takes
// as the sign of an unlisted value.
template <std::size_t N>
std::string EnumText(const EnumRow (&rows)[N], std::int64_t value, const char* other = "") {
    for (const EnumRow& row : rows) {
        if (row.value == value)
            return row.text;
    }
    return other;
}

// The attribute makes the compiler check the arguments against the format, which is parameter 1
// with its values from parameter 2 on. It needs a declaration separate from the definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return {};
    // vsnprintf returns the length the full text would have had, not what it stored. A text of 600
    // characters is therefore cut to the 511 that fit before the NUL; using n directly would read
    // past the buffer.
    return std::string(buffer, std::min<std::size_t>(std::size_t(n), sizeof buffer - 1));
}

std::string TrimLeft(std::string text) {
    // When the text is all blanks the search gives npos, and erasing npos characters from 0
    // empties it. Blanks alone are removed, not tabs or line ends.
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

std::string Trim(std::string text) {
    text = TrimLeft(std::move(text));
    // For an empty text the search gives npos, and npos + 1 wraps to 0, so the erase starts at 0
    // and is still valid.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// In the tables that follow, a value without a row gives an empty text unless the caller of
// EnumText passes another one. The tag still counts as known, so its row appears with a name and
// no value.
constexpr EnumRow kCompression[] = {{1, "Uncompressed"}, {6, "JPEG compression"}};
constexpr EnumRow kPhotometric[] = {{2, "RGB"}, {6, "YCbCr"}};
constexpr EnumRow kOrientation[] = {
    {1, "Normal (row0=top;col0=left)"},
    {2, "Horizontal Mirror (row0=top;col0=right)"},
    {3, "Upside Down (row0=bottom;col0=right)"},
    {4, "Upside Down Horizontal Mirror(row0=bottom;col0=left)"},
    {5, "90deg. CCW Upside Down (row0=left;col0=top)"},
    {6, "90deg. CW (row0=right;col0=top)"},
    {7, "90deg. CW Upside Down (row0=right;col0=bottom)"},
    {8, "90deg. CCW (row0=left;col0=bottom)"},
};
constexpr EnumRow kPlanar[] = {{1, "Chunky Format"}, {2, "Planar Format"}};
constexpr EnumRow kPositioning[] = {{1, "Centered"}, {2, "Co-sited"}};
constexpr EnumRow kExposureProgram[] = {
    {1, "Manual Control"},   {2, "Normal Program"}, {3, "Aperture Priority"}, {4, "Shutter Priority"},
    {5, "Creative Program"}, {6, "Action Program"}, {7, "Portrait Mode"},     {8, "Landscape Mode"},
};
constexpr EnumRow kMetering[] = {
    {1, "Average"},    {2, "Center Weighted Average"}, {3, "Spot"},
    {4, "Multi-spot"}, {5, "Multi-segment (Pattern)"}, {6, "Partial"},
    {255, "Other"},
};
constexpr EnumRow kLightSource[] = {
    {0, "Unknown"},
    {1, "Daylight"},
    {2, "Fluorescent"},
    {3, "Tungsten (incandescent light)"},
    {4, "Flash"},
    {9, "Fine weather"},
    {10, "Cloudy weather"},
    {11, "Shade"},
    {12, "Daylight fluorescent (D 5700 7100K)"},
    {13, "Day white fluorescent (N 4600 5400K)"},
    {14, "Cool white fluorescent (W 3900 4500K)"},
    {15, "White fluorescent (WW 3200 3700K)"},
    {17, "Standard light A"},
    {18, "Standard light B"},
    {19, "Standard light C"},
    {20, "D55"},
    {21, "D65"},
    {22, "D75"},
    {23, "D50"},
    {24, "ISO studio tungsten"},
    {255, "Other light source"},
};
// Elements of type 3 are read unsigned, both from the value field and from raw bytes, so 0xFFFF
// arrives as 65535 and matches this row.
constexpr EnumRow kColorSpace[] = {{1, "sRGB"}, {0xFFFF, "Uncalibrated"}};
constexpr EnumRow kSensing[] = {
    {1, "Undefined"},
    {2, "One-chip color area sensor"},
    {3, "Two-chip color area sensor"},
    {4, "Three-chip color area sensor"},
    {5, "Color sequential area sensor"},
    {7, "Trilinear sensor"},
    {8, "Color sequential linear sensor"},
};
constexpr EnumRow kFileSource[] = {{3, "Digital Still Camera"}};
constexpr EnumRow kSceneType[] = {{1, "Directly Photographed"}};
constexpr EnumRow kCustomRendered[] = {{0, "Normal"}, {1, "Custom"}};
constexpr EnumRow kExposureMode[] = {{0, "Auto"}, {1, "Manual"}, {2, "Auto Bracket"}};
constexpr EnumRow kWhiteBalance[] = {{0, "Auto"}, {1, "Manual"}};
constexpr EnumRow kSceneCapture[] = {{0, "Standard"}, {1, "Landscape"}, {2, "Portrait"}, {3, "Night scene"}};
constexpr EnumRow kGainControl[] = {
    {0, "None"}, {1, "Low Gain Up"}, {2, "High Gain Up"}, {3, "Low Gain Down"}, {4, "High Gain Down"},
};
constexpr EnumRow kContrast[] = {{0, "Normal"}, {1, "Soft"}, {2, "Hard"}};
constexpr EnumRow kSaturation[] = {{0, "Normal"}, {1, "Low"}, {2, "High"}};
constexpr EnumRow kDistanceRange[] = {{0, "Unknown"}, {1, "Macro"}, {2, "Close View"}, {3, "Distant View"}};
constexpr EnumRow kAltitudeRef[] = {{0, "Sea Level"}, {1, "Sea Level Reference (negative value)"}};
constexpr EnumRow kDifferential[] = {
    {0, "Measurement without differential correction"},
    {1, "Differential correction applied"},
};

constexpr const char* kYCbCrSeparator = " | ";
// Upper limit, in characters after conversion to the 8-bit code page, for the texts of tags 40091
// to 40095.
constexpr std::size_t kXpTextLimit = 2080;

// Tests the ASCII ranges directly, so the result does not change with the C locale as that of
// isalnum may.
bool IsAlnum(int c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter because tolower is undefined for negative values, which a plain
               // char above 0x7F can have.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Exposure times: below a second as "1/n sec.".
std::string SecondsText(double seconds, bool reciprocal) {
    // An infinite value can come from a very large shutter speed exponent; it and NaN give an
    // empty text instead of "inf sec.".
    if (!std::isfinite(seconds))
        return {};
    std::string text = TrimLeft(Format("%14.0f sec.", seconds));
    // The caller has already inverted the time; the flag just adds the "1/". An exposure of 0.004
    // s is passed as 250 and becomes "1/250 sec.".
    return reciprocal ? "1/" + text : text;
}

}  // namespace exif_text

const char* ExifTagName(unsigned id) {
    return exif_text::Lookup(exif_text::kExifNames, id);
}

const char* GpsTagName(unsigned id) {
    return exif_text::Lookup(exif_text::kGpsNames, id);
}

const char* IptcRecordName(unsigned dataset) {
    return exif_text::Lookup(exif_text::kIptcNames, dataset);
}

// ---- C_IptcRecord ----------------------------------------------------------

int C_IptcRecord::GetDisplayText(std::string& name, std::string& value) const {
    using namespace exif_text;
    // An empty record has the number -1, which must not reach the unsigned lookup. It gets no name
    // and is shown as "FF" through the mask below.
    const char* known = m_dataset >= 0 ? IptcRecordName(unsigned(m_dataset)) : "";
    name = *known != 0 ? known : Format("%02X", unsigned(m_dataset) & 0xFF);
    value.clear();
    if (m_dataset == 0) {
        // A binary version number, most significant byte first: read from the end.
        const BYTE* data = m_data.GetData();
        bool first = true;
        // The bytes 00 02 are read as 2, then 0, and give "2.0": the point follows the first digit
        // found. Counting k from the length down to 1 lets the unsigned loop end without wrapping,
        // and with length 0 the data pointer is not touched.
        for (std::uint32_t k = GetLength(); k > 0; --k) {
            const BYTE b = data[k - 1];
            char digit;
            // A digit may be stored as a number from 0 to 9 or as its ASCII character. Other bytes
            // are skipped and do not use up the first place, so the point still comes after a real
            // digit.
            if (b <= 9)
                digit = char('0' + b);
            else if (b >= '0' && b <= '9')
                digit = char(b);
            else
                continue;
            value += digit;
            if (first)
                value += '.';
            first = false;
        }
    } else {
        // The text stops at the first NUL inside the data, even when the dataset is longer.
        value = GetText();
    }
    // Both texts are filled in even when the result is 0, so the caller may still show an unnamed
    // dataset.
    return *known != 0 ? 1 : 0;
}

// ---- C_ExifTag -------------------------------------------------------------

std::int64_t C_ExifTag::ValueElement(DWORD i) const {
    // Lets the formatters ignore where a value is stored. The two sources differ for signed types:
    // GetElement extends the sign, while GetInlineElement returns the bits unsigned. ASCII and
    // rational types give 0 from both.
    return m_rawBytes ? GetElement(i) : std::int64_t(GetInlineElement(i));
}

int C_ExifTag::CountIptcRows() const {
    int rows = 0;
    for (const auto& record : m_iptcRecords) {
        // The same test that makes C_IptcRecord::GetDisplayText return 1, so this count agrees
        // with the number of records for which it does. The number is checked first because -1
        // must not be looked up.
        if (record->GetDataset() >= 0 && *IptcRecordName(unsigned(record->GetDataset())) != 0)
            ++rows;
    }
    return rows;
}

int C_ExifTag::GetRationalText(DWORD i, std::string& out) const {
    using namespace exif_text;
    out.clear();
    std::int64_t numerator = 0;
    std::int64_t denominator = 0;
    if (!GetRational(i, numerator, denominator))
        return 0;
    // Common factors up to 29 are removed; 31/62 stays as it is, since 31 is not in the list.
    static const int kPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29};
    for (const int p : kPrimes) {
        // 300/100 goes to 150/50, 75/25, 15/5 and then 3/1. The tests for zero are needed because
        // 0 divides by everything: with 0/0 the loop would not end.
        while (numerator != 0 && denominator != 0 && numerator % p == 0 && denominator % p == 0) {
            numerator /= p;
            denominator /= p;
        }
    }
    out = Format("%lld/%u", static_cast<long long>(numerator),
                 static_cast<unsigned>(std::uint32_t(denominator)));
    return 1;
}

void C_ExifTag::GetUnitText(std::string& out) const {
    using namespace exif_text;
    out.clear();
    if (m_id != EXIF_TAG_RESOLUTION_UNIT && m_id != EXIF_TAG_FOCAL_PLANE_UNIT)
        return;
    // Read through ValueElement, since the tag may hold its value in the entry or in raw bytes.
    const std::int64_t unit = ValueElement(0);
    static const EnumRow kUnits[] = {{1, "no unit"}, {2, "dpi"}, {3, "dpcm"}};
    out = EnumText(kUnits, unit);
    // A unit of 4 is shown as "unknown unit (0004h)".
    if (out.empty())
        out = Format("unknown unit (%04Xh)", unsigned(unit));
}

void C_ExifTag::GetCommentText(std::string& out) const {
    out.clear();
    static const BYTE kAscii[8] = {'A', 'S', 'C', 'I', 'I', 0, 0, 0};
    // The first eight bytes are a character code, and the text follows them. The order of the
    // tests matters: the size is known to exceed 8 before memcmp reads eight bytes and before 8 is
    // subtracted below.
    if (m_type != 7 || !m_rawBytes || m_valueSize <= 8 || std::memcmp(m_rawBytes.get(), kAscii, 8) != 0)
        return;
    const char* text = reinterpret_cast<const char*>(m_rawBytes.get()) + 8;
    const std::size_t size = m_valueSize - 8;
    // The text need not end in a NUL, so the search is bounded by the size. Without a NUL all
    // remaining bytes are taken; with one, the padding behind it is dropped.
    const void* nul = std::memchr(text, 0, size);
    out.assign(text, nul != nullptr ? static_cast<const char*>(nul) - text : size);
}

int C_ExifTag::GetDisplayText(std::string& name, std::string& value) const {
    using namespace exif_text;
    // The table depends on where the tag lies: id 2 below the GPS IFD is "Latitude", while outside
    // it id 2 has no name.
    const char* known = IsInGpsIfd() ? GpsTagName(m_id) : ExifTagName(m_id);
    int shown = 1;
    if (*known != 0) {
        name = known;
    } else {
        name = Format("%02X", unsigned(m_id));
        shown = 0;
    }
    value.clear();
    // ASCII values are shown as stored and do not reach FormatValue, whatever the id. The cases
    // there thus matter for other types when called from here.
    if (m_type == 2) {
        value = m_text;
        return shown;
    }
    // A result of 1 with an empty text still ends here: the formatter knew the tag but found
    // nothing to print, and the plain number below would be misleading.
    if (FormatValue(value))
        return shown;
    // From here on just the four-byte value field is read, so a larger value gives 0 even when the
    // tag has a name. Three elements of type 3 take six bytes and end here.
    if (!IsValueInEntry())
        return 0;
    // The last element's number. Other types have no text; their count is
    // not bounded by the entry, so it is never walked.
    if (ExifTypeSize(m_type) == 0 || m_type == 5 || m_type == 10 || m_type == 12)
        return shown;
    // The type has a size of at least 1 and the whole value fits in four bytes, so there are at
    // most four rounds. A count of 0 leaves the text empty.
    for (DWORD i = 0; i < m_count; ++i) {
        switch (m_type) {
            case 1:
            case 3:
            case 4:
            case 6:
            case 7:
            case 8:
            case 9:
                value = Format("%d", static_cast<int>(GetInlineElement(i)));
                break;
            case 11: {
                const DWORD bits = GetInlineElement(i);
                float f;
                // The field holds the bits of a float, so they are copied and not converted:
                // 0x3F800000 gives "1.000000", where a cast would give 1065353216.
                std::memcpy(&f, &bits, sizeof f);
                value = Format("%f", double(f));
                break;
            }
            default:
                break;
        }
    }
    return shown;
}

int C_ExifTag::FormatValue(std::string& value) const {
    using namespace exif_text;
    value.clear();
    // Must come before the switch, whose ids belong to the other IFDs.
    if (IsInGpsIfd())
        return FormatGpsValue(value);

    // Both readings of element 0 are made up front, and each case uses the one that suits it. For
    // a rational type the number is 0; for an integer type haveRational is false. A case whose
    // type does not fit returns 1 with an empty text, meaning known but without a value.
    const std::int64_t number = ValueElement(0);
    double rational = 0.0;
    const bool haveRational = GetRationalValue(0, rational) != 0;

    switch (m_id) {
        case 256:
        case 257:
        case 40962:
        case 40963:
            value = Format("%d pixels", static_cast<int>(number));
            return 1;
        case 258:
            // Three 16-bit elements take six bytes and lie in the raw bytes, while one or two lie
            // in the value field; ValueElement covers both. The elements 8, 8, 8 give "8 8 8 ",
            // and the trim removes the last blank.
            for (DWORD i = 0; i < m_count; ++i)
                value += Format("%d ", static_cast<int>(ValueElement(i)));
            value = Trim(std::move(value));
            return 1;
        case 259:
            value = EnumText(kCompression, number);
            return 1;
        case 262:
            value = EnumText(kPhotometric, number);
            return 1;
        case 273:
        case 513:
        case 514:
        case 34665:
            // Shown in hexadecimal with at least four digits: 0x1A2 becomes "01A2h".
            value = Format("%04Xh", static_cast<unsigned>(number));
            return 1;
        case 274:
            value = EnumText(kOrientation, number);
            return 1;
        case 277:
        case 278:
        case 279:
            value = Format("%d", static_cast<int>(number));
            return 1;
        case 282:
        case 283:
        case 41486:
        case 41487: {
            if (!haveRational)
                return 1;
            // The two resolution pairs have separate unit tags. Each is found through the links of
            // the parent, so a resolution tag and its unit tag need not be next to each other.
            const C_ExifTag* unitTag =
                m_id == 282 || m_id == 283 ? GetResolutionUnitTag() : GetFocalPlaneUnitTag();
            std::string unit = "dpi";
            // "dpi" stands just when there is no unit tag. GetUnitText clears the string first, so
            // a tag that is there decides the unit, even an unknown one. A value of 72/1 with no
            // unit tag gives "72 dpi".
            if (unitTag != nullptr)
                unitTag->GetUnitText(unit);
            value = TrimLeft(Format("%10.0f %s", rational, unit.c_str()));
            return 1;
        }
        case 284:
            value = EnumText(kPlanar, number);
            return 1;
        case 296:
        case 41488:
            GetUnitText(value);
            return 1;
        case 301:
        case 33723:
        case 34853:
        case 34856:
        case 37500:
        case 40965:
        case 41484:
        case 41730:
        case 41995:
            // These values are not decoded; the row says just that the tag exists.
            value = "Present";
            return 1;
        case 318:
        case 319:
        case 37122:
            GetRationalText(0, value);
            return 1;
        case 529: {
            std::string part;
            // Ends at the first element that cannot be read and keeps the parts before it, so a
            // count larger than the stored value does no harm. The coefficients 299/1000, 587/1000
            // and 114/1000 give "299/1000 | 587/1000 | 57/500".
            for (DWORD i = 0; i < m_count && GetRationalText(i, part); ++i) {
                if (i > 0)
                    value += kYCbCrSeparator;
                value += part;
            }
            return 1;
        }
        case 530:
            // The pair holds the horizontal and the vertical factor: 2, 1 is 4:2:2 and 2, 2 is
            // 4:2:0. Other pairs leave the text empty.
            if (m_count == 2 && ValueElement(0) == 2 && ValueElement(1) == 1)
                value = "YCbCr4:2:2";
            else if (m_count == 2 && ValueElement(0) == 2 && ValueElement(1) == 2)
                value = "YCbCr4:2:0";
            return 1;
        case 531:
            value = EnumText(kPositioning, number);
            return 1;
        case 532: {
            // The list is built aside and handed over when complete, so an unreadable element
            // leaves the value empty and not half a list. Six values may give
            // "[0,255,128,255,128,255]".
            std::string text = "[";
            for (DWORD i = 0; i < m_count; ++i) {
                double element = 0.0;
                if (!GetRationalValue(i, element))
                    return 1;
                if (i > 0)
                    text += ",";
                text += Trim(Format("%10.0f", element));
            }
            if (m_count > 0)
                value = text + "]";
            return 1;
        }
        case 33434:
            if (haveRational)
                value = rational > 0.0 && rational < 1.0 ? SecondsText(1.0 / rational, true)
                                                         : SecondsText(rational, false);
            return 1;
        case 33437:
            if (haveRational)
                value = "F/" + TrimLeft(Format("%8.1f", rational));
            return 1;
        case 34850:
            value = EnumText(kExposureProgram, number, "Unknown");
            return 1;
        case 34855:
            value = Format("ISO-%d", static_cast<int>(number));
            return 1;
        case 36864:
        case 40960: {
            char c[4];
            // The version is four characters in the value field. If the tag has raw bytes,
            // GetInlineElement gives 0, the check below fails and the text stays empty.
            for (DWORD i = 0; i < 4; ++i)
                c[i] = static_cast<char>(GetInlineElement(i) & 0xFF);
            if (!std::all_of(c, c + 4, [](char ch) { return IsAlnum(static_cast<unsigned char>(ch)); }))
                return 1;
            // Detects characters stored in reverse order and turns them round: an Exif version
            // "0120" becomes "0210", and "0010" becomes "0100". The second pattern is tested for
            // tag 36864 alone, since the other tag does not share it.
            if ((c[0] == '0' && c[1] == '0') || (m_id == 36864 && c[1] == '1' && c[2] == '2')) {
                std::swap(c[0], c[3]);
                std::swap(c[1], c[2]);
            }
            value = Format("%c%c.%c%c", c[0], c[1], c[2], c[3]);
            // At most one zero is dropped at each end: "0210" is formatted as "02.10" and ends as
            // "2.1", while "0100" ends as "1.0". The format yields five characters, so front and
            // back are valid.
            if (value.front() == '0')
                value.erase(0, 1);
            if (value.back() == '0')
                value.pop_back();
            return 1;
        }
        case 37121: {
            static const char* const kComponents[] = {"Y", "Cb", "Cr", "R", "G", "B"};
            for (DWORD i = 0; i < 4; ++i) {
                DWORD c = GetInlineElement(i);
                // Codes may be numbers or ASCII digits; '1' is treated like 1. Other codes add
                // nothing, so 1, 2, 3, 0 gives "YCbCr" and 4, 5, 6, 0 gives "RGB".
                if (c >= '1' && c <= '6')
                    c -= '0';
                if (c >= 1 && c <= 6)
                    value += kComponents[c - 1];
            }
            // Handles the codes read in reverse: 0, 3, 2, 1 gives "CrCbY" and 0, 6, 5, 4 gives
            // "BGR". Both are shown in their usual order.
            if (EqualNoCase(value, "CrCbY"))
                value = "YCbCr";
            else if (EqualNoCase(value, "BGR"))
                value = "RGB";
            return 1;
        }
        case 37377:
            if (haveRational) {
                // The value is a base-2 exponent, and t is the reciprocal of the time. A value of
                // 8 gives t = 256 and "1/256 sec."; -2 gives t = 0.25, so the time is 4 and the
                // text "4 sec.". A very negative exponent makes t 0, which must not be divided by.
                const double t = std::pow(2.0, rational);
                if (t > 0.0)
                    value = t > 1.0 ? SecondsText(t, true) : SecondsText(1.0 / t, false);
            }
            return 1;
        case 37378:
        case 37381:
            if (haveRational) {
                // The aperture value is an exponent of the square root of 2: 5 gives 5.66, shown
                // as "F/5.7". A large exponent overflows to infinity, hence the check before
                // formatting.
                const double f = std::pow(std::sqrt(2.0), rational);
                if (std::isfinite(f))
                    value = "F/" + TrimLeft(Format("%5.1f", f));
            }
            return 1;
        case 37379: {
            std::int32_t numerator = 0;
            std::int32_t denominator = 0;
            if (!haveRational || !GetRational32(numerator, denominator))
                return 1;
            // The markers are tested on the numerator's bits, not on the quotient, which would
            // depend on the denominator. Cast to unsigned, an all-ones numerator compares equal
            // for both the signed and the unsigned rational type.
            const std::uint32_t raw = static_cast<std::uint32_t>(numerator);
            if (raw == 0xFFFFFFFFu || raw == 0xFFFFu || rational < -99.99 || rational >= 99.99)
                value = "Unknown";
            else
                value = Trim(Format("%5.2f", rational));
            return 1;
        }
        case 37380:
            if (haveRational)
                value = Trim(Format("%5.2f EV", rational));
            return 1;
        case 37382: {
            std::int32_t numerator = 0;
            std::int32_t denominator = 0;
            if (!haveRational || !GetRational32(numerator, denominator))
                return 1;
            const std::uint32_t raw = static_cast<std::uint32_t>(numerator);
            // The numerator decides before the quotient is used: 0 means unknown and all ones
            // means infinity. A normal 25/10 gives "2.500 m".
            if (raw == 0)
                value = "Unknown";
            else if (raw == 0xFFFFFFFFu || raw == 0xFFFFu)
                value = "Infinity";
            else
                value = TrimLeft(Format("%14.3f", rational)) + " m";
            return 1;
        }
        case 37383:
            value = EnumText(kMetering, number, "Unknown");
            return 1;
        case 37384:
            value = EnumText(kLightSource, number);
            return 1;
        case 37385: {
            const std::int64_t bits = number;
            // The value is a set of bit fields: bit 0 fired, bits 1 and 2 strobe return, bits 3
            // and 4 mode, bit 5 no flash function, bit 6 red-eye. For 0x19 the flash fired, the
            // mode is 3 (auto), the return field is 0 and bit 6 is clear.
            const bool fired = (bits & 1) != 0;
            value = fired ? "Fired" : "Not Fired";
            static const EnumRow kMode[] = {
                {1, ";Compulsory firing"}, {2, ";Compulsory suppression"}, {3, ";Auto mode"}};
            value += EnumText(kMode, (bits >> 3) & 3);
            if (fired) {
                static const EnumRow kReturn[] = {{0, ";No strobe return detection function"},
                                                  {2, ";No strobe return detected"},
                                                  {3, ";Strobe return detected"}};
                // Return and red-eye texts are added just for a flash that fired. A return field
                // of 1 has no row and adds nothing.
                value += EnumText(kReturn, (bits >> 1) & 3);
                value += (bits & 0x40) != 0 ? ";Red-eye reduction supported"
                                            : ";Red-eye reduction absent or unknown";
            } else {
                value += (bits & 0x20) != 0 ? "No flash function" : ";Flash present";
            }
            return 1;
        }
        case 37386:
            if (haveRational)
                value = TrimLeft(Format("%8.0f mm", rational));
            return 1;
        case 37396: {
            // Cuts the element to 16 bits and reads it as signed, so 0xFFFE is -2 whether it came
            // unsigned from the value field or from raw bytes.
            auto at = [this](DWORD i) {
                return static_cast<int>(static_cast<std::int16_t>(ValueElement(i)));
            };
            // The count selects the shape: two numbers are a point, three a circle, four a
            // rectangle. Other counts leave the text empty.
            if (m_count == 2)
                value = Format("Point: x=%d y=%d", at(0), at(1));
            else if (m_count == 3)
                value = Format("Circle: centerx=%d centery=%d radius=%d", at(0), at(1), at(2));
            else if (m_count == 4)
                value =
                    Format("Retangle: centerx=%d centery=%d width=%d height=%d", at(0), at(1), at(2), at(3));
            return 1;
        }
        case 37510:
            GetCommentText(value);
            return 1;
        case 40091:
        case 40092:
        case 40093:
        case 40094:
        case 40095: {
            // UTF-16 little-endian, whatever the block's order.
            std::u16string units;
            const DWORD size = m_valueSize;
            // Takes whole pairs, so the odd last byte of a five-byte value is ignored. The branch
            // for the value field relies on m_valueSize being at most 4 when there are no raw
            // bytes, since a shift by 32 or more is undefined.
            for (DWORD k = 0; k + 1 < size; k += 2) {
                BYTE lo;
                BYTE hi;
                if (m_rawBytes) {
                    lo = m_rawBytes[k];
                    hi = m_rawBytes[k + 1];
                } else {
                    lo = BYTE(m_value >> (8 * k));
                    hi = BYTE(m_value >> (8 * (k + 1)));
                }
                units.push_back(char16_t(lo | hi << 8));
            }
            value = Utf16ToCp1252(units);
            // Cuts at the first NUL, at the end or at the limit, whichever comes first. With no
            // NUL find gives npos, which is larger than the other two, so the resize can just
            // shorten the text.
            value.resize(std::min({value.find('\0'), value.size(), kXpTextLimit}));
            return 1;
        }
        case 40961:
            value = EnumText(kColorSpace, number, "Unknown");
            return 1;
        case 41483:
            if (haveRational)
                value = TrimLeft(Format("%8.0f bcps", rational));
            return 1;
        case 41492:
            if (m_count == 2)
                value = Format("Point: x=%d y=%d", static_cast<int>(ValueElement(0)),
                               static_cast<int>(ValueElement(1)));
            return 1;
        case 41493:
            if (haveRational)
                value = "ISO-" + TrimLeft(Format("%8.0f", rational));
            return 1;
        case 41495:
            value = EnumText(kSensing, number);
            return 1;
        case 41728:
            value = EnumText(kFileSource, number);
            return 1;
        case 41729:
            value = EnumText(kSceneType, number);
            return 1;
        case 41985:
            value = EnumText(kCustomRendered, number);
            return 1;
        case 41986:
            value = EnumText(kExposureMode, number);
            return 1;
        case 41987:
            value = EnumText(kWhiteBalance, number);
            return 1;
        case 41988:
            // A denominator of 0 also reads as 0.0 and so counts as no digital zoom.
            if (haveRational)
                value = rational == 0.0 ? "Digital zoom not used" : Trim(Format("%8.2f", rational));
            return 1;
        case 41989:
            // The explicit std::string gives both arms of the conditional one type.
            value = number == 0 ? std::string("Unknown") : Format("%d mm", static_cast<int>(number));
            return 1;
        case 41990:
            value = EnumText(kSceneCapture, number);
            return 1;
        case 41991:
            value = EnumText(kGainControl, number);
            return 1;
        // Contrast and sharpness share one table because their values have the same texts.
        case 41992:
        case 41994:
            value = EnumText(kContrast, number);
            return 1;
        case 41993:
            value = EnumText(kSaturation, number);
            return 1;
        case 41996:
            value = EnumText(kDistanceRange, number);
            return 1;
        default:
            // Tells GetDisplayText to fall back to the plain number of the value field.
            return 0;
    }
}

int C_ExifTag::FormatGpsValue(std::string& value) const {
    using namespace exif_text;
    value.clear();
    double rational = 0.0;
    const bool haveRational = GetRationalValue(0, rational) != 0;
    switch (m_id) {
        case 0:
            // At most four: a value held in the entry has no more.
            for (DWORD i = 0; i < m_count && i < 4; ++i) {
                value += Format("%d", static_cast<int>(GetInlineElement(i)));
                // The bytes 2, 2, 0, 0 give "2.200" with the point after the first number.
                if (i == 0)
                    value += ".";
            }
            // Drops zeros at the end but keeps three characters, so "2.200" becomes "2.2" and
            // "2.000" becomes "2.0".
            while (value.size() > 3 && value.back() == '0')
                value.pop_back();
            return 1;
        case 2:
        case 4:
        case 20:
        case 22: {
            double dms[3];
            std::int64_t secondsNumerator = 0;
            std::int64_t secondsDenominator = 0;
            // Degrees, minutes and seconds must all be readable before anything is written, so a
            // damaged position shows as empty and not in part. The numerator of the seconds is
            // fetched as well for the choice below.
            if (m_count != 3 || !GetRationalValue(0, dms[0]) || !GetRationalValue(1, dms[1]) ||
                !GetRationalValue(2, dms[2]) || !GetRational(2, secondsNumerator, secondsDenominator))
                return 1;
            value = TrimLeft(Format("%10.0f deg ", dms[0]));
            // With zero seconds the minutes may carry the fraction and get two decimals: 51,
            // 3030/100, 0 gives "51 deg 30.30 min 0 sec". Otherwise whole numbers are shown: 51,
            // 30, 15 gives "51 deg 30 min 15 sec". TrimLeft leaves the blank at the end of each
            // part as separator.
            if (secondsNumerator != 0)
                value += TrimLeft(Format("%10.0f min ", dms[1])) + TrimLeft(Format("%10.0f sec", dms[2]));
            else
                value += TrimLeft(Format("%10.2f min ", dms[1])) + "0 sec";
            return 1;
        }
        case 5:
            value = EnumText(kAltitudeRef, ValueElement(0));
            return 1;
        case 6:
            if (haveRational)
                value = TrimLeft(Format("%16.3f m", rational));
            return 1;
        case 7: {
            double hms[3];
            // An unreadable hour, minute or second leaves the whole time empty.
            if (m_count != 3 || !GetRationalValue(0, hms[0]) || !GetRationalValue(1, hms[1]) ||
                !GetRationalValue(2, hms[2]))
                return 1;
            value = Format("%02d:%02d:%02d", static_cast<int>(hms[0]), static_cast<int>(hms[1]),
                           static_cast<int>(hms[2]));
            return 1;
        }
        case 11:
        case 13:
        case 15:
        case 17:
        case 24:
        case 26:
            // Printed without a unit or reference, since those are tags of their own, such as 12
            // for the speed unit, and are not looked up here.
            if (haveRational)
                value = TrimLeft(Format("%14.3f", rational));
            return 1;
        case 27:
        case 28:
            // These texts begin with the same eight-byte character code as the user comment.
            GetCommentText(value);
            return 1;
        case 30:
            value = EnumText(kDifferential, ValueElement(0));
            return 1;
        default:
            // Reference tags such as 1 and 3 have no case here; when stored as ASCII,
            // GetDisplayText shows their text before it asks for a format.
            return 0;
    }
}
