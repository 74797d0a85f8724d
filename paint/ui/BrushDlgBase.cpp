/*
 * Builds the control rows, the preview and the buttons for the brush dialogs, and routes their
 * signals to virtual handlers. The edit and slider signals are dropped while m_updating is set, so
 * derived code sets it around its own writes to the controls. The preview is cached in a bitmap: a
 * change marks it dirty, and ComposePreview redraws it through DrawPreviewItem either at once or
 * when the pane next paints.
 */
#include "paint/ui/BrushDlgBase.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/DrawingHelpers.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/BrushDialogControls.h"

// Spacings of 100 and 1000 give positions 200 and 400. The division drops the remainder, so 105
// also gives 200, and the two conversions are not exact inverses.
int SpacingToSliderPos(int spacing) {
    if (spacing <= 100)
        return 2 * spacing;
    return 200 + 2 * ((spacing - 100) / 9);
}

int SliderPosToSpacing(int position) {
    const double spacing = position <= 200 ? position / 2.0 : (position - 200) * 4.5 + 100.0;
    // Position 201 means 104.5, which becomes 105. Position 0 would give 0 and is raised to 1.
    return std::max(1, static_cast<int>(std::floor(spacing + 0.5)));
}

C_BrushPreviewPane::C_BrushPreviewPane(QWidget* parent, std::function<const QImage*()> compose)
    : QWidget(parent), m_compose(std::move(compose)) {
    // Qt does not erase the background of an opaque widget, so both branches of paintEvent have to
    // cover the whole pane.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void C_BrushPreviewPane::paintEvent(QPaintEvent*) {
    const QImage* image = m_compose ? m_compose() : nullptr;
    QPainter painter(this);
    if (image)
        painter.drawImage(0, 0, *image);
    else
        painter.fillRect(rect(), palette().color(QPalette::Button));
}

C_BrushDlgBase::C_BrushDlgBase(UINT templateId, QWidget* parent) : CDialog(templateId, parent) {}

C_BrushDlgBase::~C_BrushDlgBase() = default;

QLineEdit* C_BrushDlgBase::AddEdit(QGridLayout* grid, int row, const char* label, int id, const char* unit,
                                   int unitId) {
    auto* edit = new QLineEdit(this);
    // The label is left out for rows where a check box already occupies column 0.
    if (label && *label) {
        auto* text = new QLabel(QString::fromUtf8(label), this);
        text->setBuddy(edit);  // "&" marks the mnemonic
        grid->addWidget(text, row, 0);
    }
    SetDlgCtrlID(edit, id);
    edit->setMaximumWidth(60);
    grid->addWidget(edit, row, 1);
    auto* unitLabel = new QLabel(QString::fromUtf8(unit), this);
    if (unitId)
        SetDlgCtrlID(unitLabel, unitId);
    grid->addWidget(unitLabel, row, 2);
    // Lets eventFilter see the edit's focus changes.
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, [this, id] {
        if (!m_updating)
            OnEditChanged(id);
    });
    return edit;
}

QSlider* C_BrushDlgBase::AddSlider(QGridLayout* grid, int row, int id, int low, int high) {
    auto* slider = new QSlider(Qt::Horizontal, this);
    SetDlgCtrlID(slider, id);
    slider->setRange(low, high);
    slider->setMinimumWidth(140);
    grid->addWidget(slider, row, 3);
    connect(slider, &QSlider::valueChanged, this, [this, id](int position) {
        if (!m_updating)
            OnSliderMoved(id, position);
    });
    return slider;
}

QCheckBox* C_BrushDlgBase::AddCheck(QGridLayout* grid, int row, const char* text, int id) {
    auto* check = new QCheckBox(QString::fromUtf8(text), this);
    SetDlgCtrlID(check, id);
    grid->addWidget(check, row, 0);
    return check;
}

