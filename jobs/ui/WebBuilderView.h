#pragma once
// C_WebBuilderView: the web gallery job's form (1985): the shared job list,
// the destination folder and buttons of C_MultipleOpenView plus two clickable
// page mock-ups (1842 the index page, 1841 the image pages), the choice of
// what to build, "Edit Text" and "Open INDEX.HTM". It owns the job's
// WebGallerySettings, loaded from the "Web" section when the view is made
// and saved there when it goes; a job file carries them in its settings
// block. The Site commands (menu 107, context menus 217 and 218, clicks on
// the mock-ups) edit a copy of one part record in its settings dialog and
// copy it back on OK; they are disabled while a job runs, since the job's
// worker reads the settings then. "Build" starts job kind 7. User-interface
// thread only.

#include "jobs/WebGallerySettings.h"
#include "jobs/ui/MultipleOpenView.h"

class C_PageLayoutCtrl;

class C_WebBuilderView : public C_MultipleOpenView {
public:
    C_WebBuilderView();  // form 1985, section "Web"; settings loaded
    // The form's last state goes to the settings, and they are saved.
    ~C_WebBuilderView() override;

    // The base's form, then the gallery's controls and their handlers.
    bool CreateForm() override;
    // The base's bindings, then the mock-ups 1841 and 1842 (made in place of
    // the form's buttons).
    void DoDataExchange(bool save) override;
    // The base's; the mock-ups' page kinds, SettingsToControls,
    // UpdateControls, "All" checked.
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CView* activateView, CView* deactivateView) override;
    // The base's; an enabled "Build" stays enabled only with files and a
    // folder; "Edit Text" with a focused row, "Open INDEX.HTM" with a folder.
    void UpdateControls() override;
    // The base's, then the folder text from DestFolder.
    void SettingsToControls() override;
    // DestFolder from the folder text, trimmed, at most 519 bytes.
    void ControlsToSettings() override;
    // The settings block of the job file; loading puts it into the form.
    BOOL SaveJobSettings(CFile& file) override;
    BOOL LoadJobSettings(CFile& file) override;
    // "Build" (1): the settings from the form, then with a folder the list's
    // web gallery job named by the document's path (or its title) for the
    // parts the build radios choose.
    void StartJob();

    void OnDefaults();       // 1230
    void OnEditText();       // 1268: the focused picture's own text file
    void OnOpenIndexHtml();  // 1483: the folder's index page
    // A Site command (menu 107): its settings dialog on a copy of the record.
    void OnSiteCommand(UINT id);
    // UM_PAGE_ZONE_CLICK: wParam the mock-up's id, lParam the area clicked
    // (or the mock-up's id for a right click: its page's context menu).
    LRESULT OnPageZoneClick(WPARAM wParam, LPARAM lParam);
    // The parts mask of the build radios: 1, 2, 4, 8 or 255 ("All").
    int GetBuildParts() const;

    WebGallerySettings& GetSettings() { return m_settings; }
    C_PageLayoutCtrl* GetIndexPage() const { return m_pIndexPage; }
    C_PageLayoutCtrl* GetImagePage() const { return m_pImagePage; }

private:
    void EditIndexText();
    void EditImageText();
    // Checks "All" and clears the four other build radios.
    void CheckBuildAll();

    WebGallerySettings m_settings;
    C_PageLayoutCtrl* m_pImagePage = nullptr;  // 1841, owned by the form
    C_PageLayoutCtrl* m_pIndexPage = nullptr;  // 1842, owned by the form
};
