/*
 * Reads and writes single values of the application profile, turning string ids into section and
 * key texts on the way. The accessors that take ids load the key text and pass on to the Named
 * ones, which load the section text and make the profile call. Exceptions in the Named accessors
 * end there, as the default for a read and false for a write. Reals travel as text through
 * FormatSettingDouble and ParseSettingDouble, which must agree on the C locale. The flag and
 * clamped readers only post-process a plain read.
 */
#include "common/Settings.h"

#include <cmath>

#include <algorithm>

#include <locale.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Registry.h"
#include "resources/StringTable.h"

namespace {

locale_t CLocale() {
    // Created once, on first use, and kept for the life of the process, so callers must not free
    // it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool Texts(UINT sectionId, std::string& section) {
    return LoadString(sectionId, section);
}

// Keeps the first maxLength characters, counting a UTF-8 sequence as one.
void KeepChars(std::string& text, int maxLength) {
    // pos counts bytes and n counts characters: after each lead byte the inner loop skips the
    // continuation bytes (10xxxxxx). A two-byte letter followed by "a", cut to 1, therefore keeps
    // two bytes.
    std::size_t pos = 0;
    for (int n = 0; n < maxLength && pos < text.size(); ++n) {
        ++pos;
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
            ++pos;
    }
    if (pos < text.size())
        text.resize(pos);
}

// The key text of a pattern with one %d; false when the pattern is missing.
bool IndexedKey(UINT keyPatternId, int index, std::string& key) {
    std::string pattern;
    if (!LoadString(keyPatternId, pattern))
        return false;
    // "Item%d" with index 3 gives "Item3"; a pattern without "%d" gives the same key for every
    // index.
    const std::size_t at = pattern.find("%d");
    key = at == std::string::npos ? pattern
                                  : pattern.substr(0, at) + std::to_string(index) + pattern.substr(at + 2);
    return true;
}

}  // namespace

std::string FormatSettingDouble(double value) {
    // The largest double needs 309 digits before the point, so with sign, point and six decimals
    // it still fits.
    char buf[512];
    // uselocale switches the calling thread only. Under a locale with a decimal comma 0.5 would be
    // written as "0,5", which ParseSettingDouble would read as 0. The old locale is put back
    // before returning.
    const locale_t old = uselocale(CLocale());
    std::snprintf(buf, sizeof buf, "%lf", value);
    uselocale(old);
    return buf;
}

double ParseSettingDouble(const std::string& text) {
    // Takes the longest number at the front and ignores the rest: "1.5x" gives 1.5.
    return strtod_l(text.c_str(), nullptr, CLocale());
}

int ReadSettingIntNamed(UINT sectionId, std::string_view key, int defaultValue) {
    try {
        std::string section;
        if (!Texts(sectionId, section))
            return defaultValue;
        return GetProfileInt(section, key, defaultValue);
    } catch (...) {
        return defaultValue;
    }
}

bool WriteSettingIntNamed(UINT sectionId, std::string_view key, int value) {
    try {
        std::string section;
        // The && keeps the profile from being touched when the section text is missing.
        return Texts(sectionId, section) && WriteProfileInt(section, key, value);
    } catch (...) {
        return false;
    }
}

int ReadSettingInt(UINT sectionId, UINT keyId, int defaultValue) {
    std::string key;
    if (!LoadString(keyId, key))
        return defaultValue;
    return ReadSettingIntNamed(sectionId, key, defaultValue);
}

bool WriteSettingInt(UINT sectionId, UINT keyId, int value) {
    std::string key;
    return LoadString(keyId, key) && WriteSettingIntNamed(sectionId, key, value);
}

std::string ReadSettingStringNamed(UINT sectionId, std::string_view key, std::string_view defaultValue) {
    try {
        std::string section;
        if (!Texts(sectionId, section))
            return std::string(defaultValue);
        return GetProfileString(section, key, defaultValue);
    } catch (...) {
        return std::string(defaultValue);
    }
}

