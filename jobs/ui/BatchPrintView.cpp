/*
 * Puts the page settings of a batch print on the shared job form and hands them to the print job.
 * One settings record stands in the middle: the constructor loads it, SettingsToControls shows it
 * on the form, and ControlsToSettings reads the form back before a print starts and before the
 * destructor saves. DoDataExchange binds the typed control pointers, and the other methods test
 * them for null because they may run without a form. UpdateControls ties the start button to the
 * job list and the host's printer.
 */
#include "jobs/ui/BatchPrintView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/ui/NumericEdit.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobFormControls.h"
#include "jobs/ui/JobHost.h"
#include "platform/ui/Document.h"
#include "platform/ui/PrinterSetup.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/BatchPrintIds.h"
#include "resources/ids/JobIds.h"

namespace batch_print_view {

// The resample list's items (the form's initialisation data), in index order.
constexpr const char* kResampleItems[] = {"No resample", "1/3 printer DPI", "1/2 printer DPI",
                                          "1/1 printer DPI"};

using job_form::AddControl;

// The host and its printer are looked up on each call and not cached. Either can be null, so
// callers test the result before using it.
C_PrinterSetup* HostPrinter() {
    C_JobHost* host = GetJobHost();
    return host ? host->GetPrinterSetup() : nullptr;
}

}  // namespace batch_print_view

// Only the record is filled here, as no control exists yet; OnInitialUpdate shows it later. The
// section is set first because Load follows with no argument to name it.
C_BatchPrintView::C_BatchPrintView() {
    SetFormInfo(IDR_BATCHPRINT_TYPE);
    m_settings.sectionId = IDS_SEC_BATCH_PRINT;
    m_settings.Load();
}

C_BatchPrintView::~C_BatchPrintView() {
    // The form is still whole here: its last state is what the settings keep.
    ControlsToSettings();
    // If no form was made, ControlsToSettings has returned early and this writes back the values
    // already held in the record.
    m_settings.Save();
}

