// C_PlugInFiltersPalette: the plug-in filters palette's frame, its commands,
// and the search and cache members it holds the settings for.
#include "effects/ui/PlugInFiltersPalette.h"

#include <QMenu>

#include "common/Settings.h"
#include "common/ui/FlatToolBar.h"
#include "common/ui/WaitCursor.h"
#include "effects/plugins/FilterPlugIn.h"
#include "effects/plugins/PlugInHost.h"
#include "effects/ui/PlugInFiltersView.h"
#include "effects/ui/PlugInSettingsDlg.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/PlugInIds.h"
#include "resources/ids/SharedIds.h"

namespace plugin_filters_palette {

constexpr const char kPaletteCaption[] = "Plug-In Filters Palette";

// Also false when no host is installed.
bool IsImageActive() {
    C_PlugInHost* host = GetPlugInHost();
    return host && host->GetActiveLayeredImage() != nullptr;
}

}  // namespace plugin_filters_palette

C_PlugInFiltersPalette::C_PlugInFiltersPalette(QWidget* mainWindow) : C_MiniFloatWnd(mainWindow) {
    setWindowTitle(QString::fromUtf8(plugin_filters_palette::kPaletteCaption));
    resize(kPlugInPaletteWidth, kPlugInPaletteHeight);
    m_pToolBar = new C_PaletteToolBar(this);
    m_pStatus = new CStatusBar(this);
    AddPaletteBars(m_pToolBar, IDR_PLUGIN_PALETTE, m_pStatus);

    m_pView = new C_PlugInFiltersView(this);
    setCentralWidget(m_pView);
    // The view has to exist before the commands are registered, because their handlers use m_pView
    // without a null check.
    SetActiveView(m_pView);
    RegisterCommands();
    // The setting has the opposite sense: a missing value or 0 turns auto-collapse on, 1 turns it
    // off. The destructor writes it back inverted in the same way.
    SetAutoCollapse(ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeyPlugInFiltersKeepVisible, 0) == 0);
}

C_PlugInFiltersPalette::~C_PlugInFiltersPalette() {
    WriteSettingIntNamed(IDS_SEC_WINDOWS, kKeyPlugInFiltersKeepVisible, GetAutoCollapse() ? 0 : 1);
    // The host may already be gone at shutdown, and then there is nobody to tell.
    if (C_PlugInHost* host = GetPlugInHost())
        host->ForgetPlugInPalette();
}

void C_PlugInFiltersPalette::RegisterCommands() {
    OnCommandId(ID_KEEP_VISIBLE, [this] { OnKeepVisible(); });
    OnUpdateCommandUI(ID_KEEP_VISIBLE, [this](CCmdUI* ui) {
        ui->Enable(TRUE);
        ui->SetCheck(GetAutoCollapse() ? 0 : 1);
    });
    OnCommandId(ID_PALETTE_MENU, [this] { OnMenuButton(); });
    OnUpdateCommandUI(ID_PALETTE_MENU, [](CCmdUI* ui) { ui->Enable(TRUE); });
    OnCommandId(ID_PLUGIN_EXECUTE, [this] { OnExecute(); });
    // Running needs a selected plug-in and an active image, while the about box below needs only
    // the selection.
    OnUpdateCommandUI(ID_PLUGIN_EXECUTE, [this](CCmdUI* ui) {
        ui->Enable(m_pView->GetSelectedPlugIn() != nullptr && plugin_filters_palette::IsImageActive());
    });
    OnCommandId(ID_PLUGIN_SETTINGS, [this] { OnSettings(); });
    OnUpdateCommandUI(ID_PLUGIN_SETTINGS, [](CCmdUI* ui) { ui->Enable(TRUE); });
    OnCommandId(ID_PLUGIN_ABOUT, [this] { OnAbout(); });
    OnUpdateCommandUI(ID_PLUGIN_ABOUT,
                      [this](CCmdUI* ui) { ui->Enable(m_pView->GetSelectedPlugIn() != nullptr); });
}

// An empty path stands for "no cache"; ReadCache and WriteCache both test for it.
std::filesystem::path C_PlugInFiltersPalette::GetCachePath() {
    C_PlugInHost* host = GetPlugInHost();
    return host ? std::filesystem::path(host->BuildStorePath(kPlugInCacheFileName)) : std::filesystem::path();
}

std::string C_PlugInFiltersPalette::GetDefaultFolder() {
    C_PlugInHost* host = GetPlugInHost();
    return host ? host->BuildStorePath(kPlugInDefaultFolderName) : std::string();
}

// The default folder is searched only when the cache can't be read. The tree is refilled in either
// case, as neither ReadCache nor Rescan does that.
void C_PlugInFiltersPalette::LoadPlugInList() {
    RememberWindowRect();
    if (!ReadCache()) {
        SetDefaultFolder();
        Rescan();
    }
    m_pView->Refill();
}

