/*
 * Runs the levels dialog as a live session on an image that the view lends through m_ctx. m_levels
 * is the central state: entry 0 holds the levels for all channels and entries 1 to 3 those of red,
 * green and blue. Sliders, edits, droppers, automatic buttons and presets change it, SelectChannel
 * shows one entry in the controls, and ApplyPreview turns it into lookup tables and maps the
 * untouched copies into the visible images. The run starts in OnInitDialog and ends in EndRun,
 * which lets go of the images before it tells the view; m_bRunning turns handlers away outside
 * that time.
 */
#include "colour/ui/HistogramsDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <string>

#include "colour/ui/HistogramButton.h"
#include "colour/ui/ToneDialogParts.h"
#include "common/Numbers.h"
#include "common/PresetFiles.h"
#include "common/Settings.h"
#include "common/TextFormats.h"
#include "common/ToneTables.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/ControlServices.h"
#include "common/ui/DrawingHelpers.h"
#include "common/ui/MultiThumbSlider.h"
#include "common/ui/ShellDialogs.h"
#include "common/ui/WaitCursor.h"
#include "image/Image.h"
#include "platform/gdi/DC.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/Window.h"
#include "resources/Bitmaps.h"
#include "resources/Resource.h"
#include "resources/ids/SharedIds.h"

namespace {

// The form in pixels: the advanced group starts at kGroupTop.
constexpr int kWidth = 560;
constexpr int kGroupTop = 372;
constexpr int kGroupHeight = 116;

// "%-5.2lf" with the blanks trimmed.
QString RealText(double value) {
    return QString::number(value, 'f', 2);
}

// Copies only the pixels when both images match in size and format, and otherwise has the target
// copy the whole saved image. Does nothing if either is null.
void PutBack(C_Image* target, const C_Image* saved) {
    if (target == nullptr || saved == nullptr)
        return;
    if (target->IsSameSizeAndFormat(*saved))
        target->CopyBits(*saved);
    else
        target->Copy(saved);
}

// The target becomes its saved copy through the tables, in one pass where the
// two blocks match (a whole layer at every preview step).
void PutBackMapped(C_Image* target, const C_Image* saved, const BYTE (&finals)[3][256], const C_Image* mask) {
    if (target == nullptr)
        return;
    // The fast path needs matching blocks and a MapChannelsFrom that returns true. Otherwise the
    // same result takes two steps: restore the saved copy, then map it in place.
    if (saved != nullptr && target->IsSameSizeAndFormat(*saved) &&
        target->MapChannelsFrom(*saved, finals[0], finals[1], finals[2], mask))
        return;
    PutBack(target, saved);
    target->ApplyChannelMaps(finals[0], finals[1], finals[2], mask);
}

// Creates a child control with its id at a fixed pixel position. The parent owns it, so the
// returned pointer need not be deleted.
template <class T>
T* Place(QWidget* parent, int id, int x, int y, int w, int h, const char* text = nullptr) {
    auto* control = new T(parent);
    SetDlgCtrlID(control, id);
    control->setGeometry(x, y, w, h);
    // Decided at compile time, so text is applied to button types only and T may be a control
    // without a setText.
    if constexpr (std::is_base_of_v<QAbstractButton, T>) {
        if (text)
            control->setText(QString::fromUtf8(text));
    }
    return control;
}

void Label(QWidget* parent, const char* text, int x, int y, int w) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(x, y, w, 18);
}

}  // namespace

C_HistogramsDlg::C_HistogramsDlg(QWidget* parent) : C_ToneDlgBase(IDD, parent) {
    setWindowTitle(QStringLiteral("Histograms"));
    BuildControls();
}

C_HistogramsDlg::~C_HistogramsDlg() = default;