bool C_BatchPrintView::CreateForm() {
    using batch_print_view::AddControl;
    // m_pWidth is set by DoDataExchange, so a form together with this pointer means the controls
    // are built and bound. A repeated call then succeeds without adding a second group box.
    if (GetForm() && m_pWidth)
        return true;
    if (!C_MultipleOpenView::CreateForm())
        return false;
    QWidget* form = GetForm();
    // The group is placed in the base form's vertical layout. A form with no layout, or one of
    // another type, gives null, and the method fails before it makes any control.
    auto* column = qobject_cast<QVBoxLayout*>(form->layout());
    if (!column)
        return false;

    auto* group = new QGroupBox(QStringLiteral("Batch Print Settings"), form);
    // The three scaling buttons share one parent, so Qt makes them exclusive: checking one clears
    // the others.
    auto* noScale = AddControl<QRadioButton>(group, IDC_BPRINT_NO_SCALE, "Do &not scale");
    auto* fitPage = AddControl<QRadioButton>(group, IDC_BPRINT_FIT_PAGE, "Scale to fit page dimensions");
    auto* fitSize = AddControl<QRadioButton>(group, IDC_BPRINT_FIT_SIZE, "Scale to fit (inches):");
    auto* width = new C_FloatEdit(group);
    SetDlgCtrlID(width, IDC_BPRINT_WIDTH);
    auto* height = new C_FloatEdit(group);
    SetDlgCtrlID(height, IDC_BPRINT_HEIGHT);
    for (C_FloatEdit* edit : {width, height}) {
        edit->SetFormat(6, 2);
        edit->setMaximumWidth(70);
    }
    auto* center = AddControl<QCheckBox>(group, IDC_BPRINT_CENTER, "Center in page");
    auto* autoRotate = AddControl<QCheckBox>(group, IDC_BPRINT_AUTO_ROTATE, "Auto rotate");
    auto* singleJob = AddControl<QCheckBox>(group, IDC_BPRINT_SINGLE_JOB, "Single print job");
    auto* resample = new QComboBox(group);
    SetDlgCtrlID(resample, IDC_BPRINT_RESAMPLE);
    for (const char* item : batch_print_view::kResampleItems)
        resample->addItem(QString::fromUtf8(item));
    auto* setup = AddControl<QPushButton>(group, IDC_BPRINT_PRINT_SETUP, "Print Setup...");
    setup->setAutoDefault(false);

    auto* grid = new QGridLayout(group);
    grid->addWidget(noScale, 0, 0);
    grid->addWidget(fitPage, 1, 0);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(fitSize);
    sizeRow->addWidget(width);
    sizeRow->addWidget(new QLabel(QStringLiteral("x"), group));
    sizeRow->addWidget(height);
    sizeRow->addStretch(1);
    grid->addLayout(sizeRow, 2, 0);
    grid->addWidget(center, 0, 1);
    grid->addWidget(autoRotate, 1, 1);
    grid->addWidget(singleJob, 2, 1);
    grid->addWidget(resample, 0, 2);
    grid->addWidget(setup, 1, 2);
    // Above the row of "Print", "Options...", "Defaults" and "Help".
    PlaceSettings(column, group);
    // Buttons are found by id because the start and defaults buttons belong to the shared form,
    // not to the group made here. An id with no button is skipped, and the view as context object
    // ends the connection when it is destroyed.
    auto onClick = [this](int id, void (C_BatchPrintView::*handler)()) {
        if (auto* button = qobject_cast<QAbstractButton*>(GetFormItem(id)))
            QObject::connect(button, &QAbstractButton::clicked, this,
                             [this, handler] { (this->*handler)(); });
    };
    onClick(IDC_JOB_START, &C_BatchPrintView::StartJob);
    onClick(IDC_JOB_DEFAULTS, &C_BatchPrintView::OnDefaults);
    onClick(IDC_BPRINT_PRINT_SETUP, &C_BatchPrintView::OnPrintSetup);
    return true;
}

void C_BatchPrintView::DoDataExchange(bool save) {
    C_MultipleOpenView::DoDataExchange(save);
    QWidget* form = GetForm();
    // The pointers are looked up again on each exchange, whichever way it goes. Without a form
    // they become null, so none is left pointing at controls of an earlier form.
    m_pResample = form ? FindDlgItem<QComboBox>(form, IDC_BPRINT_RESAMPLE) : nullptr;
    m_pWidth = form ? dynamic_cast<C_FloatEdit*>(FindDlgItem(form, IDC_BPRINT_WIDTH)) : nullptr;
    m_pHeight = form ? dynamic_cast<C_FloatEdit*>(FindDlgItem(form, IDC_BPRINT_HEIGHT)) : nullptr;
}

void C_BatchPrintView::OnInitialUpdate() {
    C_MultipleOpenView::OnInitialUpdate();
    // The limits are set before SettingsToControls puts the stored sizes into the edits.
    for (C_FloatEdit* edit : {m_pWidth, m_pHeight}) {
        if (edit)
            edit->SetRange(BatchPrintSettings::kMinInches, BatchPrintSettings::kMaxInches);
    }
    SettingsToControls();
    UpdateControls();
}

void C_BatchPrintView::UpdateControls() {
    C_MultipleOpenView::UpdateControls();
    QWidget* start = GetFormItem(IDC_JOB_START);
    // The base decides first, and this method can only narrow its answer: a button the base left
    // disabled, or a running job, is not touched.
    if (!start || !start->isEnabled() || IsJobRunning())
        return;
    C_PrinterSetup* printer = batch_print_view::HostPrinter();
    const bool canPrint = GetJobList() && GetJobList()->GetRowCount() > 0 && printer && printer->HasPrinter();
    start->setEnabled(canPrint);
}

