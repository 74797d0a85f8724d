// The pattern and texture libraries: items, names, sorting and the fill-style
// references that follow the items.
#include "paint/ImageLibrary.h"

#include <QString>
#include <algorithm>
#include <new>
#include <utility>

#include "paint/FileResults.h"
#include "paint/LibraryLinks.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace {

// Both names go through QString, so letters outside ASCII are folded too. Sort and FindOther share
// this comparison, so two names that count as the same name also rank as equal in the order.
int CompareNoCase(const std::string& a, const std::string& b) {
    return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive);
}

// The name cut to the characters an item may have.
std::string LimitName(const std::string& name) {
    int characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so only the others are counted.
        // The cut falls in front of the 51st character's first byte and never splits a character;
        // 50 two-byte letters, 100 bytes, pass whole.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80 && ++characters > kLibraryItemNameMax) {
            return name.substr(0, i);
        }
    }
    return name;
}

// Some but not all pixels of the mask are non-zero (any byte of a pixel).
bool IsPartialMask(const C_Image& mask) {
    int width, height;
    mask.GetSize(width, height);
    const int rowBytes = width * (mask.Is24Bit() ? 3 : 1);
    bool anySet = false, anyClear = false;
    // The scan ends as soon as both kinds of pixel have been seen; a mask that is all set or all
    // clear is read to its end.
    for (int y = 0; y < height && !(anySet && anyClear); ++y) {
        const BYTE* row = mask.GetPixelAddress(0, y);
        for (int i = 0; i < rowBytes; i += mask.Is24Bit() ? 3 : 1) {
            // The conditional below picks one of the two flags as its target, so each pixel raises
            // exactly one of them.
            const bool set = row[i] != 0 || (mask.Is24Bit() && (row[i + 1] != 0 || row[i + 2] != 0));
            (set ? anySet : anyClear) = true;
        }
    }
    return anySet && anyClear;
}

// One reference after a sort or a deletion; see UpdatePatternRefs.
void UpdateRef(std::int32_t& ref, const std::vector<std::unique_ptr<C_ImageLibraryItem>>& items, int mode,
               int index) {
    // The items are already in their new order and sortTag holds each one's old index. With tags
    // -1, 2, 1 a reference of 2 becomes 1, and -2 becomes -1.
    if (mode == 0) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int tag = items[i]->sortTag;
            // Without this skip, a reference of -1 (item 1, negated) would match the tag of the
            // fixed item and be turned into 0.
            if (tag < 0) {
                continue;  // outside the sorted range: "-1" is nobody's old index
            }
            if (tag == ref) {
                ref = static_cast<std::int32_t>(i);
                return;
            }
            // Widened before negating, because the negative of the smallest 32-bit value does not
            // fit in 32 bits.
            if (tag == -static_cast<std::int64_t>(ref)) {
                ref = -static_cast<std::int32_t>(i);
                return;
            }
        }
        // No sorted item had this old index, so the reference falls back to the first item.
        ref = 0;
    } else if (mode == 1) {
        // After deleting item 3, references 3 and -3 become 0, 5 becomes 4, -5 becomes -4, and 2
        // stays. Only the index is used here, so the items may already have been erased.
        const std::int64_t r = ref;
        if (r == index || r == -static_cast<std::int64_t>(index)) {
            ref = 0;
        } else if (r > index) {
            --ref;
        } else if (-r > index) {
            ++ref;
        }
    }
}

}  // namespace

C_ImageLibrary::C_ImageLibrary(int resourceId, std::string libraryTag, std::string itemTag,
                               UINT fixedItemName)
    : m_resourceId(resourceId),
      m_libraryTag(std::move(libraryTag)),
      m_itemTag(std::move(itemTag)),
      m_fixedItemName(fixedItemName) {}

C_ImageLibrary::~C_ImageLibrary() {
    // The save flag starts out TRUE and the file name is set only by Load, so a library that was
    // never loaded writes nothing here.
    if (m_saveOnDestroy && !m_fileName.empty()) {
        WriteLibraryFile(m_fileName);
    }
}

void C_ImageLibrary::FreeItems() {
    m_items.clear();
}

