// The program-folder stores: gradients, selection shapes, the pattern and
// texture libraries.
#include <unistd.h>
#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <span>

#include "app/MainFrame.h"
#include "common/Paths.h"
#include "paint/BrushSet.h"
#include "paint/GradientFile.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"
#include "platform/MemFile.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/AppIds.h"

namespace {

constexpr char kGradientStoreName[] = "Quorvist.kzg";
constexpr char kSelectionShapeStoreName[] = "Quorvist.ssh";
constexpr char kPatternLibraryName[] = "Quorvist.pat";
constexpr char kTextureLibraryName[] = "Quorvist.tex";

constexpr char kShapeDataTag[] = "Quorvista Selection Shape Data File";
constexpr std::int32_t kStoreVersion = 1;
// Both headers hold the tag with its closing zero and then three 32-bit numbers. For shapes the
// tag takes 36 bytes, so the version is at 36, the record count at 40 and the current index at 44.
constexpr std::size_t kGradientHeaderSize = sizeof GRADIENT_DATA_TAG + 12;  // 41
constexpr std::size_t kShapeHeaderSize = sizeof kShapeDataTag + 12;         // 48
// The fewest bytes a shape record can take: its name length and one
// character, its fourteen values and an empty path record.
constexpr ULONGLONG kMinShapeRecord = 1 + 1 + 14 * 4 + 18 + 4;

std::filesystem::path UserDataFolder() {
    return std::filesystem::path(
               QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString()) /
           "quorvista";
}

// name may hold folders below the store folder ("Plug-Ins/Filters").
void BuildStorePath(std::string& path, const std::string& name) {
    // The program folder is used only if it is writable and the user data folder does not exist
    // yet. Once that folder exists it wins, so all stores asked for from then on are found there.
    // The choice is made again at each call, and the folder is created when needed.
    std::error_code ec;
    const std::filesystem::path data = UserDataFolder();
    std::string program;
    GetProgramFolder(program);
    if (!std::filesystem::is_directory(data, ec) &&
        ::access(program.empty() ? "/" : program.c_str(), W_OK) == 0) {
        path = program.empty() ? name : (std::filesystem::path(program) / name).string();
        return;
    }
    std::filesystem::create_directories(data, ec);
    path = (data / name).string();
}

std::vector<BYTE> LoadRcData(int resourceId) {
    QFile resource(QStringLiteral(":/rcdata/%1").arg(resourceId));
    // A resource that cannot be opened gives the same empty vector as one without content.
    if (!resource.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = resource.readAll();
    // The braces hold two pointers, which cannot turn into bytes, so this is the vector's range
    // constructor and copies the bytes between them.
    return {reinterpret_cast<const BYTE*>(bytes.constData()),
            reinterpret_cast<const BYTE*>(bytes.constData()) + bytes.size()};
}

ULONGLONG BytesLeft(const CFile& file) {
    const ULONGLONG length = file.GetLength();
    const ULONGLONG position = file.GetPosition();
    // The values are unsigned, so a plain subtraction with the position past the end would wrap
    // round to a huge number.
    return length > position ? length - position : 0;
}

// Header text compared up to its first zero.
bool TagMatches(const BYTE* stored, const char* tag, std::size_t tagSize) {
    // The first zero must stand exactly where the tag ends, so neither a longer text with the same
    // beginning nor a shorter one matches. strnlen stops at tagSize, so a header without any zero
    // is not read past its end.
    return strnlen(reinterpret_cast<const char*>(stored), tagSize) == tagSize - 1 &&
           std::memcmp(stored, tag, tagSize - 1) == 0;
}

// Reads a gradient store: false unless every record the header counts was
// read. What was read stays in records.
bool ReadGradientRecords(CFile& file, std::vector<C_GradientModel>& records) {
    records.clear();
    try {
        BYTE header[kGradientHeaderSize];
        if (file.Read(header, sizeof header) != sizeof header ||
            !TagMatches(header, GRADIENT_DATA_TAG, sizeof GRADIENT_DATA_TAG) ||
            LoadI32LE(header + sizeof GRADIENT_DATA_TAG) != kStoreVersion) {
            return false;
        }
        // Read as signed, so a damaged count with the top bit set shows up as negative and is
        // refused before it is turned into a size.
        const std::int32_t count = LoadI32LE(header + sizeof GRADIENT_DATA_TAG + 4);
        if (count < 0) {
            return false;
        }
        // A record takes some 350 times more room in memory than it can on
        // disk, so the room reserved ahead is bounded by the bytes left, not
        // by how many records they could hold; more grows as records are read.
        const ULONGLONG fits = BytesLeft(file) / sizeof(C_GradientModel);
        records.reserve(static_cast<std::size_t>(std::min<ULONGLONG>(static_cast<ULONGLONG>(count), fits)));
        C_GradientModel record;
        for (std::int32_t i = 0; i < count; ++i) {
            // One record is reused for all reads and emptied each time, so nothing of the previous
            // gradient carries over into the next.
            record.Clear();
            if (!record.Read(file)) {
                return false;
            }
            // -1 marks the record as having no earlier place in the list; SetGradients uses this
            // field to find where a gradient has moved.
            record.storeIndex = -1;
            records.push_back(record);
        }
        return true;
    } catch (const CException&) {
        return false;
    } catch (const std::bad_alloc&) {
        // A store too big to hold is one that cannot be read: kept aside.
        return false;
    }
}

bool ReadShapeRecords(CFile& file, std::vector<std::unique_ptr<C_SelectionShape>>& shapes,
                      int& currentIndex) {
    shapes.clear();
    currentIndex = 0;
    try {
        BYTE header[kShapeHeaderSize];
        if (file.Read(header, sizeof header) != sizeof header ||
            !TagMatches(header, kShapeDataTag, sizeof kShapeDataTag) ||
            LoadI32LE(header + sizeof kShapeDataTag) != kStoreVersion) {
            return false;
        }
        const std::int32_t count = LoadI32LE(header + sizeof kShapeDataTag + 4);
        // Handed on as stored, without a range check; LoadSelectionShapeStore clamps it once it
        // knows how many shapes there are.
        currentIndex = LoadI32LE(header + sizeof kShapeDataTag + 8);
        if (count < 0) {
            return false;
        }
        // The count in the file is not relied on for the memory. A record takes at least 80 bytes,
        // so with 800 bytes left and a count of a million, room for only 10 is reserved; the loop
        // then fails at the first record that is not there.
        const ULONGLONG fits = BytesLeft(file) / kMinShapeRecord;
        shapes.reserve(static_cast<std::size_t>(std::min<ULONGLONG>(static_cast<ULONGLONG>(count), fits)));
        for (std::int32_t i = 0; i < count; ++i) {
            auto shape = std::make_unique<C_SelectionShape>();
            if (!shape->Read(file)) {
                return false;
            }
            shapes.push_back(std::move(shape));
        }
        return true;
    } catch (const CException&) {
        return false;
    }
}

// Keeps a store file that was not read whole as "<file>.bak" before it is
// replaced; false when it cannot be kept (the store is then not replaced).
bool KeepUnreadStore(std::string& unreadPath, const std::string& path) {
    std::error_code ec;
    // There is nothing to keep if the last load went well, if the unread file was a different one,
    // or if it no longer exists. The save may then go ahead.
    if (unreadPath.empty() || unreadPath != path || !std::filesystem::exists(path, ec)) {
        return true;
    }
    if (!std::filesystem::copy_file(path, path + ".bak", std::filesystem::copy_options::overwrite_existing,
                                    ec)) {
        return false;
    }
    // Forgetting the path makes the backup happen once. Otherwise the next save would copy the
    // newly written store over the ".bak" and lose the content that could not be read.
    unreadPath.clear();
    return true;
}

template <class WriteFn>
void WriteStore(const std::string& path, WriteFn write) {
    CAtomicFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
        return;
    }
    try {
        // The write function can report failure in two ways, by returning false or by throwing a
        // CException, and both end in Abort. Close is reached only after it has returned true.
        if (!write(file)) {
            file.Abort();
            return;
        }
        file.Close();
    } catch (const CException&) {
        file.Abort();
    }
}

int ClampIndex(int index, int count) {
    // An index of 7 among 5 entries becomes 4 and -1 becomes 0. The empty list is handled apart,
    // because std::clamp must not be called with an upper bound below the lower one.
    return count <= 0 ? 0 : std::clamp(index, 0, count - 1);
}

}  // namespace

