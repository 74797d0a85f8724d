#pragma once
// What the layered image needs of the program around it, as interfaces that
// the higher subsystems implement: the image document that owns it, the main
// frame's services, the window whose timer drives the layers-as-animation
// playback, and the factory of the modal transform tools' states. The model
// never sees a widget; it only calls these.

#include <memory>
#include <string>

#include "effects/ModalToolLinks.h"
#include "platform/Win32Types.h"
#include "resources/ids/DocumentIds.h"

class C_Image;
class C_ImageLayer;
class C_LayeredImage;
class C_VectorObject;

// Update hints of the all-views update.
constexpr int kHintLayersChanged = 3;  // active layer or layer set changed
constexpr int kHintAfterUndo = 6;
constexpr int kHintRedrawRect = 8;  // the hint object is a canvas rectangle

// The image document (CKZRDoc) as its layered image sees it. User-interface
// thread only; the document outlives its layered image's use of it.
class C_LayeredImageDocument {
public:
    virtual ~C_LayeredImageDocument() = default;
    // The class library's all-views update: sender (a view, or null), hint,
    // and for hint 8 the rectangle as hint object (null otherwise).
    virtual void UpdateAllViews(void* sender, int hint, const RECT* hintRect) = 0;
    // Invalidates the canvas rectangle in every view of the document.
    virtual void InvalidateViews(const RECT& canvasRect) = 0;
    // True while a view holds invalid regions it has not painted yet.
    virtual bool HasInvalidViews() const = 0;
    // Every view's parent frame rebuilds its title.
    virtual void UpdateFrameTitles() = 0;
    // Gives the document the path name and adds it to the recent-file list.
    virtual void SetPathName(const std::string& path) = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModifiedFlag(bool modified) = 0;
};

// The message boxes a layered image asks its host for: buttons, icon and
// default button in one style word, and the button chosen. The values are
// the platform message box's own, so a host with windows passes them on.
constexpr UINT kBoxOk = 0x0;
constexpr UINT kBoxOkCancel = 0x1;
constexpr UINT kBoxYesNoCancel = 0x3;
constexpr UINT kBoxYesNo = 0x4;
constexpr UINT kBoxRetryCancel = 0x5;
constexpr UINT kBoxButtonsMask = 0xF;
constexpr UINT kBoxIconQuestion = 0x20;
constexpr UINT kBoxIconExclamation = 0x30;
constexpr UINT kBoxDefaultButton2 = 0x100;
constexpr int kBoxAnswerOk = 1;
constexpr int kBoxAnswerCancel = 2;
constexpr int kBoxAnswerYes = 6;
constexpr int kBoxAnswerNo = 7;

// How the Manage Print Areas dialog closed with OK: which of its two one-shot
// buttons closed it (the caller then crops or redimensions the image to the
// selected print area), and whether a print area was renamed or deleted.
struct PrintAreasChoice {
    bool cropChosen = false;
    bool redimensionChosen = false;
    bool modified = false;
};

// The main frame's services used by layered images (CMainFrame).
class C_LayeredImageHost {
public:
    virtual ~C_LayeredImageHost() = default;
    virtual COLORREF GetLayerBackgroundColor() = 0;
    virtual void GetCurrentResolution(double& resolution, int& unit) = 0;
    // The "UndoDepth" preference, 0..10000.
    virtual int GetUndoLevels() = 0;
    // The history palette's collapse setting.
    virtual bool IsHistoryCollapsed() = 0;
    // Drops any reference to the layer or its image (palettes).
    virtual void ForgetLayer(C_ImageLayer* layer) = 0;
    virtual void UpdatePaletteVisibility() = 0;
    // "Not enough available memory!" (42001).
    virtual void ShowOutOfMemoryMessage() = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // A message box over the main window (a kBox style word); the button
    // chosen (kBoxAnswer...). Without a window to show it in, the answer
    // that changes nothing: No to a question, Cancel where there is one,
    // else OK.
    virtual int ShowMessageBox(const std::string& text, UINT type);
    // Message 0x402: the main frame later gives the layered image's document
    // the layered image's file name as path name (SetDocumentPathName).
    // Without a main frame that happens at once.
    virtual void PostSetDocumentPathName(C_LayeredImage& image);
    // Points the Exif palette at an image (null: none).
    virtual void UpdateExifPalette(C_Image* activeImage);

    // ---- Painting and selection (paint session, selection state) ----
    // Gives an image the current drawing colours (foreground, background).
    virtual void SetImageColors(C_Image* image) const;
    // The Draw Options bar's eraser mode; 0 off.
    virtual int GetEraserMode() const;
    // The marquee threshold of the preferences (127 without a main frame).
    virtual BYTE GetMarqueeThreshold() const;
    // The active view's bars and palettes follow a changed selection state.
    virtual void NotifyActiveImageView();
    // The Layer Palette shows the active image's layers again.
    virtual void RefreshLayerPalette();
    // Private message 0x40B (0, 0): a selection thresholded to nothing; the
    // main frame offers the Selection Marquee settings.
    virtual void PostEmptyMarqueeNotice();
    // The one-line name prompt (title string id, at most maxLength
    // characters, file-name characters refused, OK enabled on opening);
    // false when cancelled, else name holds the text. Cancelled without a
    // window.
    virtual bool PromptItemName(UINT titleId, std::string& name, int maxLength);
    // The Background Image dialog over the background (the file name it
    // offers to load again, the image, its source bytes, which stay the
    // caller's). True when it closed with OK having changed something: result
    // then holds the new background (invalid: removed) and resultData and
    // resultLength the bytes that came with it, now the caller's (null:
    // none). False without a window.
    virtual bool ChooseBackgroundImage(const std::string& fileName, const C_Image& image, const BYTE* data,
                                       int length, C_Image& result, BYTE*& resultData, int& resultLength);
    // The Manage Print Areas dialog over the image's print areas. On OK it
    // has renamed and removed the image's print-area records and selected
    // one as the user chose, and choice says what else to do; true then.
    // False when cancelled (the list untouched) and without a window.
    virtual bool ManagePrintAreas(C_LayeredImage& image, PrintAreasChoice& choice);

