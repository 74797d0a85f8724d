#pragma once
// The setup package: the description of the installation that Purgix carries
// as RC_DATA 112. It names the product (s0), its company (s1) and product key
// (s4), which lead to the installer's registry key, the installation
// sub-folder (s5), the wizard's two pictures and every installed file with
// what was registered for it.
//
// Reading consumes the stored form (magic, version, seven strings, two JPEG
// pictures, the entries) from a MemBuffer and checks it; any fault leaves the
// object cleared and answers false. Texts are stored as Windows-1252 bytes
// and held here as UTF-8. Besides what the format checks, the reader refuses
// the names the uninstaller builds paths and keys from when they are empty,
// "." or "..", or hold "/" or "\" (s0, s1, s4, s5, entry names, shortcut names
// when given, ProgIDs and extensions), so that no removal can reach past the
// installation's own folder or keys.
//
// Objects are used by one thread at a time; a read package is not changed
// afterwards, so the uninstall worker may read it while the window thread does.

#include <cstdint>

#include "browser/exif/MemBuffer.h"
#include "purgix/DibImage.h"
#include "purgix/PackageFlags.h"
#include "purgix/PtrArray.h"
#include "purgix/RefString.h"
#include "purgix/SortedStringList.h"

// One ProgID registered for an entry.
class FileTypeRecord {
public:
    // ProgID, description, icon index, handler id, handler entry, own
    // extensions, also-opens extensions. False (record cleared) on a short
    // read, a handler id that is not a registry GUID, an unsafe ProgID, or an
    // extension list with an empty, unsafe or repeated extension.
    bool Read(const MemBuffer& buffer, std::uint32_t& position);
    void Clear();

    const RefString& GetProgId() const { return m_progId; }
    const RefString& GetDescription() const { return m_description; }
    std::uint32_t GetIconIndex() const { return m_iconIndex; }
    // Empty, or the registry GUID of a shell extension serving this type.
    const RefString& GetHandlerId() const { return m_handlerId; }
    std::uint32_t GetHandlerEntry() const { return m_handlerEntry; }
    // Without their leading dots, sorted case-insensitively.
    const SortedStringList& GetOwnExtensions() const { return m_ownExtensions; }
    const SortedStringList& GetAlsoOpensExtensions() const { return m_alsoOpensExtensions; }

private:
    RefString m_progId;
    RefString m_description;
    std::uint32_t m_iconIndex = 0;
    RefString m_handlerId;
    std::uint32_t m_handlerEntry = 0;
    SortedStringList m_ownExtensions{CompareNoCase};
    SortedStringList m_alsoOpensExtensions{CompareNoCase};
};

// One installed file.
class PackageEntry {
public:
    // Name, flags, size, (without uninstallReading: the file's content as a
    // block, skipped), then the fields of flags 0x04, 0x08, 0x20, 0x80 and
    // 0x40 in that order. False (entry cleared) on a short read, an unsafe
    // name or shortcut name, a class id that is not a registry GUID or an
    // empty class description (0x80), a failing file type or a repeated
    // ProgID (0x40). An entry with flag 0x40 and no file types loses 0x40.
    bool Read(const MemBuffer& buffer, std::uint32_t& position, bool uninstallReading);
    void Clear();

    const RefString& GetName() const { return m_name; }
    std::uint32_t GetFlags() const { return m_flags; }
    std::uint32_t GetSize() const { return m_size; }
    const RefString& GetDescription() const { return m_description; }
    // Empty: the desktop shortcut is named by the entry's name.
    const RefString& GetShortcutName() const { return m_shortcutName; }
    // -1 without flag 0x20.
    int GetLinkIndex() const { return m_linkIndex; }
    const RefString& GetLinkText() const { return m_linkText; }
    const RefString& GetClassId() const { return m_classId; }
    const RefString& GetClassDescription() const { return m_classDescription; }
    const RefString& GetFileTypeText() const { return m_fileTypeText; }
    // Sorted by ProgID (byte order).
    int GetFileTypeCount() const { return m_fileTypes.GetCount(); }
    const FileTypeRecord* GetFileType(int i) const { return m_fileTypes.Get(i); }

private:
    RefString m_name;
    std::uint32_t m_flags = 0;
    std::uint32_t m_size = 0;
    RefString m_description;
    RefString m_shortcutName;
    int m_linkIndex = -1;
    RefString m_linkText;
    RefString m_classId;
    RefString m_classDescription;
    RefString m_fileTypeText;
    PtrArray<FileTypeRecord, 4> m_fileTypes;
};

class SetupPackage {
public:
    // Reads the package at the position, which advances over what was read
    // (bytes after the last entry are not looked at). uninstallReading: the
    // package has no archive block and no file contents (Purgix always sets
    // it). False, with the package cleared, on any fault: see the class
    // comment and the entries' and file types' readers; a wrong magic or
    // version, a string marker other than 0xFF, a string past 1024 bytes, a
    // picture that does not decode, no entries, a link index outside the
    // entries (or -1 with flag 0x20), or a handler entry that is not a
    // registered class.
    bool Read(const MemBuffer& buffer, std::uint32_t& position, bool uninstallReading);
    // Every string emptied, entries and pictures freed.
    void Clear();

    const RefString& GetTitle() const { return m_strings[0]; }           // s0
    const RefString& GetCompany() const { return m_strings[1]; }         // s1
    const RefString& GetMakerAddress() const { return m_strings[2]; }    // s2
    const RefString& GetProductAddress() const { return m_strings[3]; }  // s3
    const RefString& GetProductKey() const { return m_strings[4]; }      // s4
    const RefString& GetInstallFolder() const { return m_strings[5]; }   // s5
    const RefString& GetS6() const { return m_strings[6]; }
    // 0 the wizard's side picture, 1 the logo; empty images when not read.
    const DibImage& GetPicture(int i) const { return m_pictures[i == 0 ? 0 : 1]; }

    int GetEntryCount() const { return m_entries.GetCount(); }
    const PackageEntry* GetEntry(int i) const { return m_entries.Get(i); }

private:
    void ReadOrThrow(const MemBuffer& buffer, std::uint32_t& position, bool uninstallReading);
    void Validate() const;

    RefString m_strings[7];
    DibImage m_pictures[2];
    PtrArray<PackageEntry, 6> m_entries;
};
