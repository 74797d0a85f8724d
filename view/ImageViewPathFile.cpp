// CKZRView: the document's path as a whole: whether there is one, building
// it from the selection, path files and text outlines.
#include <filesystem>
#include <memory>

#include "common/Settings.h"
#include "common/ui/ShellDialogs.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowHelpers.h"
#include "document/LayeredImage.h"
#include "document/SelectionState.h"
#include "objects/CompoundPath.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/ColourIds.h"
#include "resources/ids/EffectsIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

constexpr const char* kPathFileSetting = "PathFileName";

void ShowPathOutOfMemory() {
    GetLayeredImageHost().ShowOutOfMemoryMessage();
}

// The path as it was, kept until the change is recorded.
std::unique_ptr<C_CompoundPath> CopyPath(const C_CompoundPath& path) {
    std::unique_ptr<C_CompoundPath> copy(path.Clone(FALSE));
    if (!copy)
        ShowPathOutOfMemory();
    return copy;
}

// Records the change of the path as one undo step labelled labelId, the copy
// being the path before it. The undo record takes a clone, so that a failed
// push can still put the copy back; then 42001 is shown.
bool PushPathStep(C_LayeredImage& image, C_CompoundPath& path, C_CompoundPath& copy, UINT labelId) {
    image.SetUndoLabel(static_cast<int>(labelId), 0);
    std::unique_ptr<C_CompoundPath> record(copy.Clone(FALSE));
    if (record && image.PushUndoPath(record.release()))
        return true;
    path.TakeFrom(copy);
    ShowPathOutOfMemory();
    return false;
}

// The change made to the image's path as one undo step labelled labelId. A
// change that fails puts the path back as it was and says so with `fail`.
// False, after the out-of-memory message, when there is no path or no copy
// of it, so nothing was tried.
template <typename Change, typename Fail>
bool ChangePathWithStep(C_LayeredImage& image, UINT labelId, Change change, Fail fail) {
    C_CompoundPath* path = image.GetPath();
    if (!path) {
        ShowPathOutOfMemory();
        return false;
    }
    std::unique_ptr<C_CompoundPath> copy = CopyPath(*path);
    if (!copy)
        return false;
    if (change(*path)) {
        PushPathStep(image, *path, *copy, labelId);
    } else {
        path->TakeFrom(*copy);
        fail();
    }
    return true;
}

// The path file dialog, starting from the last path file. The marquee rests
// from here; on OK the caller switches it on again when done.
bool PromptPathFile(CKZRView& view, bool open, UINT titleId, std::string& path) {
    path = ReadSettingStringNamed(IDS_SEC_SELECTIONS, kPathFileSetting, "");
    view.EnableMarquee(0);
    const bool chosen =
        PromptFileName(open, path, titleId, IDS_PATH_FILE_EXT, IDS_PATH_FILE_FILTER, &view, path, open);
    if (!chosen)
        view.EnableMarquee(1);
    return chosen;
}

}  // namespace

BOOL CKZRView::HasPath() {
    return GetPathFirstSubPath() != nullptr;
}

C_BezierPath* CKZRView::GetPathFirstSubPath() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return nullptr;
    C_CompoundPath* path = image->GetPath();
    return path ? path->GetFirstSubPath() : nullptr;
}

void CKZRView::PathFromSelection() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_WaitCursor wait;
    if (image->GetSelectionState() == kSelectionNone) {
        AfxMessageBox(IDS_NEED_SELECTION, MB_OK);
        return;
    }
    const bool merge = IsShiftKeyDown();
    double tolerance = 0;
    if (!GetImageViewHost().GetPathTolerance(tolerance))
        return;
    if (!DropFloatingSelection()) {
        ShowPathOutOfMemory();
        return;
    }
    const bool tried = ChangePathWithStep(
        *image, merge ? IDS_LABEL_PATH_MERGE_SELECTION : IDS_LABEL_PATH_FROM_SELECTION,
        [&](C_CompoundPath& path) {
            const POINT offset = image->GetSelectionOffset();
            return path.FromSelection(&image->GetSelectionMask(), offset.x, offset.y, tolerance,
                                      merge ? TRUE : FALSE) != FALSE;
        },
        ShowPathOutOfMemory);
    if (!tried)
        return;
    UpdateAllViews();
    repaint();
}

void CKZRView::OpenPath() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    const bool merge = IsShiftKeyDown();
    std::string name;
    if (!PromptPathFile(*this, true, merge ? IDS_TITLE_MERGE_PATH : IDS_TITLE_OPEN_PATH, name))
        return;
    WriteSettingStringNamed(IDS_SEC_SELECTIONS, kPathFileSetting, name);
    // A file that cannot be read changes nothing: the path as it was and no
    // undo step.
    ChangePathWithStep(
        *image, merge ? IDS_LABEL_PATH_MERGE_FROM_FILE : IDS_LABEL_PATH_FROM_FILE,
        [&](C_CompoundPath& path) {
            return path.LoadFile(std::filesystem::path(name), merge ? TRUE : FALSE) != FALSE;
        },
        [] { AfxMessageBox(IDS_FILE_NOT_RECOGNIZED, MB_OK | MB_ICONEXCLAMATION); });
    UpdateAllViews();
    repaint();
    EnableMarquee(1);
}

void CKZRView::SavePath() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    std::string name;
    if (!PromptPathFile(*this, false, IDS_TITLE_OPEN_PATH, name))
        return;
    // The file is written beside the old one and replaces it only once whole.
    C_CompoundPath* path = image->GetPath();
    if (!path || !path->SaveFile(std::filesystem::path(name)))
        AfxMessageBox(IDS_WRITE_ERROR, MB_OK | MB_ICONEXCLAMATION);
    WriteSettingStringNamed(IDS_SEC_SELECTIONS, kPathFileSetting, name);
    UpdateAllViews();
    repaint();
    EnableMarquee(1);
}

void CKZRView::AddTextShapeToPath(const std::string& text, CFont* font, POINT anchor, int textFlags) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_WaitCursor wait;
    const bool tried = ChangePathWithStep(
        *image, IDS_LABEL_PATH_TEXT_SHAPE,
        [&](C_CompoundPath& path) {
            return path.FromText(text, font, anchor.x, anchor.y, textFlags, TRUE) != FALSE;
        },
        ShowPathOutOfMemory);
    if (!tried)
        return;
    GetImageViewHost().SetPathVisible(1);
    UpdateAllViews();
}
