/*
 * Edits the levels of a layer's adjustment set through a working copy of four channels that sits
 * between the layer and the controls. A refresh copies the layer's values in and SelectChannel
 * pushes the current channel to both sliders; the edits are then filled from what the sliders
 * hold. A slider move, a typed value or a loaded file goes the other way, into the working copy
 * and through StoreToLayer to the layer. The sliders exist only after OnInitialUpdate, so the
 * methods that touch them check for null.
 */
#include "document/ui/LayerLevels.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <memory>
#include <string>

#include "common/Numbers.h"
#include "common/PresetFiles.h"
#include "common/Settings.h"
#include "common/TextFormats.h"
#include "common/ToneTables.h"
#include "common/ui/ColorButton.h"
#include "common/ui/DrawingHelpers.h"
#include "common/ui/MultiThumbSlider.h"
#include "common/ui/ShellDialogs.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Window.h"
#include "resources/Bitmaps.h"
#include "resources/Resource.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/SharedIds.h"

namespace {

constexpr COLORREF kChannelColors[4] = {RGB(192, 192, 192), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

// The form's layout in pixels.
constexpr int kLeft = 6;
constexpr int kSliderWidth = 174;

QLineEdit* MakeEdit(QWidget* page, int id, int x, int y) {
    auto* edit = new QLineEdit(page);
    SetDlgCtrlID(edit, id);
    edit->setGeometry(x, y, 40, 20);
    return edit;
}

QPushButton* MakeButton(QWidget* page, int id, int x, int y) {
    auto* button = new QPushButton(page);
    SetDlgCtrlID(button, id);
    button->setGeometry(x, y, 24, 22);
    return button;
}

void SetIcon(QPushButton* button, const CBitmap* bitmap) {
    if (bitmap && bitmap->IsValid())
        button->setIcon(QPixmap::fromImage(bitmap->GetImage()));
}

// "%-5.2lf" with the blanks trimmed.
QString GammaText(double gamma) {
    return QString::number(gamma, 'f', 2);
}

}  // namespace

C_LayerLevels::C_LayerLevels(QWidget* parent) : C_LayerAdjView(parent) {
    SetTemplate(IDD);
    SetAdjustmentIndex(IDD);
    AddEnableCheck("Use Levels Adjustment");
    // The form's controls; the channel buttons and the sliders are put in
    // place of theirs at the initial update.
    for (int channel = 0; channel < 4; ++channel) {
        auto* button = new QWidget(this);
        SetDlgCtrlID(button, kChannelIds[channel]);
        button->setGeometry(kLeft + channel * 24, 28, 20, 18);
        // Bound to the id on the page rather than to the widget, so it does not depend on the
        // placeholder made here. A click without active properties changes nothing.
        SetCommandHandler(this, kChannelIds[channel], BN_CLICKED, [this, channel] {
            if (ActiveProps())
                SelectChannel(channel);
        });
    }
    m_pLoad = MakeButton(this, IDC_LEVELS_LOAD, kLeft + 122, 26);
    m_pSave = MakeButton(this, IDC_LEVELS_SAVE, kLeft + 150, 26);
    auto* input = new QLabel(QStringLiteral("Input:"), this);
    input->setGeometry(kLeft, 50, 60, 16);
    m_pInputBlack = MakeEdit(this, IDC_LEVELS_INPUT_BLACK, kLeft, 66);
    m_pInputGamma = MakeEdit(this, IDC_LEVELS_INPUT_GAMMA, kLeft + 67, 66);
    // The three edits span the slider below, which runs from 6 to 180: black takes 6 to 46, gamma
    // 73 to 113 around the centre at 93, white 140 to 180.
    m_pInputWhite = MakeEdit(this, IDC_LEVELS_INPUT_WHITE, kLeft + kSliderWidth - 40, 66);
    auto* inputSlider = new QWidget(this);
    SetDlgCtrlID(inputSlider, IDC_LEVELS_INPUT_SLIDER);
    inputSlider->setGeometry(kLeft, 90, kSliderWidth, 16);
    auto* output = new QLabel(QStringLiteral("Output:"), this);
    output->setGeometry(kLeft, 110, 60, 16);
    m_pOutputBlack = MakeEdit(this, IDC_LEVELS_OUTPUT_BLACK, kLeft, 126);
    m_pOutputWhite = MakeEdit(this, IDC_LEVELS_OUTPUT_WHITE, kLeft + kSliderWidth - 40, 126);
    auto* outputSlider = new QWidget(this);
    SetDlgCtrlID(outputSlider, IDC_LEVELS_OUTPUT_SLIDER);
    outputSlider->setGeometry(kLeft, 150, kSliderWidth, 16);
    AddResetButton(kLeft, 172);

    // m_mid has no default in the class, so starting values are set here for use before a layer
    // has been read.
    for (int c = 0; c < 4; ++c) {
        m_in[c] = LevelPair{0, 255};
        m_mid[c] = 0.5;
        m_out[c] = LevelPair{0, 255};
    }
    // textChanged also fires for setText from code, so the Show methods raise m_bUpdating to keep
    // OnEditChanged out.
    for (QLineEdit* edit : {m_pInputBlack, m_pInputGamma, m_pInputWhite, m_pOutputBlack, m_pOutputWhite})
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { OnEditChanged(); });
    QObject::connect(m_pLoad, &QPushButton::clicked, this, [this] { OnLoadSettings(); });
    QObject::connect(m_pSave, &QPushButton::clicked, this, [this] { OnSaveSettings(); });
    SetMessageHandler(this, kSliderNotify, [this](WPARAM, LPARAM lParam) -> LRESULT {
        OnSliderNotify(static_cast<int>(lParam));
        return 0;
    });
    // The sliders' draw requests arrive at the page, which passes each to the slider with that id.
    // Until the initial update has finished there is none to draw, and 0 reports the message as
    // not handled.
    SetMessageHandler(this, WM_DRAWITEM, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const int id = static_cast<int>(wParam);
        C_MultiThumbSlider* slider = id == IDC_LEVELS_INPUT_SLIDER    ? m_pInput
                                     : id == IDC_LEVELS_OUTPUT_SLIDER ? m_pOutput
                                                                      : nullptr;
        if (!m_bInitialised || slider == nullptr)
            return 0;
        slider->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return 1;
    });
}

