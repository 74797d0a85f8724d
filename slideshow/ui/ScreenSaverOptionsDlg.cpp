/*
 * Runs the advanced options dialog around a live slide-show preview. The constructor builds the
 * controls and loads the sample picture; OnInitDialog then creates the preview inside the frame,
 * gives its engine the levels and the hold time, and binds the controls to it by id. After that a
 * slider move goes to the engine first and the value it holds is copied back into the members,
 * which GetLevels and GetHoldTime return. The engine reaches the controls through
 * C_DialogPreviewControls, which blocks their signals so that its changes do not come back as user
 * input. Without a preview m_pEngine is null and the handlers do without it.
 */
#include "slideshow/ui/ScreenSaverOptionsDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "common/Settings.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OwnerDrawButton.h"
#include "platform/ui/Window.h"
#include "resources/ids/ScreenSaverIds.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/SlideShowEngineIds.h"
#include "slideshow/SlideShowEngine.h"
#include "slideshow/ui/SaverControls.h"
#include "slideshow/ui/SlideShowAppHost.h"
#include "slideshow/ui/SlideShowWnd.h"

namespace screen_saver_options {

using saver_controls::AddButton;
using saver_controls::AddSlider;
using saver_controls::AddText;

// The preview's size inside its frame.
constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 240;

// The position in the array decides the role: prompt, "Less", slider, "More", level name.
// AddLevelControls lays the controls out by these positions and the engine gets the same array, so
// the order must not change.
constexpr int kTransitionControls[5] = {IDC_SSO_TRANSITION_PROMPT, IDC_SSO_TRANSITION_LESS,
                                        IDC_SSO_TRANSITION_LEVEL, IDC_SSO_TRANSITION_MORE,
                                        IDC_SSO_TRANSITION_NAME};
constexpr int kEffectControls[5] = {IDC_SSO_EFFECT_PROMPT, IDC_SSO_EFFECT_LESS, IDC_SSO_EFFECT_LEVEL,
                                    IDC_SSO_EFFECT_MORE, IDC_SSO_EFFECT_NAME};

// The dialog's controls as the engine moves them. Like their native
// counterparts, moving a slider or a selection from code sends no notice.
class C_DialogPreviewControls : public C_SlideShowPreviewControls {
public:
    // Holds the dialog by reference, so it must not outlive it; the dialog owns it through
    // m_pControls.
    explicit C_DialogPreviewControls(CDialog& dialog) : m_dialog(dialog) {}

    void SetText(int id, const std::string& text) override { m_dialog.SetDlgItemText(id, text); }
    void Show(int id, bool show) override {
        // An id with no control is passed over, here and in the methods below.
        if (QWidget* control = m_dialog.GetDlgItem(id))
            control->setVisible(show);
    }
    void Enable(int id, bool enable) override {
        if (QWidget* control = m_dialog.GetDlgItem(id))
            control->setEnabled(enable);
    }
    void SetSliderRange(int id, int low, int high) override {
        if (auto* slider = m_dialog.GetDlgItem<QSlider>(id)) {
            // A new range can move the position, and the signal would run OnHScroll and send the
            // value back to the engine.
            const QSignalBlocker quiet(slider);
            slider->setRange(low, high);
        }
    }
    void SetSliderPos(int id, int pos) override {
        if (auto* slider = m_dialog.GetDlgItem<QSlider>(id)) {
            const QSignalBlocker quiet(slider);
            slider->setValue(pos);
        }
    }
    void ResetCombo(int id) override {
        if (auto* combo = m_dialog.GetDlgItem<QComboBox>(id)) {
            // Clearing drops the selection, which would otherwise reach OnSelectionChange while
            // the list is being rebuilt.
            const QSignalBlocker quiet(combo);
            combo->clear();
        }
    }
    void AddComboString(int id, const std::string& text) override {
        if (auto* combo = m_dialog.GetDlgItem<QComboBox>(id)) {
            // The first string added to an empty combo box becomes its selection, so even adding
            // has to be silent.
            const QSignalBlocker quiet(combo);
            combo->addItem(QString::fromStdString(text));
        }
    }
    void SetComboSelection(int id, int index) override {
        if (auto* combo = m_dialog.GetDlgItem<QComboBox>(id)) {
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(index);
        }
    }

private:
    CDialog& m_dialog;
};

// The prompt, "Less", slider, "More" and level name of one level control set.
QGridLayout* AddLevelControls(QWidget* parent, const int (&ids)[5], const char* prompt) {
    // Three columns: the prompt spans them all, the slider sits between its two words, and the
    // level name is centred under the slider.
    auto* grid = new QGridLayout;
    grid->addWidget(AddText(parent, ids[0], prompt), 0, 0, 1, 3);
    grid->addWidget(AddText(parent, ids[1], "Less"), 1, 0);
    grid->addWidget(AddSlider(parent, ids[2]), 1, 1);
    grid->addWidget(AddText(parent, ids[3], "More"), 1, 2);
    grid->addWidget(AddText(parent, ids[4]), 2, 1, Qt::AlignHCenter);
    return grid;
}

// An index of -1, nothing selected, gives the fallback. OnHScroll uses the index directly as the
// transition or effect number, so the list order must match the engine's numbering.
int ComboSelection(const CDialog& dialog, int id, int fallback) {
    auto* combo = dialog.GetDlgItem<QComboBox>(id);
    return combo && combo->currentIndex() >= 0 ? combo->currentIndex() : fallback;
}

}  // namespace screen_saver_options