void CMainFrame::GetGradientStorePath(std::string& path) {
    BuildStorePath(path, kGradientStoreName);
}

void CMainFrame::GetSelectionShapeStorePath(std::string& path) {
    BuildStorePath(path, kSelectionShapeStoreName);
}

void CMainFrame::GetPatternLibraryPath(std::string& path) {
    BuildStorePath(path, kPatternLibraryName);
}

void CMainFrame::GetTextureLibraryPath(std::string& path) {
    BuildStorePath(path, kTextureLibraryName);
}

void CMainFrame::GetBrushStorePath(std::string& path) {
    BuildStorePath(path, kBrushStoreFileName);
}

void CMainFrame::GetStorePath(std::string& path, const std::string& name) {
    BuildStorePath(path, name);
}

bool CMainFrame::KeepUnreadBrushStore(const std::string& path) {
    // Gives the brush store's code the same backup rule as the stores saved here. False means that
    // the file must not be replaced.
    return KeepUnreadStore(m_unreadBrushStore, path);
}

void CMainFrame::RestoreStoreFile(const std::string& path, int resourceId) {
    std::error_code ec;
    // Writes the built-in content only in normal mode and only where no file exists, so a store
    // the user already has is never overwritten, not even a damaged one.
    if (!IsNormalMode() || std::filesystem::exists(path, ec)) {
        return;
    }
    const std::vector<BYTE> bytes = LoadRcData(resourceId);
    WriteStore(path, [&](CFile& file) {
        if (!bytes.empty()) {
            file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        }
        return true;
    });
}

