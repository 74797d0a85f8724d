/*
 * Runs the dialog in which text is typed and formatted, and passes changes on while it is open.
 * The constructor builds and connects the controls, Setup supplies the starting text, and
 * OnInitDialog fills the controls from the text-tool host. From then on the change handlers read
 * the controls back, store the result in the host and post a message to the window to notify. The
 * character picker is a window of its own that reports to the dialog by messages.
 */
#include "colour/ui/AddTextDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Settings.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/ControlServices.h"
#include "common/ui/DialogControls.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "objects/ui/FontCharsWnd.h"
#include "platform/TextCodec.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Bitmaps.h"
#include "resources/Resource.h"
#include "resources/ids/AppControls.h"

namespace {

// Not owned and null until a host is set, so the code here tests it before use.
C_TextToolHost* g_host = nullptr;

constexpr std::string_view kKeyTextType = "TextType";
constexpr int kMinFontSize = 6;
constexpr int kMaxFontSize = 200;

// The bitmap buttons in the order of the bitmaps.
constexpr int kStyleIds[4] = {IDC_DRAW_OPTIONS_BOLD, IDC_DRAW_OPTIONS_ITALIC, IDC_DRAW_OPTIONS_UNDERLINE,
                              IDC_DRAW_OPTIONS_STRIKE_OUT};
// The index is the value kept in the settings' align: 0 left, 1 centre, 2 right.
constexpr int kAlignIds[3] = {IDC_DRAW_OPTIONS_ALIGN_LEFT, IDC_DRAW_OPTIONS_ALIGN_CENTER,
                              IDC_DRAW_OPTIONS_ALIGN_RIGHT};
// The index is the add-as mode, so the order must match kAsObject, kAsPath and kAsSelection.
constexpr int kAddAsIds[3] = {IDC_ADD_TEXT_AS_OBJECT, IDC_ADD_TEXT_AS_PATH, IDC_ADD_TEXT_AS_SELECTION};
// BuildControls relies on these positions: 0 to 3 are the styles, 4 to 6 the alignments and 7
// anti-aliasing.
constexpr UINT kBitmapIds[8] = {IDB_TEXT_BOLD, IDB_TEXT_ITALIC, IDB_TEXT_UNDERLINE, IDB_TEXT_STRIKE_OUT,
                                IDB_TEXT_LEFT, IDB_TEXT_CENTER, IDB_TEXT_RIGHT,     IDB_ANTI_ALIAS};

// The picture with its button-face grey in the style's button colour.
QIcon ButtonBitmap(UINT id) {
    // In this format a pixel is one QRgb, so the loop below can compare and replace whole pixels.
    QImage image = BitmapResourceImage(id).convertToFormat(QImage::Format_ARGB32);
    if (BitmapResourceUsesButtonFace(id)) {
        const QRgb face = QApplication::palette().color(QPalette::Button).rgb();
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Alpha is masked out of the comparison. Pictures not marked as using the button face
            // skip this, so a genuine grey of the same value survives in them.
            for (int x = 0; x < image.width(); ++x)
                if ((row[x] & 0xFFFFFF) == 0xC0C0C0)
                    row[x] = face;
        }
    }
    return QIcon(QPixmap::fromImage(image));
}

