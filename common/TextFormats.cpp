/*
 * Numbers, colours and file names are turned into text and back, independent of the user's locale.
 * Reals pass through FormatC or strtod_l with the shared C locale, so the decimal sign is a point
 * and cannot be mistaken for the comma that ends a list field. The Append functions write such
 * fields at the end and the Pop functions take them from the front, so values must be read in the
 * order they were written.
 */
#include "common/TextFormats.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/Numbers.h"

namespace {

locale_t CLocale() {
    // Made on first use and kept for the life of the process, so callers must not free it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// printf in the C locale.
template <typename... Args>
std::string FormatC(const char* format, Args... args) {
    // uselocale changes the locale of the calling thread only; the previous one has to be put back
    // before returning.
    const locale_t old = uselocale(CLocale());
    // The first call only measures. The second may write size() + 1 bytes because the string has
    // room for the terminating zero.
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string s(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0)
        std::snprintf(s.data(), s.size() + 1, format, args...);
    uselocale(old);
    return s;
}

}  // namespace

void FormatHexColor(std::string& out, COLORREF color) {
    static const char kHex[] = "0123456789ABCDEF";
    out = "#";
    for (BYTE b : {GetRValue(color), GetGValue(color), GetBValue(color)}) {
        // High half first: the value 128 is 0x80 and gives "80".
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
}

int HexToInt(std::string_view text) {
    std::uint32_t value = 0;  // wraps on long texts instead of overflowing
    for (char c : text) {
        const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        // 'A' has code 65 and gives 10. Characters that are no hex digits still yield a value: 'G'
        // would be 16 and is held at 15, a blank would be -23 and is held at 0.
        const int digit = IsDigit(u) ? u - '0' : std::clamp(static_cast<unsigned char>(u) - 55, 0, 15);
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return static_cast<int>(value);
}

COLORREF ParseHexColor(std::string_view text, COLORREF defaultColor) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    // A channel is read only when both its digits are there. "#FF80" gives red 255 and green 128
    // and keeps the default blue; a single leftover digit is ignored.
    const BYTE r =
        text.size() >= 2 ? static_cast<BYTE>(HexToInt(text.substr(0, 2))) : GetRValue(defaultColor);
    const BYTE g =
        text.size() >= 4 ? static_cast<BYTE>(HexToInt(text.substr(2, 2))) : GetGValue(defaultColor);
    const BYTE b =
        text.size() >= 6 ? static_cast<BYTE>(HexToInt(text.substr(4, 2))) : GetBValue(defaultColor);
    return RGB(r, g, b);
}

void FormatReal(double value, int width, int decimals, std::string& out) {
    // Bounded so a careless caller cannot ask for megabytes of blanks.
    width = std::clamp(width, 0, 64);
    decimals = std::clamp(decimals, 0, 64);
    out = FormatC("%*.*f", width, decimals, value);
    // Blanks that the width put in front are removed again here.
    TrimString(out);
    // Zeros are stripped only behind a point, otherwise "100" would shrink to "1". "2.500" becomes
    // "2.5", and "3.000" loses its zeros and then the point.
    if (out.find('.') != std::string::npos) {
        while (!out.empty() && out.back() == '0')
            out.pop_back();
        if (!out.empty() && out.back() == '.')
            out.pop_back();
    }
}

void FormatThousands(std::uint64_t value, std::string& out) {
    const std::string digits = std::to_string(value);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: in 1234567
        // before the 2 (six left) and before the 5 (three left), giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
}

void BuildNumberedNameFormat(NumberedNameFormat& out, std::string_view baseName, int firstNumber,
                             int minimumDigits, int lastNumber) {
    out.baseName = std::string(baseName);
    out.digits = DigitCount(firstNumber, lastNumber, minimumDigits);
}

std::string FormatNumberedName(const NumberedNameFormat& format, int number, std::string_view extension) {
    // Widened before negating, since the smallest int has no positive counterpart in 32 bits.
    std::string digits = std::to_string(number < 0 ? -static_cast<std::int64_t>(number) : number);
    // The minus sign takes one of the places: with digits 3, 7 gives "007" and -7 gives "-07".
    // Zeros are inserted before the sign is added, so they stand behind it.
    const int width = std::clamp(format.digits, 1, 32) - (number < 0 ? 1 : 0);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    std::string name = format.baseName;
    if (number < 0)
        name += '-';
    name += digits;
    name += '.';
    name += extension;
    return name;
}

void TrimString(std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    text = text.substr(b, e - b);
}

void CopyStringTruncated(char* destination, std::string& text, int n, bool trim) {
    // Done before the test of n, so the destination needs room for one byte even when n is 0 or
    // negative.
    destination[0] = '\0';
    if (n < 1)
        return;
    if (trim)
        TrimString(text);
    if (text.size() > static_cast<std::size_t>(n)) {
        std::size_t cut = static_cast<std::size_t>(n);
        // text[cut] is the first byte dropped. If it continues a UTF-8 sequence (bits 10xxxxxx),
        // the cut moves back to the start of that character: "aé" with n = 2 keeps just "a".
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    std::memcpy(destination, text.c_str(), text.size() + 1);
}

void FlattenLineBreaks(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Dropping the return lets a "\r\n" pair become one blank instead of two.
        if (c == '\r')
            continue;
        out += (c == '\t' || c == '\n') ? ' ' : c;
    }
    text = std::move(out);
}

int TextToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t v = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        v = v * 10 + (text[i] - '0');
        // Holding the value here keeps long digit strings from overflowing 64 bits. The limit is
        // one above the largest int so that -2147483648 can be reached; the clamp at the end
        // brings the positive case down to 2147483647.
        if (v > 2147483648LL)
            v = 2147483648LL;
    }
    if (negative)
        v = -v;
    return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

double TextToReal(std::string_view text) {
    const std::string s(text);  // strtod needs the terminating zero
    const double v = strtod_l(s.c_str(), nullptr, CLocale());
    // A text such as "1e999" overflows to infinity and gives 0.0.
    return std::isfinite(v) ? v : 0.0;
}

std::string RealToText(double value) {
    return FormatC("%f", value);
}

// Looks ahead with its own pointers and moves p only on success. From " -12px" it takes -12 and
// leaves p at "px". The text must end with a zero byte, which stops both loops.
bool ScanInt(const char*& p, int& value) {
    const char* q = p;
    while (IsBlank(*q))
        ++q;
    const char* digits = q;
    if (*digits == '+' || *digits == '-')
        ++digits;
    if (!IsDigit(*digits))
        return false;
    const char* end = digits;
    while (IsDigit(*end))
        ++end;
    // Starts at q, not at digits, so that TextToInt sees the sign.
    value = TextToInt(std::string_view(q, static_cast<std::size_t>(end - q)));
    p = end;
    return true;
}

bool ScanReal(const char*& p, double& value) {
    char* end = nullptr;
    const double v = strtod_l(p, &end, CLocale());
    // strtod_l leaves end at p when it finds no number. It also accepts words like "inf" and
    // "nan", which the second test turns away.
    if (end == p || !std::isfinite(v))
        return false;
    value = v;
    p = end;
    return true;
}

// From "12,-3," it takes 12 and leaves "-3,". An empty field counts as present and gives 0; a last
// field without its comma is not read.
bool PopCsvInt(std::string& text, int& value) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    value = TextToInt(std::string_view(text).substr(0, comma));
    text.erase(0, comma + 1);
    return true;
}

bool PopCsvReal(std::string& text, double& value) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    value = TextToReal(std::string_view(text).substr(0, comma));
    text.erase(0, comma + 1);
    return true;
}

bool PopCsvColor(std::string& text, COLORREF& color) {
    int r, g, b;
    // The fields are taken strictly from left to right, stopping at the first failure, and color
    // is written only when all three are there.
    if (!PopCsvInt(text, r) || !PopCsvInt(text, g) || !PopCsvInt(text, b))
        return false;
    // Only the low byte counts: 300 becomes 44.
    color = RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
    return true;
}

void AppendCsvInt(std::string& text, int value) {
    text += std::to_string(value);
    // The comma follows the last field too, because PopCsvInt and PopCsvReal look for it to find
    // the end.
    text += ',';
}

void AppendCsvReal(std::string& text, double value) {
    text += RealToText(value);
    text += ',';
}

void AppendCsvColor(std::string& text, COLORREF color) {
    // Red, green, blue, the order in which PopCsvColor takes them back.
    AppendCsvInt(text, GetRValue(color));
    AppendCsvInt(text, GetGValue(color));
    AppendCsvInt(text, GetBValue(color));
}
