#pragma once
// The shared base of the effect and deformation dialogs: the preview context
// the view's effect runner hands over, the live thumbnail preview, the
// "&Preview" button that tries the effect on the real image, and the OK and
// Cancel protocol with the runner.
//
// The runner owns every image of the context; the dialog only observes them
// and must not outlive them. The dialog's only hand-back is the state of the
// source: after IDOK it holds the result, after IDCANCEL exactly what it held
// before the dialog opened. Settings are written only by OK.
// User-interface thread only.

#include <QString>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "effects/ui/EffectViewAccess.h"
#include "effects/ui/OptionBinding.h"
#include "image/Image.h"
#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/EffectsControls.h"

class C_EffectPreviewWnd;
class C_FocusOutWatcher;
class C_FloatEdit;
class C_Image;
class C_IntEdit;
class C_SpinSliderCtrl;
class CDC;
class QAbstractButton;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Message 0x409: the preview pad's press, drag and release (x in wParam, y in lParam).
constexpr UINT UM_EFFECT_PREVIEW_CLICK = 0x409;

struct C_EffectPreviewContext {
    int hasSelection = 0;   // chooses the view refresh
    int sourceApplied = 0;  // the source holds a result the Preview button put there
    int finalApplied = 0;   // the source already holds the final result for the current settings
    C_EffectViewAccess* view = nullptr;
    C_Image* source = nullptr;         // modified in place
    C_Image* work = nullptr;           // untouched copy of the source
    C_Image* mask = nullptr;           // full-size selection mask, or null
    C_Image* thumb = nullptr;          // shown; every preview computation writes into it
    C_Image* thumbOriginal = nullptr;  // untouched thumbnail
    C_Image* thumbResult = nullptr;    // second working copy, reset with thumb
    C_Image* thumbMask = nullptr;      // thumbnail-sized engine mask, or null
    C_Image* drawMask = nullptr;       // thumbnail-sized mask used only to paint the preview
};

// The context of the ten values a view's session hands a dialog; mask and
// thumbMask are kept only when useMask is non-zero, the draw mask always.
C_EffectPreviewContext MakePreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work,
                                          C_Image* mask, C_Image* thumb, C_Image* thumbOriginal,
                                          C_Image* thumbResult, C_Image* thumbMask, int hasSelection,
                                          int useMask);

// Paints a preview control: the image (the context's thumbnail or one of its
// copies) fitted into the window, with the document's background around the
// selected shape (through the draw mask). The background goes into display,
// never into the image. False, with nothing painted, when there is no image.
bool DrawPreviewThumbnail(CDC& dc, QWidget* window, const C_EffectPreviewContext& ctx, const C_Image* image,
                          C_Image& display);
inline bool DrawPreviewThumbnail(CDC& dc, QWidget* window, const C_EffectPreviewContext& ctx,
                                 C_Image& display) {
    return DrawPreviewThumbnail(dc, window, ctx, ctx.thumb, display);
}

// How the Preview button and OK relate.
enum class EffectVariant {
    A,  // engine with a fast mode: Preview leaves finalApplied 0, OK always runs again with fast 0
    B,  // no fast mode: Preview sets finalApplied, OK runs only if a computation cleared it since
    C,  // as B, with no fit or rectangles and every run under the wait cursor (motion blur)
    D,  // the dialog handles Preview and OK itself, no thumbnail (seamless pattern)
};

class C_EffectDlgBase : public CDialog {
public:
    C_EffectDlgBase(UINT templateId, EffectVariant variant, QWidget* parent = nullptr);
    ~C_EffectDlgBase() override;

    // Called after construction and before DoModal. mask and thumbMask are kept
    // only when useMask is non-zero; the preview always paints with thumbMask.
    void SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work, C_Image* mask,
                           C_Image* thumb, C_Image* thumbOriginal, C_Image* thumbResult, C_Image* thumbMask,
                           int hasSelection, int useMask);
    const C_EffectPreviewContext& GetPreviewContext() const { return m_ctx; }

    // Puts the work copy back when the Preview button changed the source.
    void RestoreSource();
    // Both working thumbnails from the untouched one.
    void ResetThumbnails();
    // Runs the engine on the target; on failure shows the out-of-memory box,
    // cancels the dialog (restoring the source) and returns 0.
    int RunEngine(C_Image* target, C_Image* mask, const RECT* rect, int onThumbnail, int fast);
    // A fresh thumbnail run; nothing while controls are being set or a preview
    // runs. 0 when the engine failed (the dialog is then cancelled).
    int RecomputePreview();
    // Paints the preview control: the thumbnail fitted into the control, with
    // the document's background around the selected shape. The thumbnail
    // itself is left as the engine made it.
    void DrawPreview(CDC& dc);

    // Where the thumbnail is drawn in the preview control: x, y, width, height.
    void GetPreviewFit(int& x, int& y, int& width, int& height) const;
    RECT GetThumbRect() const { return m_thumbRect; }
    RECT GetSourceRect() const { return m_sourceRect; }
    bool IsUpdating() const { return m_updating != 0; }
    EffectVariant GetVariant() const { return m_variant; }

    // A click as fractions of the drawn thumbnail (not clamped).
    double ClickFractionX(int x) const;
    double ClickFractionY(int y) const;
    // A mapped value truncated toward zero and held to the parameter's range.
    static int ClickValue(double value, int low, int high);
    // Whether Alt is down now, read from the keyboard state (click mappings
    // with an Alt variant ask at the click).
    static bool IsAltDown();

