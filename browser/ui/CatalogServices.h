#pragma once
// What the catalog document asks of the windows above it: the dialogs its
// roads run (the catalog window's library installs them; tests install
// their own answers) and the Format Conversion dialog's log. User-interface
// thread only.

#include <string>
#include <vector>

#include "common/OptionGroups.h"  // CatalogOptions
#include "platform/Win32Types.h"

class QWidget;

// Catalog Properties: in, the catalog file, its settings words and folders;
// out on OK, the edited settings and the folders in dialog order.
struct CatalogPropertiesValues {
    std::string path;
    CatalogOptions options;
    std::vector<std::string> folders;
};

// Serial File Rename: in, the number of selected records and the defaults;
// out on OK, the prefix, minimum digits and start index chosen.
struct SerialRenameValues {
    int count = 0;
    std::string prefix;
    int minDigits = 1;
    int startIndex = 1;
};

// Record Properties. multiple: the several-records form (no description,
// nothing about one file); otherwise the one record's facts. Out on OK:
// timed advance, delay and (one record only) the description.
struct RecordPropertiesValues {
    BOOL multiple = FALSE;
    int width = 0;
    int height = 0;
    std::string folder;
    std::string title;
    DWORD fileSize = 0;
    int formatType = 0;
    std::string description;  // at most 100 characters
    BOOL timedAdvance = FALSE;
    int slideDelay = 0;  // seconds, 0..60
};

class C_CatalogDialogs {
public:
    virtual ~C_CatalogDialogs() = default;
    // File > New of a catalog: the save prompt (overwrite question) starting
    // at initialPath; true and the chosen path on OK.
    virtual bool PromptNewCatalogPath(QWidget* owner, const std::string& initialPath, std::string& path) = 0;
    // Each returns IDOK or IDCANCEL; values change only on IDOK.
    virtual int CatalogProperties(QWidget* owner, CatalogPropertiesValues& values) = 0;
    virtual int SerialFileRename(QWidget* owner, SerialRenameValues& values) = 0;
    virtual int RecordProperties(QWidget* owner, RecordPropertiesValues& values) = 0;
};

// The installed dialogs (observed); null until installed, and the roads
// then act as if each dialog was cancelled.
void SetCatalogDialogs(C_CatalogDialogs* dialogs);
C_CatalogDialogs* GetCatalogDialogs();

// The Format Conversion dialog's log during a catalog conversion.
class C_CatalogConversionLog {
public:
    virtual ~C_CatalogConversionLog() = default;
    // Appends a line (its "\r\r\n" included).
    virtual void AppendLog(const std::string& text) = 0;
    // The conversion has ended: Save Log becomes usable and Cancel becomes Close.
    virtual void OnConversionDone() = 0;
};