void C_BrushDlgBase::AddPreviewAndButtons(QGridLayout* grid, int row, int previewId, int noteId) {
    // The pane calls back into the dialog when it paints, and that is when a preview marked by
    // InvalidatePreview gets drawn.
    m_preview = new C_BrushPreviewPane(this, [this] { return ComposePreview(); });
    SetDlgCtrlID(m_preview, previewId);
    m_preview->setFixedSize(120, 120);
    grid->addWidget(m_preview, row, 0, 1, 2);
    m_note = new QLabel(this);
    SetDlgCtrlID(m_note, noteId);
    grid->addWidget(m_note, row + 1, 0, 1, 4);
    auto* buttons = AddOkCancelHelpButtons(this, Qt::Vertical,
                                           [this] { ShowHelpContext(static_cast<int>(m_nIDTemplate)); });
    // Spans the control rows, the preview and the note: with the preview in row 5 it covers rows 0
    // to 6.
    grid->addWidget(buttons, 0, 4, row + 2, 1, Qt::AlignTop);
}

void C_BrushDlgBase::SetEditInt(int id, int value) {
    if (auto* edit = GetDlgItem<QLineEdit>(id))
        edit->setText(QString::number(value));
}

int C_BrushDlgBase::GetEditInt(int id) const {
    auto* edit = GetDlgItem<QLineEdit>(id);
    bool ok = false;
    // Empty text, text with stray characters and numbers too large for an int all fail to convert
    // and count as 0.
    const int value = edit ? edit->text().trimmed().toInt(&ok) : 0;
    return ok ? value : 0;
}

void C_BrushDlgBase::SetSliderPos(int id, int position) {
    if (auto* slider = GetDlgItem<QSlider>(id))
        slider->setValue(position);
}

int C_BrushDlgBase::GetSliderPos(int id) const {
    auto* slider = GetDlgItem<QSlider>(id);
    return slider ? slider->value() : 0;
}

void C_BrushDlgBase::ShowControls(std::initializer_list<int> ids, bool show) {
    for (int id : ids)
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(show);
}

void C_BrushDlgBase::SetCaptionFromId(UINT captionId) {
    std::string caption;
    if (LoadString(captionId, caption))
        setWindowTitle(QString::fromStdString(caption));
}

// Composes before returning, so a caller can use what the drawing left in the brush. The paint
// that follows reuses the bitmap, because the dirty mark is already cleared.
void C_BrushDlgBase::RedrawPreviewNow() {
    m_previewDirty = true;
    ComposePreview();
    if (m_preview)
        m_preview->update();
}

void C_BrushDlgBase::InvalidatePreview() {
    m_previewDirty = true;
    if (m_preview)
        m_preview->update();
}

const QImage* C_BrushDlgBase::ComposePreview() {
    if (!m_preview || !m_brush)
        return nullptr;
    const RECT rect = {0, 0, m_preview->width(), m_preview->height()};
    if (m_previewDirty || !m_previewBitmap) {
        std::unique_ptr<CDC> screen = CDC::GetScreenDC();
        std::unique_ptr<CDC> memory = screen ? CDC::CreateCompatibleDC(screen.get()) : nullptr;
        // On failure the dirty mark stays set, so the next painting tries again.
        if (!memory || !EnsureCompatibleBitmap(m_previewBitmap, m_previewWidth, m_previewHeight, screen.get(),
                                               0, 0, rect.right, rect.bottom))
            return nullptr;
        memory->SelectObject(m_previewBitmap.get());
        m_previewPercent = DrawPreviewItem(memory.get(), rect);
        // The bitmap outlives this memory context, so it is taken out before the context is
        // destroyed.
        memory->SelectObject(nullptr);
        m_previewDirty = false;
        if (m_note) {
            QString note;
            if (m_previewPercent != 100) {
                char text[128];
                std::snprintf(text, sizeof text, LoadStr(IDS_PREVIEW_SIZE_AT).c_str(), m_previewPercent);
                note = QString::fromUtf8(text);
            }
            m_note->setText(note);
        }
    }
    return &m_previewBitmap->GetImage();
}

bool C_BrushDlgBase::eventFilter(QObject* watched, QEvent* event) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusIn) {
            // Selecting is put off until the current event is done, since a mouse press that
            // brings the focus would then place the cursor and clear the selection. The edit is
            // the timer's context, so nothing runs if it is destroyed first.
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            // Shows the values the brush really holds, for example after the typed number was
            // corrected.
            RewriteControls();
        }
    }
    return CDialog::eventFilter(watched, event);
}
