#pragma once
// What the two brush settings dialogs share: integer edits paired with
// sliders, the spacing switch and its controls, an owner-drawn preview
// composed in an off-screen bitmap with its scale note, the updating guard,
// and the edits' focus habits (focus selects the whole text, leaving rewrites
// every control from the brush so clamped values show). The brush is edited
// in place and belongs to the caller. User-interface thread only.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Dialog.h"

class CBitmap;
class CDC;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSlider;
class C_BrushDefinition;

// Spacing slider position from a spacing: 2s up to 100, then 200 + 2 x ((s - 100) div 9).
int SpacingToSliderPos(int spacing);
// Spacing from a slider position: p / 2 up to 200, then (p - 200) x 4.5 + 100, rounded half up, at least 1.
int SliderPosToSpacing(int position);

// The owner-drawn preview (control 1147): paints what its dialog composed.
class C_BrushPreviewPane : public QWidget {
public:
    C_BrushPreviewPane(QWidget* parent, std::function<const QImage*()> compose);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<const QImage*()> m_compose;
};

class C_BrushDlgBase : public CDialog {
public:
    C_BrushDlgBase(UINT templateId, QWidget* parent);
    ~C_BrushDlgBase() override;

    // The percentage the preview was last drawn at (100 before the first drawing).
    int GetPreviewPercent() const { return m_previewPercent; }

protected:
    // An edit with its label and unit in the grid's row; its changes call OnEditChanged.
    QLineEdit* AddEdit(QGridLayout* grid, int row, const char* label, int id, const char* unit,
                       int unitId = 0);
    // A slider over the row's columns; its moves call OnSliderMoved with the id.
    QSlider* AddSlider(QGridLayout* grid, int row, int id, int low, int high);
    QCheckBox* AddCheck(QGridLayout* grid, int row, const char* text, int id);
    // The preview and its note below the controls; the buttons at the right.
    void AddPreviewAndButtons(QGridLayout* grid, int row, int previewId, int noteId);

    void SetEditInt(int id, int value);
    // The edit's text as a signed integer; 0 when it holds none.
    int GetEditInt(int id) const;
    void SetSliderPos(int id, int position);
    int GetSliderPos(int id) const;
    // Shows or hides the controls with the ids.
    void ShowControls(std::initializer_list<int> ids, bool show);
    // The caption from the string id when the table holds it.
    void SetCaptionFromId(UINT captionId);

    virtual void OnEditChanged(int id) = 0;
    virtual void OnSliderMoved(int id, int position) = 0;
    // Every edit and slider from the brush, under the guard.
    virtual void RewriteControls() = 0;
    // Draws the preview into the context over rect and answers the percentage drawn at.
    virtual int DrawPreviewItem(CDC* dc, const RECT& rect) = 0;

    // Composes the preview now and shows it.
    void RedrawPreviewNow();
    // Composes the preview at the next painting.
    void InvalidatePreview();

    bool eventFilter(QObject* watched, QEvent* event) override;

    C_BrushDefinition* m_brush = nullptr;
    bool m_updating = false;

private:
    const QImage* ComposePreview();

    C_BrushPreviewPane* m_preview = nullptr;
    QLabel* m_note = nullptr;
    std::unique_ptr<CBitmap> m_previewBitmap;
    int m_previewWidth = 0;
    int m_previewHeight = 0;
    bool m_previewDirty = true;
    int m_previewPercent = 100;
};