// Blanks inside the text stay: "  a b \n" becomes "a b". The test for text of blanks only must
// come first, because substr throws when it starts at npos.
std::string TrimBlanks(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

// Returns the former host so that a caller can put it back later.
C_TextToolHost* SetTextToolHost(C_TextToolHost* host) {
    C_TextToolHost* previous = g_host;
    g_host = host;
    return previous;
}

C_TextToolHost* GetTextToolHost() {
    return g_host;
}

C_AddTextDlg::C_AddTextDlg(QWidget* parent) : CDialog(IDD, parent) {
    setWindowTitle(QStringLiteral("Add Text"));
    // Loaded before BuildControls, which sets these icons on the buttons.
    for (int i = 0; i < 8; ++i)
        m_bitmaps[i] = ButtonBitmap(kBitmapIds[i]);
    BuildControls();
    m_pFontChars = new C_FontCharsDlg(this);
    OnMessage(UM_FONT_CHAR_PICKED, [this](WPARAM code, LPARAM) -> LRESULT {
        OnCharacter(static_cast<int>(code));
        return 0;
    });
    // The picker can also be closed from its own window; the button then follows the picker's
    // visibility.
    OnMessage(UM_FONT_CHARS_CLOSED, [this](WPARAM, LPARAM) -> LRESULT {
        m_pCharacters->setChecked(m_pFontChars->isVisible());
        return 0;
    });
}

C_AddTextDlg::~C_AddTextDlg() = default;

void C_AddTextDlg::BuildControls() {
    auto bitmapButton = [this](int id, const QIcon& icon) {
        auto* b = new QPushButton(this);
        SetDlgCtrlID(b, id);
        b->setIcon(icon);
        b->setCheckable(true);
        // An auto-default button with the focus would take the Enter key away from OK.
        b->setAutoDefault(false);
        b->setFixedSize(26, 24);
        return b;
    };

    m_pText = new QPlainTextEdit(this);
    SetDlgCtrlID(m_pText, IDC_ADD_TEXT_TEXT);
    // Tab leaves the field instead of being typed into the text.
    m_pText->setTabChangesFocus(true);
    connect(m_pText, &QPlainTextEdit::textChanged, this, [this] { OnTextChange(); });

    m_pFontCombo = new QComboBox(this);
    SetDlgCtrlID(m_pFontCombo, IDC_DRAW_OPTIONS_FONT);
    connect(m_pFontCombo, &QComboBox::activated, this, [this] { OnFontChange(IDC_DRAW_OPTIONS_FONT); });

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("Si&ze:"), this));
    // Both ways to change the size, the spin control's callback and the end of editing, report
    // source 0, because the size needs no treatment by id.
    const SpinEditField size = AddSpinEdit(this, IDC_DRAW_OPTIONS_FONT_SIZE, IDC_DRAW_OPTIONS_FONT_SIZE_SPIN,
                                           [this] { OnFontChange(0); });
    m_pSize = size.edit;
    m_pSizeSpin = size.spin;
    m_pSize->SetSpinSlider(m_pSizeSpin);
    connect(m_pSize, &QLineEdit::editingFinished, this, [this] { OnFontChange(0); });
    sizeRow->addWidget(size.box);

    auto* buttonRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_pStyle[i] = bitmapButton(kStyleIds[i], m_bitmaps[i]);
        // The clicked signal comes from the user and not from setChecked, so OnInitDialog and
        // CheckAlignment can set buttons without starting OnFontChange.
        connect(m_pStyle[i], &QPushButton::clicked, this, [this, i] { OnFontChange(kStyleIds[i]); });
        buttonRow->addWidget(m_pStyle[i]);
    }
    buttonRow->addSpacing(8);
    for (int i = 0; i < 3; ++i) {
        m_pAlign[i] = bitmapButton(kAlignIds[i], m_bitmaps[4 + i]);
        connect(m_pAlign[i], &QPushButton::clicked, this, [this, i] { OnFontChange(kAlignIds[i]); });
        buttonRow->addWidget(m_pAlign[i]);
    }
    buttonRow->addSpacing(8);
    m_pAntiAlias = bitmapButton(IDC_DRAW_OPTIONS_ANTI_ALIAS, m_bitmaps[7]);
    connect(m_pAntiAlias, &QPushButton::clicked, this, [this] { OnFontChange(IDC_DRAW_OPTIONS_ANTI_ALIAS); });
    buttonRow->addWidget(m_pAntiAlias);
    buttonRow->addStretch();
    m_pCharacters = new QPushButton(QStringLiteral(". . ."), this);
    SetDlgCtrlID(m_pCharacters, IDC_ADD_TEXT_CHARACTERS);
    m_pCharacters->setCheckable(true);
    m_pCharacters->setAutoDefault(false);
    connect(m_pCharacters, &QPushButton::clicked, this, [this] { OnCharactersButton(); });
    buttonRow->addWidget(m_pCharacters);

    auto* addAs = new QGroupBox(QStringLiteral("Add Text As"), this);
    auto* addAsLayout = new QVBoxLayout(addAs);
    const char* addAsTexts[3] = {"&Object", "&Path", "&Selection"};
    for (int mode = 0; mode < 3; ++mode) {
        m_pAddAs[mode] = new QRadioButton(QString::fromUtf8(addAsTexts[mode]), addAs);
        SetDlgCtrlID(m_pAddAs[mode], kAddAsIds[mode]);
        // With Qt's own exclusivity the checked button would refuse setChecked(false). CheckAddAs
        // keeps exactly one checked instead, and checks it again when a click has just cleared it.
        m_pAddAs[mode]->setAutoExclusive(false);
        connect(m_pAddAs[mode], &QRadioButton::clicked, this, [this, mode] { OnAddAs(mode); });
        addAsLayout->addWidget(m_pAddAs[mode]);
    }

    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(m_pFontCombo, 1);
    fontRow->addLayout(sizeRow);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Type &Text Below:"), this));
    left->addWidget(m_pText, 1);
    left->addLayout(fontRow);
    left->addLayout(buttonRow);
    auto* side = new QVBoxLayout;
    side->addWidget(AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD); }));
    side->addWidget(addAs);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);
}