// ---- Gradients ----

void CMainFrame::LoadGradientStore() {
    // The built-in file is put in place first, so a first start reads it like any other store.
    // Records read before an error stay in use, and the default gradient steps in only if there
    // are none.
    std::string path;
    GetGradientStorePath(path);
    RestoreStoreFile(path, IDR_BUILTIN_GRADIENTS);
    m_gradients.clear();
    m_unreadGradientStore.clear();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone) ||
            !ReadGradientRecords(file, m_gradients)) {
            // Remembered for SaveGradientStore, which backs the file up before writing the shorter
            // list over it.
            m_unreadGradientStore = path;
        }
    }
    if (m_gradients.empty()) {
        SetDefaultGradient();
    }
}

void CMainFrame::SaveGradientStore() {
    if (!IsNormalMode()) {
        return;
    }
    std::string path;
    GetGradientStorePath(path);
    // If the backup cannot be made, the save is given up: the unread file matters more than the
    // list in memory.
    if (!KeepUnreadStore(m_unreadGradientStore, path)) {
        return;
    }
    WriteStore(path, [&](CFile& file) {
        return WriteGradientData(file, m_gradients.data(), static_cast<int>(m_gradients.size()), 0);
    });
}

void CMainFrame::FreeGradients() {
    m_gradients.clear();
}

void CMainFrame::SetDefaultGradient() {
    C_GradientModel gradient;
    const std::string name = LoadStr(IDS_FOREGROUND_TO_BACKGROUND);
    std::strncpy(gradient.name, name.c_str(), GRADIENT_NAME_MAX);
    // strncpy writes no closing zero when the name fills the whole length, so it is set by hand.
    gradient.name[GRADIENT_NAME_MAX] = '\0';
    gradient.colorStops.Reset();
    gradient.opacityStops.Reset();
    for (int i = 0; i < 2; ++i) {
        gradient.opacityStops.kinds[i] = 2;
        gradient.opacityStops.colors[i] = 0xFFFFFF;
    }
    // Replaces the entire list, leaving this gradient as the only one at index 0, the place lost
    // references are sent to.
    m_gradients.assign(1, gradient);
}

const C_GradientModel* CMainFrame::GetGradients(bool foreground, int& count, int& index) {
    // The pointer leads into the frame's own list and holds only until that list is replaced or
    // reloaded. An empty list gives null and count 0. The index comes from the working fill style
    // and is not checked against the count.
    count = static_cast<int>(m_gradients.size());
    index = GetGradientIndex(foreground);
    return m_gradients.empty() ? nullptr : m_gradients.data();
}

