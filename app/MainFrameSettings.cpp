// The main frame's preferences: read once while the frame is made, written
// when the main window closes.
#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

#include "app/MainFrame.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "common/TextFormats.h"
#include "common/imaging/ImageOptionGroups.h"
#include "common/ui/RecentFolderList.h"
#include "effects/ui/ButtonizeDlg.h"
#include "formats/ImageFormat.h"
#include "image/Image.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/JobIds.h"

namespace {

// Counted in characters, not bytes, so a folder with non-ASCII letters may take more bytes than
// this. CutFolder applies it.
constexpr std::size_t kMaxDefaultFolder = 518;
// The shell's CSIDL_MYPICTURES, 0x27; GetSpecialFolder maps it to the Qt pictures location.
constexpr int kCsidlMyPictures = 39;

// Colours are kept as hex text. The default goes to the parser and not to the settings read, which
// gets an empty string as its own default.
COLORREF ReadColor(UINT section, const char* key, COLORREF defaultValue) {
    return ParseHexColor(ReadSettingStringNamed(section, key, std::string()), defaultValue);
}

void WriteColor(UINT section, const char* key, COLORREF color) {
    std::string text;
    FormatHexColor(text, color);
    WriteSettingStringNamed(section, key, text);
}

// The stored browser view numbers differ from the view modes.
int ViewFromStored(int stored) {
    // Indexed by the stored number: stored 1 gives mode 2, stored 3 gives mode 1. The clamp keeps
    // a number outside 0 to 3 from reading past the table. A change here needs the matching change
    // in ViewToStored, or a view would not survive a save and a load.
    static constexpr int kModes[4] = {0, 2, 3, 1};
    return kModes[std::clamp(stored, 0, 3)];
}

// The inverse of ViewFromStored: mode 2 is stored as 1, and reading 1 gives mode 2 again. A mode
// outside 1 to 3 is stored as 0.
int ViewToStored(int mode) {
    switch (mode) {
        case 1:
            return 3;
        case 2:
            return 1;
        case 3:
            return 2;
        default:
            return 0;
    }
}

// At most kMaxDefaultFolder characters; a character's UTF-8 bytes stay together.
std::string CutFolder(const std::string& folder) {
    // A byte offset that stands on a character boundary after every pass, while chars counts whole
    // characters. Text shorter than the limit runs to its end and comes back unchanged.
    std::size_t end = 0;
    for (std::size_t chars = 0; chars < kMaxDefaultFolder && end < folder.size(); ++chars) {
        ++end;
        // UTF-8 continuation bytes have the form 10xxxxxx. For the bytes 61 C3 A9 the first pass
        // ends at 1; the second takes C3 and then A9 and ends at 3, so the cut can't fall between
        // the two.
        while (end < folder.size() && (static_cast<unsigned char>(folder[end]) & 0xC0) == 0x80)
            ++end;
    }
    return folder.substr(0, end);
}

}  // namespace

// Answers 1 with path filled, or 0 with path untouched, so a caller can put its own fallback
// there. The case numbers are Windows CSIDL values, and a number that is not listed gives 0.
int CMainFrame::GetSpecialFolder(std::string& path, int csidl) {
    QStandardPaths::StandardLocation location;
    switch (csidl) {
        case 0:
            location = QStandardPaths::DesktopLocation;
            break;
        case 5:
            location = QStandardPaths::DocumentsLocation;
            break;
        case 13:
            location = QStandardPaths::MusicLocation;
            break;
        case 14:
            location = QStandardPaths::MoviesLocation;
            break;
        case kCsidlMyPictures:
            location = QStandardPaths::PicturesLocation;
            break;
        default:
            return 0;
    }
    // Qt may return an empty string or a folder that does not exist yet, since this call creates
    // nothing. Both are tested below.
    const QString folder = QStandardPaths::writableLocation(location);
    // Without the user's folder the home folder stands in; that is no answer.
    if (folder.isEmpty() || folder == QDir::homePath() || !QDir(folder).exists()) {
        return 0;
    }
    // toStdString gives UTF-8, the encoding CutFolder counts in.
    path = folder.toStdString();
    return 1;
}

// Falls back to the program folder when the pictures folder is unset, missing or the same as the
// home folder.
void CMainFrame::GetMyPicturesFolder(std::string& path) {
    if (!GetSpecialFolder(path, kCsidlMyPictures)) {
        GetProgramFolder(path);
    }
}

