// C_ObjectEditor::CopyToClipboard and the main frame's services. A single
// object without children goes out as its rendered picture (a BMP file made
// from its packed DIB, PNG on request) with its mask under the registered
// selection-mask format; any object also becomes the main frame's private
// object clipboard.

#include <QClipboard>
#include <QGuiApplication>
#include <memory>
#include <vector>

#include "objects/VectorObject.h"
#include "objects/editor/ObjectEditor.h"
#include "objects/editor/ObjectEditorFrame.h"
#include "platform/ClipboardFormats.h"
#include "platform/ClipboardPixels.h"

namespace {

C_ObjectEditorFrame* g_frame = nullptr;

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
        auto data = std::make_unique<C_ClipboardPixels>(std::move(dib));
        if (maskFormat && !mask.empty())
            data->AddDib(QString::fromStdString(ClipboardFormatMimeType(maskFormat)), std::move(mask));
        clipboard->setMimeData(data.release());
    }
    frame.SetObjectClipboard(std::move(clone));
    fail = FALSE;
    return TRUE;
}