void CMainFrame::SetGradients(bool foreground, std::vector<C_GradientModel> records, int index) {
    m_gradients = std::move(records);
    // Fill styles refer to gradients by position, so they must follow when the list is rearranged.
    // On entry each record's storeIndex has to hold its position in the old list. A style at 2
    // whose gradient now stands first becomes 0; one whose gradient was removed becomes 0 too.
    auto byIdentifier = [this](std::int32_t& reference) {
        const auto it = std::find_if(m_gradients.begin(), m_gradients.end(),
                                     [&](const C_GradientModel& g) { return g.storeIndex == reference; });
        reference = it == m_gradients.end() ? 0 : static_cast<std::int32_t>(it - m_gradients.begin());
    };
    // Each reference may be converted only once: the result is a new position, and a second pass
    // would take it for an old one.
    C_FillStyle* working = GetWorkingFillStyles();
    byIdentifier(working[0].gradientIndex);
    byIdentifier(working[1].gradientIndex);
    for (C_FillStyle* pair : GetToolFillStylePairs()) {
        byIdentifier(pair[0].gradientIndex);
        byIdentifier(pair[1].gradientIndex);
    }
    byIdentifier(m_buttonizeOptions.gradientIndex);
    if (index >= 0 && index < static_cast<int>(m_gradients.size())) {
        // Comes after the conversion, so that the caller's choice replaces what the working style
        // was converted to. An index out of range leaves the converted value.
        SetGradientIndex(foreground, index);
    }
    StylesDialogGradientsChanged();
}

void CMainFrame::SetGradientIndex(bool foreground, int index) {
    if (index < 0 || index >= static_cast<int>(m_gradients.size())) {
        return;
    }
    // In every pair of fill styles element 0 is the foreground and element 1 the background.
    GetWorkingFillStyles()[foreground ? 0 : 1].gradientIndex = index;
    InvalidateStyleButtons();
}

int CMainFrame::GetGradientIndex(bool foreground) const {
    // The cast is there because GetWorkingFillStyles is not const; the style is only read.
    return const_cast<CMainFrame*>(this)->GetWorkingFillStyles()[foreground ? 0 : 1].gradientIndex;
}

void CMainFrame::GetCurrentGradient(bool foreground, C_GradientStops** colorStops,
                                    C_GradientStops** opacityStops) {
    // The stored index may be out of range, and both results are then null. Either out parameter
    // may itself be null if the caller does not want it. The stops are the list's own, not copies,
    // so changing them changes the gradient, and they go when the list is replaced.
    const int index = GetGradientIndex(foreground);
    C_GradientModel* record = index >= 0 && index < static_cast<int>(m_gradients.size())
                                  ? &m_gradients[static_cast<std::size_t>(index)]
                                  : nullptr;
    if (colorStops) {
        *colorStops = record ? &record->colorStops : nullptr;
    }
    if (opacityStops) {
        *opacityStops = record ? &record->opacityStops : nullptr;
    }
}

void CMainFrame::GetGradientForBrush(bool foreground, C_GradientStops** colorStops,
                                     C_GradientStops** opacityStops) {
    // With the flag off the brush gets null for both, whatever gradient is selected, so callers
    // have to expect null.
    if (m_brushGradientFlag) {
        GetCurrentGradient(foreground, colorStops, opacityStops);
        return;
    }
    if (colorStops) {
        *colorStops = nullptr;
    }
    if (opacityStops) {
        *opacityStops = nullptr;
    }
}

// ---- Selection shapes ----

void CMainFrame::LoadSelectionShapeStore() {
    std::string path;
    GetSelectionShapeStorePath(path);
    RestoreStoreFile(path, IDR_BUILTIN_SELECTION_SHAPES);
    m_selectionShapes.clear();
    m_currentSelectionShape = 0;
    m_unreadSelectionShapeStore.clear();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone) ||
            !ReadShapeRecords(file, m_selectionShapes, m_currentSelectionShape)) {
            m_unreadSelectionShapeStore = path;
        }
    }
    if (m_selectionShapes.empty()) {
        // Also resets the current index to 0, so it cannot keep a value read from a store that
        // held no usable shape.
        SetDefaultSelectionShapes();
    }
    // Needed because the index comes straight from the file, and because a store read only in part
    // holds fewer shapes than it was saved with. A stored 9 with 4 shapes becomes 3.
    m_currentSelectionShape = ClampIndex(m_currentSelectionShape, static_cast<int>(m_selectionShapes.size()));
}

