// The document templates and the application's File commands.
#include <algorithm>

#include "app/AppDialogs.h"
#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/ui/FilePreviewDialog.h"
#include "browser/ui/BrowseDoc.h"
#include "browser/ui/BrowseTemplate.h"
#include "browser/ui/CatalogTemplate.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "common/ui/ShellDialogs.h"
#include "common/ui/WaitCursor.h"
#include "document/ImageWindowAccess.h"
#include "formats/FormatRegistry.h"
#include "jobs/FileNameList.h"
#include "jobs/ui/JobTemplates.h"
#include "jobs/ui/MultiTaskDoc.h"
#include "jobs/ui/WebPage.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "view/ChildFrame.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"

void CQuorvistApp::RegisterCommands() {
    OnCommandId(ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommandId(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommandId(ID_FILE_CATALOG, [this] { OnFileCatalog(); });
    OnCommandId(ID_FILE_BROWSE, [this] { OnFileBrowse(); });
    OnCommandId(ID_APP_ABOUT, [this] { OnAppAbout(); });
    // One handler serves all eight File commands, including those whose action is not registered
    // here, so they are enabled and greyed together according to the frame's idle state.
    for (UINT id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_ACQUIRE,
                    ID_FILE_SELECT_SOURCE, ID_FILE_BROWSE})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { OnUpdateFileCommand(ui); });
}

// The image template gets three factories, for the document, its frame and its view, which run
// only when a document is opened. The order of the calls is the order in which the templates are
// added to the application.
void CQuorvistApp::RegisterDocTemplates() {
    // In id order, each with its document string from the string table.
    KeepDocTemplate(std::make_unique<CMultiDocTemplate>(
        IDR_IMAGE_TYPE, LoadStr(IDR_IMAGE_TYPE), [] { return std::make_unique<CKZRDoc>(); },
        [] { return new CChildFrame; }, [] { return new CKZRView; }));
    KeepDocTemplate(std::make_unique<C_CatalogTemplate>());
    KeepDocTemplate(std::make_unique<C_BrowseTemplate>());
    for (UINT id : {IDR_CONTACTSHEET_TYPE, IDR_SLIDESHOW_TYPE, IDR_WEBGALLERY_TYPE})
        KeepDocTemplate(MakeJobTemplate(id));
    KeepDocTemplate(std::make_unique<C_WebPageTemplate>());
    KeepDocTemplate(MakeJobTemplate(IDR_BATCHPRINT_TYPE));
}

// Registers a template and remembers it for KeptTemplate. The raw pointer is taken before the
// move, because docTemplate is empty afterwards; AddDocTemplate receives the ownership and
// m_templates only refers to the object.
CDocTemplate* CQuorvistApp::KeepDocTemplate(std::unique_ptr<CDocTemplate> docTemplate) {
    CDocTemplate* kept = docTemplate.get();
    // kTemplateIds and m_templates run in parallel: the position of an id in the first is its slot
    // in the second. A template whose id is not listed is still added to the application, but
    // KeptTemplate cannot find it.
    const auto slot = std::find(kTemplateIds.begin(), kTemplateIds.end(), kept->GetResourceId());
    if (slot != kTemplateIds.end())
        m_templates[static_cast<std::size_t>(slot - kTemplateIds.begin())] = kept;
    AddDocTemplate(std::move(docTemplate));
    return kept;
}

// Looks up the slot that KeepDocTemplate filled. An id that is not in kTemplateIds gives null,
// which OpenNew accepts.
CDocTemplate* CQuorvistApp::KeptTemplate(UINT id) const {
    const auto slot = std::find(kTemplateIds.begin(), kTemplateIds.end(), id);
    return slot == kTemplateIds.end() ? nullptr
                                      : m_templates[static_cast<std::size_t>(slot - kTemplateIds.begin())];
}