void C_HistogramsDlg::BuildControls() {
    setFixedWidth(kWidth);
    static const char* const channelTexts[4] = {"All &channels", "&R", "&G", "&B"};
    static const int channelX[4] = {8, 118, 160, 202};
    static const int channelW[4] = {108, 40, 40, 40};
    for (int c = 0; c < 4; ++c) {
        m_pChannels[c] =
            Place<QRadioButton>(this, kChannelIds[c], channelX[c], 8, channelW[c], 20, channelTexts[c]);
        // clicked does not fire for setChecked, so SelectChannel can set the radio buttons without
        // calling itself again.
        QObject::connect(m_pChannels[c], &QRadioButton::clicked, this, [this, c] { SelectChannel(c); });
    }
    m_pHistogram = Place<C_HistogramButton>(this, IDC_HISTOGRAM, 8, 32, 280, 140);
    m_pInputSlider = Place<C_MultiThumbSlider>(this, IDC_HISTOGRAMS_INPUT_SLIDER, 8, 176, 280, 18);
    static const int levelIds[5] = {IDC_HISTOGRAMS_INPUT_LOW, IDC_HISTOGRAMS_INPUT_GAMMA,
                                    IDC_HISTOGRAMS_INPUT_HIGH, IDC_HISTOGRAMS_OUTPUT_LOW,
                                    IDC_HISTOGRAMS_OUTPUT_HIGH};
    static const QPoint levelAt[5] = {{8, 198}, {128, 198}, {248, 198}, {8, 268}, {248, 268}};
    for (int i = 0; i < 5; ++i) {
        m_pLevelEdits[i] = Place<QLineEdit>(this, levelIds[i], levelAt[i].x(), levelAt[i].y(), 40, 20);
        // textChanged also fires when code sets the text; m_bUpdating tells WriteLevelEdits' own
        // changes from the user's.
        QObject::connect(m_pLevelEdits[i], &QLineEdit::textChanged, this, [this] { OnLevelEditChanged(); });
    }
    Label(this, "Output levels:", 8, 224, 120);
    m_pOutputSlider = Place<C_MultiThumbSlider>(this, IDC_HISTOGRAMS_OUTPUT_SLIDER, 8, 246, 280, 18);
    m_pIndependent = Place<QCheckBox>(this, IDC_INDEPENDENT, 8, 296, 280, 20);
    m_pIndependent->setText(QStringLiteral("Auto-adjust color channels independently"));
    m_pImagePreview = Place<QCheckBox>(this, IDC_IMAGE_PREVIEW, 8, 318, 200, 20);
    m_pImagePreview->setText(QStringLiteral("Image preview"));
    // Both directions go through ApplyPreview, which maps the image when the box is checked and
    // puts the untouched pixels back when it is not.
    QObject::connect(m_pImagePreview, &QCheckBox::clicked, this, [this] {
        if (m_bRunning)
            ApplyPreview();
    });
    BuildAdvancedOptions(QRect(8, 342, 120, 24), QRect(8, kGroupTop, kWidth - 16, kGroupHeight));

    // The buttons' column.
    Place<QPushButton>(this, 1, 300, 8, 84, 24, "OK")->setDefault(true);
    // Ids 1 and 2 are the standard IDOK and IDCANCEL, and no click handlers are connected for
    // these two buttons here.
    Place<QPushButton>(this, 2, 300, 36, 84, 24, "Cancel");
    auto* help = Place<QPushButton>(this, IDC_HISTOGRAMS_HELP, 300, 64, 84, 24, "&Help");
    QObject::connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(static_cast<int>(IDD)); });
    auto* revert = Place<QPushButton>(this, IDC_REVERT, 300, 92, 84, 24, "&Revert");
    QObject::connect(revert, &QPushButton::clicked, this, [this] { OnRevert(); });
    auto* makeLayer = Place<QPushButton>(this, IDC_MAKE_LAYER, 300, 120, 84, 24, "&Make Layer");
    QObject::connect(makeLayer, &QPushButton::clicked, this, [this] { OnMakeLayer(); });
    struct Auto {
        int id;
        const char* text;
    };
    static const Auto autos[3] = {
        {IDC_AUTO_NORMAL, "&Normal"}, {IDC_AUTO_LOW_KEY, "&Low key"}, {IDC_AUTO_HIGH_KEY, "&High key"}};
    for (int i = 0; i < 3; ++i) {
        auto* button = Place<QPushButton>(this, autos[i].id, 300, 156 + i * 28, 84, 24, autos[i].text);
        const int id = autos[i].id;
        // AutoMidPoint runs at the click and not when the button is built, so it is asked for the
        // value anew at each press.
        QObject::connect(button, &QPushButton::clicked, this, [this, id] { AutoAdjust(AutoMidPoint(id)); });
    }
    m_pOpen = Place<QPushButton>(this, IDC_TONE_OPEN, 300, 244, 26, 24);
    m_pSave = Place<QPushButton>(this, IDC_TONE_SAVE, 330, 244, 26, 24);
    QObject::connect(m_pOpen, &QPushButton::clicked, this, [this] { OnOpenPreset(); });
    QObject::connect(m_pSave, &QPushButton::clicked, this, [this] { OnSavePreset(); });

    // The thumbnail and the droppers.
    m_pThumbnail = Place<COwnerDrawButton>(this, IDC_TONE_THUMBNAIL, 396, 8, 156, 156);
    m_pThumbnail->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < 3; ++i) {
        m_pDroppers[i] = Place<COwnerDrawButton>(this, kDropperIds[i], 396 + i * 40, 172, 36, 40);
        const int id = kDropperIds[i];
        OnCommand(id, BN_CLICKED, [this, id] { OnDropperClicked(id); });
    }

    OnMessage(UM_LEVELS_SLIDER_CHANGED, [this](WPARAM, LPARAM lParam) -> LRESULT {
        OnSliderNotify(static_cast<int>(lParam));
        return 0;
    });
    // A colour can be picked outside this window, hence the test that the run is still on.
    OnMessage(UM_COLOR_PICKED, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (m_bRunning)
            OnColorPicked(static_cast<COLORREF>(wParam));
        return 0;
    });
    OnMessage(WM_DRAWITEM, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        return OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    });
}

