// CMainFrame: the File, Edit, Layer and Help commands that belong to no
// document, reading images and masks from the clipboard, the private object
// clipboard, the scratch buffers and the layer operations that the Layer
// Palette forwards to the active image view.
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <cstring>
#include <new>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "common/Dib.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/WaitCursor.h"
#include "document/ImageWindowAccess.h"
#include "document/LayeredImage.h"
#include "formats/FormatRegistry.h"
#include "image/Image.h"
#include "jobs/ui/EditorDoc.h"
#include "platform/ClipboardFormats.h"
#include "platform/ui/DocTemplate.h"
#include "resources/HelpContexts.h"
#include "resources/ids/AppIds.h"
#include "view/ImageView.h"

namespace {

// Width and height of the first scratch buffer, in pixels.
constexpr int kScratchSize = 402;

// CF_DIB travels as a BMP file: the packed DIB follows its 14-byte header.
const QString kDibMime = QStringLiteral("image/bmp");
const QString kPngMime = QStringLiteral("image/png");
constexpr qsizetype kBmpFileHeaderSize = 14;

// Keeps an absent format apart from a damaged one: callers pass over the first and report the
// second to the user.
enum class ClipRead { NotOffered, Read, Unreadable };

// The clipboard's offer; null when there is no clipboard to read.
const QMimeData* OpenClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

// Returns 0 when nothing lies behind the offset: with offset 14, a file of 14 bytes or fewer is
// refused. The test also keeps the unsigned size below from wrapping round.
int PasteBytes(C_Image& image, const QByteArray& bytes, qsizetype offset) {
    if (bytes.size() <= offset)
        return 0;
    return image.PasteDib(reinterpret_cast<const BYTE*>(bytes.constData()) + offset,
                          static_cast<std::size_t>(bytes.size() - offset));
}

// A picture Qt decoded, as a 24-bit image; transparent parts lie over white.
bool PasteQImage(C_Image& image, QImage picture) {
    // Freed first, so a picture that fails further down does not leave the previous image in
    // place.
    image.Free();
    if (picture.isNull())
        return false;
    if (picture.hasAlphaChannel()) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        if (flat.isNull())
            return false;
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        // The painter must finish with flat before picture takes it over.
        painter.end();
        picture = flat;
    }
    // BGR888 stores blue, green and red in the byte order of a 24-bit DIB, so the rows can be
    // copied without swapping channels.
    picture = picture.convertToFormat(QImage::Format_BGR888);
    if (picture.isNull())
        return false;
    const int width = picture.width();
    const int height = picture.height();
    // DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const std::size_t row = static_cast<std::size_t>(DibRowBytes(width, 24));
    std::vector<BYTE> dib;
    try {
        // Header and rows share one block, as a packed DIB requires. For 5 by 2 pixels that is 40
        // + 16 * 2 = 72 bytes. The zero fill also covers the padding, which the copy below does
        // not write.
        dib.assign(sizeof(BITMAPINFOHEADER) + row * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    InitBitmapInfoHeader(reinterpret_cast<BITMAPINFOHEADER*>(dib.data()), width, height, 24, 0);
    // DIB rows run bottom up.
    BYTE* out = dib.data() + sizeof(BITMAPINFOHEADER);
    // Starts with the picture's last line and steps out by the padded row, while memcpy takes just
    // the width * 3 bytes of pixels.
    for (int y = height - 1; y >= 0; --y, out += row)
        std::memcpy(out, picture.constScanLine(y), static_cast<std::size_t>(width) * 3);
    return image.PasteDib(dib.data(), dib.size()) != 0;
}

// A BMP file: its packed DIB. Qt's own reader is not asked: it fills in
// what a damaged block leaves out instead of refusing it.
bool PasteBmpFile(C_Image& image, const QByteArray& bytes) {
    return bytes.startsWith("BM") && PasteBytes(image, bytes, kBmpFileHeaderSize);
}

// The clipboard's image in the order image/bmp, image/png, any image Qt
// reads; the first that reads wins.
ClipRead ReadOfferedImage(const QMimeData& data, C_Image& image) {
    // Tells the two failures apart at the end: nothing offered, or something offered that could
    // not be read. A format that fails does not stop the search; a damaged BMP still leaves the
    // PNG to try.
    bool offered = false;
    if (data.hasFormat(kDibMime)) {
        offered = true;
        if (PasteBmpFile(image, data.data(kDibMime)))
            return ClipRead::Read;
    }
    if (data.hasFormat(kPngMime)) {
        offered = true;
        if (PasteQImage(image, QImage::fromData(data.data(kPngMime), "PNG")))
            return ClipRead::Read;
    }
    if (data.hasImage()) {
        offered = true;
        if (PasteQImage(image, qvariant_cast<QImage>(data.imageData())))
            return ClipRead::Read;
    }
    return offered ? ClipRead::Unreadable : ClipRead::NotOffered;
}

// A registered format holding a packed DIB; the image is left alone when the
// format is not offered.
ClipRead ReadDibFormat(const QMimeData& data, UINT format, C_Image& image) {
    const QString mime = QString::fromStdString(ClipboardFormatMimeType(format));
    if (mime.isEmpty() || !data.hasFormat(mime))
        return ClipRead::NotOffered;
    // Offset 0, because these formats hold the DIB without a file header.
    return PasteBytes(image, data.data(mime), 0) ? ClipRead::Read : ClipRead::Unreadable;
}

// A mask has to be a grey image of exactly the image's size: one of 100 by 80 does not fit an
// image of 100 by 90.
bool IsMaskOf(const C_Image& mask, const C_Image& image) {
    return mask.HasGreyPaletteLoose() && mask.GetSizeRecord() == image.GetSizeRecord();
}

}  // namespace

void CMainFrame::RegisterFileCommands() {
    OnCommandId(ID_PREF_GRAPHICS_FORMATS, [] { C_FormatRegistry::Instance().ShowOptions(FORMAT_KZR); });
    OnCommandId(ID_FILE_EXIT, [] {
        if (CQuorvistApp* app = GetApp())
            app->CloseMainWindow();
    });
    OnCommandId(ID_HELP_VISIT_WEB_PAGE, [] { ShowHelpContext(static_cast<int>(HID_VISIT_WEB_PAGE)); });
    // Clears the system clipboard and the frame's private object clipboard, which are separate
    // stores.
    OnCommandId(ID_EDIT_EMPTY_CLIPBOARD, [this] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->clear();
        ClearObjectClipboard();
    });
    OnCommandId(ID_EDIT_CLEAR_UNDO, [this] { OnEditClearUndo(); });
    OnUpdateCommandUI(ID_EDIT_CLEAR_UNDO, [this](CCmdUI* ui) { ui->Enable(CanClearUndo()); });
    // 605, 606, 607 and 33475 join with the application's job openers.
    for (UINT id : {ID_EDIT_EMPTY_CLIPBOARD, ID_EDIT_PASTE_NEW_IMAGE})
        OnUpdateCommandUI(id, [](CCmdUI* ui) { ui->Enable(ClipboardHasImage()); });
    // Both lists of ids are walked to give several commands one shared enabling rule.
    for (UINT id : {ID_IMAGE_COMBINE_CHANNELS, ID_IMAGE_OPERATE, ID_PREF_SELECTION_MARQUEE})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(IsIdle()); });
    RegisterPosterCommands();
    RegisterAcquireCommands();
}

