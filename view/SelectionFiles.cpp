// CKZRView: the selection mask saved to and loaded from a selection file
// (a BMP stream of the 8-bit grey mask, ".kzs").
#include "common/Files.h"
#include "common/Settings.h"
#include "common/ui/ShellDialogs.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"

namespace {

// Shared by saving and loading, so either dialog starts from the path last chosen in the other.
constexpr const char* kKeySelectionFileName = "SelIOFileName";

// Writes the mask through a file that replaces the target only when every
// byte reached it.
bool StoreMask(C_Image& mask, const std::string& path) {
    CAtomicFile file;
    CArchive* archive = nullptr;
    if (!OpenArchive(false, path, file, archive))
        return false;
    bool stored = mask.StoreBmp(*archive);
    if (stored) {
        try {
            // Closing the archive writes out what it still buffers, so a full disk may only show
            // up here, after StoreBmp has reported success.
            archive->Close();
        } catch (...) {
            stored = false;
        }
    }
    if (!stored)
        archive->Abort();
    // The archive is released before the file on both paths, because it works on that file.
    delete archive;
    if (!stored) {
        file.Abort();
        return false;
    }
    // The file's own close can fail as well, and counts as a failed save like any earlier error.
    try {
        file.Close();
    } catch (...) {
        file.Abort();
        return false;
    }
    return true;
}

bool LoadMask(C_Image& mask, const std::string& path) {
    CFile file;
    CArchive* archive = nullptr;
    if (!OpenArchive(true, path, file, archive))
        return false;
    // The result is kept until the archive and file are closed, so a failed read releases them
    // too.
    const bool loaded = mask.LoadBmp(*archive);
    CloseArchiveAndFile(file, archive);
    return loaded;
}

}  // namespace

void CKZRView::SaveSelection() {
    StopAnimationPlayback();
    C_LayeredImage* image = GetLayeredImage();
    if (!image || !image->GetSelectionMask().IsValid())
        return;
    std::string path = ReadSettingStringNamed(IDS_SEC_SELECTIONS, kKeySelectionFileName, "");
    if (!PromptFileName(false, path, IDS_SAVE_SELECTION_TITLE, IDS_SELECTION_EXTENSION, IDS_SELECTION_FILTER,
                        this, path, false))
        return;
    // Remembered before writing, so the next dialog offers this path even if the save fails.
    WriteSettingStringNamed(IDS_SEC_SELECTIONS, kKeySelectionFileName, path);
    if (!StoreMask(image->GetSelectionMask(), path))
        AfxMessageBox(IDS_SAVE_SELECTION_ERROR, MB_OK | MB_ICONEXCLAMATION);
}

void CKZRView::LoadSelection() {
    StopAnimationPlayback();
    std::string path = ReadSettingStringNamed(IDS_SEC_SELECTIONS, kKeySelectionFileName, "");
    if (!PromptFileName(true, path, IDS_OPEN_SELECTION_TITLE, IDS_SELECTION_EXTENSION, IDS_SELECTION_FILTER,
                        this, path, true))
        return;
    WriteSettingStringNamed(IDS_SEC_SELECTIONS, kKeySelectionFileName, path);
    // The file is read into a local image first, so an unreadable one leaves the current selection
    // untouched.
    C_Image loaded;
    if (!LoadMask(loaded, path)) {
        AfxMessageBox(IDS_LOAD_SELECTION_ERROR, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    // The order matters: the undo step comes last, so an image that is invalid or cannot become
    // grey adds none, and it still precedes the first change to the selection.
    if (!loaded.IsValid() || !loaded.ConvertToGrey() || !PushSelectionUndo(IDS_LABEL_SELECTION_FROM_FILE)) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return;
    }
    // Called on both sides of the change: here with the old mask and offset still in place, and at
    // the end with the new ones.
    image->RedrawSelection(FALSE);
    // A floating selection's pixels go with it: state 1 has none.
    image->GetSavedSelection().Free();
    image->GetSelectionMask().Attach(loaded);
    // An offset left from the previous selection must not carry over to the loaded mask.
    image->SetSelectionOffset(POINT{0, 0});
    image->SetSelectionState(kSelectionMask);
    image->RedrawSelection(TRUE);
}