// ---- The run ----

bool C_HistogramsDlg::GetResult(LevelsRange* input, double* midPoints, LevelsRange* output) const {
    // The arrays have four entries, all channels first and then red, green and blue. They are
    // meaningful when the return value is true, since m_result is filled by Make Layer.
    std::copy_n(m_result.input, 4, input);
    std::copy_n(m_result.midPoint, 4, midPoints);
    std::copy_n(m_result.output, 4, output);
    return m_bMakeLayer;
}

bool C_HistogramsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bRunning = true;
    LoadOptions();
    ComputeSourceHistogram();
    // Copies m_histogramBackup and sets neutral levels, so it has to come before SelectChannel,
    // which shows both the histogram and the levels.
    ResetLevels();
    m_dropperBitmap = LoadSysColorBitmap(IDB_DROPPER);
    m_openBitmap = LoadSysColorBitmap(IDB_OPEN);
    m_saveBitmap = LoadSysColorBitmap(IDB_SAVE);
    if (m_openBitmap)
        m_pOpen->setIcon(QPixmap::fromImage(m_openBitmap->GetImage()));
    if (m_saveBitmap)
        m_pSave->setIcon(QPixmap::fromImage(m_saveBitmap->GetImage()));
    // The low dropper is active at the start of a run, and SelectChannel then fills the sliders
    // and edits for all channels.
    m_nActiveDropper = IDC_DROPPER_LOW;
    SelectChannel(0);
    if (C_ControlServices* services = GetControlServices())
        services->SetColorPickListener(this);
    // Cleared for each run, so GetResult returns true only if Make Layer ends this one.
    m_bMakeLayer = false;
    return true;
}

void C_HistogramsDlg::OnOK() {
    if (!m_bRunning)
        return;
    // With the image preview on, ApplyPreview has already put the mapped pixels into the source.
    // With it off the source holds the untouched ones, so the levels are applied now, through the
    // mask.
    if (!m_pImagePreview->isChecked() && m_ctx.source != nullptr) {
        BYTE finals[3][256];
        BuildLevelsTables(m_levels, finals, nullptr);
        C_WaitCursor wait;
        m_ctx.source->ApplyChannelMaps(finals[0], finals[1], finals[2], m_ctx.mask);
    }
    EndRun(m_bModified ? TRUE : FALSE);
}

void C_HistogramsDlg::OnCancel() {
    if (!m_bRunning)
        return;
    // The images are put back before EndRun, which clears the context that refers to them.
    if (m_bModified) {
        ResetLevels();
        SelectChannel(0);
        RestoreImages();
    }
    EndRun(FALSE);
}

void C_HistogramsDlg::OnMakeLayer() {
    if (!m_bRunning)
        return;
    // The levels are saved before OnCancel resets them. The image itself is restored as for
    // Cancel, and the caller learns of the choice through GetResult.
    m_result = m_levels;
    m_bMakeLayer = true;
    OnCancel();
}

void C_HistogramsDlg::OnRevert() {
    if (!m_bModified)
        return;
    ResetLevels();
    SelectChannel(0);
    RestoreImages();
    // The run goes on with untouched images, so OK straight after this reports no change to the
    // view.
    m_bModified = false;
}

