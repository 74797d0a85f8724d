#pragma once
// The "Plug-In Filters Palette": a floating window over the main window with
// the known filter plug-ins in a tree by category (C_PlugInFiltersView, which
// owns the entries), a tool bar and menu (2493) to run the selected plug-in on
// the active image, show its about box and edit the search settings, and a
// one-pane status bar. The palette keeps the search settings; the list comes
// from the cache file "PlugIns.dat" at start-up, or from a search of the
// folders when the cache is missing or unusable, and every search rewrites
// the cache. The store paths, the active image and the main frame's palette
// bookkeeping come from the installed C_PlugInHost. Made once by the main
// frame, hidden rather than destroyed when closed. User-interface thread only.

#include <filesystem>
#include <memory>
#include <string>

#include "common/ui/MiniFloatWnd.h"
#include "effects/plugins/PlugInSearch.h"

class C_FilterPlugIn;
class C_PaletteToolBar;
class C_PlugInFiltersView;
class CStatusBar;
class QMenu;

constexpr int kPlugInPaletteWidth = 200;
constexpr int kPlugInPaletteHeight = 300;

class C_PlugInFiltersPalette : public C_MiniFloatWnd {
public:
    // Creates the window (hidden) over the main window; auto-collapse is the
    // opposite of "PlugInFiltersKeepVisible"; the search settings take their
    // defaults except the folder list (none until SetDefaultFolder or the cache).
    explicit C_PlugInFiltersPalette(QWidget* mainWindow = nullptr);
    // Writes "PlugInFiltersKeepVisible" and tells the main frame to forget the palette.
    ~C_PlugInFiltersPalette() override;

    // Once after creation: the remembered rectangle, the cache (or the
    // default folder searched), the tree.
    void LoadPlugInList();
    // The folder list becomes the one default folder.
    void SetDefaultFolder();
    // Searches every folder of the list, sorts and writes the cache; nothing
    // (entries and cache kept) without a folder list.
    void Rescan();
    // Appends the accepted plug-ins of the folder to entries; always TRUE.
    BOOL SearchFolder(const std::string& folder, PlugInList& entries);
    // The cache into the settings and the entries; FALSE when it is missing,
    // foreign or its folder list is unusable.
    BOOL ReadCache();
    void WriteCache();

    // Commands of the palette.
    void OnKeepVisible();
    void OnMenuButton();
    // Runs the selected plug-in on the active image, or shows its about box
    // when no image is active; nothing without a selected plug-in.
    void OnExecute();
    void OnAbout();
    // The settings dialog; OK takes its settings, searches and refills the tree.
    void OnSettings();

    // Close box: the show preference goes off and the palette hides.
    void OnClose() override;
    // The bar follows its update handlers while the palette shows.
    void OnTimer(std::uintptr_t id) override;

    C_PlugInFiltersView* GetView() const { return m_pView; }
    C_PaletteToolBar* GetToolBar() const { return m_pToolBar; }
    CStatusBar* GetPaletteStatusBar() const { return m_pStatus; }
    // The menu button's popup (menu 2493's first sub-menu); null before its first use.
    QMenu* GetPopupMenu() const { return m_pMenu.get(); }
    const PlugInSearchSettings& GetSearchSettings() const { return m_settings; }
    PlugInSearchSettings& GetSearchSettings() { return m_settings; }
    // The cache file and the default folder as the host gives them; empty without a host.
    static std::filesystem::path GetCachePath();
    static std::string GetDefaultFolder();

private:
    void RegisterCommands();

    C_PlugInFiltersView* m_pView = nullptr;  // children of the palette
    C_PaletteToolBar* m_pToolBar = nullptr;
    CStatusBar* m_pStatus = nullptr;
    std::unique_ptr<QMenu> m_pMenu;
    PlugInSearchSettings m_settings;
};