// Looks only at which formats are offered and decodes nothing, so a TRUE can still be followed by
// a failed paste, reported through unreadable.
BOOL CMainFrame::ClipboardHasImage() {
    const QMimeData* data = OpenClipboard();
    return data && (data->hasFormat(kDibMime) || data->hasFormat(kPngMime) || data->hasImage()) ? TRUE
                                                                                                : FALSE;
}

// Returns 1 when the image was read, whatever became of the masks. On 0, unreadable tells a
// damaged offer (1) from an empty clipboard (0).
int CMainFrame::PasteImageFromClipboard(C_Image& image, C_Image& mask, int& unreadable, C_Image* alpha) {
    C_WaitCursor wait;
    unreadable = 0;
    image.Free();
    mask.Free();
    const QMimeData* data = OpenClipboard();
    if (!data)
        return 0;
    const ClipRead read = ReadOfferedImage(*data, image);
    if (read == ClipRead::Unreadable)
        unreadable = 1;
    // Without the image no mask can fit it.
    if (read != ClipRead::Read)
        return 0;
    // A missing, damaged or ill-fitting mask is dropped and the image still counts as read. The
    // alpha mask is not looked at in that case, so alpha stays as the caller passed it.
    if (ReadDibFormat(*data, m_nSelectionMaskFormat, mask) != ClipRead::Read || !IsMaskOf(mask, image)) {
        mask.Free();
        return 1;
    }
    // The alpha mask has to pass the same test of palette and size; one that does not fit is freed
    // again.
    if (alpha && ReadDibFormat(*data, m_nAlphaMaskFormat, *alpha) == ClipRead::Read &&
        !IsMaskOf(*alpha, image))
        alpha->Free();
    return 1;
}