// Fills the members from the settings, with a default for each value and a clamp on the numeric
// ones, so a damaged entry can't bring in a number out of range. The order matters: the gradient
// and shape stores come first because the tool records and the buttonize options, read last, refer
// to them. Key names and sections must agree with SaveToolSettings.
void CMainFrame::LoadToolSettings() {
    GetRecentFolderList().Load();
    LoadGradientStore();
    LoadSelectionShapeStore();

    // The default for the destination folder below; it must be fetched before that read.
    std::string program;
    GetProgramFolder(program);
    m_tmBaseName =
        ReadSettingStringNamed(IDS_SEC_PREFERENCES, "TM_BaseFName", LoadStr(IDS_THUMBNAIL_BASE_NAME));
    m_tmDestFolder = ReadSettingStringNamed(IDS_SEC_PREFERENCES, "TM_DestFolder", program);
    m_tmStartIndex = ReadSettingIntClampedNamed(IDS_SEC_PREFERENCES, "TM_StartIndex", 1, 1, 99999999);
    m_tmDigits = ReadSettingIntClampedNamed(IDS_SEC_PREFERENCES, "TM_NDigits", 1, 1, 99999999);
    m_tmDestFormat = ReadSettingIntClampedNamed(IDS_SEC_PREFERENCES, "TM_DestFmt", 4, 1, 9);

    m_selAcrossLayers = ReadSettingFlagNamed(IDS_SEC_OBJECT, "SelAcrossLayers", 1);
    m_alwaysSelectable = ReadSettingFlagNamed(IDS_SEC_OBJECT, "AlwaysSelectable", 1);

    LoadResizeOptions(kResizeModeResize, m_resizeOptions);
    LoadResizeOptions(kResizeModeReduce, m_reduceOptions);
    LoadNewImageDefaults(m_newImageDefaults);
    // C_ImageFormat is given the default resolution separately, so it has to be told whenever
    // m_newImageDefaults changes. SetNewImageDefaults does the same.
    C_ImageFormat::SetDefaultResolution(m_newImageDefaults.density, m_newImageDefaults.densityUnit);

    LoadImageLibraries();

    m_bwRuler = ReadSettingFlagNamed(IDS_SEC_PREFERENCES, "BWRuler", 1);
    m_rulerUnit = ReadSettingIntClampedNamed(IDS_SEC_PREFERENCES, "RulerUnit", 0, 0, 2);
    m_viewRulers = ReadSettingFlagNamed(IDS_SEC_PREFERENCES, "ViewRulers", 1);
    m_centerDisplay = ReadSettingFlagNamed(IDS_SEC_PREFERENCES, "CenterDisplay", 1);
    m_customGridColor = ReadColor(IDS_SEC_DRAW_OPTIONS, "CustomGridColor", RGB(255, 200, 200));
    m_layerBkColor = ReadColor(IDS_SEC_LAYERS, "BkColor", RGB(255, 255, 255));

    // The clamp works on the stored numbering, and only then is the number turned into a view
    // mode.
    m_browseView = ViewFromStored(ReadSettingIntClampedNamed(IDS_SEC_BROWSE, "View", 0, 0, 3));
    m_browseOrder = ReadSettingIntClampedNamed(IDS_SEC_BROWSE, "Order", 0, 0, 3);
    m_browseAscending = ReadSettingFlagNamed(IDS_SEC_BROWSE, "Ascending", 1);
    std::string pictures;
    // Found before the read because it serves as the default folder there. The limit is then
    // applied to whichever of the two comes back.
    GetMyPicturesFolder(pictures);
    m_browseDefaultFolder = CutFolder(ReadSettingStringNamed(IDS_SEC_BROWSE, "DefaultFolder", pictures));

    m_fullScreenSettings.Load();

    // The names of these three keys come from the string table; SaveToolSettings hands the same
    // ids to WriteSettingInt.
    m_autoBrowse = ReadSettingIntClampedNamed(IDS_SEC_PREFERENCES, LoadStr(IDS_KEY_AUTO_BROWSE), 1, 0, 2);
    m_autoScan = ReadSettingIntClampedNamed(IDS_SEC_PREFERENCES, LoadStr(IDS_KEY_AUTO_SCAN), 1, 0, 2);
    m_threadPriority =
        ReadSettingIntClampedNamed(IDS_SEC_PREFERENCES, LoadStr(IDS_KEY_THREAD_PRIORITY), 1, 0, 2);

    m_warnOpaque = ReadSettingFlagNamed(IDS_SEC_SELECTIONS, "WarnOpaque", 1);
    // A percentage in the settings, a byte in memory. The key's spelling must stay the same as in
    // SaveToolSettings, or the stored value would no longer be found.
    const int threshold = ReadSettingIntClampedNamed(IDS_SEC_SELECTIONS, "MarqeeThreshold", 50, 1, 100);
    // Adding 50 rounds to the nearest byte: 50 percent gives 12800 / 100 = 128, 1 percent gives 3
    // and 100 percent gives 255, so the cast can't overflow.
    m_marqueeThreshold = static_cast<BYTE>((threshold * 255 + 50) / 100);
    m_draft = ReadSettingFlagNamed(IDS_SEC_SELECTIONS, "Draft", 1);
    m_confirmApply = ReadSettingFlagNamed(IDS_SEC_SELECTIONS, "ConfirmApply", 0);
    m_brushPointer = ReadSettingIntClampedNamed(IDS_SEC_PREFERENCES, "BrushPointer", 0, 0, 5);
    m_paintPointer = ReadSettingIntClampedNamed(IDS_SEC_PREFERENCES, "PaintPointer", 0, 0, 7);
    m_otherPointer = ReadSettingIntClampedNamed(IDS_SEC_PREFERENCES, "OtherPointer", 0, 0, 2);
    m_showUndoHistory = ReadSettingFlagNamed(IDS_SEC_PREFERENCES, "ShowUndoHistory", 1);
    m_showBrushPalette = ReadSettingFlagNamed(IDS_SEC_DRAW_OPTIONS, "ShowBrushPalette", 1);
    m_viewExifPalette = ReadSettingFlagNamed(IDS_SEC_PREFERENCES, "ViewExifPalette", 1);
    m_viewLayerPalette = ReadSettingFlagNamed(IDS_SEC_PREFERENCES, "ViewLayerPalette", 1);
    m_viewPlugInsPalette = ReadSettingFlagNamed(IDS_SEC_PREFERENCES, "ViewPlugInsPalette", 0);
    m_showGrid = ReadSettingFlagNamed(IDS_SEC_DRAW_OPTIONS, "ShowGrid", 0);
    m_snapToGrid = ReadSettingFlagNamed(IDS_SEC_DRAW_OPTIONS, "SnapToGrid", 0);
    m_normalGrid = ReadSettingFlagNamed(IDS_SEC_DRAW_OPTIONS, "NormalGrid", 0);
    m_pixelGrid = ReadSettingFlagNamed(IDS_SEC_DRAW_OPTIONS, "PixelGrid", 1);
    // Three spacings are kept side by side, one whole number and two fractional ones. Their lower
    // bounds keep each of them above zero.
    m_gridSize = ReadSettingIntClampedNamed(IDS_SEC_DRAW_OPTIONS, "GridSize", 8, 8, 100);
    m_gridSizeInch = ReadSettingDoubleClampedNamed(IDS_SEC_DRAW_OPTIONS, "GridSizeInch", 1.0, 0.01, 100.0);
    m_gridSizeCent = ReadSettingDoubleClampedNamed(IDS_SEC_DRAW_OPTIONS, "GridSizeCent", 1.0, 0.01, 100.0);
    m_minZoomGrid = ReadSettingIntClampedNamed(IDS_SEC_DRAW_OPTIONS, "MinZoomGrid", 8, 8, 16);
    m_gridStyle = ReadSettingIntClampedNamed(IDS_SEC_DRAW_OPTIONS, "GridStyle", 2, 0, 5);
    m_gridPenStyle = ReadSettingIntClampedNamed(IDS_SEC_DRAW_OPTIONS, "GridPenStyle", 0, 0, 4);

    // Every tool's record and fill-style pair and the global pair, their
    // indexes clamped to the stores just read.
    LoadToolRecordSettings();

    // The gradient count is taken at this moment, so the call belongs after LoadGradientStore.
    LoadButtonizeOptions(m_buttonizeOptions, static_cast<int>(m_gradients.size()));
}

