// Vector objects of the layered image with the clipboard and clip-art files:
// Edit > Copy of objects (the main frame's object clipboard, and for a
// single leaf its picture and mask on the system clipboard), Paste as a New
// Object, Open Clip Art and Save Clip Art.
//
// The picture goes out as a BMP file ("image/bmp": the packed DIB after its
// 14-byte file header), the mask as a packed DIB under the MIME type of the
// main frame's selection-mask format, as the image view's clipboard does.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "platform/ClipboardFormats.h"
#include "platform/ClipboardPixels.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"

namespace {

// The clipboard of the main window, open between construction and the end
// of the scope.
class OpenClipboard {
public:
    OpenClipboard() : m_open(GetLayeredImageHost().OpenMainClipboard()) {}
    ~OpenClipboard() {
        if (m_open)
            GetLayeredImageHost().CloseMainClipboard();
    }
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;
    bool IsOpen() const { return m_open; }

private:
    bool m_open;
};

void ShowResult(int result) {
    GetLayeredImageHost().ShowMessageBox(LoadStr(static_cast<UINT>(result)), kBoxOk | kBoxIconExclamation);
}

}  // namespace

// ---- Copy and paste --------------------------------------------------------------------------

BOOL C_LayeredImage::CopyObjectsToClipboard() {
    if (!m_pSelectedObjects || !m_pSelectedObjects->IsSingleTopLevel())
        return FALSE;
    FinishObjectEdit();
    // Ending a node edit may have put the backup in the selection.
    C_VectorObject* selection = m_pSelectedObjects.get();
    if (!selection || !selection->IsSingleTopLevel())
        return FALSE;
    C_VectorObject* object = selection->GetChild(0);
    std::unique_ptr<C_VectorObject> clone(object ? object->Clone() : nullptr);
    if (!clone)
        return FALSE;
    std::vector<BYTE> dib, mask;
    const bool leaf = selection->IsSingleLeaf() != FALSE;
    if (leaf && (!selection->GetClipboardDIBs(&dib, &mask) || dib.empty()))
        return FALSE;
    const OpenClipboard open;
    QClipboard* clipboard = open.IsOpen() ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        return FALSE;
    C_LayeredImageHost& host = GetLayeredImageHost();
    clipboard->clear();
    host.ClearObjectClipboard();
    if (leaf) {
        if (C_ClipboardPixels::BmpFileOf(dib).isEmpty())
            return FALSE;
        const QString maskMime =
            QString::fromStdString(ClipboardFormatMimeType(host.GetSelectionMaskClipFormat()));
        std::unique_ptr<C_ClipboardPixels> data(new (std::nothrow) C_ClipboardPixels(std::move(dib)));
        if (!data)
            return FALSE;
        if (!mask.empty() && !maskMime.isEmpty())
            data->AddDib(maskMime, std::move(mask));
        clipboard->setMimeData(data.release());
        const QMimeData* put = clipboard->mimeData();
        if (!put || !put->hasFormat(QStringLiteral("image/bmp")))
            return FALSE;
    }
    host.SetObjectClipboard(std::move(clone));
    return host.GetObjectClipboard() ? TRUE : FALSE;
}

BOOL C_LayeredImage::CanPasteAsNewObject() {
    return EnabledEndingNodeEdit(GetLayeredImageHost().GetObjectClipboard() && HasObjectRoom(1) ? TRUE
                                                                                                : FALSE);
}

void C_LayeredImage::DoPasteAsNewObject() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    const OpenClipboard open;
    if (!open.IsOpen()) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    const C_VectorObject* source = host.GetObjectClipboard();
    AddNewObject(std::unique_ptr<C_VectorObject>(source ? source->Clone() : nullptr),
                 IDS_LABEL_OBJECT_PASTED);
}

// ---- Clip-art files --------------------------------------------------------------------------

BOOL C_LayeredImage::CanOpenClipArt() {
    return EnabledEndingNodeEdit(HasObjectRoom(1));
}

void C_LayeredImage::DoOpenClipArt() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    std::string fileName = ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_ART_IO_FILE_NAME, "");
    if (!host.ChooseClipArtFile(true, IDS_OPEN_CLIP_ART, IDS_CLIP_ART_EXTENSION, IDS_CLIP_ART_FILTER,
                                fileName))
        return;
    int result = FMT_OK;
    host.BeginWaitCursor();
    C_VectorObject reader;
    std::unique_ptr<C_VectorObject> object(reader.LoadClipArt(fileName, &result));
    host.EndWaitCursor();
    if (result != FMT_OK) {
        object.reset();
        ShowResult(result);
        return;
    }
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_ART_IO_FILE_NAME, fileName);
    AddNewObject(std::move(object), IDS_LABEL_CLIP_ART_READ);
}

BOOL C_LayeredImage::CanSaveClipArt() {
    return EnabledEndingNodeEdit(m_pSelectedObjects && m_pSelectedObjects->IsSingleTopLevel() ? TRUE : FALSE);
}

void C_LayeredImage::DoSaveClipArt() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    if (!m_pSelectedObjects || !m_pSelectedObjects->IsSingleTopLevel())
        return;
    std::string fileName = ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_ART_IO_FILE_NAME, "");
    if (!host.ChooseClipArtFile(false, IDS_SAVE_CLIP_ART, IDS_CLIP_ART_EXTENSION, IDS_CLIP_ART_FILTER,
                                fileName))
        return;
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_ART_IO_FILE_NAME, fileName);
    host.BeginWaitCursor();
    const int result = m_pSelectedObjects->GetChild(0)->SaveClipArt(fileName);
    host.EndWaitCursor();
    if (result != FMT_OK)
        ShowResult(result);
}