void C_HistogramsDlg::EndRun(BOOL apply) {
    SaveOptions();
    if (C_ControlServices* services = GetControlServices())
        services->SetColorPickListener(nullptr);
    m_bRunning = false;
    // The session pointer is taken from the context before the context is cleared below. It is
    // null when the view does not offer that interface, and then nobody is notified.
    auto* session = dynamic_cast<C_EffectSessionAccess*>(m_ctx.view);
    EndDialog(2);  // IDCANCEL: nobody reads a modeless result
    // The view frees the context's images as the run ends.
    m_ctx = C_EffectPreviewContext{};
    // The last step, because the view frees the images here; by now the dialog holds no pointers
    // to them and no longer reacts to picks.
    if (session != nullptr)
        session->EndHistogramAdjustment(apply);
}

// ---- Levels, channels and the histogram ----

void C_HistogramsDlg::ResetLevels() {
    // Changes the data alone. Callers follow with SelectChannel to bring the controls into line.
    m_histogram = m_histogramBackup;
    m_levels.Reset();
}

void C_HistogramsDlg::RecomputeMixedHistogram() {
    // Levels on a single colour change the distribution of the mean, so its histogram is built
    // again from the source counts and the per-channel tables. The red, green and blue histograms
    // keep showing the source.
    if (m_levels.HasColourLevels()) {
        BYTE finals[3][256];
        BYTE channels[3][256];
        BuildLevelsTables(m_levels, finals, channels);
        ComputeMixedHistogram(m_histogramBackup, channels, m_histogram.mean);
    } else {
        // Back to neutral colour levels: the plain mean again.
        std::copy_n(m_histogramBackup.mean, 256, m_histogram.mean);
    }
    // The mean is on display only while all channels are selected; otherwise there is nothing to
    // redraw.
    if (m_nChannel == 0)
        ShowChannelHistogram();
}

void C_HistogramsDlg::ShowChannelHistogram() {
    // The order matches m_nChannel: 0 is the mean, 1 to 3 are red, green and blue.
    const std::int32_t* counts[4] = {m_histogram.mean, m_histogram.red, m_histogram.green, m_histogram.blue};
    m_pHistogram->SetData(counts[m_nChannel], 256, 0, 255);
}

// Pushes one channel's levels from m_levels into the radio buttons, both sliders, the histogram
// and the edits. It is also called with the current channel after code has changed m_levels.
void C_HistogramsDlg::SelectChannel(int channel) {
    m_nChannel = std::clamp(channel, 0, 3);
    for (int c = 0; c < 4; ++c)
        m_pChannels[c]->setChecked(c == m_nChannel);
    const LevelsRange& in = m_levels.input[m_nChannel];
    const LevelsRange& out = m_levels.output[m_nChannel];
    m_pInputSlider->SetThumbs(3, in.low, in.high, &m_levels.midPoint[m_nChannel], 0, 255,
                              UM_LEVELS_SLIDER_CHANGED);
    // Output levels have no midpoint, hence two thumbs and a null pointer.
    m_pOutputSlider->SetThumbs(2, out.low, out.high, nullptr, 0, 255, UM_LEVELS_SLIDER_CHANGED);
    ShowChannelHistogram();
    WriteLevelEdits();
}

void C_HistogramsDlg::WriteLevelEdits() {
    const int c = m_nChannel;
    // The second edit shows gamma while m_levels stores a midpoint; OnLevelEditChanged converts
    // the other way.
    const QString texts[5] = {
        QString::number(m_levels.input[c].low), RealText(MidPointToGamma(m_levels.midPoint[c])),
        QString::number(m_levels.input[c].high), QString::number(m_levels.output[c].low),
        QString::number(m_levels.output[c].high)};
    // Without the flag the first setText would set off OnLevelEditChanged while the other four
    // edits still showed old values, and those would be written into the sliders and m_levels.
    m_bUpdating = true;
    for (int i = 0; i < 5; ++i)
        m_pLevelEdits[i]->setText(texts[i]);
    m_bUpdating = false;
}

void C_HistogramsDlg::ReadSliders() {
    const int c = m_nChannel;
    // Takes the thumb positions into the selected channel's levels; the other channels are not
    // touched.
    m_pInputSlider->GetThumbs(m_levels.input[c].low, m_levels.input[c].high, &m_levels.midPoint[c]);
    m_pOutputSlider->GetThumbs(m_levels.output[c].low, m_levels.output[c].high, nullptr);
}