using namespace screen_saver_options;

// No preview exists yet at this point; the handlers connected here test m_pEngine before they use
// it. The sample is loaded here so that OnInitDialog has a picture to give the preview.
C_ScreenSaverOptionsDlg::C_ScreenSaverOptionsDlg(QWidget* parent)
    : CDialog(IDD_SCREEN_SAVER_OPTIONS, parent) {
    setWindowTitle(QStringLiteral("Advanced Screen Saver Options"));

    auto* transitionCombo = new QComboBox(this);
    SetDlgCtrlID(transitionCombo, IDC_SSO_TRANSITION_COMBO);
    auto* transitionLabel = new QLabel(QStringLiteral("Select &Transition:"), this);
    transitionLabel->setBuddy(transitionCombo);
    auto* effectCombo = new QComboBox(this);
    SetDlgCtrlID(effectCombo, IDC_SSO_EFFECT_COMBO);
    auto* effectLabel = new QLabel(QStringLiteral("Select &Effect:"), this);
    effectLabel->setBuddy(effectCombo);

    auto* choices = new QVBoxLayout;
    choices->addWidget(transitionLabel);
    choices->addWidget(transitionCombo);
    choices->addLayout(
        AddLevelControls(this, kTransitionControls, "How often should this transition be used?"));
    choices->addWidget(effectLabel);
    choices->addWidget(effectCombo);
    choices->addLayout(AddLevelControls(this, kEffectControls, "How often should this effect be used?"));
    choices->addStretch(1);

    auto* frame = new COwnerDrawButton(this);
    SetDlgCtrlID(frame, IDC_SSO_PREVIEW_FRAME);
    frame->setFixedSize(kPreviewWidth, kPreviewHeight);
    // Keeps Tab and clicks from giving the focus to a button that serves only as a frame.
    frame->setFocusPolicy(Qt::NoFocus);
    auto* preview = new QVBoxLayout;
    preview->addWidget(frame);
    preview->addWidget(new QLabel(QStringLiteral("Now Showing"), this));
    preview->addWidget(AddText(this, IDC_SSO_NOW_TRANSITION));
    preview->addWidget(AddText(this, IDC_SSO_NOW_EFFECT));
    preview->addWidget(AddButton(this, IDC_SSO_CHANGE_SAMPLE, "Change &Sample Image..."));

    auto* top = new QHBoxLayout;
    top->addLayout(choices, 1);
    top->addLayout(preview);

    QSlider* hold = AddSlider(this, IDC_SSO_HOLD_SLIDER);
    auto* holdLabel = new QLabel(QStringLiteral("&Hold effects on screen (before transition):"), this);
    holdLabel->setBuddy(hold);
    auto* holdRow = new QHBoxLayout;
    holdRow->addWidget(holdLabel);
    holdRow->addWidget(hold, 1);
    holdRow->addWidget(AddText(this, IDC_SSO_HOLD_TEXT));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(this, IDC_SSO_DEFAULTS, "Defaults"));
    buttons->addStretch(1);
    buttons->addWidget(AddOkCancelHelpButtons(this, Qt::Horizontal, [this] { OnHelp(); }));

    auto* column = new QVBoxLayout;
    column->addLayout(top);
    column->addLayout(holdRow);
    column->addLayout(buttons);
    setLayout(column);

    // The frame only holds the preview: it draws nothing itself.
    OnMessage(WM_DRAWITEM, [](WPARAM, LPARAM) { return LRESULT(TRUE); });
    connect(transitionCombo, &QComboBox::currentIndexChanged, this, [this] { OnSelectionChange(); });
    connect(effectCombo, &QComboBox::currentIndexChanged, this, [this] { OnSelectionChange(); });
    for (int id : {IDC_SSO_TRANSITION_LEVEL, IDC_SSO_EFFECT_LEVEL, IDC_SSO_HOLD_SLIDER}) {
        // The id is captured by value, since the loop variable is gone when the slider moves.
        // OnHScroll tells the three sliders apart by it.
        if (auto* slider = GetDlgItem<QSlider>(id))
            connect(slider, &QSlider::valueChanged, this, [this, id] { OnHScroll(id); });
    }
    connect(GetDlgItem<QPushButton>(IDC_SSO_DEFAULTS), &QPushButton::clicked, this, [this] { OnDefaults(); });
    connect(GetDlgItem<QPushButton>(IDC_SSO_CHANGE_SAMPLE), &QPushButton::clicked, this,
            [this] { OnChangeSample(); });

    // The name must be in place before LoadSample, which reads it from the member.
    m_sampleFileName = ReadSettingString(IDS_SEC_SCREENSAVER, IDS_SS_SAMPLEFILENAME, "");
    LoadSample(FALSE);
    // These levels stand until SetLevels replaces them.
    std::fill(std::begin(m_transitionLevels), std::end(m_transitionLevels), kDefaultFrequency);
    std::fill(std::begin(m_effectLevels), std::end(m_effectLevels), kDefaultFrequency);
}

