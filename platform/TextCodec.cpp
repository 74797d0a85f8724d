/*
 * Converts text between Windows-1252, UTF-8 and UTF-16 code units, going through the Unicode code
 * point of each character. One table, kHigh, serves both directions: Cp1252ToUtf8 indexes it by
 * byte, while ByteFor searches it for the two conversions back. Input that cannot be converted
 * does not stop the work; it becomes '?' and the loop goes on.
 */
#include "platform/TextCodec.h"

#include <cstdint>

namespace {

// Code points of the bytes 0x80..0x9F; the others equal their byte value.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte for a code point, or -1 when the code page has none.
int ByteFor(char32_t cp) {
    // U+0080 to U+009F skip this direct case, so U+0081 is found at index 1 of the table and gives
    // 0x81, while U+0080 is not in it and gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<int>(cp);
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp) {
            return 0x80 + i;
        }
    }
    return -1;
}

}  // namespace

// The lead byte's high bits tell the length and each later byte carries 6 bits: U+20AC becomes E2
// 82 AC. Surrogate values are not filtered out here.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    // Only a starting size: a byte such as 0x80 grows to three.
    out.reserve(cp1252.size());
    for (char c : cp1252) {
        const auto b = static_cast<unsigned char>(c);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char32_t{b});
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8, bool* lossless) {
    std::string out;
    out.reserve(utf8.size());
    bool exact = true;
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        // Smallest code point that needs this many bytes; a lower result is an overlong form, such
        // as C0 80 for 0, and is rejected below.
        char32_t min = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
            min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
            min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
            min = 0x10000;
        } else {
            extra = -1;  // stray continuation or invalid lead byte
        }
        bool valid = false;
        if (extra >= 0) {
            // The whole sequence must lie within the input before its bytes are read.
            valid = i + static_cast<size_t>(extra) < utf8.size();
            for (int k = 1; valid && k <= extra; ++k) {
                const auto b = static_cast<unsigned char>(utf8[i + k]);
                if ((b & 0xC0) != 0x80) {
                    valid = false;
                } else {
                    cp = (cp << 6) | (b & 0x3F);
                }
            }
            if (valid && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
                valid = false;
            }
        }
        // Only the lead byte is consumed, so a cut-off E2 82 at the end gives two '?', one for
        // each byte.
        if (!valid) {
            out += '?';
            exact = false;
            ++i;  // resynchronise on the next byte
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        const int b = ByteFor(cp);
        if (b < 0) {
            out += '?';
            exact = false;
        } else {
            out += static_cast<char>(b);
        }
    }
    if (lossless != nullptr) {
        *lossless = exact;
    }
    return out;
}

std::string Utf16ToCp1252(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        // A high unit without a low one after it falls through to the single-unit case, and the
        // next unit is then looked at by itself.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            ++i;  // a character beyond the basic plane: never in the code page
            out += '?';
            continue;
        }
        const int b = (u >= 0xD800 && u <= 0xDFFF) ? -1 : ByteFor(u);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}
