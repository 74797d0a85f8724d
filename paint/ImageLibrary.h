#pragma once
// Pattern and texture libraries: named collections of tiles that fill styles
// refer to by index. Patterns are 24-bit tiles painted as they are, textures
// 8-bit grey tiles that scale the paint's coverage. The main frame owns one
// library of each kind; sorting and deleting items renumber the references it
// keeps through the host of LibraryLinks.h.
//
// Files (little-endian): a library file is its 6-byte tag, int32 version 1,
// int32 count and that many item records; an item record (also the whole of a
// single ".pat" or ".tex" file) is its 5-byte tag, int32 version 1, int32 name
// length 0..50, the name's Windows-1252 bytes, int32 flags (bit 0: a mask
// follows), the image's native record and the mask's when flagged. Results
// are the codes 42100.. of paint/FileResults.h. Readers check every
// length against the bytes there are; writers replace their target whole or
// not at all. User-interface thread only.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "image/FillStyle.h"
#include "image/Image.h"
#include "platform/Win32Types.h"

constexpr int kLibraryItemNameMax = 50;
// A library item's image is scaled into these limits when it is made from an image.
constexpr int kLibraryItemMinSide = 16;
constexpr int kLibraryItemMaxSide = 256;

struct C_ImageLibraryItem {
    std::unique_ptr<C_Image> image;  // 24-bit for patterns, 8-bit grey for textures
    std::unique_ptr<C_Image> mask;   // null, or an 8-bit grey mask of the image's size
    std::string name;                // UTF-8, at most 50 characters, unique in its library ignoring case
    std::string itemTag;
    int version = 1;
    int sortTag = -1;  // the index before the last sort; -1 outside the sorted range

    // Writes the item record: 42100, 42112 for an empty tag, 42104 when a write fails.
    int Write(CFile& file) const;
    // Reads one item record at data + position into this item (its tag must
    // be itemTag, byte for byte); position moves past it. 42100; 42112 for
    // another tag or version, a name length outside 0..50 or a short name;
    // 42103 for other short reads; 42102 for an image or mask that cannot be
    // had or read. On failure the item's images are freed.
    int Read(const BYTE* data, std::size_t size, std::size_t& position);
};

class C_ImageLibrary {
public:
    // Writes the library file when saveOnDestroy is set and a file is known.
    virtual ~C_ImageLibrary();
    C_ImageLibrary(const C_ImageLibrary&) = delete;
    C_ImageLibrary& operator=(const C_ImageLibrary&) = delete;

    // More than one item and a valid index (the texture library also refuses its fixed item 0).
    virtual BOOL CanDelete(int index) const;
    // When allowed: removes and frees the item, then the host renumbers (mode 1).
    virtual BOOL Delete(int index);
    // A valid index (the texture library refuses item 0).
    virtual BOOL CanRename(int index) const;
    // Tags the item as this library's, makes its name unique (adding nothing
    // when the user cancels), appends it, reports its name and sorts. FALSE
    // when cancelled (cancelled set) or when memory runs out.
    virtual BOOL AddItem(std::unique_ptr<C_ImageLibraryItem> item, std::string& nameOut, bool& cancelled);
    // A new item from an image scaled into 16..256 pixels a side; the mask is
    // kept only when it has the image's size and some but not all of its
    // pixels are set (then scaled alike and made grey). name may be empty.
    virtual BOOL AddFromImage(const C_Image& image, const C_Image* mask, const std::string& name,
                              std::string& nameOut, bool& cancelled);
    // By name ignoring case, each item's old index in sortTag; then the host renumbers (mode 0).
    virtual void Sort();

    // Remembers both; reads the file and, when that fails, the built-in set
    // (a file that exists but failed is then kept as "<file>.bak" before the
    // library first writes over it). The result of the last read.
    int Load(const std::filesystem::path& fileName, int resourceId);
    // Merges the built-in set into the library; FALSE when it gave no items.
    BOOL RestoreDefaults();
    // The other library's items replace those of the same name (ignoring
    // case) or are appended; the other library is left empty; then Sort.
    void MergeFrom(C_ImageLibrary& other);

    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Empty for an invalid index.
    std::string GetName(int index) const;
    // Null for an invalid index or an item without a valid image; *mask gets
    // the item's mask, or null when it has none of the image's size and 8 bits.
    C_Image* GetImage(int index, C_Image** mask = nullptr) const;
    // Index of the first item of that name ignoring case, or -1.
    int FindByName(const std::string& name) const;
    const C_ImageLibraryItem* GetItem(int index) const;