C_LayerLevels::~C_LayerLevels() = default;

C_LayerAdjView* C_LayerLevels::CreateObject() {
    return new C_LayerLevels;
}

QLineEdit* C_LayerLevels::GetEdit(int id) const {
    return FindDlgItem<QLineEdit>(this, id);
}

void C_LayerLevels::OnInitialUpdate() {
    C_LayerAdjView::OnInitialUpdate();
    // The base runs on every call, but the controls may be replaced only once: a second pass would
    // put new ones over those already in use.
    if (m_bInitialised)
        return;
    m_loadBitmap = LoadSysColorBitmap(IDB_OPEN);
    m_saveBitmap = LoadSysColorBitmap(IDB_SAVE);
    SetIcon(m_pLoad, m_loadBitmap.get());
    SetIcon(m_pSave, m_saveBitmap.get());
    for (int channel = 0; channel < 4; ++channel) {
        auto button = std::make_unique<C_ColorButton>();
        // On failure the unique_ptr deletes the button and the slot stays null, which is why
        // SelectChannel tests each one.
        if (!button->SubclassDlgItem(kChannelIds[channel], this))
            continue;
        button->SetColor(kChannelColors[channel]);
        m_pChannel[channel] = button.release();  // the dialog's now
    }
    m_pInput = MakeAtDlgItem<C_MultiThumbSlider>(this, IDC_LEVELS_INPUT_SLIDER);
    m_pOutput = MakeAtDlgItem<C_MultiThumbSlider>(this, IDC_LEVELS_OUTPUT_SLIDER);
    // Set last, because the WM_DRAWITEM handler takes it as the sign that the slider pointers have
    // been set.
    m_bInitialised = true;
}