// Writes back what LoadToolSettings reads, under the same sections and keys. Outside normal mode
// nothing at all is written, and the stored preferences stay as they were.
void CMainFrame::SaveToolSettings() {
    if (!IsNormalMode()) {
        return;
    }
    GetRecentFolderList().Save();
    // Comes before SaveToolRecordSettings further down, so the current tool's options are stored
    // before the records are written.
    StoreToolOptions(GetCurrentTool());

    WriteSettingStringNamed(IDS_SEC_PREFERENCES, "TM_BaseFName", m_tmBaseName);
    WriteSettingStringNamed(IDS_SEC_PREFERENCES, "TM_DestFolder", m_tmDestFolder);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "TM_StartIndex", m_tmStartIndex);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "TM_NDigits", m_tmDigits);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "TM_DestFmt", m_tmDestFormat);
    WriteSettingIntNamed(IDS_SEC_TOOLS, "CurrentTool", GetCurrentTool());
    WriteSettingIntNamed(IDS_SEC_OBJECT, "SelAcrossLayers", m_selAcrossLayers);
    WriteSettingIntNamed(IDS_SEC_OBJECT, "AlwaysSelectable", m_alwaysSelectable);

    SaveResizeOptions(kResizeModeResize, m_resizeOptions);
    SaveResizeOptions(kResizeModeReduce, m_reduceOptions);
    SaveNewImageDefaults(m_newImageDefaults);

    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "BWRuler", m_bwRuler);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "RulerUnit", m_rulerUnit);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "ViewRulers", m_viewRulers);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "CenterDisplay", m_centerDisplay);
    WriteColor(IDS_SEC_DRAW_OPTIONS, "CustomGridColor", m_customGridColor);
    WriteColor(IDS_SEC_LAYERS, "BkColor", m_layerBkColor);

    // Back to the stored numbering: mode 3 is written as 2.
    WriteSettingIntNamed(IDS_SEC_BROWSE, "View", ViewToStored(m_browseView));
    WriteSettingIntNamed(IDS_SEC_BROWSE, "Order", m_browseOrder);
    WriteSettingIntNamed(IDS_SEC_BROWSE, "Ascending", m_browseAscending);
    WriteSettingStringNamed(IDS_SEC_BROWSE, "DefaultFolder", m_browseDefaultFolder);

    m_fullScreenSettings.Save();

    WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_AUTO_BROWSE, m_autoBrowse);
    WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_AUTO_SCAN, m_autoScan);
    WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_THREAD_PRIORITY, m_threadPriority);

    WriteSettingIntNamed(IDS_SEC_SELECTIONS, "WarnOpaque", m_warnOpaque);
    // Back to a percentage, with 127 added for rounding: 128 gives 12927 / 255 = 50. Each
    // percentage from 1 to 100 comes back as itself, so repeated loads and saves don't make it
    // drift.
    WriteSettingIntNamed(IDS_SEC_SELECTIONS, "MarqeeThreshold", (m_marqueeThreshold * 100 + 127) / 255);
    WriteSettingIntNamed(IDS_SEC_SELECTIONS, "Draft", m_draft);
    WriteSettingIntNamed(IDS_SEC_SELECTIONS, "ConfirmApply", m_confirmApply);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "BrushPointer", m_brushPointer);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "PaintPointer", m_paintPointer);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "OtherPointer", m_otherPointer);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "ShowUndoHistory", m_showUndoHistory);
    WriteSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "ShowBrushPalette", m_showBrushPalette);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "ViewExifPalette", m_viewExifPalette);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "ViewLayerPalette", m_viewLayerPalette);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "ViewPlugInsPalette", m_viewPlugInsPalette);
    WriteSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "ShowGrid", m_showGrid);
    WriteSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "SnapToGrid", m_snapToGrid);
    WriteSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "NormalGrid", m_normalGrid);
    WriteSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "PixelGrid", m_pixelGrid);
    WriteSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "GridSize", m_gridSize);
    WriteSettingDoubleNamed(IDS_SEC_DRAW_OPTIONS, "GridSizeInch", m_gridSizeInch);
    WriteSettingDoubleNamed(IDS_SEC_DRAW_OPTIONS, "GridSizeCent", m_gridSizeCent);
    WriteSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "MinZoomGrid", m_minZoomGrid);
    WriteSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "GridStyle", m_gridStyle);
    WriteSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "GridPenStyle", m_gridPenStyle);

    SaveToolRecordSettings();

    SaveGradientStore();
    SaveSelectionShapeStore();
    SaveButtonizeOptions(m_buttonizeOptions);
}