    // TRUE at once when the item's name is not empty and not in the library
    // (a listed item finds itself). Otherwise asks (message 60091 first when
    // another item bears the name) with title 60092 until no other item bears
    // the entered name; Cancel gives FALSE with cancelled set.
    BOOL PromptUniqueName(C_ImageLibraryItem& item, bool& cancelled);
    // When CanRename: asks for a new name starting from the current one (its
    // own name is not taken) and sorts on OK. nameOut is the final name.
    BOOL RenameItem(int index, std::string& nameOut);

    // One item file: 42102 for an invalid index or the fixed item, 42107 when
    // it cannot be created, else the item writer's result.
    int SaveItem(int index, const std::filesystem::path& path) const;
    // Reads an item file and adds the item: 42106 when it cannot be opened,
    // the reader's code, 42100 also when the user cancelled the name prompt
    // (cancelled set, nothing added), 42102 when adding fails for want of memory.
    int OpenItemFile(const std::filesystem::path& path, std::string& nameOut, bool& cancelled);

    // Renumbers the pattern (or texture) references of a pair of fill styles
    // after a sort (mode 0) or the deletion of item index (mode 1); a
    // reference stored negated keeps its sign. Other modes change nothing.
    void UpdatePatternRefs(std::span<C_FillStyle, 2> pair, int mode, int index) const;
    void UpdateTextureRefs(std::span<C_FillStyle, 2> pair, int mode, int index) const;

    // Library files. Reading replaces the items; a failure leaves the library
    // empty. 42106 when the file cannot be opened, 42103 when reading throws.
    int ReadLibraryFile(const std::filesystem::path& path);
    int ReadLibraryMemory(const BYTE* data, std::size_t size);
    // The built-in set ":/rcdata/<resource id>"; 42106 when it is missing.
    int ReadBuiltIn();
    // 42112 for empty tags, 42107 when the file cannot be created (or the
    // unreadable file it replaces cannot be kept), 42104 when writing fails.
    int WriteLibraryFile(const std::filesystem::path& path);

    void SetModified(BOOL modified) { m_saveOnDestroy = modified; }
    BOOL IsModified() const { return m_saveOnDestroy; }
    const std::filesystem::path& GetFileName() const { return m_fileName; }
    int GetResourceId() const { return m_resourceId; }
    const std::string& GetLibraryTag() const { return m_libraryTag; }
    const std::string& GetItemTag() const { return m_itemTag; }
    UINT GetFixedItemName() const { return m_fixedItemName; }

protected:
    // The built-in set is the kind's own until Load names another.
    C_ImageLibrary(int resourceId, std::string libraryTag, std::string itemTag, UINT fixedItemName);

    // The index of the first item that files store and sorting moves.
    int FirstMovableIndex() const { return m_fixedItemName != 0 ? 1 : 0; }
    // An empty library of the same kind.
    virtual std::unique_ptr<C_ImageLibrary> CreateEmpty() const = 0;
    // Asks the host to renumber the references this library's items have.
    virtual void RemapReferences(int mode, int index) = 0;

private:
    void FreeItems();
    // The fixed item, when the library has one.
    bool AddFixedItem();
    // An item other than skip whose name equals name ignoring case, or -1.
    int FindOther(const std::string& name, const C_ImageLibraryItem* skip) const;

    std::vector<std::unique_ptr<C_ImageLibraryItem>> m_items;
    int m_resourceId = 0;
    std::filesystem::path m_fileName;
    std::string m_libraryTag;
    std::string m_itemTag;
    int m_version = 1;
    UINT m_fixedItemName = 0;
    BOOL m_saveOnDestroy = TRUE;
    // A library file that existed but could not be read, kept as "<file>.bak"
    // before it is first written over.
    std::filesystem::path m_unreadFile;
};

class C_PatternLibrary : public C_ImageLibrary {
public:
    C_PatternLibrary();

protected:
    std::unique_ptr<C_ImageLibrary> CreateEmpty() const override;
    void RemapReferences(int mode, int index) override;
};

// Item 0 is "No texture" (56002): never stored, deleted, renamed or moved.
class C_TextureLibrary : public C_ImageLibrary {
public:
    C_TextureLibrary();
    BOOL CanDelete(int index) const override;
    BOOL CanRename(int index) const override;

protected:
    std::unique_ptr<C_ImageLibrary> CreateEmpty() const override;
    void RemapReferences(int mode, int index) override;
};