void C_LayerLevels::UpdateEnableCheck() {
    C_LayerAdjView::UpdateEnableCheck();
    C_LayerProps* props = ActiveProps();
    if (props == nullptr)
        return;
    const int set = GetAdjustmentSet();
    std::copy_n(props->GetLevelsInput(set), 4, m_in);
    std::copy_n(props->GetLevelsMidpoint(set), 4, m_mid);
    std::copy_n(props->GetLevelsOutput(set), 4, m_out);
    SelectChannel(m_nChannel);
}

// The channel indexes the arrays unchecked and must be 0 to 3. The sliders are set first, since
// the Show calls at the end read the thumbs back.
void C_LayerLevels::SelectChannel(int channel) {
    m_nChannel = channel;
    for (int c = 0; c < 4; ++c)
        if (m_pChannel[c])
            m_pChannel[c]->SetCheck(c == channel);
    if (m_pInput) {
        m_pInput->SetThumbs(3, m_in[channel].black, m_in[channel].white, &m_mid[channel], 0, 255,
                            kSliderNotify);
        m_pInput->SetColor(kChannelColors[channel]);
    }
    if (m_pOutput) {
        m_pOutput->SetThumbs(2, m_out[channel].black, m_out[channel].white, nullptr, 0, 255, kSliderNotify);
        m_pOutput->SetColor(kChannelColors[channel]);
    }
    ShowInputValues();
    ShowOutputValues();
}

void C_LayerLevels::ShowInputValues() {
    if (m_pInput == nullptr)
        return;
    LevelPair& in = m_in[m_nChannel];
    // Reads back what the slider holds, so the working copy and the edits agree with the thumbs
    // even if it adjusted the values it was given.
    m_pInput->GetThumbs(in.black, in.white, &m_mid[m_nChannel]);
    // Without the flag the first setText would enter OnEditChanged while the other edits still
    // hold old numbers, and these would be moved into the sliders.
    m_bUpdating = true;
    m_pInputBlack->setText(QString::number(in.black));
    m_pInputWhite->setText(QString::number(in.white));
    m_pInputGamma->setText(GammaText(MidPointToGamma(m_mid[m_nChannel])));
    m_bUpdating = false;
}

void C_LayerLevels::ShowOutputValues() {
    if (m_pOutput == nullptr)
        return;
    LevelPair& out = m_out[m_nChannel];
    m_pOutput->GetThumbs(out.black, out.white, nullptr);
    m_bUpdating = true;
    m_pOutputBlack->setText(QString::number(out.black));
    m_pOutputWhite->setText(QString::number(out.white));
    m_bUpdating = false;
}

void C_LayerLevels::OnSliderNotify(int sliderId) {
    if (ActiveProps() == nullptr)
        return;
    if (sliderId == IDC_LEVELS_INPUT_SLIDER)
        ShowInputValues();
    else if (sliderId == IDC_LEVELS_OUTPUT_SLIDER)
        ShowOutputValues();
    StoreToLayer();
}

void C_LayerLevels::ReadSliders() {
    if (m_pInput)
        m_pInput->GetThumbs(m_in[m_nChannel].black, m_in[m_nChannel].white, &m_mid[m_nChannel]);
    if (m_pOutput)
        m_pOutput->GetThumbs(m_out[m_nChannel].black, m_out[m_nChannel].white, nullptr);
}

void C_LayerLevels::OnEditChanged() {
    if (m_bUpdating || ActiveProps() == nullptr || m_pInput == nullptr || m_pOutput == nullptr)
        return;
    const int inBlack = TextToInt(m_pInputBlack->text().toStdString());
    const int inWhite = TextToInt(m_pInputWhite->text().toStdString());
    const double gamma = TextToReal(m_pInputGamma->text().toStdString());
    const int outBlack = TextToInt(m_pOutputBlack->text().toStdString());
    const int outWhite = TextToInt(m_pOutputWhite->text().toStdString());
    // The edit shows a gamma but the slider works with a mid-point, so the value is converted and
    // then clamped before it reaches the thumb.
    double mid = GammaToMidPoint(gamma);
    ClampMidPoint(mid);
    if (!m_pInput->MoveThumbs(inBlack, inWhite, &mid) && !m_pOutput->MoveThumbs(outBlack, outWhite, nullptr))
        return;
    // The working copy takes the thumbs' positions, not the typed numbers. ReadSliders leaves the
    // edits alone, so text is not rewritten while the user is still typing.
    ReadSliders();
    StoreToLayer();
}

