/*
 * Builds the screen-saver settings dialog and moves values between its controls, the stored
 * settings and the Advanced dialog. The constructor only creates and wires the controls;
 * OnInitDialog loads the stored values into them by id, and OnOK reads them back the same way and
 * saves. The hold time and the frequency levels have no controls here: they wait in members, which
 * OnAdvanced lends to the options dialog and takes back only on IDOK. Slider moves during the run
 * change nothing but the two texts.
 */
#include "slideshow/ui/ScreenSaverConfigDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cstdio>

#include "common/Settings.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/ShellDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/ListCommandIds.h"
#include "resources/ids/ScreenSaverIds.h"
#include "resources/ids/SlideShowEngineIds.h"
#include "slideshow/ui/SaverControls.h"
#include "slideshow/ui/ScreenSaverOptionsDlg.h"

namespace screen_saver_config {

using saver_controls::AddButton;
using saver_controls::AddSlider;
using saver_controls::AddText;

// One option check box: the control id it is found by, and its label, where "&" marks the access
// key.
struct CheckBoxRow {
    int id;
    const char* text;
};
// The order here is the order on screen, top to bottom. A new row also needs a line in
// OnInitDialog and one in OnOK, or its box shows but is neither loaded nor saved.
constexpr CheckBoxRow kOptionBoxes[] = {
    {IDC_SSC_STRETCH, "Stretch s&mall pictures"},
    {IDC_SSC_SHOW_NAMES, "&Show file names"},
    {IDC_SSC_RANDOM_FRAMES, "Use random &frames"},
    {IDC_SSC_RANDOM_ORDER, "Use random file order"},
    {IDC_SSC_TRANSITIONS, "&Use transition effects between pictures"},
    {IDC_SSC_SCROLLING, "Allow scrolling through pictures with the &keyboard arrow keys"},
};

// The id set here is how SetChecked and IsChecked find the box later.
QCheckBox* AddCheckBox(QWidget* parent, int id, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    SetDlgCtrlID(box, id);
    return box;
}

// Any value but 0 checks the box; an id with no box is passed over.
void SetChecked(const CDialog& dialog, int id, int value) {
    if (auto* box = dialog.GetDlgItem<QCheckBox>(id))
        box->setChecked(value != 0);
}

// The result is 0 or 1 whatever was loaded, so a stored 5 goes back as 1. A missing box reads as
// unchecked.
int IsChecked(const CDialog& dialog, int id) {
    auto* box = dialog.GetDlgItem<QCheckBox>(id);
    return box && box->isChecked() ? 1 : 0;
}

// The fallback lets OnOK keep the loaded value when there is no such slider.
int SliderPos(const CDialog& dialog, int id, int fallback) {
    auto* slider = dialog.GetDlgItem<QSlider>(id);
    return slider ? slider->value() : fallback;
}

}  // namespace screen_saver_config

using namespace screen_saver_config;

C_ScreenSaverConfigDlg::C_ScreenSaverConfigDlg(QWidget* parent) : CDialog(IDD_SCREEN_SAVER_CONFIG, parent) {
    setWindowTitle(QStringLiteral("Quorvista Photo Slideshow screen saver"));

    auto* delayLabel = new QLabel(QStringLiteral("How often should pictures &change?"), this);
    QSlider* delay = AddSlider(this, IDC_SSC_DELAY_SLIDER);
    delayLabel->setBuddy(delay);
    auto* delayRow = new QHBoxLayout;
    // "More" stands at the low end, because a short delay makes the pictures change more often.
    delayRow->addWidget(new QLabel(QStringLiteral("More"), this));
    delayRow->addWidget(delay, 1);
    delayRow->addWidget(new QLabel(QStringLiteral("Less"), this));

    auto* sizeLabel = new QLabel(QStringLiteral("How big should pictures be?"), this);
    QSlider* size = AddSlider(this, IDC_SSC_SIZE_SLIDER);
    sizeLabel->setBuddy(size);

    auto* folder = new QLineEdit(this);
    SetDlgCtrlID(folder, IDC_SSC_FOLDER);
    QLabel* folderLabel = AddText(this, IDC_SSC_FOLDER_LABEL, "Use &pictures in this folder:");
    folderLabel->setBuddy(folder);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(AddButton(this, IDC_SSC_BROWSE_FOLDER, "&Browse"));

    auto* listFile = new QLineEdit(this);
    SetDlgCtrlID(listFile, IDC_SSC_TEXT_FILE);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(listFile, 1);
    listRow->addWidget(AddButton(this, IDC_SSC_BROWSE_FILE, "&Browse"));

    auto* column = new QVBoxLayout;
    column->addWidget(delayLabel);
    column->addLayout(delayRow);
    // Created without text; RefreshTexts fills it from the slider.
    column->addWidget(AddText(this, IDC_SSC_DELAY_TEXT), 0, Qt::AlignHCenter);
    column->addWidget(sizeLabel);
    column->addWidget(size);
    column->addWidget(AddText(this, IDC_SSC_SIZE_TEXT), 0, Qt::AlignHCenter);
    column->addWidget(folderLabel);
    column->addLayout(folderRow);
    column->addWidget(AddCheckBox(this, IDC_SSC_SUBFOLDERS, "&Include pictures in sub-folders"));
    column->addWidget(AddCheckBox(this, IDC_SSC_USE_TEXT_FILE,
                                  "Instead of a folder, use pictures listed in this text file:"));
    column->addLayout(listRow);
    for (const CheckBoxRow& row : kOptionBoxes)
        column->addWidget(AddCheckBox(this, row.id, row.text));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(AddOkCancelHelpButtons(this, Qt::Vertical, [this] { OnHelp(); }));
    buttons->addStretch(1);
    buttons->addWidget(AddButton(this, IDC_SSC_ADVANCED, "Advanced..."));

    auto* columns = new QHBoxLayout;
    columns->addLayout(column, 1);
    columns->addLayout(buttons);
    setLayout(columns);

    // Every horizontal scroll refreshes both texts.
    connect(delay, &QSlider::valueChanged, this, [this] { RefreshTexts(); });
    connect(size, &QSlider::valueChanged, this, [this] { RefreshTexts(); });
    // The buttons were made inside the layout calls and no pointer was kept, so they are looked up
    // by id. This has to come after they are created.
    connect(GetDlgItem<QPushButton>(IDC_SSC_BROWSE_FOLDER), &QPushButton::clicked, this,
            [this] { OnBrowseFolder(); });
    connect(GetDlgItem<QPushButton>(IDC_SSC_BROWSE_FILE), &QPushButton::clicked, this,
            [this] { OnBrowseFile(); });
    connect(GetDlgItem<QPushButton>(IDC_SSC_ADVANCED), &QPushButton::clicked, this, [this] { OnAdvanced(); });
}

