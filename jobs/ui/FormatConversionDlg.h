#pragma once
// C_FormatConversionDlg: "Format Conversion" (1901), the front end of a
// catalog's Convert Files. The user picks the target format (1293) and its
// options (1498), whether the converted files replace their sources (1507)
// or go to the folder (1729, 1291, 1133), and whether the converter stops on
// errors (1728). Start (IDOK) stores the settings ("Catalogs", "Conversion"
// and "ConvertFolder") and hands them to the converter, the catalog document
// given by SetConverter, whose worker writes its progress into the log (1264)
// through AppendLog and ends with OnConversionDone. The Cancel button reads
// "Cancel" while idle, "Stop" while converting (it sets the converter's stop
// flag; the dialog stays open) and "Close" once the converter has ended.
// Save Log (1642) is usable only then; the saved ".log" has every carriage
// return of the log replaced by a blank. Placement kept under key 1901.
// User-interface thread only; the converter's calls arrive on it.

#include <string>

#include "browser/ui/CatalogServices.h"
#include "common/OptionGroups.h"
#include "platform/ui/Dialog.h"

class C_BrowseDoc;

// The conversion settings handed to the converter and kept in the registry.
using C_OutputFormat = CatalogConversionOptions;

class C_FormatConversionDlg : public CDialog, public C_CatalogConversionLog {
public:
    // Run states
    enum { kIdle = 0, kConverting = 1, kFinished = 2 };

    explicit C_FormatConversionDlg(QWidget* parent = nullptr);

    // The converter (observed), set before the dialog runs.
    void SetConverter(C_BrowseDoc* converter) { m_pConverter = converter; }

    void AppendLog(const std::string& text) override;
    void OnConversionDone() override;

    int GetState() const { return m_nState; }
    const C_OutputFormat& GetOutputFormat() const { return m_format; }
    // The log as the converter gave it (its line ends included).
    const std::string& GetLogText() const { return m_strLog; }

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnOK() override;      // Start
    void OnCancel() override;  // Cancel, Stop or Close by the state
    void OnDestroy() override;

private:
    void OnOptions();
    void OnBrowse();
    void OnSaveLog();
    void OnHelp();
    void ShowLog();

    C_OutputFormat m_format;
    std::string m_strFolder;
    std::string m_strLog;
    BOOL m_bStopOnErrors = FALSE;
    C_BrowseDoc* m_pConverter = nullptr;
    int m_nState = kIdle;
    size_t m_nLogShown = 0;  // the part of m_strLog the edit holds
};

// Makes the catalog's Convert Files run this dialog (modal, for the catalog
// document); the application calls it once at start-up.
void InstallFormatConversionDialog();
