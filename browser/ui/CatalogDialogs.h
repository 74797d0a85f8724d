#pragma once
// The modal dialogs of the catalog commands: Catalog Properties, Find
// Record, Record Properties, Rename File, Serial File Rename and Sort
// Records, and Scan Sub-Folders?, which the Multiple Open folder search asks.
// The caller fills a dialog through its setter, runs DoModal and on IDOK
// reads it through its getter; the dialogs change no catalog data. Only
// Catalog Properties and Sort Records write settings (their values as the
// next defaults), and Scan Sub-Folders? writes the AutoScan preference back
// when it ends. Each restores and saves its placement under its dialog id.
//
// Files: CatalogPropertiesDlg.cpp, CatalogRecordDlgs.cpp (Record
// Properties, Rename File, Serial File Rename, Find Record),
// CatalogChoiceDlgs.cpp (Sort Records, Scan Sub-Folders?),
// CatalogDialogService.cpp (the document's dialog interface).
// User-interface thread only.

#include <deque>
#include <string>

#include "browser/CatalogRecord.h"  // CatalogSettings
#include "browser/ui/CatalogServices.h"
#include "platform/ui/Dialog.h"

class CSpinButtonCtrl;
class C_IntEdit;
class C_SpinSliderCtrl;
class QComboBox;
class QListWidget;

// ---- Catalog Properties (CatalogPropertiesDlg.cpp) ----

class C_CatalogPropertiesDlg : public CDialog {
public:
    explicit C_CatalogPropertiesDlg(QWidget* parent = nullptr);

    // The whole 152-byte block; given settings are shown instead of the
    // "Catalogs" / "Options" defaults.
    void SetSettings(const CatalogSettings& settings);
    // The block as edited (offset 16 and the reserved bytes as given).
    void GetSettings(CatalogSettings& settings) const;
    void SetFileName(const std::string& path) { m_strFileName = path; }
    const std::string& GetFileName() const { return m_strFileName; }
    // Appends to the folder list.
    void AddFolder(const std::string& folder);
    // Takes the first folder off the list; FALSE when it is empty.
    BOOL PopFolder(std::string& folder);

protected:
    // Thumbnail size (32..128, the range message on failure), file name and
    // the cycle-back check.
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnAddFolder();
    void OnRemoveFolder();
    void OnNoDriveLetter();
    // "&Remove" and "No drive letter" work only on a list with entries.
    void EnableFolderButtons();

    std::string m_strFileName;
    int m_nThumbnailSize = kCatalogMinThumbSize;
    BOOL m_bCycleBack = FALSE;
    CatalogSettings m_settings;
    BOOL m_bSettingsGiven = FALSE;
    std::deque<std::string> m_folders;

    QListWidget* m_pFolderList = nullptr;  // children
    CSpinButtonCtrl* m_pSpin = nullptr;
};

// ---- Record Properties, Rename File, Serial File Rename, Find Record (CatalogRecordDlgs.cpp) ----

// The "Size (KB):" text of a file size: whole kilobytes with ',' between
// groups of three digits, a point and two decimals (1536 bytes: "1.50").
std::string FormatRecordSizeKB(DWORD size);

class C_RecordPropertiesDlg : public CDialog {
public:
    explicit C_RecordPropertiesDlg(QWidget* parent = nullptr);

    // The one record's facts, or the several-records form (multiple set: no
    // description, the title "Multiple Record Selection"); timed advance and
    // delay from the values in both forms.
    void SetRecord(const RecordPropertiesValues& values);
    // After IDOK: timed advance, delay and (one record only) the description.
    void GetValues(RecordPropertiesValues& values) const;

protected:
    // Delay 0..60 (the range message on failure), description (at most 100
    // characters), timed read from "&Timed, after delay".
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;

private:
    RecordPropertiesValues m_values;

    CSpinButtonCtrl* m_pSpin = nullptr;  // child
};

class C_RenameFileDlg : public CDialog {
public:
    explicit C_RenameFileDlg(QWidget* parent = nullptr);

    // The record's title into both the current and the new name.
    void SetName(const std::string& name);
    // After IDOK: the new name, not blank and free of # % ; / and backslash.
    const std::string& GetNewName() const { return m_strNewName; }

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_strName;
    std::string m_strNewName;
};

class C_SerialRenameDlg : public CDialog {
public:
    explicit C_SerialRenameDlg(QWidget* parent = nullptr);

    // Before DoModal: the number of selected files and the first values.
    void SetValues(int count, const std::string& prefix, int startIndex, int minDigits);
    // After IDOK: the prefix (at most 130 characters), the starting index
    // (0..32000) and the minimum digits (the count's own digits..10).
    void GetValues(std::string& prefix, int& startIndex, int& minDigits) const;

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int m_nCount = 0;
    std::string m_strPrefix;
    int m_nStartIndex = 1;
    int m_nMinDigits = 1;

    C_IntEdit* m_pStart = nullptr;  // children
    C_IntEdit* m_pDigits = nullptr;
    C_SpinSliderCtrl* m_pStartSpin = nullptr;
    C_SpinSliderCtrl* m_pDigitsSpin = nullptr;
};

class C_FindRecordDlg : public CDialog {
public:
    explicit C_FindRecordDlg(QWidget* parent = nullptr);

    // The text looked for (at most 260 characters) and whether titles
    // (TRUE) or descriptions are searched.
    void SetValues(const std::string& text, BOOL byTitle);
    void GetValues(std::string& text, BOOL& byTitle) const;

protected:
    bool DoDataExchange(bool save) override;

private:
    std::string m_strText;
    BOOL m_bByTitle = TRUE;
};

// ---- Sort Records, Scan Sub-Folders? (CatalogChoiceDlgs.cpp) ----

class C_SortRecordsDlg : public CDialog {
public:
    explicit C_SortRecordsDlg(QWidget* parent = nullptr);

    // After IDOK, in the order C_BrowseDoc::SortRecords takes them: the
    // three keys (first 1..9, others 0..9, 0 none), then their ascending flags.
    void GetKeys(int keys[6]) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int m_keys[3] = {1, 0, 0};
    int m_ascending[3] = {1, 1, 1};
};

// Asked when a Multiple Open folder search meets its first sub-folder.
// DoModal: IDOK "Scan this and other sub-folders", IDCANCEL "Don't scan any
// sub-folders". The radio choice is the main frame's AutoScan preference
// (C_BrowserHost; 1 without a host): shown when it opens, written back when
// it ends, whichever button ends it.
class C_ScanSubFoldersDlg : public CDialog {
public:
    explicit C_ScanSubFoldersDlg(QWidget* parent = nullptr);

    // The radio choice: 0 scan automatically, 1 prompt the first time, 2 neither.
    int GetChoice() const { return m_nChoice; }

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnDestroy() override;

private:
    int m_nChoice = 1;
};

// ---- The document's dialog interface (CatalogDialogService.cpp) ----

// Installs the dialogs above as the catalog document's C_CatalogDialogs
// (SetCatalogDialogs); the application calls it once at start-up. A second
// call installs the same dialogs again.
void InstallCatalogDialogs();
// Takes them out again when they are the installed ones (at exit).
void RemoveCatalogDialogs();