void C_HistogramsDlg::OnSliderNotify(int sliderId) {
    if (!m_bRunning || (sliderId != IDC_HISTOGRAMS_INPUT_SLIDER && sliderId != IDC_HISTOGRAMS_OUTPUT_SLIDER))
        return;
    ReadSliders();
    // Writing the edits back is right for a slider move. OnLevelEditChanged leaves this step out,
    // so text is not replaced while the user types.
    WriteLevelEdits();
    ApplyPreview();
}

void C_HistogramsDlg::OnLevelEditChanged() {
    if (m_bUpdating || !m_bRunning)
        return;
    int values[5];
    // Entry 1 is the gamma edit, a real number that is read separately below.
    for (int i : {0, 2, 3, 4})
        values[i] = TextToInt(m_pLevelEdits[i]->text().toStdString());
    double mid = GammaToMidPoint(TextToReal(m_pLevelEdits[1]->text().toStdString()));
    ClampMidPoint(mid);
    // Both calls are made before the test, since a single || expression would skip the output
    // slider whenever the input slider had moved. If neither moved, the preview need not be
    // computed again.
    const bool inputMoved = m_pInputSlider->MoveThumbs(values[0], values[2], &mid);
    const bool outputMoved = m_pOutputSlider->MoveThumbs(values[3], values[4], nullptr);
    if (!inputMoved && !outputMoved)
        return;
    // The levels are read back from the sliders and not from the text, so m_levels gets the
    // positions the sliders took.
    ReadSliders();
    ApplyPreview();
}

// ---- Automatic levels and the droppers ----

void C_HistogramsDlg::AutoAdjust(double midPoint) {
    m_autoMidPoint = midPoint;
    // Starts from neutral levels, so earlier settings, including output levels and those for all
    // channels, do not mix into the automatic result.
    ResetLevels();
    // Independent adjustment finds a range for each colour from its own counts, which can shift
    // the colour balance. The combined way gives all three the same range: a result of 20 and 230
    // becomes the input range of red, green and blue alike.
    if (m_pIndependent->isChecked()) {
        const std::int32_t* counts[3] = {m_histogram.red, m_histogram.green, m_histogram.blue};
        for (int c = 1; c <= 3; ++c) {
            int low = 0, high = 255;
            ComputeAutoLevels(counts[c - 1], m_options.lowDiscard, m_options.hiDiscard, low, high);
            m_levels.input[c] = LevelsRange{low, high};
            m_levels.midPoint[c] = midPoint;
        }
    } else {
        int low = 0, high = 255;
        ComputeAutoLevelsCombined(m_histogram.red, m_histogram.green, m_histogram.blue, m_options.lowDiscard,
                                  m_options.hiDiscard, low, high);
        for (int c = 1; c <= 3; ++c) {
            m_levels.input[c] = LevelsRange{low, high};
            m_levels.midPoint[c] = midPoint;
        }
    }
    // The mean histogram has to reflect the new colour levels before SelectChannel shows it.
    RecomputeMixedHistogram();
    SelectChannel(0);
    ApplyPreview();
}

void C_HistogramsDlg::OnDropperClicked(int id) {
    const int old = m_nActiveDropper;
    m_nActiveDropper = id;
    // Repaints just the dropper that lost the active state and the one that gained it.
    for (int i = 0; i < 3; ++i)
        if (kDropperIds[i] == old || kDropperIds[i] == id)
            m_pDroppers[i]->update();
}

void C_HistogramsDlg::OnColorPicked(COLORREF color) {
    // The plain mean of the three components: (200, 100, 60) gives 120. As a low or high level
    // that is 120, and as a midpoint 120 / 255, about 0.47.
    const double v = (GetRValue(color) + GetGValue(color) + GetBValue(color)) / 3.0;
    const int c = m_nChannel;
    switch (m_nActiveDropper) {
        case IDC_DROPPER_HIGH:
            m_levels.input[c].high = static_cast<int>(v);
            break;
        case IDC_DROPPER_LOW:
            m_levels.input[c].low = static_cast<int>(v);
            break;
        case IDC_DROPPER_MID:
            m_levels.midPoint[c] = v / 255;
            break;
        default:
            return;
    }
    // Carries the changed level into the sliders and edits before the preview is made.
    SelectChannel(c);
    ApplyPreview();
}

// ---- Presets ----