// Delivers a grey image. A result of 1 with flag 1 means it was grey already, with flag 0 that it
// was converted here. A result of 0 with flag 1 means the offer was unreadable, with flag 0 that
// no source gave a grey image.
int CMainFrame::ReadClipboardImage(C_Image& image, int& flag) {
    C_WaitCursor wait;
    flag = 0;
    image.Free();
    const QMimeData* data = OpenClipboard();
    if (!data)
        return 0;
    // First the ordinary image, then the selection mask format.
    for (int source = 0; source < 2; ++source) {
        const ClipRead read = source == 0 ? ReadOfferedImage(*data, image)
                                          : ReadDibFormat(*data, m_nSelectionMaskFormat, image);
        if (read == ClipRead::NotOffered)
            continue;
        // Damaged data ends the search at once; the mask format is tried only if the image is
        // absent or cannot be converted.
        if (read == ClipRead::Unreadable) {
            flag = 1;
            return 0;
        }
        if (image.HasGreyPaletteLoose()) {
            flag = 1;
            return 1;
        }
        if (image.ConvertToGrey())
            return 1;
        // The failed conversion is thrown away, so the next source, or the caller on a 0, starts
        // with an empty image.
        image.Free();
    }
    return 0;
}

// Takes ownership; an object stored earlier is destroyed.
void CMainFrame::SetObjectClipboard(std::unique_ptr<C_VectorObject> object) {
    m_pObjectClipboard = std::move(object);
}

void CMainFrame::ClearObjectClipboard() {
    m_pObjectClipboard.reset();
}

// Creates the first buffer anew for each call, in 24 bits or not as the image is. The second is
// handed out as it stands and is set even when the result is null. Both belong to the frame, so
// the caller must not free them.
PixelBuffer* CMainFrame::GetScratchImage(const C_Image& image, PixelBuffer*& second) {
    second = &m_scratch[1];
    return m_scratch[0].Create(kScratchSize, kScratchSize, image.Is24Bit()) ? &m_scratch[0] : nullptr;
}

// The two switches are independent: store remembers the colour in the frame, apply hands it to the
// open images.
void CMainFrame::SetLayerBackgroundColor(COLORREF color, BOOL store, BOOL apply) {
    if (store)
        m_layerBkColor = color;
    if (apply)
        ApplyLayerBackgroundColor(color);
}

// Walks the documents of the image template only, and does nothing when there is no application or
// no such template.
void CMainFrame::ApplyLayerBackgroundColor(COLORREF color) {
    CQuorvistApp* app = GetApp();
    CDocTemplate* images = app ? app->GetImageTemplate() : nullptr;
    if (!images)
        return;
    for (CDocument* document : images->GetDocuments()) {
        if (C_ImageDocumentAccess* access = ImageDocumentAccessOf(document))
            access->GetDocLayeredImage()->SetBackgroundColor(color);
    }
}

void CMainFrame::ShowFileInViewer(const std::string& fileName) {
    ShellOpenFile(fileName, this);
}

namespace {

// The layered image of each open image document, in template and document order.
template <class F>
bool AnyImageDocument(F&& f) {
    // Stops at the first image for which f returns true and passes that on. Documents without a
    // layered image are skipped, so f always gets a valid one.
    CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    for (const auto& docTemplate : app->GetDocManager().GetTemplates()) {
        for (CDocument* document : docTemplate->GetDocuments()) {
            C_ImageDocumentAccess* access = CMainFrame::ImageDocumentAccessOf(document);
            C_LayeredImage* image = access ? access->GetDocLayeredImage() : nullptr;
            if (image && f(*image))
                return true;
        }
    }
    return false;
}

}  // namespace

