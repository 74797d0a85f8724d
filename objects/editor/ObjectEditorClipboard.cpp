// C_ObjectEditor::CopyToClipboard and the main frame's services. A single
// object without children goes out as its rendered picture (a BMP file made
// from its packed DIB, PNG on request) with its mask under the registered
// selection-mask format; any object also becomes the main frame's private
// object clipboard.

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "objects/VectorObject.h"
#include "objects/editor/ObjectEditor.h"
#include "objects/editor/ObjectEditorFrame.h"
#include "platform/ClipboardFormats.h"

namespace {

const QString kBmpMime = QStringLiteral("image/bmp");
const QString kPngMime = QStringLiteral("image/png");
constexpr std::size_t kBmpFileHeaderSize = 14;

// Until the application installs its frame: no window, no clipboard.
class C_WindowlessFrame final : public C_ObjectEditorFrame {
public:
    void SetObjectClipboard(std::unique_ptr<C_VectorObject>) override {}
    void ClearObjectClipboard() override {}
    UINT GetSelectionMaskClipFormat() const override { return 0; }
    BOOL HasMainWindow() const override { return FALSE; }
    void ShowOutOfMemoryMessage() override {}
    POINT GetCursorScreenPosition() const override { return {0, 0}; }
};

C_ObjectEditorFrame* g_frame = nullptr;

// The object's picture: a packed DIB served as a BMP file or PNG, and its
// mask under the selection-mask format.
class C_ObjectPicture : public QMimeData {
public:
    C_ObjectPicture(std::vector<BYTE> dib, QString maskMime, std::vector<BYTE> mask)
        : m_dib(std::move(dib)), m_maskMime(std::move(maskMime)), m_mask(std::move(mask)) {}

    QStringList formats() const override {
        QStringList list{kBmpMime, kPngMime};
        if (!m_maskMime.isEmpty())
            list << m_maskMime;
        return list;
    }
    bool hasFormat(const QString& mime) const override {
        return mime == kBmpMime || mime == kPngMime || (!m_maskMime.isEmpty() && mime == m_maskMime);
    }

protected:
    QVariant retrieveData(const QString& mime, QMetaType) const override {
        if (mime == kBmpMime)
            return BmpFile();
        if (mime == kPngMime) {
            if (m_png.isEmpty())
                m_png = MakePng();
            return m_png;
        }
        if (!m_maskMime.isEmpty() && mime == m_maskMime)
            return QByteArray(reinterpret_cast<const char*>(m_mask.data()),
                              static_cast<qsizetype>(m_mask.size()));
        return {};
    }

private:
    // The rows follow the header and the colour table.
    std::size_t BitsOffset() const {
        BITMAPINFOHEADER header;
        std::memcpy(&header, m_dib.data(), sizeof header);
        const std::size_t entries = header.biBitCount == 1   ? 2
                                    : header.biBitCount == 4 ? 16
                                    : header.biBitCount == 8 ? (header.biClrUsed ? header.biClrUsed : 256)
                                                             : 0;
        return sizeof(BITMAPINFOHEADER) + 4 * entries;
    }
    QByteArray BmpFile() const {
        QByteArray file(static_cast<qsizetype>(kBmpFileHeaderSize + m_dib.size()), '\0');
        BYTE* out = reinterpret_cast<BYTE*>(file.data());
        const auto put32 = [](BYTE* at, std::uint32_t value) {
            for (int i = 0; i < 4; ++i)
                at[i] = static_cast<BYTE>(value >> (8 * i));
        };
        out[0] = 'B';
        out[1] = 'M';
        put32(out + 2, static_cast<std::uint32_t>(file.size()));
        put32(out + 10, static_cast<std::uint32_t>(kBmpFileHeaderSize + BitsOffset()));
        std::memcpy(out + kBmpFileHeaderSize, m_dib.data(), m_dib.size());
        return file;
    }
    QByteArray MakePng() const {
        const QImage picture = QImage::fromData(BmpFile(), "BMP");
        QByteArray png;
        QBuffer buffer(&png);
        if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
            return {};
        return png;
    }

    std::vector<BYTE> m_dib;
    QString m_maskMime;
    std::vector<BYTE> m_mask;
    mutable QByteArray m_png;
};

}  // namespace

C_ObjectEditorFrame& GetObjectEditorFrame() {
    static C_WindowlessFrame windowless;
    return g_frame ? *g_frame : windowless;
}

void SetObjectEditorFrame(C_ObjectEditorFrame* frame) {
    g_frame = frame;
}

BOOL C_ObjectEditor::CopyToClipboard(BOOL* failed) {
    BOOL dummy = TRUE;
    BOOL& fail = failed ? *failed : dummy;
    fail = TRUE;
    C_VectorObject* selection = GetSelection();
    if (!selection->IsSingleTopLevel())
        return FALSE;
    std::unique_ptr<C_VectorObject> clone(selection->GetChild(0)->Clone());
    if (!clone)
        return TRUE;
    std::vector<BYTE> dib, mask;
    const bool picture = selection->IsSingleLeaf() != FALSE;
    // A picture that cannot be made is a failed copy, not an empty one.
    if (picture &&
        (!selection->GetChild(0)->GetClipboardDIBs(&dib, &mask) || dib.size() < sizeof(BITMAPINFOHEADER)))
        return TRUE;
    C_ObjectEditorFrame& frame = GetObjectEditorFrame();
    QClipboard* clipboard =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    if (!frame.HasMainWindow() || !clipboard)
        return TRUE;
    clipboard->clear();
    frame.ClearObjectClipboard();
    if (picture) {
        const UINT maskFormat = frame.GetSelectionMaskClipFormat();
        const QString maskMime = maskFormat && !mask.empty()
                                     ? QString::fromStdString(ClipboardFormatMimeType(maskFormat))
                                     : QString();
        clipboard->setMimeData(new C_ObjectPicture(std::move(dib), maskMime, std::move(mask)));
    }
    frame.SetObjectClipboard(std::move(clone));
    fail = FALSE;
    return TRUE;
}
