/*
 * Adds the slide-show settings to the shared job form and keeps its controls and one settings
 * record in step. Clicks on the radio buttons and the repeat box go straight into the record, but
 * a typed delay stays in its edit until ControlsToSettings fetches it, so that call must come
 * before the record is used. StartJob hands the job list a pointer to the record itself, not a
 * copy. The record is loaded when the view is constructed and saved when it is destroyed.
 */
#include "jobs/ui/SlideShowView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/ui/DialogControls.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "jobs/ui/FileJobList.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/SlideShowJobIds.h"

namespace slide_show_view {

// The radio buttons of each setting, in the setting's value order.
constexpr int kOrderIds[] = {IDC_SHOW_ORDER_NORMAL, IDC_SHOW_ORDER_INVERSE, IDC_SHOW_ORDER_RANDOM};
constexpr int kSizeIds[] = {IDC_SHOW_SIZE_LARGER, IDC_SHOW_SIZE_ALWAYS, IDC_SHOW_SIZE_NEVER};
constexpr int kNameIds[] = {IDC_SHOW_NAME_NONE, IDC_SHOW_NAME_EXT, IDC_SHOW_NAME_PATH};

// Checks the button of the value in the group (values outside 0..2 check none).
void CheckRadio(QWidget* form, const int (&ids)[3], int value) {
    // In an exclusive group Qt ignores unchecking the checked button, but checking another one
    // releases it. With value 2 while the first button is checked, i = 0 changes nothing and i = 2
    // moves the check to the last.
    for (int i = 0; i < 3; ++i)
        if (auto* radio = FindDlgItem<QRadioButton>(form, ids[i]))
            radio->setChecked(i == value);
}

}  // namespace slide_show_view

C_SlideShowView::C_SlideShowView() : m_settings(IDS_SEC_SLIDESHOW) {
    SetFormInfo(IDR_SLIDESHOW_TYPE);
    m_settings.Load();
}

C_SlideShowView::~C_SlideShowView() {
    if (C_FileJobList* list = GetJobList())
        list->CloseFullPreview();
    // A delay typed since the last start reaches the record only here; saving first would store
    // the old number.
    ControlsToSettings();
    m_settings.Save();
}

bool C_SlideShowView::CreateForm() {
    using namespace slide_show_view;
    // An existing form is kept, so a second call adds no second settings group and no second set
    // of connections.
    if (GetForm())
        return true;
    if (!C_MultipleOpenView::CreateForm())
        return false;
    QWidget* form = GetForm();
    auto* column = qobject_cast<QVBoxLayout*>(form->layout());
    if (!column)
        return false;

    auto* settings = new QGroupBox(QStringLiteral("Slide Show Settings"), form);
    QGroupBox* order =
        AddRadioColumn(settings, "Slide Order", kOrderIds, {"Normal (list order)", "Inverse", "Random"});
    QGroupBox* size =
        AddRadioColumn(settings, "Auto Resize Slides", kSizeIds, {"Larger than screen", "Always", "Never"});
    QGroupBox* names = AddRadioColumn(settings, "File Names", kNameIds,
                                      {"Don't show", "Show Name.Ext", "Show with Path\\Name.Ext"});
    const SpinEditField delay = AddSpinEdit(settings, IDC_SHOW_DELAY, IDC_SHOW_DELAY_SLIDER);
    auto* repeat =
        new QCheckBox(QStringLiteral("Auto repeat Slide Show after displaying last slide"), settings);
    SetDlgCtrlID(repeat, IDC_SHOW_AUTO_REPEAT);

    // Made without a parent; grid->addLayout below takes it over.
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(new QLabel(QStringLiteral("Advance Slide after:"), settings));
    delayRow->addWidget(delay.box);
    delayRow->addWidget(new QLabel(QStringLiteral("seconds"), settings));
    delayRow->addStretch(1);
    auto* grid = new QGridLayout(settings);
    grid->addWidget(order, 0, 0);
    grid->addWidget(size, 0, 1);
    grid->addWidget(names, 0, 2);
    grid->addLayout(delayRow, 1, 0, 1, 3);
    grid->addWidget(repeat, 2, 0, 1, 3);
    // Above the start button's row.
    PlaceSettings(column, settings);

    // Connected to clicked, which Qt does not emit for setChecked, so SettingsToControls can set
    // these buttons without calling OnSettingClicked.
    for (int id : {IDC_SHOW_ORDER_NORMAL, IDC_SHOW_ORDER_INVERSE, IDC_SHOW_ORDER_RANDOM, IDC_SHOW_AUTO_REPEAT,
                   IDC_SHOW_SIZE_LARGER, IDC_SHOW_SIZE_ALWAYS, IDC_SHOW_SIZE_NEVER, IDC_SHOW_NAME_NONE,
                   IDC_SHOW_NAME_EXT, IDC_SHOW_NAME_PATH})
        if (auto* button = qobject_cast<QAbstractButton*>(GetFormItem(id)))
            QObject::connect(button, &QAbstractButton::clicked, this, [this, id] { OnSettingClicked(id); });
    if (auto* start = qobject_cast<QAbstractButton*>(GetFormItem(IDC_JOB_START)))
        QObject::connect(start, &QAbstractButton::clicked, this, [this] { StartJob(); });
    if (auto* defaults = qobject_cast<QAbstractButton*>(GetFormItem(IDC_JOB_DEFAULTS)))
        QObject::connect(defaults, &QAbstractButton::clicked, this, [this] { OnDefaults(); });
    return true;
}