void C_HistogramsDlg::OnOpenPreset() {
    std::string path = ReadSettingString(IDS_SEC_COLORCONV, IDS_KEY_HIST_IO_FILE_NAME, "");
    if (!PromptFileName(true, path, IDS_OPEN_HISTOGRAM, IDS_HISTOGRAM_EXT, IDS_HISTOGRAM_FILTER, this, path,
                        true))
        return;
    // Reads into a copy, so a file that fails to load leaves the current levels, options and
    // remembered path unchanged.
    LevelsSettings read = m_levels;
    double extra[5];
    if (!ReadHistogramPresetFile(path, read.input, read.midPoint, read.output, extra))
        return;
    WriteSettingString(IDS_SEC_COLORCONV, IDS_KEY_HIST_IO_FILE_NAME, path);
    m_levels = read;
    // The order of the five extra values has to match the array written in OnSavePreset.
    m_options.lowDiscard = extra[0];
    m_options.hiDiscard = extra[1];
    m_options.midPointNormal = extra[2];
    m_options.midPointLow = extra[3];
    m_options.midPointHi = extra[4];
    WriteAdvancedEdits();
    // The mean histogram depends on the levels just loaded and is rebuilt before the current
    // channel is shown again.
    RecomputeMixedHistogram();
    SelectChannel(m_nChannel);
    ApplyPreview();
}

void C_HistogramsDlg::OnSavePreset() {
    std::string path = ReadSettingString(IDS_SEC_COLORCONV, IDS_KEY_HIST_IO_FILE_NAME, "");
    if (!PromptFileName(false, path, IDS_SAVE_HISTOGRAM, IDS_HISTOGRAM_EXT, IDS_HISTOGRAM_FILTER, this, path,
                        false))
        return;
    WriteSettingString(IDS_SEC_COLORCONV, IDS_KEY_HIST_IO_FILE_NAME, path);
    const AutoOptions& o = m_options;
    // OnOpenPreset reads these back by position, so a change of order here has to be made there
    // too.
    const double extra[5] = {o.lowDiscard, o.hiDiscard, o.midPointNormal, o.midPointLow, o.midPointHi};
    WriteHistogramPresetFile(path, m_levels.input, m_levels.midPoint, m_levels.output, extra);
}

// ---- Preview ----

void C_HistogramsDlg::RestoreImages() {
    // Both thumbnails and the source return to their untouched copies; an image missing from the
    // context is skipped by PutBack.
    PutBack(m_ctx.thumb, m_ctx.thumbOriginal);
    PutBack(m_ctx.thumbResult, m_ctx.thumbOriginal);
    PutBack(m_ctx.source, m_ctx.work);
    m_pThumbnail->update();
    RefreshView();
}

void C_HistogramsDlg::ApplyPreview() {
    C_WaitCursor wait;
    RecomputeMixedHistogram();
    // Set on each preview, so OnCancel knows there is something to restore and OnOK reports a
    // change.
    m_bModified = true;
    BYTE finals[3][256];
    BuildLevelsTables(m_levels, finals, nullptr);
    // Each image is mapped straight from its untouched copy: never put back
    // first and then mapped over again.
    PutBack(m_ctx.thumbResult, m_ctx.thumbOriginal != nullptr ? m_ctx.thumbOriginal : m_ctx.thumb);
    // The mapped pixels go into thumb, while thumbResult has just been given the untouched
    // thumbnail.
    PutBackMapped(m_ctx.thumb, m_ctx.thumbOriginal, finals, m_ctx.thumbMask);
    if (m_ctx.source != nullptr) {
        // With the box off the source is kept untouched at every step. OnOK counts on this when it
        // applies the levels itself; mapping already mapped pixels would apply them twice.
        if (m_pImagePreview->isChecked())
            PutBackMapped(m_ctx.source, m_ctx.work, finals, m_ctx.mask);
        else
            PutBack(m_ctx.source, m_ctx.work);
    }
    m_pThumbnail->update();
    RefreshView();
}

// ---- Owner-drawn controls ----

LRESULT C_HistogramsDlg::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
    if (item == nullptr || item->pDC == nullptr)
        return 0;
    if (id == IDC_HISTOGRAM) {
        m_pHistogram->Draw(item->pDC);
        return 1;
    }
    if (id == IDC_TONE_THUMBNAIL) {
        // If no thumbnail could be drawn, the control gets a plain button frame instead.
        if (!DrawPreviewThumbnail(*item->pDC, m_pThumbnail, m_ctx, m_display))
            DrawPushButtonFrame(m_pThumbnail, item->pDC, false, nullptr);
        return 1;
    }
    // Any other id is offered to the dropper drawing, and 0 tells the sender that the item was not
    // drawn here.
    return DrawDropper(id, item, m_dropperBitmap.get(), m_nActiveDropper) ? 1 : 0;
}
