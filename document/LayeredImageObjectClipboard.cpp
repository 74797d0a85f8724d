// Vector objects of the layered image with the clipboard and clip-art files:
// Edit > Copy of objects (the main frame's object clipboard, and for a
// single leaf its picture and mask on the system clipboard), Paste as a New
// Object, Open Clip Art and Save Clip Art.
//
// The picture goes out as a BMP file ("image/bmp": the packed DIB after its
// 14-byte file header), the mask as a packed DIB under the MIME type of the
// main frame's selection-mask format, as the image view's clipboard does.

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "platform/ClipboardFormats.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"

namespace {

constexpr std::size_t kBmpFileHeaderSize = 14;

// The colour table entries a packed DIB's rows follow.
std::size_t ColorTableEntries(const BITMAPINFOHEADER& header) {
    switch (header.biBitCount) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return header.biClrUsed ? header.biClrUsed : 256;
        default:
            return 0;
    }
}

// A BMP file of a packed DIB; empty when the DIB is too short to be one.
QByteArray BmpFileOf(const std::vector<BYTE>& dib) {
    BITMAPINFOHEADER header;
    if (dib.size() < sizeof header)
        return {};
    std::memcpy(&header, dib.data(), sizeof header);
    const std::size_t bitsOffset = sizeof(BITMAPINFOHEADER) + 4 * ColorTableEntries(header);
    QByteArray file(static_cast<qsizetype>(kBmpFileHeaderSize + dib.size()), '\0');
    BYTE* out = reinterpret_cast<BYTE*>(file.data());
    const auto put32 = [](BYTE* at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<BYTE>(value >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(out + 2, static_cast<std::uint32_t>(file.size()));
    put32(out + 10, static_cast<std::uint32_t>(kBmpFileHeaderSize + bitsOffset));
    std::memcpy(out + kBmpFileHeaderSize, dib.data(), dib.size());
    return file;
}

QByteArray BytesOf(const std::vector<BYTE>& data) {
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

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
        const QByteArray bmp = BmpFileOf(dib);
        const QString maskMime =
            QString::fromStdString(ClipboardFormatMimeType(host.GetSelectionMaskClipFormat()));
        std::unique_ptr<QMimeData> data(new (std::nothrow) QMimeData);
        if (!data || bmp.isEmpty())
            return FALSE;
        data->setData(QStringLiteral("image/bmp"), bmp);
        if (!mask.empty() && !maskMime.isEmpty())
            data->setData(maskMime, BytesOf(mask));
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
