#pragma once
// The field tables of the option groups (common/OptionGroups.cpp and the
// groups of the image records in common/imaging/): where each stored number
// lives in its record and its range, and the shared load and save of a group
// text (format in common/OptionGroups.h). A field has no default of its own:
// loading starts from a default-constructed record, so each default is the
// record's member initialiser. Dialogs bind their controls to these tables
// (common/OptionGroupTables.h).

#include <cstddef>
#include <initializer_list>

#include "platform/Win32Types.h"

namespace option_fields {

enum class Kind {
    Int,
    Flag,  // an integer read as 1 when non-zero
    Real,
    Color,     // COLORREF, red in the low byte; channels clamped to 0..255
    ColorBgr,  // a word with blue in the low byte; channels clamped to 0..255
};

// One stored field: an int32, a double or a 32-bit colour word at offset.
struct Field {
    Kind kind;
    std::size_t offset;
    bool ranged = false;
    double lo = 0;
    double hi = 0;
};

constexpr Field Int(std::size_t offset) {
    return {Kind::Int, offset};
}
constexpr Field Int(std::size_t offset, int lo, int hi) {
    return {Kind::Int, offset, true, static_cast<double>(lo), static_cast<double>(hi)};
}
constexpr Field Flag(std::size_t offset) {
    return {Kind::Flag, offset};
}
constexpr Field Real(std::size_t offset, double lo, double hi) {
    return {Kind::Real, offset, true, lo, hi};
}
constexpr Field Color(std::size_t offset) {
    return {Kind::Color, offset};
}
constexpr Field ColorBgr(std::size_t offset) {
    return {Kind::ColorBgr, offset};
}

// Takes the stored numbers in order into the fields until one is missing
// (the rest keep what the record holds), then clamps every ranged field.
void TakeGroupText(UINT sectionId, UINT keyId, void* record, std::initializer_list<Field> fields);
void SaveGroup(UINT sectionId, UINT keyId, const void* record, std::initializer_list<Field> fields);

// Every field of the record gets its default, then the stored text is taken.
template <typename Record>
void LoadGroup(UINT sectionId, UINT keyId, Record* record, std::initializer_list<Field> fields) {
    *record = Record{};
    TakeGroupText(sectionId, keyId, record, fields);
}

// A group: its stored name, its fields in stored order, and the rule it
// applies after the clamps, if any.
struct Group {
    UINT sectionId;
    UINT keyId;
    std::initializer_list<Field> fields;
    void (*afterLoad)(void* record) = nullptr;

    // The field at offset; null when the group stores none there.
    const Field* Find(std::size_t offset) const {
        for (const Field& f : fields)
            if (f.offset == offset)
                return &f;
        return nullptr;
    }
};

// Defaults, stored numbers, clamps, then the group's rule; keyId 0 keeps the
// group's own key (groups shared by two keys pass the other one).
template <typename Record>
void LoadGroup(const Group& group, Record* record, UINT keyId = 0) {
    LoadGroup(group.sectionId, keyId != 0 ? keyId : group.keyId, record, group.fields);
    if (group.afterLoad != nullptr)
        group.afterLoad(record);
}
inline void SaveGroup(const Group& group, const void* record, UINT keyId = 0) {
    SaveGroup(group.sectionId, keyId != 0 ? keyId : group.keyId, record, group.fields);
}

// A group kept key by key: each field under its own key of the section.
struct NamedField {
    const char* key;
    Field field;
};
struct NamedGroup {
    UINT sectionId;
    std::initializer_list<NamedField> fields;

    // The field at offset; null when the group stores none there.
    const Field* Find(std::size_t offset) const {
        for (const NamedField& f : fields)
            if (f.field.offset == offset)
                return &f.field;
        return nullptr;
    }
};

// Each field from its key (a missing key keeps what the record holds),
// clamped to its range; a real that is not a number keeps the record's value.
void TakeNamedGroup(const NamedGroup& group, void* record);
void SaveNamedGroup(const NamedGroup& group, const void* record);

template <typename Record>
void LoadNamedGroup(const NamedGroup& group, Record* record) {
    *record = Record{};
    TakeNamedGroup(group, record);
}

}  // namespace option_fields
