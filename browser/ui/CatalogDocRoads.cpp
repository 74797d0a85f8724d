/*
 * Takes a catalog document through its life: choosing a path and properties for a new one,
 * changing them later, mailing, closing and deleting its file. OnNewDocument hands the chosen path
 * to CreateCatalog, which runs the properties dialog, applies the result, and then either starts
 * an update over the folders or saves at once. Worker threads share the document's state, so
 * m_lock guards changes to the folders, options and busy flag here. Changing properties, deleting
 * the file and closing the last view are refused with a beep while a worker is busy.
 */
#include "browser/ui/CatalogDoc.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <filesystem>

#include "browser/ui/CatalogServices.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "common/Shell.h"
#include "common/ui/WaitCursor.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/CatalogIds.h"
#include "resources/ids/ViewIds.h"

namespace catalog_doc_roads {

// The folder of a file path, without a trailing '/' (the root stays "/").
std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

bool FindMailProgram(std::string& program) {
    program = QStandardPaths::findExecutable(QStringLiteral("xdg-email")).toStdString();
    return !program.empty();
}

}  // namespace catalog_doc_roads

bool C_BrowseDoc::OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe) {
    if (id == ID_FILE_SEND_MAIL && (code == CN_COMMAND || code == CN_UPDATE_COMMAND_UI)) {
        // A probe asks whether the command has a taker here, so it is answered before anything
        // runs or the menu item is touched.
        if (probe)
            return true;
        if (code == CN_COMMAND) {
            OnFileSendMail();
        } else if (ui) {
            std::string program;
            ui->Enable(!m_strCatalogPath.empty() && catalog_doc_roads::FindMailProgram(program));
        }
        return true;
    }
    return CDocument::OnCmdMsg(id, code, ui, probe);
}

bool C_BrowseDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return false;
    std::string initial = ReadSettingString(IDS_SEC_CATALOGS, IDS_KEY_LASTLOCATION, "");
    if (!initial.empty() && initial.back() != '/')
        initial += '/';
    initial += "*." + LoadStr(IDS_CATALOG_EXT);
    C_CatalogDialogs* dialogs = GetCatalogDialogs();
    std::string path;
    if (!dialogs || !dialogs->PromptNewCatalogPath(AfxGetMainWnd(), initial, path))
        return false;
    return CreateCatalog(path) != FALSE;
}

BOOL C_BrowseDoc::CreateCatalog(const std::string& path) {
    m_strCatalogPath = path;
    const std::string folder = catalog_doc_roads::FolderOf(path);
    CatalogPropertiesValues values;
    values.path = path;
    LoadCatalogOptionsOptions(values.options);
    // The new file's own folder is offered as the first one to catalog; the dialog may return an
    // empty list, handled below.
    values.folders.push_back(folder);
    C_CatalogDialogs* dialogs = GetCatalogDialogs();
    if (!dialogs || dialogs->CatalogProperties(AfxGetMainWnd(), values) != IDOK)
        return FALSE;
    if (!ApplyCatalogProperties(values, TRUE)) {
        AfxMessageBox(IDS_CATALOG_NOT_VALID, MB_ICONWARNING);
        return FALSE;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // Must precede StartUpdate, whose SetBusy(TRUE) refuses when the flag is already set.
        m_bBusy = FALSE;
        m_nNextRecordId = 0;
    }
    m_nDisplayMode = StoresThumbnails() ? kDisplayThumbAndTitle : kDisplayTitleOnly;
    if (!m_folders.empty()) {
        // Update saves when it ends.
        if (!StartUpdate())
            AfxMessageBox(IDS_OUT_OF_MEMORY);
    } else {
        SaveCatalog();
    }
    // Reached once the dialog was accepted and the file made, so a cancelled attempt leaves the
    // remembered folder alone.
    WriteSettingString(IDS_SEC_CATALOGS, IDS_KEY_LASTLOCATION, folder);
    SetPathName(path, true);
    return TRUE;
}

void C_BrowseDoc::OnCatalogProperties() {
    // A running Update walks the folders and copies the settings.
    if (IsBusy()) {
        QApplication::beep();
        return;
    }
    CatalogPropertiesValues values;
    values.path = m_strCatalogPath;
    values.options = m_settings.options;
    values.folders = m_folders;
    C_CatalogDialogs* dialogs = GetCatalogDialogs();
    if (dialogs && dialogs->CatalogProperties(AfxGetMainWnd(), values) == IDOK)
        ApplyCatalogProperties(values, FALSE);
}

// Replaces folders and options under one lock, so a thread holding m_lock cannot see new folders
// with old options. With create FALSE it changes memory alone and returns TRUE, which is why
// OnCatalogProperties ignores the result.
BOOL C_BrowseDoc::ApplyCatalogProperties(const CatalogPropertiesValues& values, BOOL create) {
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_folders = values.folders;
        m_settings.options = values.options;
    }
    if (create)
        return CreateCatalogFile(m_settings);
    return TRUE;
}

void C_BrowseDoc::DeleteCatalogFile() {
    // Closing under a running worker would free what it works on.
    if (IsBusy()) {
        QApplication::beep();
        return;
    }
    // Copied before closing, because the members may be gone once OnCloseDocument returns.
    const std::string path = GetPathName().empty() ? m_strCatalogPath : GetPathName();
    OnCloseDocument();  // saves; the document may be gone from here on
    if (!path.empty())
        ShellDeleteFile(AfxGetMainWnd(), path);
}

// Reports success without writing: SaveCatalog does the writing at set points such as closing,
// mailing and the end of a worker's run.
bool C_BrowseDoc::OnSaveDocument(const std::string&) {
    return true;
}

void C_BrowseDoc::OnCloseDocument() {
    C_WaitCursor wait;
    {
        // The inner scope releases m_lock before the base call, which may delete the document and
        // the mutex with it. The save comes first, while the stream is still open.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_pContents) {
            SaveCatalog();
            m_storage.CloseStream(m_pContents);
        }
    }
    FreeRecords();
    CDocument::OnCloseDocument();  // deletes a document its template owns
}

bool C_BrowseDoc::CanCloseFrame(CFrameWnd* frame) {
    // With two or more views the document stays open after one frame closes, so a running worker
    // holds back the last one alone.
    if (IsBusy() && GetViews().size() <= 1) {
        QApplication::beep();
        return false;
    }
    return CDocument::CanCloseFrame(frame);
}

void C_BrowseDoc::OnFileSendMail() {
    std::string program;
    if (m_strCatalogPath.empty() || !catalog_doc_roads::FindMailProgram(program))
        return;
    // Save first, so the mail carries every change.
    if (m_pContents)
        SaveCatalog();
    // Detached, so the mail program can outlive this process. The path is an argument of its own,
    // so spaces in it need no quoting.
    QProcess::startDetached(
        QString::fromStdString(program),
        QStringList{QStringLiteral("--attach"), QString::fromStdString(m_strCatalogPath)});
}