bool WriteSettingStringNamed(UINT sectionId, std::string_view key, std::string_view value) {
    try {
        std::string section;
        return Texts(sectionId, section) && WriteProfileString(section, key, value);
    } catch (...) {
        return false;
    }
}

std::string ReadSettingString(UINT sectionId, UINT keyId, std::string_view defaultValue) {
    std::string key;
    if (!LoadString(keyId, key))
        return std::string(defaultValue);
    return ReadSettingStringNamed(sectionId, key, defaultValue);
}

bool WriteSettingString(UINT sectionId, UINT keyId, std::string_view value) {
    std::string key;
    return LoadString(keyId, key) && WriteSettingStringNamed(sectionId, key, value);
}

double ReadSettingDoubleNamed(UINT sectionId, std::string_view key, double defaultValue) {
    try {
        std::string section;
        if (!Texts(sectionId, section))
            return defaultValue;
        // The default goes in as text and is parsed like a stored value, so a missing key turns
        // 0.12345678 into 0.123457. Only the early return and the catch give it back unrounded.
        return ParseSettingDouble(GetProfileString(section, key, FormatSettingDouble(defaultValue)));
    } catch (...) {
        return defaultValue;
    }
}

bool WriteSettingDoubleNamed(UINT sectionId, std::string_view key, double value) {
    try {
        // Formatting builds a string and may throw, hence a try here although
        // WriteSettingStringNamed has its own.
        return WriteSettingStringNamed(sectionId, key, FormatSettingDouble(value));
    } catch (...) {
        return false;
    }
}

double ReadSettingDouble(UINT sectionId, UINT keyId, double defaultValue) {
    std::string key;
    if (!LoadString(keyId, key))
        return defaultValue;
    return ReadSettingDoubleNamed(sectionId, key, defaultValue);
}

bool WriteSettingDouble(UINT sectionId, UINT keyId, double value) {
    std::string key;
    return LoadString(keyId, key) && WriteSettingDoubleNamed(sectionId, key, value);
}

std::string ReadIndexedSettingString(UINT sectionId, UINT keyPatternId, int index, int maxLength) {
    try {
        std::string key;
        if (!IndexedKey(keyPatternId, index, key))
            return {};
        std::string text = ReadSettingStringNamed(sectionId, key, "");
        // Only -1 means unlimited; any other negative length is taken as 0 and gives an empty
        // text.
        if (maxLength != -1)
            KeepChars(text, maxLength < 0 ? 0 : maxLength);
        return text;
    } catch (...) {
        return {};
    }
}

bool WriteIndexedSettingString(UINT sectionId, UINT keyPatternId, int index, std::string_view value) {
    try {
        std::string key;
        return IndexedKey(keyPatternId, index, key) && WriteSettingStringNamed(sectionId, key, value);
    } catch (...) {
        return false;
    }
}

int ReadSettingFlagNamed(UINT sectionId, std::string_view key, int defaultValue) {
    // The default passes through the same test, so a default of 5 comes back as 1.
    return ReadSettingIntNamed(sectionId, key, defaultValue) != 0 ? 1 : 0;
}

int ReadSettingIntClampedNamed(UINT sectionId, std::string_view key, int defaultValue, int low, int high) {
    // The default is clamped too: 10 with limits 0..5 gives 5. low must not exceed high, or
    // std::clamp is undefined.
    return std::clamp(ReadSettingIntNamed(sectionId, key, defaultValue), low, high);
}

double ReadSettingDoubleClampedNamed(UINT sectionId, std::string_view key, double defaultValue, double low,
                                     double high) {
    // An infinite value is cut to the nearer limit like any large number, but the default returned
    // for not-a-number is not clamped, so callers should pass one within low..high.
    const double value = ReadSettingDoubleNamed(sectionId, key, defaultValue);
    // "nan" reads as a number that no clamp can catch.
    return std::isnan(value) ? defaultValue : std::clamp(value, low, high);
}
