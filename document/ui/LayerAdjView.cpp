/*
 * Implements the form shared by the adjustment pages, binding three channel controls to a triple
 * of values in the active layer's properties. The Add functions, called while a page is
 * constructed, create the form's widgets and record which triple to edit; OnInitialUpdate later
 * puts the real sliders, edits and colour buttons in their place. UpdateEnableCheck carries values
 * from the layer to the controls, and the scroll and colour button handlers carry them back and
 * end in ApplyToLayer. The active layer is looked up anew on each action, so a page keeps no
 * pointer to it.
 */
#include "document/ui/LayerAdjView.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "common/ui/ColorButton.h"
#include "common/ui/ThumbSlider.h"
#include "document/LayeredImage.h"
#include "document/layers/LayerProps.h"
#include "document/ui/LayerPagesSupport.h"
#include "platform/ui/Window.h"

namespace {

constexpr COLORREF kChannelColors[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

// The form's layout in pixels.
constexpr int kMargin = 6;
constexpr int kRowHeight = 24;
constexpr int kEditWidth = 40;
constexpr int kSliderWidth = 130;
constexpr int kButtonSize = 20;

}  // namespace

C_LayerAdjView::C_LayerAdjView(QWidget* parent) : CView(parent) {
    // The sliders report here with their window in lParam, which OnSliderScroll uses to tell them
    // apart.
    SetMessageHandler(this, WM_HSCROLL, [this](WPARAM, LPARAM lParam) -> LRESULT {
        OnSliderScroll(lParam);
        return 0;
    });
}

C_LayerAdjView::~C_LayerAdjView() = default;

void C_LayerAdjView::SetTemplate(UINT templateId) {
    m_nTemplate = templateId;
    m_nHelpId = templateId;
}

// The index is just the distance from IDD_LAYER_BRIGHTNESS, so the page ids must be consecutive
// and in the order of the adjustment indices. An id outside the range gives 0.
void C_LayerAdjView::SetAdjustmentIndex(UINT pageId) {
    m_nAdjustment = pageId >= IDD_LAYER_BRIGHTNESS && pageId < IDD_LAYER_BRIGHTNESS + kPageCount
                        ? static_cast<int>(pageId - IDD_LAYER_BRIGHTNESS)
                        : 0;
}

void C_LayerAdjView::SetAdjustmentSet(int set) {
    m_nSet = set;
}

bool C_LayerAdjView::CreatePage(QWidget* parent, int childId) {
    if (parent == nullptr)
        return false;
    // The parent is set first because Host() looks at parentWidget(). If the parent is a host, its
    // index for childId then replaces the one taken from the page id.
    setParent(parent);
    SetDlgCtrlID(this, childId);
    if (C_AdjustmentPageHost* host = Host())
        m_nAdjustment = host->AdjustmentPageIndex(childId);
    // Qt's setParent hides the widget, so it has to be shown again.
    show();
    return true;
}

void C_LayerAdjView::AddEnableCheck(const char* text) {
    m_pEnable = new QCheckBox(QString::fromUtf8(text), this);
    SetDlgCtrlID(m_pEnable, IDC_USE_ADJUSTMENT);
    m_pEnable->setGeometry(kMargin, 4, 200, 20);
    // Qt does not emit clicked for setChecked, so ShowEnableCheck can set the box without toggling
    // the adjustment again.
    QObject::connect(m_pEnable, &QCheckBox::clicked, this, [this] { OnEnableClicked(); });
}

void C_LayerAdjView::AddResetButton(int x, int y) {
    m_pReset = new QPushButton(QStringLiteral("Reset"), this);
    SetDlgCtrlID(m_pReset, IDC_ADJUSTMENT_RESET);
    m_pReset->setGeometry(x, y, 70, 22);
    QObject::connect(m_pReset, &QPushButton::clicked, this, [this] { OnReset(); });
}

// The range is only stored here, since the plain widgets made below cannot take one;
// UpdateEnableCheck gives it to the sliders. With y = 30 the rows start at 30, 54 and 78.
void C_LayerAdjView::AddSliders(TripleGetter triple, int minimum, int maximum, int y) {
    m_bHasSliders = true;
    m_sliderTriple = triple;
    m_nMinimum = minimum;
    m_nMaximum = maximum;
    // The form's controls; the initial update puts the page's own in their place.
    for (int c = 0; c < 3; ++c) {
        const int top = y + c * kRowHeight;
        auto* edit = new QLineEdit(this);
        SetDlgCtrlID(edit, kSliderEditIds[c]);
        edit->setGeometry(kMargin, top, kEditWidth, 20);
        auto* slider = new QWidget(this);
        SetDlgCtrlID(slider, kSliderIds[c]);
        slider->setGeometry(kMargin + kEditWidth + 4, top + 4, kSliderWidth, 14);
    }
}

void C_LayerAdjView::AddColorButtons(TripleGetter triple, bool lockTogether, int x, int y, bool inColumn) {
    m_bHasColorButtons = true;
    m_switchTriple = triple;
    m_bSwitchesLockTogether = lockTogether;
    for (int c = 0; c < 3; ++c) {
        auto* button = new QWidget(this);
        SetDlgCtrlID(button, kColorButtonIds[c]);
        if (inColumn)
            button->setGeometry(x, y + c * kRowHeight, kButtonSize, 18);
        else
            button->setGeometry(x + c * (kButtonSize + 6), y, kButtonSize, 18);
        SetCommandHandler(this, kColorButtonIds[c], BN_CLICKED, [this, c] { OnColorButton(c); });
    }
}

void C_LayerAdjView::AddLock(int x, int y) {
    m_bHasLock = true;
    m_pLock = new QCheckBox(QStringLiteral("Lock"), this);
    SetDlgCtrlID(m_pLock, IDC_ADJUSTMENT_LOCK);
    m_pLock->setGeometry(x, y, 70, 20);
}

void C_LayerAdjView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    // The controls are placed once; a second pass would put new ones over those already in use.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    if (m_bHasLock)
        m_pLock->setChecked(true);
    if (m_bHasSliders) {
        for (int c = 0; c < 3; ++c) {
            auto slider = std::make_unique<C_ThumbSlider>();
            // A control that cannot be placed is deleted by its unique_ptr and leaves its slot
            // unset, hence the null checks in the other methods. Without a slider the channel's
            // edit is skipped too.
            if (!slider->SubclassDlgItem(kSliderIds[c], this))
                continue;
            auto edit = std::make_unique<C_SliderIntEdit>();
            if (!edit->SubclassDlgItem(kSliderEditIds[c], this))
                edit.reset();
            slider->SetThumbColor(kChannelColors[c]);
            slider->SetLinkedEdit(edit.get());
            if (edit)
                edit->SetSlider(slider.get());
            // Placed controls belong to the page from here on.
            m_pSlider[c] = slider.release();
            m_pSliderEdit[c] = edit.release();
        }
    }
    if (m_bHasColorButtons) {
        for (int c = 0; c < 3; ++c) {
            auto button = std::make_unique<C_ColorButton>();
            if (!button->SubclassDlgItem(kColorButtonIds[c], this))
                continue;
            button->SetColor(kChannelColors[c]);
            m_pColorButton[c] = button.release();  // the page's now
        }
    }
}

