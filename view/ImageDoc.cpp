/*
 * Ties an image window's document to the layered image that holds its pixels, and drives the new,
 * open, save, delete and send commands. The layered image may be missing, and GetLayeredImage
 * hands it out only when its active layer can be used, so the methods test for null first. Saving
 * by command goes through DoSave, which settles the name, lets OnSaveDocument write, and then
 * either adopts the written name or restores the old state for a copy. The document also counts
 * the views that still have a partial redraw running.
 */
#include "view/ImageDoc.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <filesystem>

#include "colour/ui/NewImageDlg.h"
#include "colour/ui/SizeChoices.h"
#include "common/Palettes.h"
#include "common/Paths.h"
#include "common/Shell.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "image/Image.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ChildFrame.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

CKZRDoc::CKZRDoc() {
    m_pLayeredImage = std::make_unique<C_LayeredImage>();
    // An image that came up without a layer is dropped at once, so a null pointer is the one sign
    // of failure the other methods need to test.
    if (m_pLayeredImage->GetLayerCount() >= 1)
        m_pLayeredImage->AttachDocument(this);
    else
        m_pLayeredImage.reset();
    RegisterCommands();
}

CKZRDoc::~CKZRDoc() {
    // The current document is a shared pointer that DoSave sets; it is cleared only when it still
    // points here, so another document's claim survives.
    if (GetCurrentImageDoc() == this)
        SetCurrentImageDoc(nullptr);
}