C_ScreenSaverOptionsDlg::~C_ScreenSaverOptionsDlg() {
    // The preview goes with the dialog; it must not reach the controls on its way.
    if (m_pEngine)
        m_pEngine->BindControls(nullptr, 0, 0, 0, 0, 0, 0, 0, 0);
    // Its engine shows the sample, which goes before the dialog's children.
    delete m_pPreview.data();
}

// Null before OnInitDialog, after a failed Create and once the window is deleted, since a QPointer
// clears itself.
C_SlideShowWnd* C_ScreenSaverOptionsDlg::GetPreview() const {
    return m_pPreview.data();
}

// A null pointer leaves that set as it is; otherwise the array must hold the full count. Only the
// members change, so call it before the modal run: OnInitDialog is what passes them to the engine.
void C_ScreenSaverOptionsDlg::SetLevels(const int* transitions, const int* effects) {
    if (transitions)
        std::copy(transitions, transitions + kTransitionFrequencyCount, m_transitionLevels);
    if (effects)
        std::copy(effects, effects + kEffectFrequencyCount, m_effectLevels);
}

// Copies out the members, not the engine's state; a null pointer skips that set. The target arrays
// must have room for the full counts.
void C_ScreenSaverOptionsDlg::GetLevels(int* transitions, int* effects) const {
    if (transitions)
        std::copy(std::begin(m_transitionLevels), std::end(m_transitionLevels), transitions);
    if (effects)
        std::copy(std::begin(m_effectLevels), std::end(m_effectLevels), effects);
}

