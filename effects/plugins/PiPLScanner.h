#pragma once
// C_PiPLScanner: turns the PiPL resources of one candidate plug-in file into
// filter plug-in entries. A short-lived local of the folder search.
//
// The file is opened as data (no code of it runs) and its resources of type
// "PIPL" are read in turn (type "PIMI" when there is none; such a resource is
// never parsed and counts as refused). A PiPL resource, little-endian: int16
// resource version, int32 list version, int32 property count (> 0), then the
// properties: vendor signature, key (a four-character code held as a
// little-endian number), id, data length (unsigned) and the data, the next
// property after the data rounded up to a multiple of 4. A property whose
// data does not lie inside the resource is refused.
//
// An accepted resource needs the kind '8BFM', a wx86 entry name and a major
// version of 3 or more; when own-host-only is set a host property must name
// this host. Texts and versions carry over from one resource of a file to
// the next. Each accepted resource whose file proves to export its entry
// appends one C_FilterPlugIn to the target list (none past kMaxPlugIns). The
// first refused resource ends the file's scan.

#include <cstddef>
#include <cstdint>
#include <string>

#include "effects/plugins/FilterPlugIn.h"
#include "effects/plugins/PlugInSearch.h"
#include "platform/Modules.h"
#include "platform/Win32Types.h"

// A four-character code as the PiPL holds it: its first letter in the high byte.
constexpr std::uint32_t PiPLCode(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d));
}

constexpr std::uint32_t kPiPLKeyKind = PiPLCode('k', 'i', 'n', 'd');
constexpr std::uint32_t kPiPLKeyHost = PiPLCode('h', 'o', 's', 't');
constexpr std::uint32_t kPiPLKeyName = PiPLCode('n', 'a', 'm', 'e');
constexpr std::uint32_t kPiPLKeyCategory = PiPLCode('c', 'a', 't', 'g');
constexpr std::uint32_t kPiPLKeyEntryX86 = PiPLCode('w', 'x', '8', '6');
constexpr std::uint32_t kPiPLKeyCaseInfo = PiPLCode('f', 'i', 'c', 'i');
constexpr std::uint32_t kPiPLKeyVersion = PiPLCode('v', 'e', 'r', 's');
// The kind of a filter and the signature of this host.
constexpr std::uint32_t kPiPLKindFilter = PiPLCode('8', 'B', 'F', 'M');
constexpr std::uint32_t kPiPLHostSignature = PiPLCode('K', 'Z', 'R', 'W');
constexpr const char kPiPLResourceType[] = "PIPL";
constexpr const char kPiMIResourceType[] = "PIMI";
constexpr std::size_t kPiPLHeaderSize = 10;
constexpr std::size_t kPiPLPropertyHeaderSize = 16;
constexpr std::size_t kPiPLCaseInfoSize = sizeof(PlugInFilterCaseInfo) * kPlugInFilterCases;
constexpr int kPiPLMinMajorVersion = 3;

class C_PiPLScanner {
public:
    C_PiPLScanner() = default;
    ~C_PiPLScanner();
    C_PiPLScanner(const C_PiPLScanner&) = delete;
    C_PiPLScanner& operator=(const C_PiPLScanner&) = delete;

    // 1 when the file does not exist or cannot be opened as data, 0 when all
    // its PiPL resources were read (the module stays open until Reset), 2
    // when it has none or one was refused.
    int ScanFile(const std::string& path, BOOL ownHostOnly);
    // The list accepted entries are appended to (observed; null for none).
    void SetTarget(PlugInList* target);
    // Closes the module and forgets the texts; version 0.0.
    void Reset();

    // Reads the file's "PIPL" resources, else its "PIMI" ones; TRUE when the
    // enumeration ran through.
    BOOL EnumPiPLResources();
    // The enumeration callback: param is the scanner; a numeric name is read
    // as "#<number>". TRUE to go on.
    static BOOL EnumPiPLProc(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param);
    // Finds and parses one resource; records whether it failed.
    BOOL ReadResource(LPCSTR type, LPCSTR name);
    BOOL ParsePiPL(const BYTE* data, std::size_t size);
    // One property at position (moved past it on success).
    BOOL ParseProperties(const BYTE* data, std::size_t& position, std::size_t size, BOOL& filterFound,
                         BOOL& entryFound, BOOL& caseInfoFound);
    // The text of the property at position into text: its data bytes up to
    // the first NUL, those below 32 left out. advance is the property's step
    // (header and data rounded to 4); FALSE when the data does not lie inside
    // the resource or no byte is kept.
    BOOL ReadPiPLString(std::string& text, const BYTE* data, std::size_t position, std::size_t size,
                        std::size_t& advance, std::uint32_t length);

    const std::string& GetEntryName() const { return m_entryName; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetCategory() const { return m_category; }
    int GetMajorVersion() const { return m_majorVersion; }
    int GetMinorVersion() const { return m_minorVersion; }
    const PlugInFilterCaseInfo* GetCaseInfo() const { return m_caseInfo; }

private:
    HMODULE m_module = nullptr;
    std::string m_entryName;  // empty for none
    std::string m_name;
    std::string m_category;
    PlugInFilterCaseInfo m_caseInfo[kPlugInFilterCases]{};
    int m_majorVersion = 0;
    int m_minorVersion = 0;
    PlugInList* m_target = nullptr;
    BOOL m_bFailed = FALSE;
    std::string m_path;
    BOOL m_bOwnHostOnly = TRUE;
};