bool C_ImageLibrary::AddFixedItem() {
    // Having no fixed item counts as success, so callers can treat false as lack of memory. The
    // fixed item gets no image, and GetImage therefore gives null for it.
    if (m_fixedItemName == 0) {
        return true;
    }
    try {
        auto item = std::make_unique<C_ImageLibraryItem>();
        item->name = LoadStr(m_fixedItemName);
        item->itemTag = m_itemTag;
        item->version = m_version;
        m_items.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

BOOL C_ImageLibrary::CanDelete(int index) const {
    // Requiring more than one item keeps a deletion from ever emptying the library.
    return GetCount() > 1 && index >= 0 && index < GetCount();
}

BOOL C_ImageLibrary::Delete(int index) {
    if (!CanDelete(index)) {
        return FALSE;
    }
    m_items.erase(m_items.begin() + index);
    RemapReferences(1, index);
    return TRUE;
}

BOOL C_ImageLibrary::CanRename(int index) const {
    return index >= 0 && index < GetCount();
}

BOOL C_ImageLibrary::AddItem(std::unique_ptr<C_ImageLibraryItem> item, std::string& nameOut,
                             bool& cancelled) {
    cancelled = false;
    if (item == nullptr) {
        return FALSE;
    }
    // The item takes this library's tag and version, whatever it carried before, because its
    // record is written with them and read back against them.
    item->itemTag = m_itemTag;
    item->version = m_version;
    item->name = LimitName(item->name);
    // The name is settled before anything is appended, so a cancelled prompt leaves the list as it
    // was and the item is freed with its pointer.
    if (!PromptUniqueName(*item, cancelled)) {
        return FALSE;
    }
    // A library that was never read still puts its fixed item first.
    if (GetCount() == 0 && !AddFixedItem()) {
        return FALSE;
    }
    try {
        m_items.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    // The new item is last only until Sort runs, so its name is taken first. The caller gets a
    // name rather than an index because sorting may put the item anywhere in the movable range.
    nameOut = m_items.back()->name;
    Sort();
    return TRUE;
}

BOOL C_ImageLibrary::AddFromImage(const C_Image& image, const C_Image* mask, const std::string& name,
                                  std::string& nameOut, bool& cancelled) {
    cancelled = false;
    // Left and top carry the smallest width and height, right and bottom the largest.
    const RECT limits{kLibraryItemMinSide, kLibraryItemMinSide, kLibraryItemMaxSide, kLibraryItemMaxSide};
    std::unique_ptr<C_ImageLibraryItem> item;
    try {
        item = std::make_unique<C_ImageLibraryItem>();
        item->image = std::make_unique<C_Image>();
        if (!item->image->CopyWithinSizeLimits(&image, limits)) {
            return FALSE;
        }
        // The mask is compared with the unscaled image. Both are then scaled under the same
        // limits, which keeps them matched.
        if (mask != nullptr && mask->IsValid() && mask->IsSameSize(image) && IsPartialMask(*mask)) {
            auto copy = std::make_unique<C_Image>();
            // A mask that cannot be copied or made grey is dropped, and the item is still added
            // without one.
            if (copy->CopyWithinSizeLimits(mask, limits) && (copy->IsGrey() || copy->ConvertToGrey()) &&
                copy->IsGrey()) {
                item->mask = std::move(copy);
            }
        }
        item->name = name;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return AddItem(std::move(item), nameOut, cancelled);
}

void C_ImageLibrary::Sort() {
    // Old indexes must be recorded before the items move, and the references renumbered after. If
    // Wood is 0 and Brick is 1, Brick ends at 0 with tag 1 and Wood at 1 with tag 0, so a
    // reference of 0 becomes 1 and still means Wood.
    const int first = FirstMovableIndex();
    for (int i = 0; i < GetCount(); ++i) {
        m_items[static_cast<std::size_t>(i)]->sortTag = i >= first ? i : -1;
    }
    // An empty library with a fixed item has first = 1 and no items; begin() + 1 would then lie
    // past the end.
    if (first < GetCount()) {
        std::stable_sort(m_items.begin() + first, m_items.end(),
                         [](const auto& a, const auto& b) { return CompareNoCase(a->name, b->name) < 0; });
    }
    RemapReferences(0, 0);
}

BOOL C_ImageLibrary::RestoreDefaults() {
    std::unique_ptr<C_ImageLibrary> defaults;
    try {
        defaults = CreateEmpty();
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    // CreateEmpty gives the kind's own resource; this replaces it with the one Load was given.
    defaults->m_resourceId = m_resourceId;
    // A set holding nothing beyond the fixed item counts as a failure, and this library is then
    // left unchanged.
    if (defaults->ReadBuiltIn() != kPaintFileOk || defaults->GetCount() <= defaults->FirstMovableIndex()) {
        return FALSE;
    }
    MergeFrom(*defaults);
    return TRUE;
}

void C_ImageLibrary::MergeFrom(C_ImageLibrary& other) {
    if (GetCount() == 0 && !AddFixedItem()) {
        return;
    }
    const int first = FirstMovableIndex();
    // Starting at the other library's first movable item leaves its fixed item out of the merge.
    for (int i = other.FirstMovableIndex(); i < other.GetCount(); ++i) {
        auto& incoming = other.m_items[static_cast<std::size_t>(i)];
        const int same = FindOther(incoming->name, nullptr);
        // A replacement keeps its index, so references to the old item now show the new one.
        // Neither -1 nor the fixed item's index 0 passes this test; such items are appended.
        if (same >= first) {
            m_items[static_cast<std::size_t>(same)] = std::move(incoming);
            continue;
        }
        try {
            m_items.push_back(std::move(incoming));
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    // Moving items out left null pointers in the other list, so it must be emptied before anyone
    // reads it.
    other.FreeItems();
    Sort();
}

std::string C_ImageLibrary::GetName(int index) const {
    const C_ImageLibraryItem* item = GetItem(index);
    return item != nullptr ? item->name : std::string();
}

const C_ImageLibraryItem* C_ImageLibrary::GetItem(int index) const {
    // The library keeps ownership. Sorting moves only the pointers, so the address stays good
    // until the item is deleted or replaced or the items are freed.
    return index >= 0 && index < GetCount() ? m_items[static_cast<std::size_t>(index)].get() : nullptr;
}

C_Image* C_ImageLibrary::GetImage(int index, C_Image** mask) const {
    // Cleared first, so that every early return leaves the caller with a null mask.
    if (mask != nullptr) {
        *mask = nullptr;
    }
    const C_ImageLibraryItem* item = GetItem(index);
    if (item == nullptr || item->image == nullptr || !item->image->IsValid()) {
        return nullptr;
    }
    // Callers walk the mask with the image's coordinates: only a grey mask of its size will do.
    const C_Image* m = item->mask.get();
    if (mask != nullptr && m != nullptr && m->IsValid() && !m->Is24Bit() && m->IsSameSize(*item->image)) {
        *mask = item->mask.get();
    }
    return item->image.get();
}

int C_ImageLibrary::FindByName(const std::string& name) const {
    return FindOther(name, nullptr);
}

int C_ImageLibrary::FindOther(const std::string& name, const C_ImageLibraryItem* skip) const {
    for (int i = 0; i < GetCount(); ++i) {
        const C_ImageLibraryItem* item = m_items[static_cast<std::size_t>(i)].get();
        // The skipped item is recognised by address, not by name, which lets a listed item be
        // tested against all the others.
        if (item != skip && CompareNoCase(item->name, name) == 0) {
            return i;
        }
    }
    return -1;
}

BOOL C_ImageLibrary::PromptUniqueName(C_ImageLibraryItem& item, bool& cancelled) {
    cancelled = false;
    // FindByName also finds the item itself when it is listed. A rename therefore always reaches
    // the prompt, while a new item with a free name passes without one.
    if (!item.name.empty() && FindByName(item.name) < 0) {
        return TRUE;
    }
    std::string name = item.name;
    bool taken = !name.empty() && FindOther(name, &item) >= 0;
    for (;;) {
        if (!PromptLibraryName(taken ? IDS_LIBRARY_NAME_TAKEN : 0, IDS_LIBRARY_NEW_NAME, name,
                               kLibraryItemNameMax)) {
            cancelled = true;
            return FALSE;
        }
        // Cut before the check, since two long names that differ only after the 50th character
        // become the same name.
        name = LimitName(name);
        taken = FindOther(name, &item) >= 0;
        if (!name.empty() && !taken) {
            break;
        }
    }
    // Only an accepted name is stored; a cancel returns earlier with the item's name untouched.
    item.name = name;
    return TRUE;
}

BOOL C_ImageLibrary::RenameItem(int index, std::string& nameOut) {
    if (!CanRename(index)) {
        return FALSE;
    }
    // The reference is to the item itself, not to its slot in the list.
    C_ImageLibraryItem& item = *m_items[static_cast<std::size_t>(index)];
    const std::string old = item.name;
    bool cancelled = false;
    if (!PromptUniqueName(item, cancelled)) {
        item.name = old;
        nameOut = old;
        return FALSE;
    }
    nameOut = item.name;
    Sort();
    return TRUE;
}

void C_ImageLibrary::UpdatePatternRefs(std::span<C_FillStyle, 2> pair, int mode, int index) const {
    for (C_FillStyle& style : pair) {
        UpdateRef(style.patternIndex, m_items, mode, index);
    }
}

void C_ImageLibrary::UpdateTextureRefs(std::span<C_FillStyle, 2> pair, int mode, int index) const {
    for (C_FillStyle& style : pair) {
        UpdateRef(style.textureIndex, m_items, mode, index);
    }
}

int C_ImageLibrary::Load(const std::filesystem::path& fileName, int resourceId) {
    // The name is remembered even when reading fails, so the destructor will write the built-in
    // set, with any changes, to this file.
    m_fileName = fileName;
    m_resourceId = resourceId;
    const int result = ReadLibraryFile(fileName);
    if (result == kPaintFileOk) {
        return result;
    }
    std::error_code ec;
    // Only a file that is present needs a backup later; a missing one is simply created by the
    // first save.
    if (std::filesystem::exists(fileName, ec)) {
        m_unreadFile = fileName;
    }
    return ReadBuiltIn();
}

// The final 0 means no fixed item, so every pattern can be sorted, stored and deleted.
C_PatternLibrary::C_PatternLibrary() : C_ImageLibrary(IDR_BUILTIN_PATTERNS, "KZRPTF", "KZRPT", 0) {}

std::unique_ptr<C_ImageLibrary> C_PatternLibrary::CreateEmpty() const {
    auto library = std::make_unique<C_PatternLibrary>();
    // Clears the save flag, which is on by default, so that a temporary library never writes a
    // file when it is destroyed.
    library->SetModified(FALSE);
    return library;
}

void C_PatternLibrary::RemapReferences(int mode, int index) {
    // Without a host nothing is renumbered. The library passes itself because a mode 0 update
    // needs its items' sortTag values.
    if (C_ImageLibraryHost* host = GetImageLibraryHost()) {
        host->RemapPatternIndexes(*this, mode, index);
    }
}

C_TextureLibrary::C_TextureLibrary()
    : C_ImageLibrary(IDR_BUILTIN_TEXTURES, "KZRTXF", "KZRTX", IDS_NO_TEXTURE) {}

BOOL C_TextureLibrary::CanDelete(int index) const {
    // With the fixed item and one texture the count is 2, so the last texture can still be
    // deleted, leaving item 0 alone.
    return index != 0 && C_ImageLibrary::CanDelete(index);
}

BOOL C_TextureLibrary::CanRename(int index) const {
    return index != 0 && C_ImageLibrary::CanRename(index);
}

std::unique_ptr<C_ImageLibrary> C_TextureLibrary::CreateEmpty() const {
    auto library = std::make_unique<C_TextureLibrary>();
    library->SetModified(FALSE);
    return library;
}

void C_TextureLibrary::RemapReferences(int mode, int index) {
    if (C_ImageLibraryHost* host = GetImageLibraryHost()) {
        host->RemapTextureIndexes(*this, mode, index);
    }
}