void C_PlugInFiltersPalette::SetDefaultFolder() {
    const std::string folder = GetDefaultFolder();
    if (folder.empty()) {
        // No store folder: there is nothing to search.
        m_settings.folderList.clear();
        m_settings.folderCount = 0;
        m_settings.folderListLength = 0;
        return;
    }
    m_settings.folderList = folder;
    // Each folder in the list ends with a NUL, which the length counts: a folder name of 5
    // characters gives a count of 1 and a length of 6. The three fields must always be set
    // together.
    m_settings.folderList += '\0';
    m_settings.folderCount = 1;
    m_settings.folderListLength = static_cast<std::int32_t>(m_settings.folderList.size());
}

void C_PlugInFiltersPalette::Rescan() {
    C_WaitCursor wait;
    // Leaves before the old entries are deleted, so without folders the previous list and cache
    // survive.
    if (m_settings.folderList.empty() || m_settings.folderCount <= 0)
        return;
    // The tree still shows the old entries after this, so a caller must call Refill on the view
    // once the search is done, as LoadPlugInList and OnSettings do.
    m_pView->DeleteEntries();
    PlugInList& entries = m_pView->GetEntries();
    const std::string& list = m_settings.folderList;
    std::size_t at = 0;
    // Stops at the folder count or at the end of the text, whichever comes first. For "A", NUL,
    // "B", NUL and a count of 2, the first pass takes position 0 up to 1 and the second 2 up to 3;
    // the next start, 4, is the end.
    for (std::int32_t i = 0; i < m_settings.folderCount && at < list.size(); ++i) {
        std::size_t end = list.find('\0', at);
        // A last folder without its NUL runs to the end of the list.
        if (end == std::string::npos)
            end = list.size();
        SearchFolder(list.substr(at, end - at), entries);
        at = end + 1;
    }
    SortPlugInEntries(entries);
    m_pView->SetCount(static_cast<int>(entries.size()));
    // Written after sorting, so the cache holds the entries in sorted order.
    WriteCache();
}

BOOL C_PlugInFiltersPalette::SearchFolder(const std::string& folder, PlugInList& entries) {
    SearchPlugInFolder(folder, m_settings, entries);
    return TRUE;
}

BOOL C_PlugInFiltersPalette::ReadCache() {
    const std::filesystem::path file = GetCachePath();
    if (file.empty())
        return FALSE;
    PlugInList& entries = m_pView->GetEntries();
    if (!ReadPlugInCache(file, m_settings, entries))
        return FALSE;
    // The count is set only after a successful read; on failure LoadPlugInList goes on to a
    // search, which sets it.
    m_pView->SetCount(static_cast<int>(entries.size()));
    return TRUE;
}

void C_PlugInFiltersPalette::WriteCache() {
    const std::filesystem::path file = GetCachePath();
    // Without a host there is no path, and the write is silently skipped.
    if (!file.empty())
        WritePlugInCache(file, m_settings, m_pView->GetEntries());
}

void C_PlugInFiltersPalette::OnKeepVisible() {
    SetAutoCollapse(!GetAutoCollapse());
}

void C_PlugInFiltersPalette::OnMenuButton() {
    TrackPaletteMenu(m_pToolBar, ID_PALETTE_MENU, IDR_PLUGIN_PALETTE, m_pMenu);
}

void C_PlugInFiltersPalette::OnExecute() {
    C_FilterPlugIn* plugIn = m_pView->GetSelectedPlugIn();
    if (!plugIn)
        return;
    C_PlugInHost* host = GetPlugInHost();
    // The image is asked for again here instead of relying on the button's enabled state, so the
    // command also works when called directly.
    C_PlugInImageAccess* image = host ? host->GetActiveLayeredImage() : nullptr;
    if (image)
        plugIn->Run(image);
    else
        plugIn->About();
}

void C_PlugInFiltersPalette::OnAbout() {
    if (C_FilterPlugIn* plugIn = m_pView->GetSelectedPlugIn())
        plugIn->About();
}

void C_PlugInFiltersPalette::OnSettings() {
    C_PlugInSettingsDlg dialog(this);
    dialog.SetSettings(m_settings.folderList, m_settings.folderCount, m_settings.folderListLength,
                       m_settings.includeSubfolders, m_settings.only8bf, m_settings.ownHostOnly);
    // Cancel leaves settings, entries and cache as they were.
    if (dialog.DoModal() != IDOK)
        return;
    // One call returns the folder list and fills the count, length and three flags through the
    // pointers, so that the list and its count stay in step for Rescan.
    m_settings.folderList =
        dialog.GetSettings(&m_settings.folderCount, &m_settings.folderListLength,
                           &m_settings.includeSubfolders, &m_settings.only8bf, &m_settings.ownHostOnly);
    Rescan();
    // Needed even when Rescan returned early for an empty folder list; the tree is then rebuilt
    // from the entries that were kept.
    m_pView->Refill();
}

// The base class is not called: the window is only hidden, so the view and its entries are still
// there when it is shown again. It hides even without a host.
void C_PlugInFiltersPalette::OnClose() {
    if (C_PlugInHost* host = GetPlugInHost())
        host->HidePlugInPalettePref();
    hide();
}

void C_PlugInFiltersPalette::OnTimer(std::uintptr_t id) {
    // The bar is updated only on the palette's own timer and while it is visible; every timer,
    // this one included, still goes on to the base class.
    if (id == kMiniFloatTimerId && isVisible())
        OnUpdateFrameUI();
    C_MiniFloatWnd::OnTimer(id);
}