namespace {
// The empty path asks the template for a new document instead of loading one. A null template
// passes through as a null document, so callers need to test only the result.
CDocument* OpenNew(CDocTemplate* docTemplate) {
    return docTemplate ? docTemplate->OpenDocumentFile({}) : nullptr;
}
}  // namespace

void CQuorvistApp::OnFileNew() {
    C_NewDocTypeDlg dlg(GetMainFrame());
    if (dlg.DoModal() != IDOK)
        return;
    // Catalogs, web pages and images are opened straight from their templates. The four job types
    // go through OpenTemplateByType and therefore NewJob, which puts the AutoBrowse question
    // first; the null list makes the job start empty.
    switch (dlg.m_nType) {
        case IDR_CATALOG_TYPE:
            OpenNew(GetCatalogTemplate());
            break;
        case IDR_CONTACTSHEET_TYPE:
        case IDR_SLIDESHOW_TYPE:
        case IDR_WEBGALLERY_TYPE:
        case IDR_BATCHPRINT_TYPE:
            OpenTemplateByType(static_cast<int>(dlg.m_nType), nullptr);
            break;
        case IDR_WEBPAGE_TYPE:
            OpenNew(GetWebPageTemplate());
            break;
        // The image type ends up here, as does a value that has no case of its own.
        default:
            OpenNew(GetImageTemplate());
            break;
    }
}

namespace app_commands {

// A new, visible, untitled job of the template holding the files (null: an
// empty job; the caller keeps the list object), after the AutoBrowse question.
CDocument* NewJob(CQuorvistApp& app, CDocTemplate* docTemplate, FileNameList* files) {
    // With TRUE the call opens the browser itself when the answer is yes, so its result is not
    // needed here. It runs before the job document is made, and the job is created whatever the
    // answer was.
    app.AskOpenBrowser(TRUE);
    CDocument* document = OpenNew(docTemplate);
    // A dynamic_cast of null is null, so a document that could not be opened skips AddFiles and
    // null is returned to the caller.
    if (auto* job = dynamic_cast<CKZMultiTaskDoc*>(document))
        job->AddFiles(files);
    return document;
}

}  // namespace app_commands

CDocument* CQuorvistApp::NewContactSheetJob(FileNameList* files) {
    return app_commands::NewJob(*this, GetContactSheetTemplate(), files);
}

CDocument* CQuorvistApp::NewSlideShowJob(FileNameList* files) {
    return app_commands::NewJob(*this, GetSlideShowTemplate(), files);
}

CDocument* CQuorvistApp::NewWebGalleryJob(FileNameList* files) {
    return app_commands::NewJob(*this, GetWebGalleryTemplate(), files);
}

CDocument* CQuorvistApp::NewBatchPrintJob(FileNameList* files) {
    return app_commands::NewJob(*this, GetBatchPrintTemplate(), files);
}

// Maps a job's template id to its New...Job method. Image, catalog and web page ids are not jobs
// and give null, without the AutoBrowse question being put.
CDocument* CQuorvistApp::OpenTemplateByType(int type, FileNameList* files) {
    switch (type) {
        case IDR_CONTACTSHEET_TYPE:
            return NewContactSheetJob(files);
        case IDR_SLIDESHOW_TYPE:
            return NewSlideShowJob(files);
        case IDR_WEBGALLERY_TYPE:
            return NewWebGalleryJob(files);
        case IDR_BATCHPRINT_TYPE:
            return NewBatchPrintJob(files);
        default:
            return nullptr;
    }
}

void CQuorvistApp::OnUpdateFileCommand(CCmdUI* ui) {
    CMainFrame* frame = GetMainFrame();
    // Without a main frame there is nothing that could be busy, so the command stays enabled.
    ui->Enable(!frame || frame->IsIdle());
}