// Returns true even when the preview cannot be created: the dialog then runs without one, and the
// values handed in can still be reset and read back.
bool C_ScreenSaverOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    QWidget* frame = GetDlgItem(IDC_SSO_PREVIEW_FRAME);
    const QRect client = frame ? frame->rect() : QRect(0, 0, kPreviewWidth, kPreviewHeight);

    // The preview gets the address of m_sample, so the picture has to outlive it; the destructor
    // deletes the preview first for that reason.
    m_pPreview = new C_SlideShowWnd(TRUE, nullptr, &m_sample);
    m_pEngine = &m_pPreview->GetEngine();
    m_pEngine->SetSingleWindow(1);

    // A reference to the engine's own settings, so nothing here touches the caller's. The preview
    // always uses transitions, stretching and a size of 67 percent; only the file names and the
    // random frames follow the caller, and both are off without one.
    ScreenSaverSettings& settings = m_pEngine->GetSettings();
    settings.AllowScrolling = 0;
    settings.SizePerc = 67;
    settings.UseTransitions = 1;
    settings.DoStretch = 1;
    settings.ShowFilenames = m_pCaller ? m_pCaller->ShowFilenames : 0;
    settings.UseRandomFrames = m_pCaller ? m_pCaller->UseRandomFrames : 0;

    // On failure both pointers are cleared, so the handlers return early, and the combo boxes stay
    // empty because the engine fills them further down.
    if (!m_pPreview->Create(TRUE, client, frame ? frame : this)) {
        delete m_pPreview;
        m_pPreview = nullptr;
        m_pEngine = nullptr;
        return true;
    }

    // Must exist before the fill and bind calls below, which are given the raw pointer. The levels
    // go in before UpdateControls, so the level sliders have something to show.
    m_pControls = std::make_unique<C_DialogPreviewControls>(*this);
    m_pEngine->SetFrequencies(m_transitionLevels, m_effectLevels);
    m_pEngine->FillTransitionCombo(m_pControls.get(), IDC_SSO_TRANSITION_COMBO);
    m_pEngine->FillEffectCombo(m_pControls.get(), IDC_SSO_EFFECT_COMBO);
    m_pEngine->BindControls(m_pControls.get(), IDC_SSO_NOW_TRANSITION, IDC_SSO_NOW_EFFECT,
                            IDC_SSO_TRANSITION_LEVEL, IDC_SSO_EFFECT_LEVEL, IDC_SSO_TRANSITION_NAME,
                            IDC_SSO_EFFECT_NAME, IDC_SSO_HOLD_SLIDER, IDC_SSO_HOLD_TEXT);
    m_pEngine->SetTransitionControls(kTransitionControls);
    m_pEngine->SetEffectControls(kEffectControls);
    m_pEngine->SetHoldTime(m_holdTime);
    // Both choices start as "all": the level controls stay hidden until one is fixed.
    m_pEngine->UpdateControls();
    m_pEngine->ShowNowShowing(SlideShowEngine::kAllEffects);
    return true;
}

// Sends both choices whichever box changed. A box with nothing selected counts as no transition or
// as all effects.
void C_ScreenSaverOptionsDlg::OnSelectionChange() {
    if (!m_pEngine)
        return;
    m_pEngine->SetPreviewSelection(
        ComboSelection(*this, IDC_SSO_TRANSITION_COMBO, SlideShowEngine::kNoTransition),
        ComboSelection(*this, IDC_SSO_EFFECT_COMBO, SlideShowEngine::kAllEffects));
}

// Gives the moved slider's value to the engine, then reads it back, so the member holds what the
// engine kept and not the raw position.
void C_ScreenSaverOptionsDlg::OnHScroll(int controlId) {
    auto* slider = GetDlgItem<QSlider>(controlId);
    if (!m_pEngine || !slider)
        return;
    // GetFrequencies fills both sets at once; just the one changed entry is taken from them.
    int transitions[kTransitionFrequencyCount];
    int effects[kEffectFrequencyCount];
    if (controlId == IDC_SSO_TRANSITION_LEVEL) {
        const int type = ComboSelection(*this, IDC_SSO_TRANSITION_COMBO, SlideShowEngine::kNoTransition);
        // Only a single transition has a level. A choice outside the table, such as one past the
        // last transition, would index beyond the array.
        if (type < 0 || type >= kTransitionFrequencyCount)
            return;
        m_pEngine->SetTransitionFrequency(type, slider->value());
        m_pEngine->GetFrequencies(transitions, effects);
        m_transitionLevels[type] = transitions[type];
    } else if (controlId == IDC_SSO_EFFECT_LEVEL) {
        const int effect = ComboSelection(*this, IDC_SSO_EFFECT_COMBO, SlideShowEngine::kAllEffects);
        // The same bound for effects: a choice with no entry in the table has no level to change.
        if (effect < 0 || effect >= kEffectFrequencyCount)
            return;
        m_pEngine->SetEffectFrequency(effect, slider->value());
        m_pEngine->GetFrequencies(transitions, effects);
        m_effectLevels[effect] = effects[effect];
    } else if (controlId == IDC_SSO_HOLD_SLIDER) {
        m_pEngine->SetHoldTime(slider->value());
        m_holdTime = m_pEngine->GetHoldTime();
    }
}