int CMainFrame::GetAutoBrowse() const {
    return m_autoBrowse;
}

// Changes the member only; the setting is written by SaveToolSettings. The value is not clamped
// here, but the next load limits it to 0 to 2.
void CMainFrame::SetAutoBrowse(int value) {
    m_autoBrowse = value;
}

int CMainFrame::GetJobThreadPriority() {
    return m_threadPriority;
}

COLORREF CMainFrame::GetLayerBackgroundColor() {
    return m_layerBkColor;
}

// Answers with the new-image defaults, not with the resolution of an open image.
void CMainFrame::GetCurrentResolution(double& resolution, int& unit) {
    GetDefaultResolution(resolution, unit);
}

void CMainFrame::GetDefaultResolution(double& density, int& unit) const {
    density = m_newImageDefaults.density;
    unit = m_newImageDefaults.densityUnit;
}

// Updates the frame's record and the copy of the resolution given to C_ImageFormat together;
// setting the member alone would let the two differ.
void CMainFrame::SetNewImageDefaults(const NewImageSpec& defaults) {
    m_newImageDefaults = defaults;
    C_ImageFormat::SetDefaultResolution(defaults.density, defaults.densityUnit);
}

// True selects the resize record and false the reduce record, the same pairing as in
// SetResizeOptions. The caller gets a copy, so its edits count only once they are passed back
// there.
void CMainFrame::GetResizeOptions(bool resize, ResizeOptions& options) const {
    options = resize ? m_resizeOptions : m_reduceOptions;
}