void CKZRDoc::RegisterCommands() {
    // The class library's document commands; their update handlers are the application's.
    OnCommandId(ID_FILE_SAVE, [this] { DoFileSave(); });
    OnCommandId(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    OnCommandId(ID_FILE_DELETE, [this] { OnFileDelete(); });
    OnUpdateCommandUI(ID_FILE_DELETE, [this](CCmdUI* ui) { ui->Enable(CanDeleteOrSend()); });
    OnCommandId(ID_FILE_SEND_MAIL, [this] { OnFileSendMail(); });
    OnUpdateCommandUI(ID_FILE_SEND_MAIL, [this](CCmdUI* ui) {
        // The path itself is not needed here; the search only tells whether a mail program can be
        // found at this moment.
        std::string program;
        ui->Enable(CanDeleteOrSend() && FindMailProgram(program));
    });
}

C_LayeredImage* CKZRDoc::PeekLayeredImage() const {
    return m_pLayeredImage.get();
}

// Callers use the active layer and its image without testing them again, as GetActiveImage and the
// view's coordinate methods do. They rely on both checks made here.
C_LayeredImage* CKZRDoc::GetLayeredImage() const {
    C_LayeredImage* image = m_pLayeredImage.get();
    if (!image)
        return nullptr;
    C_ImageLayer* layer = image->GetActiveLayer();
    if (!layer || !layer->GetImage()->IsValid())
        return nullptr;
    return image;
}

C_Image* CKZRDoc::GetActiveImage() const {
    C_LayeredImage* image = GetLayeredImage();
    return image ? image->GetActiveLayer()->GetImage() : nullptr;
}

BOOL CKZRDoc::HasActiveLayerPixels() const {
    C_Image* image = GetActiveImage();
    return image && image->IsValid() ? TRUE : FALSE;
}

BOOL CKZRDoc::HasSeveralLayers() const {
    C_LayeredImage* image = GetLayeredImage();
    return image ? image->HasSeveralLayers() : FALSE;
}

void CKZRDoc::DeleteContents() {
    m_pLayeredImage.reset();
}

bool CKZRDoc::OnNewDocument() {
    C_SizeChoices& choices = GetImageViewHost().GetSizeChoices();
    {
        // The dialog gets the choices object, and the accepted values are read back from that
        // object below. The block ends the dialog's life before the image is built.
        C_NewImageDlg dialog(choices, GetImageViewHost().GetMDIFrame());
        if (dialog.DoModal() != IDOK)
            return false;
    }
    NewImageSpec defaults;
    choices.GetNewImageDefaults(defaults);
    // All entries start as zero. For two colours entry 0 stays black and entry 1 becomes the
    // background in blue, green, red order: RGB(255, 200, 0) is stored as {0, 200, 255, 0}.
    RGBQUAD palette[256] = {};
    switch (defaults.colorCount) {
        case 2:
            palette[1] = {GetBValue(defaults.background), GetGValue(defaults.background),
                          GetRValue(defaults.background), 0};
            break;
        case 16:
            CopyDefault16Palette(palette);
            break;
        case 256:
            CopyDefaultPalette(palette);
            break;
        default:
            break;
    }
    if (m_pLayeredImage) {
        int width = 0, height = 0;
        SizeSpecToPixels(defaults, width, height);
        C_Image image;
        // A failed Create, or a document with no layered image, falls through to the out-of-memory
        // message. A failure of SetFromImage returns false without that message.
        if (image.Create(width, height, defaults.colorCount == 0, palette, defaults.colorCount)) {
            image.FillColor(defaults.background);
            return m_pLayeredImage->SetFromImage(image, defaults.density, defaults.densityUnit,
                                                 defaults.transparent, nullptr) != FALSE;
        }
    }
    GetLayeredImageHost().ShowOutOfMemoryMessage();
    return false;
}

bool CKZRDoc::OnOpenDocument(const std::string& path) {
    WaitCursorScope wait;
    FindFileData info;
    if (!FindFileInfo(path, info)) {
        AfxMessageBox(LoadStrFilled(IDS_ERROR_OPENING_FILE, {path}), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!m_pLayeredImage)
        return false;
    // A failed read may leave nothing worth keeping, so the layered image is dropped and later
    // calls find null.
    if (!m_pLayeredImage->InsertLayersFromFile(path)) {
        m_pLayeredImage.reset();
        return false;
    }
    // Cleared once the layers are in, so a document just opened does not ask to be saved when it
    // is closed.
    SetModifiedFlag(false);
    // Posted, so the name is given after the framework has finished the open.
    if (QWidget* frame = AfxGetMainWnd())
        PostMessage(frame, UM_DOCUMENT_LOADED, 0, reinterpret_cast<LPARAM>(this));
    else
        UpdatePathName();
    return true;
}

bool CKZRDoc::OnSaveDocument(const std::string& path) {
    if (!m_pLayeredImage)
        return false;
    const int result = m_pLayeredImage->SaveAs(path, FALSE);
    if (result == FMT_OK)
        return true;
    // Declining (not flattening) is the user's answer, not an error.
    if (result != FMT_DECLINED)
        m_pLayeredImage->ShowFileMessage(path, static_cast<UINT>(result), IDS_SAVE_FILE_PATTERN);
    return false;
}

// "My photo.png" gives "My". A title that begins with one of these characters gives an empty
// string, for which OnFileSendMail substitutes a name of its own.
std::string CKZRDoc::ProposedSaveName(const std::string& title) {
    const auto cut = title.find_first_of(" #%;/\\");
    return cut == std::string::npos ? title : title.substr(0, cut);
}

// Settles the name, writes, and then adopts the result or undoes its traces. With replace set, the
// written file becomes the document's own; without it, path, title, file name and modified flag
// end as they were.
BOOL CKZRDoc::DoSave(const std::string* path, BOOL replace) {
    std::string name = path ? *path : std::string();
    if (name.empty()) {
        // The present path is offered first. Only a save that replaces falls back on the title; a
        // copy of an unnamed document starts the prompt with an empty name.
        name = GetPathName();
        if (name.empty() && replace)
            name = ProposedSaveName(GetTitle());
        SetCurrentImageDoc(this);
        const BOOL chosen =
            GetImageViewHost().PromptSaveFileName(name, replace ? IDS_SAVE_AS : IDS_SAVE_COPY_AS);
        // Cancelling leaves before the layered image's file name is touched, so there is nothing
        // to restore.
        if (!chosen)
            return FALSE;
    }
    // A copy leaves the document as it was: its file, its name and whether
    // its changes still wait to be saved.
    const std::string oldFile = m_pLayeredImage ? m_pLayeredImage->GetFileName() : std::string();
    const std::string oldPath = m_strPathName;
    const std::string oldTitle = m_strTitle;
    const bool wasModified = IsModified();
    bool saved = false;
    // A name without an extension takes the format's: the layered image then
    // holds the name of the file written.
    if (m_pLayeredImage)
        m_pLayeredImage->SetFileName(std::string());
    {
        WaitCursorScope wait;
        saved = OnSaveDocument(name);
    }
    std::string written = name;
    // The file name was emptied before the save, so a name found now was set by it. Saving
    // "/tmp/cat" may leave "/tmp/cat.png" here, and that is then taken as the file written. Still
    // empty, it gets the old name back.
    if (m_pLayeredImage) {
        if (!m_pLayeredImage->GetFileName().empty())
            written = m_pLayeredImage->GetFileName();
        else
            m_pLayeredImage->SetFileName(oldFile);
    }
    // This comes before the test of the result, so a copy that failed is undone as well.
    if (!replace) {
        if (m_pLayeredImage)
            m_pLayeredImage->SetFileName(oldFile);
        m_strPathName = oldPath;
        if (m_strTitle != oldTitle)
            SetTitle(oldTitle);
        SetModifiedFlag(wasModified);
    }
    // A failed save removes nothing: the file of that name may be the one
    // the user had, and the writer never replaces it with a broken one.
    if (!saved)
        return FALSE;
    // Kept for OnFileSendMail, which has to attach the file under the name it really got.
    m_savedFile = written;
    if (replace)
        CDocument::SetPathName(written, true);
    return TRUE;
}

// A view with an open dialog blocks only its own frame, while a running tool blocks only when the
// document has a single view; with two views the image stays open in the other one. The first
// argument of the message tells the two cases apart, 1 for the dialog and 0 for the tool. It is
// sent, not posted, so the main frame has dealt with it before false is returned.
bool CKZRDoc::CanCloseFrame(CFrameWnd* frame) {
    int count = 0;
    for (CView* view : GetViews()) {
        ++count;
        auto* imageView = dynamic_cast<CKZRView*>(view);
        if (imageView && view->GetParentFrame() == frame && imageView->IsBusy()) {
            if (QWidget* main = AfxGetMainWnd())
                SendMessage(main, UM_EXIT_BLOCKED, 1, 0);
            return false;
        }
    }
    if (C_LayeredImage* image = GetLayeredImage()) {
        if (image->GetActiveToolCommand() != 0 && count == 1) {
            if (QWidget* main = AfxGetMainWnd())
                SendMessage(main, UM_EXIT_BLOCKED, 0, 0);
            return false;
        }
        // A pending object edit (node editing) ends before the window goes.
        image->FinishObjectEdit();
    }
    return CDocument::CanCloseFrame(frame);
}

bool CKZRDoc::SaveModified() {
    if (!IsModified())
        return true;
    switch (
        AfxMessageBox(LoadStrFilled(IDS_ASK_TO_SAVE, {GetTitle()}), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDCANCEL:
            return false;
        case IDYES:
            // A save that fails, or whose name prompt is cancelled, refuses the close just as
            // Cancel does, so the changes are not lost.
            return DoFileSave() != FALSE;
        default:
            return true;
    }
}

BOOL CKZRDoc::DoFileSave() {
    const std::string path = GetPathName();
    // A file that cannot be written again is saved under another name.
    const QFileInfo file(QString::fromStdString(path));
    // Only an existing read-only file leads to the prompt. When the file has vanished since it was
    // opened, exists() is false and it is written again under the same path.
    if (path.empty() || (file.exists() && !file.isWritable()))
        return DoSave(nullptr, TRUE);
    return DoSave(&path, TRUE);
}

void CKZRDoc::OnFileSaveAs() {
    DoSave(nullptr, TRUE);
}

void* CKZRDoc::GetAnimationPlayback() const {
    C_LayeredImage* image = GetLayeredImage();
    return image ? image->GetAnimationPlayback() : nullptr;
}

BOOL CKZRDoc::PlayAnimation(void* token, C_TimerWindow* window) {
    C_LayeredImage* image = GetLayeredImage();
    return image ? image->PlayAnimation(token, window) : FALSE;
}

BOOL CKZRDoc::OnAnimationTimer(int step) {
    C_LayeredImage* image = GetLayeredImage();
    return image ? image->OnAnimationTimer(step) : FALSE;
}

void CKZRDoc::StopAnimationFor(C_TimerWindow* window) {
    if (C_LayeredImage* image = GetLayeredImage())
        image->StopAnimationFor(window);
}

void CKZRDoc::UpdatePathName() {
    if (m_pLayeredImage)
        m_pLayeredImage->SetDocumentPathName();
}

void CKZRDoc::GetPrintPlacement(int placement[6]) const {
    std::copy_n(m_printPlacement, 6, placement);
}

void CKZRDoc::SetPrintPlacement(const int placement[6]) {
    std::copy_n(placement, 6, m_printPlacement);
}

void CKZRDoc::SetCenterDisplay(int flag) {
    m_nCenterDisplay = flag;
    for (CView* view : GetViews()) {
        if (auto* imageView = dynamic_cast<CKZRView*>(view))
            imageView->SetCenterDisplay(flag);
    }
}

// InvalidateImageRect answers 1 only when a view starts a new band redraw, and 0 when it widens a
// running one or shows nothing of the rectangle. The sum is therefore the number of views at work:
// two views starting give 2, and a second call while both run adds 0. Each view gives its one back
// through EndViewRedraw.
void CKZRDoc::InvalidateViews(const RECT& canvasRect) {
    for (CView* view : GetViews()) {
        if (auto* imageView = dynamic_cast<CKZRView*>(view))
            m_nPendingRedraws += imageView->InvalidateImageRect(canvasRect);
    }
}

void CKZRDoc::EndViewRedraw() {
    if (m_nPendingRedraws > 0)
        --m_nPendingRedraws;
}

void CKZRDoc::UpdateAllViews(void* sender, int hint, const RECT* hintRect) {
    for (CView* view : GetViews()) {
        // The sender arrives as void* and is cast back to CView*, so it must have been passed as a
        // CView*. A pointer to another base of the view would not compare equal. Null leaves no
        // view out.
        if (view == sender)
            continue;
        if (auto* imageView = dynamic_cast<CKZRView*>(view))
            imageView->OnUpdateHint(static_cast<CView*>(sender), hint, hintRect);
        else
            view->OnUpdate(static_cast<CView*>(sender), hint);
    }
}

void CKZRDoc::UpdateFrameTitles() {
    for (CView* view : GetViews()) {
        if (auto* frame = dynamic_cast<CChildFrame*>(view->GetParentFrame()))
            frame->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CKZRDoc::SetFromImage(C_Image* image, double resolution, int unit, C_Image* second) {
    if (!m_pLayeredImage || !image)
        return FALSE;
    return m_pLayeredImage->SetFromImage(*image, resolution, unit, FALSE, second);
}

void CKZRDoc::SetFormatType(int type) {
    if (m_pLayeredImage)
        m_pLayeredImage->SetFormatType(type);
}

BOOL CKZRDoc::CanDeleteOrSend() const {
    C_LayeredImage* image = GetLayeredImage();
    return image && image->GetFormat() ? TRUE : FALSE;
}

void CKZRDoc::OnFileDelete() {
    // Cancel or a failed save ends the command here; answering No goes on and deletes the file
    // with the changes unsaved.
    if (!SaveModified())
        return;
    // Read after SaveModified, because that save may just have given the document its path.
    const std::string path = GetPathName();
    if (path.empty())
        return;
    // The document closes only when the file was really removed. Closing comes last, so no member
    // is used after it.
    if (ShellDeleteFile(AfxGetMainWnd(), path))
        OnCloseDocument();
}

bool CKZRDoc::FindMailProgram(std::string& program) {
    program = QStandardPaths::findExecutable(QStringLiteral("xdg-email")).toStdString();
    return !program.empty();
}

void CKZRDoc::OnFileSendMail() {
    std::string program;
    if (!FindMailProgram(program))
        return;
    // A clean document is sent as its file; else a copy is saved first.
    std::string file = GetPathName();
    // A document without a path has no file to attach, and one with changes has an outdated one;
    // both are written to the temporary folder. Passing FALSE keeps the document's own path and
    // modified flag.
    if (file.empty() || IsModified()) {
        std::string folder;
        GetTempFolder(folder);
        const std::string title = ProposedSaveName(GetTitle());
        file = folder + (title.empty() ? std::string("image") : title);
        if (!DoSave(&file, FALSE))
            return;
        file = m_savedFile;
    }
    // The arguments go as a list without a shell, so blanks in the file name need no quoting. The
    // program runs on its own and its outcome is not awaited.
    QProcess::startDetached(QString::fromStdString(program),
                            QStringList{QStringLiteral("--attach"), QString::fromStdString(file)});
}