// The members are reset first, so this works without a preview as well. The settings dialog sees
// the defaults only if this dialog ends with OK.
void C_ScreenSaverOptionsDlg::OnDefaults() {
    m_holdTime = kDefaultHoldTime;
    std::fill(std::begin(m_transitionLevels), std::end(m_transitionLevels), kDefaultFrequency);
    std::fill(std::begin(m_effectLevels), std::end(m_effectLevels), kDefaultFrequency);
    if (!m_pEngine)
        return;
    m_pEngine->SetFrequencies(m_transitionLevels, m_effectLevels);
    m_pEngine->SetHoldTime(m_holdTime);
    // A shown level slider follows its level back to the default.
    m_pEngine->UpdateControls();
}

void C_ScreenSaverOptionsDlg::OnChangeSample() {
    // Holding Shift while pressing the button brings back the built-in picture without asking for
    // a file.
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        LoadBuiltInSample();
        if (m_pEngine)
            m_pEngine->SetPicture(&m_sample);
        WriteSettingString(IDS_SEC_SCREENSAVER, IDS_SS_SAMPLEFILENAME, "");
        return;
    }
    // The prompt works on a copy: it starts from the present file, and cancelling leaves the
    // member alone.
    std::string fileName = m_sampleFileName;
    if (!GetSlideShowAppHost().PromptImageFileName(this, fileName, IDS_SS_CHOOSE_SAMPLE_TITLE))
        return;
    // Set before the call because LoadSample opens whatever the member names. TRUE reports a
    // failure and passes a new picture to the preview.
    m_sampleFileName = fileName;
    LoadSample(TRUE);
}

// The flag also chooses the fallback. With FALSE, as in the constructor, a missing or unreadable
// file gives the built-in picture; with TRUE a failure is reported and m_sample keeps the picture
// it had.
void C_ScreenSaverOptionsDlg::LoadSample(BOOL messages) {
    if (m_sampleFileName.empty()) {
        WriteSettingString(IDS_SEC_SCREENSAVER, IDS_SS_SAMPLEFILENAME, "");
        if (!messages)
            LoadBuiltInSample();
        return;
    }
    C_LayeredImage opened;
    const int result = opened.OpenStoredImagePlain(m_sampleFileName, 0);
    C_Image* image = result == FMT_OK ? opened.GetActiveLayerImage() : nullptr;
    // A file can be read without an error and still leave no usable image, so both are tested.
    if (image && image->IsValid()) {
        m_sample.Attach(*image);
        // In the constructor's call there is no engine yet; OnInitDialog gives the preview
        // m_sample later.
        if (messages && m_pEngine)
            m_pEngine->SetPicture(&m_sample);
        // Stored only once the picture has opened, and at once, without waiting for OK.
        WriteSettingString(IDS_SEC_SCREENSAVER, IDS_SS_SAMPLEFILENAME, m_sampleFileName);
        return;
    }
    // When the read succeeded but left no valid image, FMT_OK would report no error, so
    // FMT_NO_MEMORY takes its place.
    if (messages)
        opened.ShowFileMessage(m_sampleFileName, static_cast<UINT>(result == FMT_OK ? FMT_NO_MEMORY : result),
                               IDS_OPEN_FILE_PATTERN);
    // Forgets the failed name, so the next prompt does not start from it.
    m_sampleFileName.clear();
    WriteSettingString(IDS_SEC_SCREENSAVER, IDS_SS_SAMPLEFILENAME, "");
    if (!messages)
        LoadBuiltInSample();
}

bool C_ScreenSaverOptionsDlg::LoadBuiltInSample() {
    // The built-in sample is a plain BMP file: its packed DIB follows the 14-byte file header.
    constexpr qsizetype kFileHeaderSize = 14;
    // The resource is named by its number: %1 becomes the picture's id.
    QFile file(QStringLiteral(":/rcdata/%1").arg(IDR_SLIDESHOW_SAMPLE_PICTURE));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // Also keeps the subtraction below above zero: 10 bytes would give -4, which becomes a huge
    // size as size_t.
    if (bytes.size() <= kFileHeaderSize)
        return false;
    // PasteDib gets the data from the DIB header on: of a 1014-byte file, the 1000 bytes that
    // start at offset 14.
    return m_sample.PasteDib(reinterpret_cast<const BYTE*>(bytes.constData()) + kFileHeaderSize,
                             static_cast<std::size_t>(bytes.size() - kFileHeaderSize)) != 0;
}

void C_ScreenSaverOptionsDlg::OnHelp() {
    ShowHelpContext(IDD_SCREEN_SAVER_OPTIONS);
}