protected:
    // The dialog's engine with its parameters read from the controls; false
    // only when memory ran out.
    virtual int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) = 0;
    // The settings record from the store (defaults, stored values, clamps).
    virtual void LoadSettings();
    // Ranges, then values into the controls; runs with the update guard set.
    virtual void PutSettings();
    // The record from the controls, then into the store (OK only).
    virtual void SaveSettings();
    // Binds controls to the fields of the settings record's option group; the
    // three calls above then go through the binding (GetOptionBinding lets an
    // override add the fields it moves itself).
    template <typename Record>
    void BindOptions(Record* record, std::span<const C_OptionControl> controls, UINT keyId = 0) {
        m_pBinding = std::make_unique<C_OptionBinding>(this, record, controls, keyId);
    }
    C_OptionBinding& GetOptionBinding() const { return *m_pBinding; }
    // Message 0x409: writes the parameters the click maps to into the edits;
    // runs with the update guard set, the preview follows.
    virtual void MapClick(int x, int y);
    // A parameter edit's value was committed (it lost the focus, or OK came
    // while it held it), validated and before the preview runs with it.
    virtual void OnEditCommitted(QLineEdit*) {}
    // OK with a parameter edit still focused (Enter confirms without leaving
    // it): commits it as leaving would, and when its value differs from the
    // one the last run used, recomputes the preview, which clears
    // finalApplied. 0 when that run failed (the dialog is then cancelled).
    int CommitFocusedEdit();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Command 1249.
    virtual void OnPreview();
    // Repaints the view after a run on the source.
    void RefreshView();
    void InvalidatePreview();

    // Building the dialog: parameter rows go into Params(); every edit made
    // here recomputes the preview when it loses the focus, every spin step
    // and every watched button, swatch and combo change recomputes it.
    QGridLayout* Params() const { return m_pParams; }
    C_IntEdit* AddIntEdit(int row, const char* label, int editId, int spinId = 0,
                          C_SpinSliderCtrl** spin = nullptr);
    C_FloatEdit* AddFloatEdit(int row, const char* label, int editId);
    void WatchEdit(QLineEdit* edit);
    // An edit that runs only through its spin, not when it loses the focus;
    // OK still commits it when it holds the focus.
    void CommitOnOk(QLineEdit* edit);
    void WatchButton(QAbstractButton* button);
    void WatchCombo(QComboBox* combo);
    void SetHint(const char* text);
    // A caption over the parameter rows that follow it (a group's title).
    void AddHeading(int row, const char* text);
    void SetPreviewLabel(const char* text);
    C_EffectPreviewWnd* GetPreviewWnd() const { return m_pPreview; }
    QPushButton* GetPreviewButton() const { return m_pPreviewButton; }

    // ---- Variant D: a tile made from the source instead of a thumbnail ----
    // Overridden by variant D dialogs. BuildTile makes the tile and leaves the
    // source as the work copy (0: no tile, nothing changed); FillWithTile
    // covers the source with it through the mask; IsNewImageChosen tells
    // whether OK hands the tile over as a new image instead of filling.
    virtual int BuildTile() { return 0; }
    virtual void FillWithTile() {}
    virtual bool IsNewImageChosen() const { return false; }

    C_EffectPreviewContext m_ctx;
    int m_previewFit[4] = {0, 0, 0, 0};
    RECT m_thumbRect{0, 0, 0, 0};
    RECT m_sourceRect{0, 0, 0, 0};
    int m_updating = 0;

private:
    void ComputeFitAndRects();
    // The rectangles handed to the engine; none in variant C.
    const RECT* ThumbRect() const;
    const RECT* SourceRect() const;
    // Variant D's side of the constructor, OnInitDialog, Preview, OK and Cancel.
    void SetUpTileVariant();
    bool InitTileVariant();
    void PreviewTile();
    void OkTile();
    void CancelTile();
    // EN_KILLFOCUS of a parameter edit.
    void OnEditKillFocus(QObject* edit);
    // The edit corrects its text, then the dialog takes the value.
    void CommitEdit(QLineEdit* edit);

    EffectVariant m_variant;
    C_EffectPreviewWnd* m_pPreview = nullptr;
    QLabel* m_pPreviewLabel = nullptr;
    QLabel* m_pHint = nullptr;
    QPushButton* m_pPreviewButton = nullptr;
    QGridLayout* m_pParams = nullptr;
    C_FocusOutWatcher* m_pWatcher = nullptr;
    std::unique_ptr<C_OptionBinding> m_pBinding;
    // Every parameter edit with its text when the engine last ran.
    std::vector<std::pair<QLineEdit*, QString>> m_edits;
    C_Image m_display;  // the thumbnail with the background painted around the selection
};