C_LayeredImage* C_LayerAdjView::ActiveImage() const {
    return layerpages::ActiveImage();
}

C_LayerProps* C_LayerAdjView::ActiveProps() const {
    C_LayeredImage* image = ActiveImage();
    return image ? image->GetActiveLayerProps() : nullptr;
}

C_AdjustmentPageHost* C_LayerAdjView::Host() const {
    return dynamic_cast<C_AdjustmentPageHost*>(parentWidget());
}

bool C_LayerAdjView::IsLocked() const {
    return m_pLock != nullptr && m_pLock->isChecked();
}

void C_LayerAdjView::ShowEnableCheck() {
    if (C_LayerProps* props = ActiveProps(); props && m_pEnable)
        m_pEnable->setChecked(props->IsAdjustmentEnabled(m_nSet, m_nAdjustment) != 0);
}

void C_LayerAdjView::UpdateEnableCheck() {
    C_LayerProps* props = ActiveProps();
    if (props == nullptr)
        return;
    ShowEnableCheck();
    if (m_sliderTriple) {
        const std::int32_t* triple = (props->*m_sliderTriple)(m_nSet);
        for (int c = 0; c < 3; ++c) {
            if (m_pSlider[c] == nullptr)
                continue;
            m_pSlider[c]->SetRange(m_nMinimum, m_nMaximum);
            m_pSlider[c]->SetPos(triple[c]);
        }
    }
    if (m_switchTriple) {
        const std::int32_t* triple = (props->*m_switchTriple)(m_nSet);
        for (int c = 0; c < 3; ++c)
            if (m_pColorButton[c])
                m_pColorButton[c]->SetCheck(triple[c] != 0);
    }
}

