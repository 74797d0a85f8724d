/*
 * Finds filter plug-ins by reading the descriptive resources of a module, without running its
 * code. ScanFile maps the file as data and starts a resource enumeration, whose callback passes
 * each resource through ReadResource to ParsePiPL. The property parser collects names, version and
 * case information in the scanner's members, and ParsePiPL turns these into a new entry of the
 * target list. SetTarget has to come before ScanFile, because without a list a resource can be
 * accepted but nothing is recorded.
 */
#include "effects/plugins/PiPLScanner.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "platform/LittleEndian.h"

namespace pipl_scanner {

// Adding 3 and clearing the two low bits moves to the next multiple of 4: 21 becomes 24, while 24
// stays 24.
constexpr std::size_t RoundUp4(std::uint64_t value) {
    return static_cast<std::size_t>((value + 3) & ~std::uint64_t{3});
}

// TRUE when length bytes of data at position + 16 lie inside the resource.
// The sum is taken in 64 bits: a length near 2^32 cannot wrap.
bool DataFits(std::size_t position, std::size_t size, std::uint32_t length) {
    // The end may coincide with the end of the resource: at position 100 of 120 bytes a length of
    // 4 fits, since 100 + 16 + 4 = 120, and a length of 5 does not.
    return static_cast<std::uint64_t>(position) + kPiPLPropertyHeaderSize + length <= size;
}

}  // namespace pipl_scanner

C_PiPLScanner::~C_PiPLScanner() {
    Reset();
}

void C_PiPLScanner::SetTarget(PlugInList* target) {
    m_target = target;
}

// Releases the module and forgets the texts and version of the last scan. The case information is
// not cleared, so its bytes mean something only while caseInfoFound is set.
void C_PiPLScanner::Reset() {
    if (m_module) {
        FreeLibrary(m_module);
        m_module = nullptr;
    }
    m_entryName.clear();
    m_name.clear();
    m_category.clear();
    m_majorVersion = 0;
    m_minorVersion = 0;
}

// Returns 0 if the enumeration succeeded, 1 if the file is missing or cannot be mapped, and 2 if
// it holds no acceptable resource. After 0 the module stays mapped until the next scan, Reset or
// the destructor.
int C_PiPLScanner::ScanFile(const std::string& path, BOOL ownHostOnly) {
    Reset();
    m_path = path;
    m_bOwnHostOnly = ownHostOnly;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return 1;
    }
    // Mapped as a data file, the module gives access to its resources, but its entry code is not
    // run and its imports are not resolved.
    m_module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!m_module) {
        return 1;
    }
    if (EnumPiPLResources()) {
        return 0;
    }
    Reset();
    return 2;
}

BOOL C_PiPLScanner::EnumPiPLResources() {
    m_bFailed = FALSE;
    const LONG_PTR self = reinterpret_cast<LONG_PTR>(this);
    BOOL ran = EnumResourceNamesA(m_module, kPiPLResourceType, &C_PiPLScanner::EnumPiPLProc, self);
    // The enumeration also returns FALSE when the callback stops it, so m_bFailed tells a refused
    // resource from a missing type. The second type is tried only if the first had nothing to
    // refuse.
    if (!ran && !m_bFailed) {
        ran = EnumResourceNamesA(m_module, kPiMIResourceType, &C_PiPLScanner::EnumPiPLProc, self);
    }
    return ran;
}

BOOL C_PiPLScanner::EnumPiPLProc(HMODULE /*module*/, LPCSTR type, LPSTR name, LONG_PTR param) {
    auto* scanner = reinterpret_cast<C_PiPLScanner*>(param);
    // A resource may be named by a number in place of a text pointer. It is written as "#" and the
    // decimal number, 128 becoming "#128", a form that FindResourceA accepts. The highest id,
    // 65535, fits easily into the 16 characters.
    if (IS_INTRESOURCE(name)) {
        char text[16];
        std::snprintf(text, sizeof text, "#%d", static_cast<int>(reinterpret_cast<std::uintptr_t>(name)));
        return scanner->ReadResource(type, text);
    }
    return scanner->ReadResource(type, name);
}

BOOL C_PiPLScanner::ReadResource(LPCSTR type, LPCSTR name) {
    BOOL accepted = FALSE;
    if (HRSRC resource = FindResourceA(m_module, name, type)) {
        const DWORD size = SizeofResource(m_module, resource);
        HGLOBAL loaded = size != 0 ? LoadResource(m_module, resource) : nullptr;
        const void* data = loaded ? LockResource(loaded) : nullptr;
        // Only PiPL resources are read; a PiMI one always counts as refused.
        if (data && !IS_INTRESOURCE(type) && ::strcasecmp(type, kPiPLResourceType) == 0) {
            accepted = ParsePiPL(static_cast<const BYTE*>(data), size);
        }
    }
    // Returning FALSE ends the enumeration, so the first refused resource stops the scan of this
    // module. Entries added before it stay in the list.
    m_bFailed = !accepted;
    return accepted;
}

