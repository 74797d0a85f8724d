/*
 * Moves option records to and from the settings store by table: each Field gives a kind and a byte
 * offset, and the code reaches the member through an untyped record pointer. Two layouts are
 * served, a group text holding all numbers under one key in table order, and a named group with
 * one key per field. Loading overwrites what was read and then clamps, so the record must hold its
 * defaults beforehand. Saving writes the values as they stand, without clamping.
 */
#include "common/OptionGroupFields.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "common/Numbers.h"
#include "common/Settings.h"
#include "common/TextFormats.h"

namespace option_fields {

namespace {

// The field's kind picks T, so a table entry whose kind does not fit the member's type would touch
// the wrong bytes.
template <typename T>
T& At(void* record, std::size_t offset) {
    return *reinterpret_cast<T*>(static_cast<BYTE*>(record) + offset);
}
template <typename T>
const T& At(const void* record, std::size_t offset) {
    return *reinterpret_cast<const T*>(static_cast<const BYTE*>(record) + offset);
}

// Channels are taken one by one: a colour cut short keeps the default of the
// channels not read. Byte positions of red, green, blue in the word.
bool TakeColor(std::string& text, DWORD& word, bool bgr) {
    // The text gives red, green, blue for both kinds; just the shifts differ. "255,128,0" becomes
    // 0x000080FF for Color and 0x00FF8000 for ColorBgr.
    const int shifts[3] = {bgr ? 16 : 0, 8, bgr ? 0 : 16};
    for (int shift : shifts) {
        int v;
        if (!PopCsvInt(text, v))
            return false;
        // Without the clamp a value such as 300 would spill into the neighbouring channel when
        // shifted.
        ClampInt(v, 0, 255);
        word = (word & ~(0xFFu << shift)) | (static_cast<DWORD>(v) << shift);
    }
    return true;
}

bool Take(std::string& text, void* record, const Field& f) {
    switch (f.kind) {
        case Kind::Int:
            return PopCsvInt(text, At<std::int32_t>(record, f.offset));
        case Kind::Flag: {
            // Read into a local first, so a failed read leaves the stored flag alone.
            int v;
            if (!PopCsvInt(text, v))
                return false;
            At<std::int32_t>(record, f.offset) = v != 0 ? 1 : 0;
            return true;
        }
        case Kind::Real:
            return PopCsvReal(text, At<double>(record, f.offset));
        case Kind::Color:
            return TakeColor(text, At<DWORD>(record, f.offset), false);
        case Kind::ColorBgr:
            return TakeColor(text, At<DWORD>(record, f.offset), true);
    }
    return false;
}

// The bounds are held as doubles; casting them back is exact for 32-bit integers.
void Clamp(void* record, const Field& f) {
    if (!f.ranged)
        return;
    if (f.kind == Kind::Int)
        ClampInt(At<std::int32_t>(record, f.offset), static_cast<int>(f.lo), static_cast<int>(f.hi));
    else if (f.kind == Kind::Real)
        ClampDouble(At<double>(record, f.offset), f.lo, f.hi);
}

void Append(std::string& text, const void* record, const Field& f) {
    switch (f.kind) {
        case Kind::Int:
        case Kind::Flag:
            AppendCsvInt(text, At<std::int32_t>(record, f.offset));
            break;
        case Kind::Real:
            AppendCsvReal(text, At<double>(record, f.offset));
            break;
        case Kind::Color:
            AppendCsvColor(text, At<DWORD>(record, f.offset));
            break;
        case Kind::ColorBgr: {
            // AppendCsvColor takes a COLORREF, so the word is rebuilt with red lowest: 0x00FF8000
            // becomes RGB(255, 128, 0).
            const DWORD w = At<DWORD>(record, f.offset);
            AppendCsvColor(text,
                           RGB(static_cast<BYTE>(w >> 16), static_cast<BYTE>(w >> 8), static_cast<BYTE>(w)));
            break;
        }
    }
}

std::string GroupText(const void* record, std::initializer_list<Field> fields) {
    std::string text;
    for (const Field& f : fields)
        Append(text, record, f);
    return text;
}

}  // namespace

void TakeGroupText(UINT sectionId, UINT keyId, void* record, std::initializer_list<Field> fields) {
    std::string text = ReadSettingString(sectionId, keyId, "");
    // The numbers are positional: going on after a failed one would put later numbers into the
    // wrong fields.
    for (const Field& f : fields) {
        if (!Take(text, record, f))
            break;
    }
    // Runs over the whole table, including fields the loop above did not reach.
    for (const Field& f : fields)
        Clamp(record, f);
}

void SaveGroup(UINT sectionId, UINT keyId, const void* record, std::initializer_list<Field> fields) {
    WriteSettingString(sectionId, keyId, GroupText(record, fields));
}

void TakeNamedGroup(const NamedGroup& group, void* record) {
    for (const NamedField& named : group.fields) {
        const Field& f = named.field;
        switch (f.kind) {
            case Kind::Int: {
                int& v = At<std::int32_t>(record, f.offset);
                v = ReadSettingIntNamed(group.sectionId, named.key, v);
                break;
            }
            case Kind::Flag: {
                int& v = At<std::int32_t>(record, f.offset);
                v = ReadSettingFlagNamed(group.sectionId, named.key, v);
                break;
            }
            case Kind::Real: {
                double& v = At<double>(record, f.offset);
                const double read = ReadSettingDoubleNamed(group.sectionId, named.key, v);
                if (!std::isnan(read))
                    v = read;
                break;
            }
            case Kind::Color:
            case Kind::ColorBgr: {
                DWORD& v = At<DWORD>(record, f.offset);
                // Here a colour is one integer holding the whole word, not three channel numbers.
                v = static_cast<DWORD>(ReadSettingIntNamed(group.sectionId, named.key, static_cast<int>(v)));
                break;
            }
        }
        Clamp(record, f);
    }
}

void SaveNamedGroup(const NamedGroup& group, const void* record) {
    for (const NamedField& named : group.fields) {
        const Field& f = named.field;
        // The other kinds are 32 bits wide, so colour words are written through the int32 view,
        // mirroring the cast in TakeNamedGroup.
        if (f.kind == Kind::Real)
            WriteSettingDoubleNamed(group.sectionId, named.key, At<double>(record, f.offset));
        else
            WriteSettingIntNamed(group.sectionId, named.key, At<std::int32_t>(record, f.offset));
    }
}

}  // namespace option_fields