C_ScreenSaverConfigDlg::~C_ScreenSaverConfigDlg() = default;

// Splits the delay into whole minutes and the seconds left over, and leaves out a part that is
// zero: 61 gives 1 and 1, "1 minute and 1 second"; 120 gives 2 and 0, "2 minutes".
std::string C_ScreenSaverConfigDlg::FormatDelay(int seconds) {
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    const std::string minuteWord = minutes > 1 ? "minutes" : "minute";
    const std::string secondWord = rest > 1 ? "seconds" : "second";
    char text[96];
    // Tested first so that a delay under a minute shows seconds alone: 45 gives "45 seconds".
    if (minutes == 0)
        std::snprintf(text, sizeof text, "%d %s", rest, secondWord.c_str());
    else if (rest == 0)
        std::snprintf(text, sizeof text, "%d %s", minutes, minuteWord.c_str());
    else
        std::snprintf(text, sizeof text, "%d %s and %d %s", minutes, minuteWord.c_str(), rest,
                      secondWord.c_str());
    return text;
}

std::string C_ScreenSaverConfigDlg::FormatSize(int percent) {
    char text[48];
    // The doubled sign prints one: 67 gives "67% of the screen".
    std::snprintf(text, sizeof text, "%d%% of the screen", percent);
    return text;
}

// The settings are loaded before any control is filled, and the texts are refreshed last, when
// both sliders have their positions.
bool C_ScreenSaverConfigDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_settings.Load();
    m_holdTime = LoadEffectHoldTime();
    LoadFrequencyList(IDS_SS_TRANSITIONFREQS, m_transitionLevels, kTransitionFrequencyCount);
    LoadFrequencyList(IDS_SS_EFFECTSFREQS, m_effectLevels, kEffectFrequencyCount);

    if (auto* delay = GetDlgItem<QSlider>(IDC_SSC_DELAY_SLIDER)) {
        // Without the block, setting up this slider could run RefreshTexts while the size slider
        // still has no position of its own.
        const QSignalBlocker quiet(delay);
        // The range goes first: a new QSlider runs from 0 to 99 and would cut a larger value. A
        // stored delay outside the range is moved to its nearer end, and OnOK then saves that.
        delay->setRange(ScreenSaverSettings::kMinDelay, ScreenSaverSettings::kMaxDelay);
        delay->setValue(m_settings.NSecsDelay);
    }
    if (auto* size = GetDlgItem<QSlider>(IDC_SSC_SIZE_SLIDER)) {
        const QSignalBlocker quiet(size);
        size->setRange(ScreenSaverSettings::kMinSize, ScreenSaverSettings::kMaxSize);
        size->setValue(m_settings.SizePerc);
    }
    SetChecked(*this, IDC_SSC_SUBFOLDERS, m_settings.UseSubfolders);
    SetChecked(*this, IDC_SSC_USE_TEXT_FILE, m_settings.UseTextFile);
    SetChecked(*this, IDC_SSC_STRETCH, m_settings.DoStretch);
    SetChecked(*this, IDC_SSC_SHOW_NAMES, m_settings.ShowFilenames);
    SetChecked(*this, IDC_SSC_TRANSITIONS, m_settings.UseTransitions);
    SetChecked(*this, IDC_SSC_SCROLLING, m_settings.AllowScrolling);
    SetChecked(*this, IDC_SSC_RANDOM_FRAMES, m_settings.UseRandomFrames);
    SetChecked(*this, IDC_SSC_RANDOM_ORDER, m_settings.UseRandomFileOrder);
    SetDlgItemText(IDC_SSC_FOLDER, m_settings.FolderName);
    SetDlgItemText(IDC_SSC_TEXT_FILE, m_settings.FileName);
    // The sliders were set with their signals blocked, so the texts have to be filled by hand
    // once.
    RefreshTexts();
    return true;
}