void CMainFrame::SaveSelectionShapeStore() {
    if (!IsNormalMode()) {
        return;
    }
    std::string path;
    GetSelectionShapeStorePath(path);
    if (!KeepUnreadStore(m_unreadSelectionShapeStore, path)) {
        return;
    }
    WriteStore(path, [&](CFile& file) {
        BYTE header[kShapeHeaderSize];
        // Copies the closing zero too; TagMatches refuses a header without it when the store is
        // read back.
        std::memcpy(header, kShapeDataTag, sizeof kShapeDataTag);
        StoreLE<std::int32_t>(header + sizeof kShapeDataTag, kStoreVersion);
        StoreLE<std::int32_t>(header + sizeof kShapeDataTag + 4,
                              static_cast<std::int32_t>(m_selectionShapes.size()));
        StoreLE<std::int32_t>(header + sizeof kShapeDataTag + 8, m_currentSelectionShape);
        file.Write(header, sizeof header);
        for (const auto& shape : m_selectionShapes) {
            if (!shape->Write(file)) {
                // One shape that cannot be written gives up the whole save, since the header
                // already promises the full count.
                return false;
            }
        }
        return true;
    });
}

void CMainFrame::FreeSelectionShapes() {
    m_selectionShapes.clear();
    m_currentSelectionShape = 0;
}

void CMainFrame::SetDefaultSelectionShapes() {
    auto shape = std::make_unique<C_SelectionShape>();
    const std::string name = LoadStr(IDS_TRIANGLE);
    std::strncpy(shape->m_name, name.c_str(), C_SelectionShape::kNameSize - 1);
    auto* triangle = new C_BezierPath;
    // The tip is at the top centre and the base 40 below it, in a box 60 wide. The side from the
    // last corner back to the first comes from closing the path.
    static constexpr POINT kCorners[3] = {{30, 0}, {0, 40}, {60, 40}};
    for (const POINT& corner : kCorners) {
        C_BezierNode node{};
        node.x = corner.x;
        node.y = corner.y;
        node.state = 7;
        node.type = C_BezierNode::kSmooth;
        triangle->AppendNode(&node);
    }
    triangle->SetClosed(TRUE);
    shape->m_outline->AddSubPath(triangle);
    shape->m_fillRule = 1;
    shape->m_fitMode = 0;
    shape->m_refA = {0, 0};
    shape->m_refB = {1, 0};
    shape->m_horzStart = {0, 0};
    shape->m_horzEnd = {1, 0};
    shape->m_vertStart = {1, 0};
    shape->m_vertEnd = {0, 0};
    m_selectionShapes.clear();
    m_selectionShapes.push_back(std::move(shape));
    m_currentSelectionShape = 0;
}

const std::vector<std::unique_ptr<C_SelectionShape>>& CMainFrame::GetSelectionShapes(
    int& count, int& currentIndex) const {
    count = static_cast<int>(m_selectionShapes.size());
    currentIndex = m_currentSelectionShape;
    // Returns the frame's own list by reference. The frame keeps ownership, and the shapes live
    // until the list is next set, loaded or freed.
    return m_selectionShapes;
}

void CMainFrame::SetSelectionShapes(std::vector<std::unique_ptr<C_SelectionShape>> shapes, int currentIndex) {
    // The old shapes are destroyed here, and with them any pointer got earlier from
    // GetCurrentSelectionShape. The index is clamped against the new list, so the order of the two
    // lines matters.
    m_selectionShapes = std::move(shapes);
    m_currentSelectionShape = ClampIndex(currentIndex, static_cast<int>(m_selectionShapes.size()));
}

C_SelectionShape* CMainFrame::GetCurrentSelectionShape() const {
    if (m_selectionShapes.empty()) {
        return nullptr;
    }
    // Clamped again on reading, so the access stays within the list whatever the stored index is.
    // The pointer remains owned by the list.
    return m_selectionShapes[static_cast<std::size_t>(ClampIndex(m_currentSelectionShape,
                                                                 static_cast<int>(m_selectionShapes.size())))]
        .get();
}