void C_BatchPrintView::SettingsToControls() {
    C_MultipleOpenView::SettingsToControls();
    if (m_pWidth)
        m_pWidth->SetText(m_settings.GetFitWidth());
    if (m_pHeight)
        m_pHeight->SetText(m_settings.GetFitHeight());
    // QAbstractButton covers both check boxes and radio buttons, so one helper serves them all.
    auto check = [this](int id, bool on) {
        if (auto* button = qobject_cast<QAbstractButton*>(GetFormItem(id)))
            button->setChecked(on);
    };
    check(IDC_BPRINT_CENTER, m_settings.center != 0);
    check(IDC_BPRINT_AUTO_ROTATE, m_settings.autoRotate != 0);
    check(IDC_BPRINT_SINGLE_JOB, m_settings.singleJob != 0);
    if (m_pResample)
        m_pResample->setCurrentIndex(m_settings.resample);
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so the call that
    // passes true is the one that moves the mark. With scaling 2 the first two calls leave it
    // alone and the third checks "Scale to fit (inches)", clearing the old choice.
    check(IDC_BPRINT_NO_SCALE, m_settings.scaling == 0);
    check(IDC_BPRINT_FIT_PAGE, m_settings.scaling == 1);
    check(IDC_BPRINT_FIT_SIZE, m_settings.scaling == 2);
}

void C_BatchPrintView::ControlsToSettings() {
    auto checked = [this](int id) {
        auto* button = qobject_cast<QAbstractButton*>(GetFormItem(id));
        return button && button->isChecked();
    };
    // Without a form every checked() would answer false and wipe the loaded flags, so the record
    // is left as it is.
    if (!GetForm())
        return;
    m_settings.center = checked(IDC_BPRINT_CENTER) ? 1 : 0;
    m_settings.autoRotate = checked(IDC_BPRINT_AUTO_ROTATE) ? 1 : 0;
    m_settings.singleJob = checked(IDC_BPRINT_SINGLE_JOB) ? 1 : 0;
    // A list with no selection has index -1; the stored choice is kept then.
    if (m_pResample && m_pResample->currentIndex() >= 0)
        m_settings.resample = m_pResample->currentIndex();
    if (m_pWidth)
        m_settings.SetFitWidth(m_pWidth->GetValue());
    if (m_pHeight)
        m_settings.SetFitHeight(m_pHeight->GetValue());
    // The values match those in SettingsToControls: 1 for page, 2 for custom size, and 0 for
    // anything else, which includes no button being checked.
    m_settings.scaling = checked(IDC_BPRINT_FIT_PAGE) ? 1 : checked(IDC_BPRINT_FIT_SIZE) ? 2 : 0;
}

// Writes the record as it stands. Edits on the form count once ControlsToSettings has run.
BOOL C_BatchPrintView::SaveJobSettings(CFile& file) {
    return m_settings.WriteBlock(file);
}

// Fills the record alone; the form shows the new values after SettingsToControls.
BOOL C_BatchPrintView::LoadJobSettings(CFile& file) {
    return m_settings.ReadBlock(file);
}

void C_BatchPrintView::StartJob() {
    ControlsToSettings();
    C_PrinterSetup* printer = batch_print_view::HostPrinter();
    C_FileJobList* list = GetJobList();
    // The printer is tested again here because it may have changed since UpdateControls last set
    // the button.
    if (!printer || !printer->HasPrinter() || !list)
        return;
    list->StartPrint(&m_settings, GetJobName());
}

// Resets the record and the form but does not save; the destructor does that from the form's last
// state.
void C_BatchPrintView::OnDefaults() {
    m_settings.SetDefaults();
    SettingsToControls();
}

void C_BatchPrintView::OnPrintSetup() {
    if (C_PrinterSetup* printer = batch_print_view::HostPrinter())
        printer->PrintSetup();
    // The dialog may have changed which printer is available, so the start button is worked out
    // again.
    UpdateControls();
}