BOOL C_PiPLScanner::ParsePiPL(const BYTE* data, std::size_t size) {
    if (size <= kPiPLHeaderSize) {
        return FALSE;
    }
    const std::int32_t count = LoadI32LE(data + 6);
    if (count <= 0) {
        return FALSE;
    }
    BOOL filterFound = FALSE;
    BOOL entryFound = FALSE;
    BOOL caseInfoFound = FALSE;
    std::size_t position = kPiPLHeaderSize;
    for (std::int32_t i = 0; i < count; ++i) {
        // Each call moves the position to the next property. A count larger than the resource
        // really holds runs into the end, where the parser returns FALSE and the resource is
        // refused.
        if (!ParseProperties(data, position, size, filterFound, entryFound, caseInfoFound)) {
            return FALSE;
        }
    }
    if (!filterFound || !entryFound || m_majorVersion < kPiPLMinMajorVersion) {
        return FALSE;
    }
    // The resource is accepted whether or not its entry proves; the list takes
    // no entry once it is full.
    if (m_target && m_target->size() < static_cast<std::size_t>(kMaxPlugIns)) {
        auto plugIn = std::make_unique<C_FilterPlugIn>();
        // Ordinals start at 1 and follow the list's length, so they continue across the files
        // scanned into the same list.
        const int ordinal = static_cast<int>(m_target->size()) + 1;
        if (plugIn->SetDescription(m_entryName, m_name, m_category, m_majorVersion, m_minorVersion,
                                   caseInfoFound ? m_caseInfo : nullptr, ordinal, m_path)) {
            m_target->push_back(std::move(plugIn));
        }
    }
    return TRUE;
}

BOOL C_PiPLScanner::ParseProperties(const BYTE* data, std::size_t& position, std::size_t size,
                                    BOOL& filterFound, BOOL& entryFound, BOOL& caseInfoFound) {
    // The first test keeps the unsigned subtraction from wrapping: rounding up the last property
    // can put the position past the end. With 61 bytes, a property at 40 with 5 data bytes moves
    // it to 64.
    if (position >= size || size - position <= kPiPLPropertyHeaderSize) {
        return FALSE;
    }
    const std::uint32_t key = LoadU32LE(data + position + 4);
    const std::uint32_t length = LoadU32LE(data + position + 12);
    // Every property's data must lie inside the resource; a length read as
    // negative or near 2^32 no longer moves the position backwards or wraps.
    if (!pipl_scanner::DataFits(position, size, length)) {
        return FALSE;
    }
    const BYTE* value = data + position + kPiPLPropertyHeaderSize;
    std::size_t advance = pipl_scanner::RoundUp4(std::uint64_t{kPiPLPropertyHeaderSize} + length);
    switch (key) {
        case kPiPLKeyKind:
            // One property of another kind refuses the entire resource, so only filters reach the
            // list.
            if (length < 4 || LoadU32LE(value) != kPiPLKindFilter) {
                return FALSE;
            }
            filterFound = TRUE;
            break;
        case kPiPLKeyHost:
            // No value stands for every host.
            if (m_bOwnHostOnly && (length < 4 || LoadU32LE(value) != kPiPLHostSignature)) {
                return FALSE;
            }
            break;
        case kPiPLKeyName:
            if (!ReadPiPLString(m_name, data, position, size, advance, length)) {
                return FALSE;
            }
            break;
        case kPiPLKeyCategory:
            if (!ReadPiPLString(m_category, data, position, size, advance, length)) {
                return FALSE;
            }
            break;
        case kPiPLKeyEntryX86:
            if (!ReadPiPLString(m_entryName, data, position, size, advance, length)) {
                return FALSE;
            }
            entryFound = TRUE;
            break;
        case kPiPLKeyCaseInfo:
            caseInfoFound = TRUE;
            if (length < kPiPLCaseInfoSize) {
                return FALSE;
            }
            std::memcpy(m_caseInfo, value, kPiPLCaseInfoSize);
            break;
        case kPiPLKeyVersion: {
            if (length < 4) {
                return FALSE;
            }
            const std::uint32_t version = LoadU32LE(value);
            // The high half is the major version, the low half the minor: 0x00040001 gives 4 and
            // 1. ParsePiPL later compares the major one with the minimum.
            m_minorVersion = static_cast<std::int16_t>(version & 0xFFFF);
            m_majorVersion = static_cast<std::int16_t>(version >> 16);
            break;
        }
        default:
            break;
    }
    position += advance;
    return TRUE;
}

// Reads up to the first zero byte or the property's length, whichever comes first, so an
// unterminated text ends with its data. An empty result counts as a failure, and the caller then
// refuses the resource.
BOOL C_PiPLScanner::ReadPiPLString(std::string& text, const BYTE* data, std::size_t position,
                                   std::size_t size, std::size_t& advance, std::uint32_t length) {
    text.clear();
    if (!pipl_scanner::DataFits(position, size, length)) {
        return FALSE;
    }
    const BYTE* value = data + position + kPiPLPropertyHeaderSize;
    try {
        // A length byte below 32 (a counted string) is dropped with the
        // other control characters.
        for (std::uint32_t i = 0; i < length && value[i] != 0; ++i) {
            if (value[i] >= 32) {
                text.push_back(static_cast<char>(value[i]));
            }
        }
    } catch (const std::bad_alloc&) {
        text.clear();
        return FALSE;
    }
    advance = pipl_scanner::RoundUp4(std::uint64_t{kPiPLPropertyHeaderSize} + length);
    return text.empty() ? FALSE : TRUE;
}