    // ---- Vector objects (the mouse on objects) ----
    // The Object option Select Across Layers: objects of every layer are hit
    // and selected, else only those of the active layer. Without a main
    // frame the "SelAcrossLayers" setting (on by default).
    virtual int GetSelectAcrossLayers() const;
    // A double click on an object: Object > Properties for the active image
    // when the command is available. Nothing without a main frame.
    virtual void OpenObjectProperties();
    // Any press on objects but a left one: the object popup menu at the
    // cursor position. Nothing without a main frame.
    virtual void ShowObjectPopupMenu();

    // ---- Vector objects (the property sheet) ----
    // Runs the object property sheet modally over the selection group of the
    // image: kObjectSheetOk, kObjectSheetCancelled, or kObjectSheetNotPrepared
    // when the sheet could not be made ready (no message shown). The sheet
    // installed with SetObjectPropertySheetRunner runs; without one the
    // answer is kObjectSheetCancelled.
    virtual int RunObjectPropertySheet(C_LayeredImage& image, C_VectorObject& selection);

    // ---- Vector objects (creation: clipboard, clip art, objects page) ----
    // The main frame's object clipboard: what Edit > Copy of objects left
    // there, null when empty. Without a main frame the host keeps one of its
    // own (per process).
    virtual C_VectorObject* GetObjectClipboard();
    // The object clipboard takes the object (null empties it).
    virtual void SetObjectClipboard(std::unique_ptr<C_VectorObject> object);
    virtual void ClearObjectClipboard();
    // The registered clipboard format of selection masks; without a main
    // frame the format registered under the frame's name.
    virtual UINT GetSelectionMaskClipFormat();
    // Opens the clipboard of the main window before a put or a paste; false
    // when it cannot be had. Each true open is followed by one close. Without
    // a main frame: true when there is a clipboard (a GUI application runs).
    virtual bool OpenMainClipboard();
    virtual void CloseMainClipboard();
    // The clip-art file dialog: Open (open true) or Save As with the title,
    // default extension and filter string ids, starting from fileName; true
    // on OK with fileName the chosen file. Cancelled without a window.
    virtual bool ChooseClipArtFile(bool open, UINT titleId, UINT extensionId, UINT filterId,
                                   std::string& fileName);
    // The Layer Palette's objects page shows the active image's objects
    // again. Nothing without a main frame.
    virtual void RefreshObjectsPage();
};

// The host in use; never null. Without an installed host a default answers
// from the settings: background "BkColor" of "Layers" (white), "UndoDepth" of
// "Preferences" (64, limited to 0..10000), "CollapseSameBrush" of
// "Preferences", 72 pixels per inch; the message and cursor calls do nothing.
// The object property sheet lives above the document (objects/ui), which
// installs its runner at start-up; RunObjectPropertySheet's default calls it.
// The sheet's modal answers (the dialog results IDOK and IDCANCEL).
constexpr int kObjectSheetOk = 1;
constexpr int kObjectSheetCancelled = 2;
constexpr int kObjectSheetNotPrepared = -1;
using ObjectPropertySheetRunner = int (*)(C_LayeredImage& image, C_VectorObject& selection);
// Installs the runner (null: none); returns the previous one.
ObjectPropertySheetRunner SetObjectPropertySheetRunner(ObjectPropertySheetRunner runner);

C_LayeredImageHost& GetLayeredImageHost();
// Installs a host (the main frame at start-up, tests); null restores the default.
void SetLayeredImageHost(C_LayeredImageHost* host);

// The window whose timer 1 drives the playback (a view). The layered image
// only keeps the pointer; the window delivers the tick by calling
// C_LayeredImage::OnAnimationTimer.
class C_TimerWindow {
public:
    virtual ~C_TimerWindow() = default;
    virtual void SetTimer(int id, int milliseconds) = 0;
    virtual void KillTimer(int id) = 0;
};

// The image view the mouse on vector objects runs in (CKZRView).
class C_ObjectView {
public:
    virtual ~C_ObjectView() = default;
    // The zoom factor: 3 at 3:1, 0.5 at 1:2.
    virtual double GetZoomScale() const = 0;
};

// A running modal tool's state (Free Transform, Advanced Crop, Free Deform)
// and what is asked of it: effects/ModalToolLinks.h.

// Makes the tool states; installed by the effects subsystem that builds the
// tools. Each returns a new state or null when it cannot be made.
class C_ModalToolFactory {
public:
    virtual ~C_ModalToolFactory() = default;
    virtual C_ModalToolState* CreateFreeTransformTool() = 0;
    virtual C_ModalToolState* CreateAdvancedCropTool() = 0;
    virtual C_ModalToolState* CreateFreeDeformTool() = 0;
};

// Null until installed: starting a tool then fails (command 0).
C_ModalToolFactory* GetModalToolFactory();
void SetModalToolFactory(C_ModalToolFactory* factory);