void C_SlideShowView::DoDataExchange(bool save) {
    C_MultipleOpenView::DoDataExchange(save);
    QWidget* form = GetForm();
    // Both pointers are looked up afresh on each call and are null without a form or control,
    // which is why their users test them.
    m_pDelayEdit = form ? FindDlgItem<C_IntEdit>(form, IDC_SHOW_DELAY) : nullptr;
    m_pDelaySlider = form ? FindDlgItem<C_SpinSliderCtrl>(form, IDC_SHOW_DELAY_SLIDER) : nullptr;
}

void C_SlideShowView::OnInitialUpdate() {
    C_MultipleOpenView::OnInitialUpdate();
    SettingsToControls();
    UpdateControls();
}

void C_SlideShowView::OnActivateView(bool activate, CView* activateView, CView* deactivateView) {
    C_MultipleOpenView::OnActivateView(activate, activateView, deactivateView);
}

void C_SlideShowView::UpdateControls() {
    C_MultipleOpenView::UpdateControls();
    C_FileJobList* list = GetJobList();
    if (!list || list->IsFullPreviewOpen() || IsJobRunning())
        return;
    QWidget* start = GetFormItem(IDC_JOB_START);
    // Only ever narrows what the base decided: with one file an enabled start is switched off,
    // with two it is left alone, and a start the base disabled is never enabled here.
    if (start && start->isEnabled() && list->GetRowCount() < 2)
        start->setEnabled(false);
}

void C_SlideShowView::SettingsToControls() {
    using namespace slide_show_view;
    C_MultipleOpenView::SettingsToControls();
    QWidget* form = GetForm();
    if (!form)
        return;
    CheckRadio(form, kOrderIds, m_settings.order);
    CheckRadio(form, kSizeIds, m_settings.autoSize);
    CheckRadio(form, kNameIds, m_settings.fileName);
    if (auto* repeat = qobject_cast<QCheckBox*>(GetFormItem(IDC_SHOW_AUTO_REPEAT)))
        repeat->setChecked(m_settings.autoRepeat != 0);
    if (m_pDelaySlider) {
        // The range is set before the position, so the delay is placed on the 0..kMaxDelay scale
        // and not on an earlier one.
        m_pDelaySlider->SetRange(0, SlideShowSettings::kMaxDelay, true);
        m_pDelaySlider->SetPos(m_settings.delay);
    }
}

void C_SlideShowView::ControlsToSettings() {
    // Without the edit the delay in the record stays as it was.
    if (m_pDelayEdit)
        m_settings.delay = GetWindowInt(m_pDelayEdit);
}

BOOL C_SlideShowView::SaveJobSettings(CFile& file) {
    return m_settings.WriteBlock(file);
}

BOOL C_SlideShowView::LoadJobSettings(CFile& file) {
    return m_settings.ReadBlock(file);
}

void C_SlideShowView::StartJob() {
    ControlsToSettings();
    // The show works on m_settings itself, so the record must outlive it; the destructor closes
    // the show for that reason.
    if (C_FileJobList* list = GetJobList())
        list->PreviewSlideShow(&m_settings);
    SettingsToControls();
}

void C_SlideShowView::OnDefaults() {
    // Changes the record and the controls only; the stored section follows when the view is
    // destroyed.
    m_settings.SetDefaults();
    SettingsToControls();
}

void C_SlideShowView::OnSettingClicked(int id) {
    switch (id) {
        case IDC_SHOW_ORDER_NORMAL:
        case IDC_SHOW_ORDER_INVERSE:
        case IDC_SHOW_ORDER_RANDOM:
            // The numbers are the positions in kOrderIds, which CheckRadio uses the other way: a
            // click on Inverse stores 1, and 1 checks the second button again. Reordering one side
            // means changing the other.
            m_settings.order = id == IDC_SHOW_ORDER_NORMAL ? 0 : id == IDC_SHOW_ORDER_INVERSE ? 1 : 2;
            break;
        case IDC_SHOW_AUTO_REPEAT:
            if (auto* repeat = qobject_cast<QCheckBox*>(GetFormItem(IDC_SHOW_AUTO_REPEAT)))
                m_settings.autoRepeat = repeat->isChecked() ? 1 : 0;
            break;
        case IDC_SHOW_SIZE_LARGER:
        case IDC_SHOW_SIZE_ALWAYS:
        case IDC_SHOW_SIZE_NEVER:
            m_settings.autoSize = id == IDC_SHOW_SIZE_LARGER ? 0 : id == IDC_SHOW_SIZE_ALWAYS ? 1 : 2;
            break;
        default:
            // Takes the three file name buttons, the only other ids CreateForm connects. Another
            // id connected there without a case of its own would end up here and set fileName to
            // 2.
            m_settings.fileName = id == IDC_SHOW_NAME_NONE ? 0 : id == IDC_SHOW_NAME_EXT ? 1 : 2;
            break;
    }
}