// Tells whether a browser should be opened now, and may change autoBrowse through the dialog. With
// no browser open, 0 gives TRUE, 1 asks and 2 gives FALSE; with one open, the result is FALSE for
// all three. No window is opened here apart from the question, and prompted tells the caller that
// autoBrowse may have a new value.
BOOL CQuorvistApp::DecideOpenBrowser(int& autoBrowse, bool browserOpen, QWidget* parent, bool* prompted) {
    if (prompted)
        *prompted = false;
    BOOL result = browserOpen ? FALSE : TRUE;
    if (autoBrowse == 2)
        return FALSE;
    if (autoBrowse == 1) {
        if (browserOpen)
            return FALSE;
        C_OpenBrowseDlg dlg(parent);
        dlg.m_nAutoBrowse = autoBrowse;
        result = dlg.DoModal() == IDOK ? TRUE : FALSE;
        // Read back after Cancel as well. If the user picks the automatic choice but continues
        // without a browser, the result is FALSE this time, while autoBrowse becomes 0 and the
        // next call gives TRUE without asking.
        autoBrowse = dlg.m_nAutoBrowse;
        if (prompted)
            *prompted = true;
    }
    return result;
}

// Applies DecideOpenBrowser to the frame's preference. With open set to 0 the caller only gets the
// answer and has to open the browser itself.
BOOL CQuorvistApp::AskOpenBrowser(int open) {
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return FALSE;  // no window to browse in
    CDocTemplate* browser = GetBrowserTemplate();
    // A browser counts as open when its template holds at least one document.
    const bool browserOpen = browser && browser->GetFirstDocument();
    int autoBrowse = frame->GetAutoBrowse();
    bool prompted = false;
    const BOOL result = DecideOpenBrowser(autoBrowse, browserOpen, frame, &prompted);
    // The preference is written back only after the question was shown; the other paths leave it
    // as it was.
    if (prompted)
        frame->SetAutoBrowse(autoBrowse);
    if (result && open)
        BrowseFolder({});
    return result;
}

namespace {
// A new browser window without a folder yet, its panes found; null when none could be made.
CKZBrowseDoc* OpenNewBrowser(CDocTemplate* docTemplate) {
    // The cast also covers failure: a null document, or one that is no browser document, gives
    // null. Both users browse only after FindViews has run, and a new caller should keep that
    // order.
    auto* browser = dynamic_cast<CKZBrowseDoc*>(OpenNew(docTemplate));
    if (!browser)
        return nullptr;
    browser->SetTitle({});
    browser->FindViews();
    return browser;
}
}  // namespace

// Opens a further browser window even when one is already there; the AutoBrowse preference plays
// no part in this command.
void CQuorvistApp::OnFileBrowse() {
    if (CKZBrowseDoc* browser = OpenNewBrowser(GetBrowserTemplate()))
        browser->BrowseToLastFolder();
}

// Opens a new browser window on the folder. AskOpenBrowser passes an empty path, which is handed
// to BrowseTo as it is but kept out of the recent list. A folder that could not be browsed is not
// added to that list either.
BOOL CQuorvistApp::BrowseFolder(const std::string& path) {
    C_WaitCursor wait;
    CKZBrowseDoc* browser = OpenNewBrowser(GetBrowserTemplate());
    if (!browser || !browser->BrowseTo(path))
        return FALSE;
    if (!path.empty())
        AddToRecentFileList(path);
    return TRUE;
}

void CQuorvistApp::OnFileCatalog() {
    std::string location = ReadSettingString(IDS_SEC_CATALOGS, IDS_KEY_LASTLOCATION, "");
    if (!location.empty() && location.back() != '/')
        location += '/';
    location += "*.kzc";
    std::string path;
    // The leading colons select the free function; the member PromptFileName would hide it here.
    // The chosen name comes back in path, and nothing is opened when the prompt is cancelled.
    if (::PromptFileName(true, location, IDS_SELECT_CATALOG, IDS_CATALOG_EXT, IDS_CATALOG_FILTER,
                         GetMainFrame(), path, true))
        OpenDocumentFile(path);
}