void C_AddTextDlg::Setup(QWidget* notifyWindow, const std::string& text, CFont* previewFont) {
    // Held in a QPointer, which becomes null if the window is destroyed before the dialog.
    m_pNotify = notifyWindow;
    m_strText = text;
    m_pPreviewFont = previewFont;
}

bool C_AddTextDlg::OnInitDialog() {
    C_TextToolHost* host = GetTextToolHost();
    // Without a host, m_settings keeps the values it already has and anti-aliasing is shown as
    // off.
    if (host)
        host->GetTextSettings(m_settings);

    const int styles[4] = {m_settings.bold, m_settings.italic, m_settings.underline, m_settings.strikeOut};
    for (int i = 0; i < 4; ++i)
        m_pStyle[i]->setChecked(styles[i] != 0);
    CheckAlignment();
    m_pAntiAlias->setChecked(host && host->GetAntiAlias() != 0);

    // Setting the text emits textChanged, so OnTextChange runs here already: m_strText is trimmed,
    // the host receives it and a first message is posted.
    m_pText->setPlainText(QString::fromStdString(m_strText));
    m_pSizeSpin->SetRange(kMinFontSize, kMaxFontSize, true);
    // A stored size of 500 is shown as 200 and one of 2 as 6. The edit field is then filled from
    // the spin control, so both show the same number.
    m_pSizeSpin->SetPos(std::clamp(m_settings.size, kMinFontSize, kMaxFontSize));
    SetWindowInt(m_pSize, m_pSizeSpin->GetPos());

    m_nAddAs =
        ReadSettingIntClampedNamed(IDS_SEC_DRAW_OPTIONS, kKeyTextType, kAsObject, kAsObject, kAsSelection);
    CheckAddAs();

    {
        const QSignalBlocker block(m_pFontCombo);
        if (C_ControlServices* services = GetControlServices())
            services->FillFontCombo(m_pFontCombo, m_settings.fontName);
    }
    // The list may have selected another font than the stored one; the settings take what is
    // really shown. With nothing selected the stored name stays.
    if (m_pFontCombo->currentIndex() >= 0)
        m_settings.fontName = m_pFontCombo->currentText().toStdString();
    m_pFontChars->SetOwnerAndFont(this, m_settings.fontName);

    m_pCharacters->setChecked(false);
    return CDialog::OnInitDialog();
}

// Derives all three buttons from the setting, which also presses a button again after a click on
// it while it was down.
void C_AddTextDlg::CheckAlignment() {
    for (int i = 0; i < 3; ++i)
        m_pAlign[i]->setChecked(m_settings.align == i);
}

void C_AddTextDlg::CheckAddAs() {
    for (int mode = 0; mode < 3; ++mode)
        m_pAddAs[mode]->setChecked(m_nAddAs == mode);
}

