/*
 * Supplies the answers a layered image gets when no main frame is installed, and holds the
 * process-wide pointers through which one is. GetLayeredImageHost returns the installed host or
 * else the static default, whose answers come from settings, fixed values or empty functions. The
 * base class bodies serve any host that does not override them, so such hosts share one object
 * clipboard and one property sheet runner. The globals are plain variables without locking.
 */
#include "document/DocumentLinks.h"

#include <QGuiApplication>
#include <algorithm>
#include <utility>

#include "common/Settings.h"
#include "document/LayeredImage.h"
#include "objects/VectorObject.h"
#include "platform/ClipboardFormats.h"
#include "resources/Resource.h"
#include "resources/ids/SharedIds.h"

namespace {

class DefaultHost final : public C_LayeredImageHost {
public:
    COLORREF GetLayerBackgroundColor() override {
        return static_cast<COLORREF>(
            ReadSettingIntNamed(IDS_SEC_LAYERS, "BkColor", static_cast<int>(RGB(255, 255, 255))));
    }
    void GetCurrentResolution(double& resolution, int& unit) override {
        resolution = 72.0;
        unit = 0;
    }
    int GetUndoLevels() override {
        // Limits the stored number because a setting may hold any integer: -5 becomes 0 and 20000
        // becomes 10000.
        return std::clamp(ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_UNDO_DEPTH, 64), 0, 10000);
    }
    bool IsHistoryCollapsed() override {
        return ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_COLLAPSE_SAME_BRUSH, 0) != 0;
    }
    void ForgetLayer(C_ImageLayer*) override {}
    void UpdatePaletteVisibility() override {}
    void ShowOutOfMemoryMessage() override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};

DefaultHost g_defaultHost;
// Neither this pointer nor g_toolFactory owns its object; whoever installs one must keep it alive
// until it is replaced or cleared.
C_LayeredImageHost* g_host = nullptr;
C_ModalToolFactory* g_toolFactory = nullptr;
// The object clipboard of a program without a main frame.
std::unique_ptr<C_VectorObject> g_objectClipboard;

}  // namespace

int C_LayeredImageHost::ShowMessageBox(const std::string&, UINT type) {
    // Drops the icon and default-button bits before comparing: 0x34, a Yes/No box with the
    // exclamation icon, becomes 0x4 and is answered No. Yes/No/Cancel also gets No rather than
    // Cancel.
    const UINT buttons = type & kBoxButtonsMask;
    if (buttons == kBoxYesNo || buttons == kBoxYesNoCancel)
        return kBoxAnswerNo;
    if (buttons == kBoxOkCancel || buttons == kBoxRetryCancel)
        return kBoxAnswerCancel;
    return kBoxAnswerOk;
}

void C_LayeredImageHost::PostSetDocumentPathName(C_LayeredImage& image) {
    image.SetDocumentPathName();
}

void C_LayeredImageHost::UpdateExifPalette(C_Image*) {}

void C_LayeredImageHost::SetImageColors(C_Image*) const {}

int C_LayeredImageHost::GetEraserMode() const {
    return 0;
}

BYTE C_LayeredImageHost::GetMarqueeThreshold() const {
    return 127;
}

void C_LayeredImageHost::NotifyActiveImageView() {}

void C_LayeredImageHost::RefreshLayerPalette() {}

void C_LayeredImageHost::PostEmptyMarqueeNotice() {}

bool C_LayeredImageHost::PromptItemName(UINT, std::string&, int) {
    return false;
}

bool C_LayeredImageHost::ChooseBackgroundImage(const std::string&, const C_Image&, const BYTE*, int, C_Image&,
                                               BYTE*&, int&) {
    // The output parameters are left untouched, so a caller may read them after a true result
    // only.
    return false;
}

bool C_LayeredImageHost::ManagePrintAreas(C_LayeredImage&, PrintAreasChoice&) {
    return false;
}

int C_LayeredImageHost::GetSelectAcrossLayers() const {
    return ReadSettingFlagNamed(IDS_SEC_OBJECT, "SelAcrossLayers", 1);
}

void C_LayeredImageHost::OpenObjectProperties() {}

void C_LayeredImageHost::ShowObjectPopupMenu() {}

namespace {
ObjectPropertySheetRunner g_objectSheetRunner = nullptr;
}  // namespace

ObjectPropertySheetRunner SetObjectPropertySheetRunner(ObjectPropertySheetRunner runner) {
    // Returning the previous runner lets a temporary replacement put it back afterwards.
    return std::exchange(g_objectSheetRunner, runner);
}

int C_LayeredImageHost::RunObjectPropertySheet(C_LayeredImage& image, C_VectorObject& selection) {
    return g_objectSheetRunner ? g_objectSheetRunner(image, selection) : kObjectSheetCancelled;
}

C_VectorObject* C_LayeredImageHost::GetObjectClipboard() {
    // The clipboard keeps ownership; the pointer is valid until the next SetObjectClipboard or
    // ClearObjectClipboard destroys the object.
    return g_objectClipboard.get();
}

void C_LayeredImageHost::SetObjectClipboard(std::unique_ptr<C_VectorObject> object) {
    g_objectClipboard = std::move(object);
}

void C_LayeredImageHost::ClearObjectClipboard() {
    g_objectClipboard.reset();
}

UINT C_LayeredImageHost::GetSelectionMaskClipFormat() {
    return RegisterClipboardFormat("Quorvista Selection Mask");
}

bool C_LayeredImageHost::OpenMainClipboard() {
    // The application type is tested first because QGuiApplication::clipboard needs a GUI
    // application. With no application, or a console one, the cast gives null and the second test
    // is not evaluated.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
           QGuiApplication::clipboard() != nullptr;
}

void C_LayeredImageHost::CloseMainClipboard() {}

bool C_LayeredImageHost::ChooseClipArtFile(bool, UINT, UINT, UINT, std::string&) {
    return false;
}

void C_LayeredImageHost::RefreshObjectsPage() {}

C_LayeredImageHost& GetLayeredImageHost() {
    // The choice is made at every call, so a reference kept from before SetLayeredImageHost still
    // names the earlier host.
    return g_host ? *g_host : g_defaultHost;
}

void SetLayeredImageHost(C_LayeredImageHost* host) {
    g_host = host;
}

C_ModalToolFactory* GetModalToolFactory() {
    return g_toolFactory;
}

void SetModalToolFactory(C_ModalToolFactory* factory) {
    g_toolFactory = factory;
}