// Handles only folders itself; files and empty entries go to the base class. The result is true
// even if the folder could not be browsed, because the command has been dealt with by then.
bool CQuorvistApp::OnOpenRecentFile(UINT id) {
    CRecentFileList* list = GetRecentFileList();
    if (!list)
        return false;
    // The menu ids run on from ID_FILE_MRU_FILE1, so that id is entry 0 and the id two above it is
    // entry 2.
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    // The entry is copied, so BrowseTo works on a string of its own and not on one held by the
    // list.
    const std::string entry = (*list)[index];
    if (entry.empty() || !IsFolder(entry))
        return CWinApp::OnOpenRecentFile(id);
    C_WaitCursor wait;
    // A folder that cannot be browsed leaves the list without a word.
    CKZBrowseDoc* browser = OpenNewBrowser(GetBrowserTemplate());
    if (!browser || !browser->BrowseTo(entry))
        list->Remove(index);
    return true;
}

void CQuorvistApp::OnFileOpen() {
    std::string fileName;
    if (PromptFileName(fileName, IDS_OPEN_TITLE, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, TRUE, nullptr))
        OpenDocumentFile(fileName);
}

namespace {
// "description\npattern" split in two; false when either part is empty.
bool SplitFilter(UINT id, std::string& description, std::string& pattern) {
    const std::string text = LoadStr(id);
    const std::size_t cut = text.find('\n');
    if (cut == std::string::npos)
        return false;
    description = text.substr(0, cut);
    pattern = text.substr(cut + 1);
    return !description.empty() && !pattern.empty();
}
}  // namespace

// Runs the preview file dialog with the filters of the registered formats. fileName is both the
// name proposed at the start and the result. The template argument is not used.
BOOL CQuorvistApp::PromptFileName(std::string& fileName, UINT titleId, DWORD flags, BOOL openFileDialog,
                                  CDocTemplate*) {
    CMainFrame* frame = GetMainFrame();
    // The two flags named here are added to what the caller passes, so a caller cannot turn the
    // overwrite question off.
    CFilePreviewDialog dialog(openFileDialog, {}, fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | flags,
                              frame);
    dialog.setWindowTitle(QString::fromStdString(LoadStr(titleId)));
    C_FormatRegistry& registry = C_FormatRegistry::Instance();
    std::string description, pattern;
    // The registry hands out filter ids one after another, with 0 as the end. The First call must
    // come before the Next calls, and the open and save lists must not be mixed within one pass.
    // An id whose text does not split is left out.
    for (UINT id = openFileDialog ? registry.FirstOpenFilter() : registry.FirstSaveFilter(); id != 0;
         id = openFileDialog ? registry.NextOpenFilter() : registry.NextSaveFilter()) {
        if (SplitFilter(id, description, pattern))
            dialog.AddFilter(description, pattern);
    }
    // "*.*" would hide the names without a point here.
    dialog.AddFilter(LoadStr(IDS_ALL_FILES_FILTER), "*");

    if (frame)
        frame->EnableMarquee(0);
    const BOOL accepted = dialog.DoModal() == IDOK ? TRUE : FALSE;
    if (frame)
        frame->EnableMarquee(1);
    // fileName changes after Cancel too: it then gets the dialog's buffer instead of the chosen
    // path. Callers must go by the return value and not by whether the name is empty.
    fileName = accepted ? dialog.GetPathName() : dialog.GetFileBuffer();
    return accepted;
}

BOOL CQuorvistApp::PromptFileNameForOpenOrSave(BOOL open, UINT titleId, std::string& fileName) {
    SetCurrentImageDoc(nullptr);
    // Opening needs a file that exists; saving needs only an existing folder, since the file may
    // be new.
    const DWORD flags = open ? OFN_FILEMUSTEXIST | OFN_HIDEREADONLY : OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    return PromptFileName(fileName, titleId, flags, open, nullptr);
}
