#pragma once
// CKZRDoc: the document of an image window. It owns the C_LayeredImage that
// holds the pixels, layers, selection and undo history, opens and saves it
// through the layered image and the format objects, and keeps the print
// placement and the count of views with a pending partial redraw.
// User-interface thread only.

#include <memory>
#include <string>

#include "document/DocumentLinks.h"
#include "document/ImageWindowAccess.h"
#include "platform/Win32Types.h"
#include "platform/ui/Document.h"

class C_Image;
class C_LayeredImage;
class CKZRView;

class CKZRDoc : public CDocument, public C_ImageDocumentAccess, public C_LayeredImageDocument {
public:
    CKZRDoc();
    ~CKZRDoc() override;

    // The layered image when usable (it exists, its active layer has a valid
    // image), else null; Peek skips the test.
    C_LayeredImage* GetLayeredImage() const;
    C_LayeredImage* PeekLayeredImage() const;
    C_Image* GetActiveImage() const;
    BOOL HasActiveLayerPixels() const;
    BOOL HasSeveralLayers() const;

    // Deletes the layered image (none afterwards).
    void DeleteContents();
    // A new image as the New Image dialog describes it (its choices become the
    // new-image defaults); FALSE when cancelled or out of memory (42001).
    bool OnNewDocument() override;
    // A missing file shows 2148 and fails; else the layered image reads the
    // file and reports its own errors (an empty file is no image either).
    bool OnOpenDocument(const std::string& path) override;
    // Saves through the layered image; a failure shows 42502 with the code's
    // text, a declined save (FMT_DECLINED) fails quietly.
    bool OnSaveDocument(const std::string& path) override;
    // Refused (2195, 2194 through the main frame) while a view's dialog is
    // open or a modal tool runs in the only view.
    bool CanCloseFrame(CFrameWnd* frame) override;
    // A modified document asks "Save changes to %s?": Yes saves (File >
    // Save), Cancel refuses.
    bool SaveModified() override;
    // File > Save (57603, Ctrl+S): under the document's own name, or through
    // the Save As prompt when it has none or its file is read-only.
    BOOL DoFileSave();
    // File > Save As (57604): always prompts for the name.
    void OnFileSaveAs();
    // File > Save (null or empty path, replace), Save As (empty path,
    // replace) and the saved copy for File > Send (no replace). A failed or
    // declined save removes no file: one of that name may be the user's.
    BOOL DoSave(const std::string* path, BOOL replace = TRUE);

    // The name proposed for a never-saved document: the title cut at the
    // first blank, "#", "%", ";", "/" or "\".
    static std::string ProposedSaveName(const std::string& title);

    // Layers played as an animation in a view whose timer 1 drives it.
    void* GetAnimationPlayback() const;
    // A non-null token starts the playback in the window, null stops it.
    BOOL PlayAnimation(void* token, C_TimerWindow* window);
    // One tick; TRUE when a new frame must be shown.
    BOOL OnAnimationTimer(int step);
    void StopAnimationFor(C_TimerWindow* window);

    void UpdatePathName();
    void GetPrintPlacement(int placement[6]) const;
    void SetPrintPlacement(const int placement[6]);
    void SetCenterDisplay(int flag);
    int GetCenterDisplay() const { return m_nCenterDisplay; }
    void EndViewRedraw();
    int GetPendingRedrawCount() const { return m_nPendingRedraws; }

    // File > Delete (602): saves when asked, then moves the file to the trash
    // and closes the document.
    void OnFileDelete();
    // File > Send (57612): the saved copy attached to a new mail through
    // xdg-email; enabled with a file format and xdg-email on the PATH.
    void OnFileSendMail();
    BOOL CanDeleteOrSend() const;
    // The mail program and its arguments for the file (xdg-email --attach).
    static bool FindMailProgram(std::string& program);

    // C_ImageDocumentAccess
    C_LayeredImage* GetDocLayeredImage() override { return PeekLayeredImage(); }
    BOOL SetFromImage(C_Image* image, double resolution, int unit, C_Image* second) override;
    void SetFormatType(int type) override;

    // C_LayeredImageDocument
    using CDocument::UpdateAllViews;
    void UpdateAllViews(void* sender, int hint, const RECT* hintRect) override;
    void InvalidateViews(const RECT& canvasRect) override;
    bool HasInvalidViews() const override { return m_nPendingRedraws > 0; }
    void UpdateFrameTitles() override;
    void SetPathName(const std::string& path) override { CDocument::SetPathName(path, true); }
    void SetPathName(const std::string& path, bool addToMRU) override {
        CDocument::SetPathName(path, addToMRU);
    }
    bool IsModified() const override { return CDocument::IsModified(); }
    void SetModifiedFlag(bool modified) override { CDocument::SetModifiedFlag(modified); }

private:
    void RegisterCommands();
    std::unique_ptr<C_LayeredImage> m_pLayeredImage;
    int m_printPlacement[6] = {0, 0, -1, -1, 1, 0};
    int m_nCenterDisplay = 0;
    int m_nPendingRedraws = 0;
    // The file the last successful save wrote (its name may have gained an extension).
    std::string m_savedFile;
};