void CMainFrame::OnEditClearUndo() {
    AnyImageDocument([](C_LayeredImage& image) {
        image.ClearUndo();
        // False keeps the walk going, so the undo steps of every open image are cleared and not
        // just the first one's.
        return false;
    });
    // The editor's documents keep their undo steps themselves, so the walk over the image
    // documents is not enough.
    for (C_EditorDoc* editorDoc : GetEditorDocs())
        editorDoc->OnEditClearUndo();
    UpdatePaletteVisibility();
}

// Covers the same two groups as OnEditClearUndo, so the command is enabled when one of them has
// something to clear. A redo step alone is enough for an image.
BOOL CMainFrame::CanClearUndo() const {
    if (AnyImageDocument([](C_LayeredImage& image) { return image.CanUndo() || image.CanRedo(); }))
        return TRUE;
    for (C_EditorDoc* editorDoc : GetEditorDocs())
        if (editorDoc->HasUndoHistory())
            return TRUE;
    return FALSE;
}

// An image view is asked first and goes through its dialog. Another active view that offers the
// layer tools gets the plain command; with neither, nothing happens.
void CMainFrame::NewLayer() {
    if (CKZRView* view = GetActiveImageView()) {
        view->NewLayerWithDialog();
        return;
    }
    if (C_ImageViewToolAccess* view = ImageViewToolsOf(GetActiveView()))
        view->OnLayerNewLayer();
}

// Like the other forwarders here, looks the active view up at each call and keeps no pointer to
// it. FALSE also stands for an active view without layer tools.
BOOL CMainFrame::InsertLayers() {
    C_ImageViewToolAccess* view = ImageViewToolsOf(GetActiveView());
    return view ? view->InsertLayersFromFile() : FALSE;
}

BOOL CMainFrame::CloneLayer() {
    C_ImageViewToolAccess* view = ImageViewToolsOf(GetActiveView());
    return view ? view->CloneActiveLayer() : FALSE;
}

BOOL CMainFrame::DeleteLayer() {
    C_ImageViewToolAccess* view = ImageViewToolsOf(GetActiveView());
    return view ? view->DeleteActiveLayer() : FALSE;
}

BOOL CMainFrame::HasSeveralLayers() {
    C_ImageViewToolAccess* view = ImageViewToolsOf(GetActiveView());
    return view ? view->HasSeveralLayers() : FALSE;
}

BOOL CMainFrame::LayerFromSelection() {
    C_ImageViewToolAccess* view = ImageViewToolsOf(GetActiveView());
    return view ? view->LayerFromSelection() : FALSE;
}

// Answers FALSE without a suitable view, so a caller can use it to enable a command without
// checking the view first.
BOOL CMainFrame::CanLayerFromSelection() {
    C_ImageViewToolAccess* view = ImageViewToolsOf(GetActiveView());
    return view ? view->CanLayerFromSelection() : FALSE;
}

// Returns nothing, so the caller does not learn whether a view was there to take the command.
void CMainFrame::LayerFromBackground() {
    if (C_ImageViewToolAccess* view = ImageViewToolsOf(GetActiveView()))
        view->OnLayerNewLayerFromBackground();
}

void CMainFrame::CopyLayerToBackground() {
    if (C_ImageViewToolAccess* view = ImageViewToolsOf(GetActiveView()))
        view->OnLayerCopyToBackground();
}

void CMainFrame::CopyLayerFromBackground() {
    if (C_ImageViewToolAccess* view = ImageViewToolsOf(GetActiveView()))
        view->OnLayerCopyFromBackground();
}

void CMainFrame::SetBackgroundImage() {
    if (C_ImageViewToolAccess* view = ImageViewToolsOf(GetActiveView()))
        view->OnImageBackgroundImage();
}

// Asks the layered image itself and not the view's tools; without an active image view the answer
// is FALSE.
BOOL CMainFrame::HasBackgroundImage() {
    C_ImageViewAccess* view = GetActiveImageViewAccess();
    return view ? view->GetViewLayeredImage()->HasBackgroundImage() : FALSE;
}