void C_LayerAdjView::ApplyToLayer() {
    C_LayerProps* props = ActiveProps();
    C_LayeredImage* image = ActiveImage();
    if (props == nullptr || image == nullptr)
        return;
    // The table is rebuilt even when nothing is redrawn, so it keeps up with the edited values.
    // Set 2 is redrawn in any case, sets 0 and 1 only for an adjustment layer on which this page's
    // adjustment is enabled.
    props->BuildAdjustmentLut(m_nSet);
    if (m_nSet == 2 ||
        (props->m_isAdjustmentLayer != 0 && props->IsAdjustmentEnabled(m_nSet, m_nAdjustment))) {
        image->InvalidateActiveLayer(nullptr);
        image->RedrawSelection(FALSE);
    }
}

void C_LayerAdjView::OnEnableClicked() {
    // Qt flips the box before it emits clicked, so flipping it once more undoes the click.
    if (ActiveProps() == nullptr) {
        // The box shows the layer's flag, not the click.
        m_pEnable->setChecked(!m_pEnable->isChecked());
        return;
    }
    if (C_AdjustmentPageHost* host = Host())
        host->ToggleAdjustment(m_nAdjustment);
    // The state is read back from the layer, so the box is right even if no host took the toggle.
    ShowEnableCheck();
}

void C_LayerAdjView::OnReset() {
    C_LayerProps* props = ActiveProps();
    if (props == nullptr)
        return;
    props->ResetAdjustment(m_nSet, m_nAdjustment);
    // The controls must be reloaded after a reset: OnSliderScroll stores all three slider
    // positions, and old ones would bring back the values just reset.
    UpdateEnableCheck();
    ApplyToLayer();
}

void C_LayerAdjView::OnSliderScroll(LPARAM sliderWindow) {
    auto* window = reinterpret_cast<QWidget*>(sliderWindow);
    int index = -1;
    for (int c = 0; c < 3; ++c)
        if (window != nullptr && m_pSlider[c] == window)
            index = c;
    if (index < 0 || m_sliderTriple == nullptr)
        return;  // not one of the page's sliders
    C_LayerProps* props = ActiveProps();
    if (props == nullptr)
        return;
    std::int32_t* triple = (props->*m_sliderTriple)(m_nSet);
    const int p = m_pSlider[index]->GetPos();
    const bool locked = IsLocked();
    if (locked)
        for (int c = 0; c < 3; ++c)
            if (c != index && m_pSlider[c])
                m_pSlider[c]->SetPos(p);
    bool changed = false;
    // With the lock every slider is compared, as the moved one may match while the others do not:
    // for values 10, 20, 30 and the first slider reported at 10, all three go to 10, and the
    // second and third then differ.
    if (locked) {
        for (int c = 0; c < 3; ++c)
            if (m_pSlider[c] && m_pSlider[c]->GetPos() != triple[c])
                changed = true;
    } else {
        changed = p != triple[index];
    }
    if (!changed)
        return;
    // All three positions are stored, even without the lock, so the sliders must already show the
    // layer's values before the user moves one.
    for (int c = 0; c < 3; ++c)
        if (m_pSlider[c])
            triple[c] = m_pSlider[c]->GetPos();
    ApplyToLayer();
}

void C_LayerAdjView::OnColorButton(int channel) {
    C_LayerProps* props = ActiveProps();
    if (props == nullptr || m_switchTriple == nullptr || m_pColorButton[channel] == nullptr)
        return;
    m_pColorButton[channel]->ToggleCheck();
    const bool state = m_pColorButton[channel]->GetCheck();
    // The clicked button's new state goes to all three: 1, 0, 1 with a click on the middle one
    // becomes 1, 1, 1. Pages that pass false for lockTogether skip this.
    if (m_bSwitchesLockTogether && IsLocked())
        for (C_ColorButton* button : m_pColorButton)
            if (button)
                button->SetCheck(state);
    std::int32_t* triple = (props->*m_switchTriple)(m_nSet);
    // Switches are stored as 0 or 1; a channel without a button keeps its value.
    for (int c = 0; c < 3; ++c)
        if (m_pColorButton[c])
            triple[c] = m_pColorButton[c]->GetCheck() ? 1 : 0;
    ApplyToLayer();
}

void C_LayerAdjView::OnDraw(CDC* dc) {
    layerpages::DrawClientEdge(this, dc);
}