void C_ScreenSaverConfigDlg::RefreshTexts() {
    SetDlgItemText(IDC_SSC_DELAY_TEXT,
                   FormatDelay(SliderPos(*this, IDC_SSC_DELAY_SLIDER, m_settings.NSecsDelay)));
    SetDlgItemText(IDC_SSC_SIZE_TEXT, FormatSize(SliderPos(*this, IDC_SSC_SIZE_SLIDER, m_settings.SizePerc)));
}

// The box's present text goes in with the call, and the box is rewritten only when a folder was
// chosen.
void C_ScreenSaverConfigDlg::OnBrowseFolder() {
    std::string folder = GetDlgItemText(IDC_SSC_FOLDER);
    if (BrowseForFolder(LoadStr(IDS_SS_BROWSE_FOLDER_TITLE), folder, this))
        SetDlgItemText(IDC_SSC_FOLDER, folder);
}

void C_ScreenSaverConfigDlg::OnBrowseFile() {
    // The result gets its own string, so the box keeps its text when the prompt is cancelled.
    std::string path;
    if (!PromptFileName(true, GetDlgItemText(IDC_SSC_TEXT_FILE), IDS_SS_BROWSE_LIST_TITLE, IDS_TEXT_FILE_EXT,
                        IDS_TEXT_FILE_FILTER, this, path, true))
        return;
    // Written at once under the preferences, not with the other values in OnOK, so it stays even
    // if this dialog is cancelled.
    WriteSettingString(IDS_SEC_PREFERENCES, IDS_KEY_FILE_LIST_IO, path);
    SetDlgItemText(IDC_SSC_TEXT_FILE, path);
}

// The options dialog gets a pointer to m_settings but its own copies of the levels and the hold
// time. All of them must be set before DoModal, since its OnInitDialog hands them to the preview.
void C_ScreenSaverConfigDlg::OnAdvanced() {
    C_ScreenSaverOptionsDlg options(this);
    options.SetCallerSettings(&m_settings);
    options.SetHoldTime(m_holdTime);
    options.SetLevels(m_transitionLevels, m_effectLevels);
    if (options.DoModal() != IDOK)
        return;
    // Kept in the members only; they reach the store when OnOK runs here, so cancelling this
    // dialog drops them too.
    m_holdTime = options.GetHoldTime();
    options.GetLevels(m_transitionLevels, m_effectLevels);
}

// Collects every control into m_settings before the one Save, and ends the dialog last.
void C_ScreenSaverConfigDlg::OnOK() {
    m_settings.NSecsDelay = SliderPos(*this, IDC_SSC_DELAY_SLIDER, m_settings.NSecsDelay);
    m_settings.SizePerc = SliderPos(*this, IDC_SSC_SIZE_SLIDER, m_settings.SizePerc);
    m_settings.FolderName = GetDlgItemText(IDC_SSC_FOLDER);
    m_settings.FileName = GetDlgItemText(IDC_SSC_TEXT_FILE);
    m_settings.UseSubfolders = IsChecked(*this, IDC_SSC_SUBFOLDERS);
    m_settings.UseTextFile = IsChecked(*this, IDC_SSC_USE_TEXT_FILE);
    m_settings.DoStretch = IsChecked(*this, IDC_SSC_STRETCH);
    m_settings.ShowFilenames = IsChecked(*this, IDC_SSC_SHOW_NAMES);
    m_settings.UseTransitions = IsChecked(*this, IDC_SSC_TRANSITIONS);
    m_settings.AllowScrolling = IsChecked(*this, IDC_SSC_SCROLLING);
    m_settings.UseRandomFrames = IsChecked(*this, IDC_SSC_RANDOM_FRAMES);
    m_settings.UseRandomFileOrder = IsChecked(*this, IDC_SSC_RANDOM_ORDER);
    m_settings.Save();
    // Saved whether or not Advanced was opened; if it was not, the values read in OnInitDialog go
    // back as they were.
    SaveEffectHoldTime(m_holdTime);
    SaveFrequencyList(IDS_SS_TRANSITIONFREQS, m_transitionLevels, kTransitionFrequencyCount);
    SaveFrequencyList(IDS_SS_EFFECTSFREQS, m_effectLevels, kEffectFrequencyCount);
    EndDialog(IDOK);
}

void C_ScreenSaverConfigDlg::OnHelp() {
    ShowHelpContext(IDD_SCREEN_SAVER_CONFIG);
}
