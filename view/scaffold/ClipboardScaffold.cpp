// Temporary bodies of members other parts of the view build (selection
// operations, command implementations), so that the clipboard commands link
// and run before those parts join. Removed when they do.
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "view/ImageView.h"

void CKZRView::StopAnimationPlayback() {
    C_LayeredImage* image = GetLayeredImage();
    if (image && image->GetAnimationPlayback()) {
        image->StopAnimationFor(this);
        OnUpdate(nullptr, 3);
    }
}

BOOL CKZRView::EnsureLayerTakesImage(const C_Image& pasted) {
    C_LayeredImage* image = GetLayeredImage();
    C_Image* layer = image ? image->GetActiveLayerImage() : nullptr;
    if (!layer)
        return FALSE;
    if (layer->Is24Bit() || (!pasted.Is24Bit() && layer->IsGrey() == pasted.IsGrey()))
        return TRUE;
    C_Image converted;
    if (!converted.Copy(layer) || !converted.ConvertTo24Bit())
        return FALSE;
    image->SetUndoLabel(2204, 0);
    if (!image->PushUndoLayerImage(nullptr, -1))
        return FALSE;
    layer->Attach(converted);
    image->InvalidateActiveLayer(nullptr);
    return TRUE;
}
