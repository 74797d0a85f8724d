// The layer list as a stream of the document's own archive (pixels and
// frame attributes; properties, names and objects are not part of it).
#include <memory>
#include <new>

#include "document/LayeredImage.h"
#include "platform/Archive.h"

namespace {
// Loading compares with this value for equality, so raising it makes streams written with the old
// number unreadable.
constexpr DWORD kLayerStreamSchema = 512;
}

// One method serves both directions. The stream is a DWORD schema, a DWORD count, then for each
// layer five 32-bit values followed by the image's own data. No field is tagged, so both branches
// must keep the same order and widths.
void C_LayeredImage::SerializeLayers(CArchive& archive) {
    if (archive.IsStoring()) {
        if (m_pDocument != nullptr)
            m_pDocument->SetModifiedFlag(false);
        archive << kLayerStreamSchema;
        archive << static_cast<DWORD>(m_layers.GetCount());
        for (int i = 0; i < m_layers.GetCount(); ++i) {
            C_ImageLayer* layer = m_layers.GetAt(i);
            const POINT position = layer->GetPosition();
            archive << static_cast<DWORD>(layer->GetDisplayDuration());
            archive << static_cast<DWORD>(layer->GetUndrawMethod());
            archive << static_cast<std::int32_t>(position.x);
            archive << static_cast<std::int32_t>(position.y);
            archive << static_cast<DWORD>(layer->GetTransparency());
            layer->GetImage()->Serialize(archive);
        }
        return;
    }
    // The old list goes before the first read, so a stream that is then rejected does not bring it
    // back.
    FreeAllLayers();
    DWORD schema = 0;
    archive >> schema;
    if (schema != kLayerStreamSchema)
        AfxThrowArchiveException(CArchiveException::badSchema);
    DWORD count = 0;
    archive >> count;
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<C_ImageLayer> made(new (std::nothrow) C_ImageLayer);
        // The smart pointer keeps the layer until Add has succeeded, so the exception frees a
        // layer that did not get into the list.
        if (!made || !m_layers.Add(made.get()))
            AfxThrowArchiveException(CArchiveException::genericException);
        C_ImageLayer* layer = made.release();
        layer->SetOwner(this);
        DWORD duration = 0, undraw = 0, transparency = 0;
        std::int32_t x = 0, y = 0;
        archive >> duration >> undraw >> x >> y >> transparency;
        layer->SetDisplayDuration(static_cast<int>(duration));
        layer->SetUndrawMethod(static_cast<int>(undraw));
        layer->SetPosition(x, y);
        layer->SetTransparency(static_cast<int>(transparency));
        layer->GetImage()->Serialize(archive);
    }
    // Set directly, and also for a count of zero, since the old index belonged to the freed list.
    m_activeLayer = 0;
}