void C_LayerLevels::StoreToLayer() {
    C_LayerProps* props = ActiveProps();
    if (props == nullptr)
        return;
    const int set = GetAdjustmentSet();
    // The getters return pointers into the layer's own set, so these copies write to the layer
    // directly; ApplyToLayer comes after them to work with the new values.
    std::copy_n(m_in, 4, props->GetLevelsInput(set));
    std::copy_n(m_mid, 4, props->GetLevelsMidpoint(set));
    std::copy_n(m_out, 4, props->GetLevelsOutput(set));
    ApplyToLayer();
}

void C_LayerLevels::OnLoadSettings() {
    if (ActiveProps() == nullptr)
        return;
    std::string path = ReadSettingString(IDS_SEC_COLORCONV, IDS_KEY_HIST_IO_FILE_NAME, "");
    if (!PromptFileName(true, path, IDS_OPEN_HISTOGRAM, IDS_HISTOGRAM_EXT, IDS_HISTOGRAM_FILTER, this, path,
                        true))
        return;
    // Read into locals first, so a file that fails to load leaves the working copy, the layer and
    // the remembered path as they were.
    LevelsRange in[4], out[4];
    // The file also carries five values this page has no control for; they are read and dropped.
    double mid[4], unused[5];
    if (!ReadHistogramPresetFile(path, in, mid, out, unused))
        return;
    for (int c = 0; c < 4; ++c) {
        m_in[c] = LevelPair{in[c].low, in[c].high};
        m_mid[c] = mid[c];
        m_out[c] = LevelPair{out[c].low, out[c].high};
    }
    WriteSettingString(IDS_SEC_COLORCONV, IDS_KEY_HIST_IO_FILE_NAME, path);
    // Shown before stored: the current channel passes through the sliders and is read back, so the
    // layer gets what the page displays. The other three go in as loaded.
    SelectChannel(m_nChannel);
    StoreToLayer();
}

void C_LayerLevels::OnSaveSettings() {
    if (ActiveProps() == nullptr)
        return;
    std::string path = ReadSettingString(IDS_SEC_COLORCONV, IDS_KEY_HIST_IO_FILE_NAME, "");
    if (!PromptFileName(false, path, IDS_SAVE_HISTOGRAM, IDS_HISTOGRAM_EXT, IDS_HISTOGRAM_FILTER, this, path,
                        false))
        return;
    // A stored preference outside its range is pulled to the nearest limit: a low discard of 0.5
    // is written as 0.2.
    const auto read = [](UINT key, double defaultValue, double low, double high) {
        double value = ReadSettingDouble(IDS_SEC_PREFERENCES, key, defaultValue);
        ClampDouble(value, low, high);
        return value;
    };
    const double extra[5] = {
        read(IDS_KEY_LOW_DISCARD, 0.005, 0.0, 0.2),
        read(IDS_KEY_HI_DISCARD, 0.005, 0.0, 0.2),
        read(IDS_KEY_MID_POINT_NORMAL, GammaToMidPoint(1.0), 0.01, 0.99),
        read(IDS_KEY_MID_POINT_LOW, GammaToMidPoint(1.3), 0.01, 0.99),
        read(IDS_KEY_MID_POINT_HI, GammaToMidPoint(0.7), 0.01, 0.99),
    };
    WriteSettingString(IDS_SEC_COLORCONV, IDS_KEY_HIST_IO_FILE_NAME, path);
    LevelsRange in[4], out[4];
    for (int c = 0; c < 4; ++c) {
        in[c] = LevelsRange{m_in[c].black, m_in[c].white};
        out[c] = LevelsRange{m_out[c].black, m_out[c].white};
    }
    WriteHistogramPresetFile(path, in, m_mid, out, extra);
}