int CMainFrame::SetCurrentSelectionShape(int index) {
    // Returns the index actually taken, which may differ from the one asked for: 12 with 5 shapes
    // gives 4, and any index with no shapes gives 0.
    m_currentSelectionShape = ClampIndex(index, static_cast<int>(m_selectionShapes.size()));
    return m_currentSelectionShape;
}

// ---- Pattern and texture libraries ----

void CMainFrame::LoadImageLibraries() {
    // The library objects are made once and loaded again in place, so pointers handed out by
    // GetPatternLibrary and GetTextureLibrary stay good over a reload. Before the first call those
    // two return null.
    if (!m_pPatternLibrary) {
        m_pPatternLibrary = std::make_unique<C_PatternLibrary>();
    }
    if (!m_pTextureLibrary) {
        m_pTextureLibrary = std::make_unique<C_TextureLibrary>();
    }
    std::string path;
    GetPatternLibraryPath(path);
    m_pPatternLibrary->Load(path, IDR_BUILTIN_PATTERNS);
    // The flag follows the program's mode and not what Load found. It is set after Load, so it
    // holds whatever Load does to it.
    m_pPatternLibrary->SetModified(IsNormalMode() ? TRUE : FALSE);
    GetTextureLibraryPath(path);
    m_pTextureLibrary->Load(path, IDR_BUILTIN_TEXTURES);
    m_pTextureLibrary->SetModified(IsNormalMode() ? TRUE : FALSE);
}

C_ImageLibrary* CMainFrame::GetPatternLibrary() {
    return m_pPatternLibrary.get();
}

C_ImageLibrary* CMainFrame::GetTextureLibrary() {
    return m_pTextureLibrary.get();
}

C_Image* CMainFrame::GetPatternImage(bool foreground, C_Image** mask) {
    // Cleared before any check, so the caller never finds an old mask when the method returns null
    // early.
    if (mask) {
        *mask = nullptr;
    }
    const C_FillStyle& style = GetWorkingFillStyles()[foreground ? 0 : 1];
    // A pattern index counts only while the style's kind is pattern; for other kinds the result is
    // null even though the style still holds an index.
    if (style.kind != kFillPattern || !m_pPatternLibrary) {
        return nullptr;
    }
    return m_pPatternLibrary->GetImage(style.patternIndex, mask);
}

C_Image* CMainFrame::GetTextureImage(bool foreground) {
    if (!m_pTextureLibrary) {
        return nullptr;
    }
    // Unlike the pattern, the texture is fetched whatever the kind of the style.
    return m_pTextureLibrary->GetImage(GetWorkingFillStyles()[foreground ? 0 : 1].textureIndex);
}

void CMainFrame::RemapPatternIndexes(const C_ImageLibrary& library, int mode, int index) {
    // Compared by address: only the frame's own library is meant. Changes in another one, even
    // with the same content, must not move the frame's indexes.
    if (&library != m_pPatternLibrary.get()) {
        return;
    }
    // Styles hold positions in the library, so the working pair, the pairs kept for the tools and
    // the open styles dialog all need the same update. One left out would go on pointing at the
    // old position. Each span covers foreground and background.
    library.UpdatePatternRefs(std::span<C_FillStyle, 2>(GetWorkingFillStyles(), 2), mode, index);
    for (C_FillStyle* pair : GetToolFillStylePairs()) {
        library.UpdatePatternRefs(std::span<C_FillStyle, 2>(pair, 2), mode, index);
    }
    StylesDialogPatternsChanged(mode, index);
}

void CMainFrame::RemapTextureIndexes(const C_ImageLibrary& library, int mode, int index) {
    if (&library != m_pTextureLibrary.get()) {
        return;
    }
    // Works as for patterns but touches the texture references, which a style holds separately
    // from its pattern index.
    library.UpdateTextureRefs(std::span<C_FillStyle, 2>(GetWorkingFillStyles(), 2), mode, index);
    for (C_FillStyle* pair : GetToolFillStylePairs()) {
        library.UpdateTextureRefs(std::span<C_FillStyle, 2>(pair, 2), mode, index);
    }
    StylesDialogTexturesChanged(mode, index);
}