// Reads every style from the controls, whichever one changed; the source matters just for
// alignment and font name. A click on Centre sets align to 1 and CheckAlignment releases the other
// two. A click on Bold matches no alignment id, so align stays.
void C_AddTextDlg::OnFontChange(int sourceId) {
    for (int i = 0; i < 3; ++i)
        if (sourceId == kAlignIds[i])
            m_settings.align = i;
    if (sourceId == IDC_DRAW_OPTIONS_FONT && m_pFontCombo->currentIndex() >= 0)
        m_settings.fontName = m_pFontCombo->currentText().toStdString();

    CheckAlignment();
    m_settings.size = GetWindowInt(m_pSize);
    m_settings.bold = m_pStyle[0]->isChecked() ? 1 : 0;
    m_settings.italic = m_pStyle[1]->isChecked() ? 1 : 0;
    m_settings.underline = m_pStyle[2]->isChecked() ? 1 : 0;
    m_settings.strikeOut = m_pStyle[3]->isChecked() ? 1 : 0;

    if (C_TextToolHost* host = GetTextToolHost()) {
        // Stored before the message is posted, because the receiver reads the settings back from
        // the host.
        host->SetTextSettings(m_settings);
        host->SetAntiAlias(m_pAntiAlias->isChecked() ? 1 : 0);
    }
    PostMessage(m_pNotify, WM_ADDTEXT_FONTCHANGED, 0, 0);

    // The text is typed in the chosen face.
    m_pText->setFont(QFont());
    // The picker must get the new name before its font is fetched in the next step; in the other
    // order the text field would show the former face.
    m_pFontChars->SetFontName(m_settings.fontName);
    m_pText->setFont(m_pFontChars->GetFont()->GetFont());
}

void C_AddTextDlg::OnTextChange() {
    // Only the copy is trimmed. The field keeps its blanks, otherwise a space typed between two
    // words would vanish at once.
    m_strText = TrimBlanks(m_pText->toPlainText().toStdString());
    if (C_TextToolHost* host = GetTextToolHost())
        host->SetTextToolText(m_strText);
    PostMessage(m_pNotify, WM_ADDTEXT_TEXTCHANGED, 0, 0);
}

// Codes outside the picker's range are ignored. The code is one byte of Windows-1252 and is
// converted before it is appended: byte 233 is é there, which takes two bytes in UTF-8.
void C_AddTextDlg::OnCharacter(int code) {
    if (code < C_FontCharsDlg::kFirstCode || code > C_FontCharsDlg::kLastCode)
        return;
    const char byte = static_cast<char>(code);
    const QString text =
        m_pText->toPlainText() + QString::fromStdString(Cp1252ToUtf8(std::string_view(&byte, 1)));
    {
        // Blocks textChanged while the whole text is replaced, so the change is reported once, by
        // the call below. The cursor is moved because setPlainText leaves it at the start.
        const QSignalBlocker block(m_pText);
        m_pText->setPlainText(text);
        m_pText->moveCursor(QTextCursor::End);
    }
    OnTextChange();
}

void C_AddTextDlg::OnCharactersButton() {
    // The button has already toggled when clicked arrives, so its state is the wanted one.
    if (!m_pCharacters->isChecked()) {
        m_pFontChars->hide();
        return;
    }
    // If Create fails the flag stays false, and the next press tries again.
    if (!m_bFontCharsCreated)
        m_bFontCharsCreated = m_pFontChars->Create();
    else
        m_pFontChars->show();
}

void C_AddTextDlg::OnAddAs(int mode) {
    m_nAddAs = mode;
    CheckAddAs();
}

void C_AddTextDlg::OnOK() {
    const std::string text = TrimBlanks(m_pText->toPlainText().toStdString());
    // Text of blanks only is refused: the dialog stays open with the focus back in the field.
    if (text.empty()) {
        QApplication::beep();
        m_pText->setFocus();
        return;
    }
    m_strText = text;
    EndDialog(IDOK);
}

void C_AddTextDlg::OnDestroy() {
    // The field gives up the picker's font before the picker's window is destroyed. Clearing the
    // flag afterwards makes a later press of the button create the picker again.
    m_pText->setFont(QFont());
    if (m_bFontCharsCreated)
        m_pFontChars->DestroyWindow();
    m_bFontCharsCreated = false;
    WriteSettingIntNamed(IDS_SEC_DRAW_OPTIONS, kKeyTextType, m_nAddAs);
}