void CMainFrame::SetResizeOptions(bool resize, const ResizeOptions& options) {
    (resize ? m_resizeOptions : m_reduceOptions) = options;
}

// The load and the setter have already cut the text; a second cut leaves a folder within the limit
// unchanged.
void CMainFrame::GetBrowseDefaultFolder(std::string& folder) const {
    folder = CutFolder(m_browseDefaultFolder);
}

// The shortened text goes to the recent list too, so the list and the default hold the same
// folder.
void CMainFrame::SetBrowseDefaultFolder(const std::string& folder) {
    m_browseDefaultFolder = CutFolder(folder);
    GetRecentFolderList().Add(m_browseDefaultFolder);
}

void CMainFrame::SetCenterDisplay(int center) {
    m_centerDisplay = center;
    // Every open image document takes the flag here.
}

void CMainFrame::MakeImageRef(C_ImageRef& ref, QWidget* window, C_Image* image) {
    ref.window = window;
    ref.image = image;
}

// A reference counts as pending only when both its window and its image are set. On FALSE the
// caller's ref is left as it was.
BOOL CMainFrame::GetPendingImageRef(C_ImageRef& ref) const {
    if (!m_pendingImageRef.window || !m_pendingImageRef.image) {
        return FALSE;
    }
    ref = m_pendingImageRef;
    return TRUE;
}

void CMainFrame::EditButtonizeDefaults() {
    // No view, source, work or masks: the dialog previews on a mid-grey
    // sample and two copies of it, and OK only keeps the record.
    C_Image sample;
    // The three images are declared before the dialog, which gets their addresses. They are
    // therefore destroyed after it and outlive the modal run.
    C_Image original;
    C_Image result;
    if (!sample.Create(200, 200, true, nullptr, 0)) {
        ShowOutOfMemoryMessage();
        return;
    }
    // The three channels are equal, so the grey is the same in RGB or BGR order.
    sample.FillColor(0x808080);
    // If either copy fails, the user gets the message and the dialog is not opened; the options
    // stay unchanged.
    if (!original.Copy(&sample) || !result.Copy(&sample)) {
        ShowOutOfMemoryMessage();
        return;
    }
    C_ButtonizeDlg dialog(this);
    // The dialog gets the address of the frame's own record, not of a temporary, so DoModal's
    // result needs no handling here. SaveToolSettings writes the record later.
    dialog.SetRecord(&m_buttonizeOptions);
    dialog.SetPreviewContext(nullptr, nullptr, nullptr, nullptr, &sample, &original, &result, nullptr, 0, 0);
    dialog.DoModal();
}
