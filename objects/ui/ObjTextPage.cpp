/*
 * Edits the text, font and layout of a single selected text object. The controls are filled from
 * the object once, at the first activation. After that, nearly every change runs ApplyText, which
 * collects all controls, leaves them on the object as pending properties and redraws the sample;
 * the sheet's Apply later puts them into effect. A separate characters window can add single
 * characters, which pass through the same path as typed text. Text is UTF-8 or QString in the
 * controls and code page 1252 in the object.
 */
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "common/ui/ControlServices.h"
#include "objects/ObjectKind.h"
#include "objects/TextObject.h"
#include "objects/ui/FontCharsWnd.h"
#include "objects/ui/ObjPages2.h"
#include "objects/ui/ObjPages2Controls.h"
#include "objects/ui/ObjProperties.h"
#include "platform/TextCodec.h"
#include "resources/Bitmaps.h"
#include "resources/ids/ObjectsControls.h"

using namespace obj_pages2;

namespace obj_text_page {

constexpr int kSizeMin = 6;
constexpr int kSizeMax = 200;
constexpr int kSpacingMin = 20;
constexpr int kSpacingMax = 300;

// The style buttons: control, bitmap and tool tip. The tips are this page's
// own wording; the draw options bar names the same ids differently.
struct StyleButton {
    int id;
    UINT bitmap;
    const char* tip;
};
constexpr StyleButton kBold{IDC_OBJ_TEXT_BOLD, IDB_TEXT_BOLD,
                            "Check to use the bold version of the current font"};
constexpr StyleButton kItalic{IDC_OBJ_TEXT_ITALIC, IDB_TEXT_ITALIC,
                              "Check to use the italic version of the current font"};
constexpr StyleButton kLeft{IDC_OBJ_TEXT_LEFT, IDB_TEXT_LEFT, "Check to left align text"};
constexpr StyleButton kCenter{IDC_OBJ_TEXT_CENTER, IDB_TEXT_CENTER, "Check to center text"};
constexpr StyleButton kRight{IDC_OBJ_TEXT_RIGHT, IDB_TEXT_RIGHT, "Check to right align text"};
constexpr StyleButton kAntiAlias{IDC_OBJ_TEXT_ANTI_ALIAS, IDB_ANTI_ALIAS,
                                 "Toggles edge anti-aliasing on/off"};

QPushButton* AddStyleButton(QWidget* page, const StyleButton& style, std::function<void()> onClick) {
    auto* button = AddPageButton<QPushButton>(page, style.id, "", std::move(onClick));
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setIcon(QIcon(QPixmap::fromImage(BitmapResourceImage(style.bitmap))));
    button->setToolTip(QString::fromUtf8(style.tip));
    button->setFixedSize(26, 24);
    return button;
}

// Spaces, tabs and line ends off both ends.
std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace obj_text_page

using namespace obj_text_page;

C_ObjText::C_ObjText() : C_ObjPage(IDD_OBJ_TEXT) {
    setWindowTitle(QStringLiteral("Text"));
    // One handler serves the text, the style buttons and the spin fields, because ApplyText reads
    // every control anew.
    auto apply = [this] { ApplyText(); };

    m_pText = new QPlainTextEdit(this);
    SetDlgCtrlID(m_pText, IDC_OBJ_TEXT_TEXT);
    QObject::connect(m_pText, &QPlainTextEdit::textChanged, this, apply);

    m_pBold = AddStyleButton(this, kBold, apply);
    m_pItalic = AddStyleButton(this, kItalic, apply);
    m_pLeft = AddStyleButton(this, kLeft, apply);
    m_pCenter = AddStyleButton(this, kCenter, apply);
    m_pRight = AddStyleButton(this, kRight, apply);
    m_pAntiAlias = AddStyleButton(this, kAntiAlias, apply);
    // The three alignments are one choice.
    for (QPushButton* button : {m_pLeft, m_pCenter, m_pRight})
        button->setAutoExclusive(true);

    const SpinEditField size =
        AddPageSpin(this, IDC_OBJ_TEXT_SIZE, IDC_OBJ_TEXT_SIZE_SPIN, kSizeMin, kSizeMax, apply);
    const SpinEditField spacing =
        AddPageSpin(this, IDC_OBJ_TEXT_SPACING, IDC_OBJ_TEXT_SPACING_SPIN, kSpacingMin, kSpacingMax, apply);
    m_pSize = size.edit;
    m_pSizeSpin = size.spin;
    m_pSpacing = spacing.edit;
    m_pSpacingSpin = spacing.spin;

    m_pFont = new QComboBox(this);
    SetDlgCtrlID(m_pFont, IDC_OBJ_TEXT_FONT);
    // The activated signal comes only from the user, so filling the list from the program does not
    // apply the page.
    QObject::connect(m_pFont, &QComboBox::activated, this, [this] {
        if (m_pChars)
            m_pChars->SetFontName(m_pFont->currentText().toStdString());
        ApplyText();
    });

    m_pSample = new QLabel(this);
    SetDlgCtrlID(m_pSample, IDC_OBJ_TEXT_SAMPLE);
    // Plain text format shows typed tags such as <b> as they are instead of interpreting them.
    m_pSample->setTextFormat(Qt::PlainText);
    m_pSample->setFixedHeight(40);
    m_pSample->setFrameShape(QFrame::Box);

    m_pCharacters = AddPageButton<QPushButton>(this, IDC_OBJ_TEXT_CHARACTERS, ". . .", {});
    m_pCharacters->setCheckable(true);
    m_pCharacters->setAutoDefault(false);
    // Uses clicked, which setChecked does not emit, so the code can reset the button without
    // opening or hiding the window.
    QObject::connect(m_pCharacters, &QAbstractButton::clicked, this,
                     [this](bool checked) { ShowCharacters(checked); });
    OnMessage(UM_FONT_CHAR_PICKED, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnCharacterPicked(static_cast<int>(wParam));
        return 0;
    });
    // The window was closed: the button follows.
    OnMessage(UM_FONT_CHARS_CLOSED, [this](WPARAM, LPARAM) -> LRESULT {
        m_pCharacters->setChecked(false);
        return 0;
    });

    auto* styles = new QHBoxLayout;
    for (QPushButton* button : {m_pBold, m_pItalic, m_pLeft, m_pCenter, m_pRight, m_pAntiAlias})
        styles->addWidget(button);
    styles->addStretch(1);
    styles->addWidget(m_pCharacters);
    auto* fields = new QGridLayout;
    fields->addWidget(AddPageLabel(this, "Si&ze:", m_pSize), 0, 0);
    fields->addWidget(size.box, 0, 1);
    fields->addWidget(AddPageLabel(this, "&Font:", m_pFont), 0, 2);
    fields->addWidget(m_pFont, 0, 3);
    fields->addWidget(AddPageLabel(this, "Character spacing (%):", m_pSpacing), 1, 0, 1, 2);
    fields->addWidget(spacing.box, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AddPageLabel(this, "Type &Text Below:", m_pText));
    layout->addWidget(m_pText, 1);
    layout->addLayout(styles);
    layout->addLayout(fields);
    layout->addWidget(AddPageLabel(this, "Sample:"));
    layout->addWidget(m_pSample);
}

// The window is destroyed here, while the object behind it still exists; the unique_ptr frees that
// object after this body.
C_ObjText::~C_ObjText() {
    if (m_pChars)
        m_pChars->DestroyWindow();
}

// Gives null unless the sheet edits a single text object. The two checks are what the static_cast
// relies on, and callers must be ready for null.
C_TextObject* C_ObjText::TextObject() const {
    if (m_pSheet == nullptr || !m_pSheet->IsText())
        return nullptr;
    C_VectorObject* edited = m_pSheet->GetEditedObject();
    if (edited == nullptr || edited->GetType() != kObjectKindText)
        return nullptr;
    return static_cast<C_TextObject*>(edited);
}

BOOL C_ObjText::OnSetActive() {
    const BOOL result = CPropertyPage::OnSetActive();
    // Filling only at the first activation keeps what the user has typed when the page is left and
    // opened again.
    if (!m_bInitialised) {
        m_bInitialised = true;
        InitFromObject();
    }
    // OnKillActive hides the characters window but leaves the button checked, so the window comes
    // back with the page.
    if (m_pCharacters->isChecked())
        ShowCharacters(true);
    return result;
}

BOOL C_ObjText::OnKillActive() {
    if (m_pChars)
        m_pChars->hide();
    return CPropertyPage::OnKillActive();
}

// Creates the window at first use and afterwards only shows or hides it, so it keeps its state
// between uses.
void C_ObjText::ShowCharacters(bool show) {
    if (!show) {
        if (m_pChars)
            m_pChars->hide();
        return;
    }
    if (!m_pChars) {
        m_pChars = std::make_unique<C_FontCharsDlg>(this);
        m_pChars->SetOwnerAndFont(this, m_pFont->currentText().toStdString());
        if (!m_pChars->Create()) {
            // Dropping the object and releasing the button lets the next click try again from the
            // start.
            m_pChars.reset();
            m_pCharacters->setChecked(false);
            return;
        }
    }
    m_pChars->show();
}

void C_ObjText::OnCharacterPicked(int code) {
    // The code becomes one byte of code page 1252, so only 1 to 255 can be used. Code 128, for
    // example, is the euro sign there and takes three bytes once converted to UTF-8.
    if (code <= 0 || code > 255)
        return;
    const std::string character(1, static_cast<char>(code));
    // Appending changes the text, which applies the page.
    QTextCursor end = m_pText->textCursor();
    end.movePosition(QTextCursor::End);
    m_pText->setTextCursor(end);
    m_pText->insertPlainText(QString::fromStdString(Cp1252ToUtf8(character)));
}

void C_ObjText::InitFromObject() {
    const C_TextObject* text = TextObject();
    if (text == nullptr)
        return;
    // Filling the controls raises their change signals; the flag keeps ApplyText from storing a
    // half-filled page.
    m_bRefreshing = true;
    m_pBold->setChecked(text->IsBold() != 0);
    m_pItalic->setChecked(text->IsItalic() != 0);
    m_bUnderline = text->IsUnderline();
    m_bStrikeOut = text->IsStrikeOut();
    m_pAntiAlias->setChecked(text->IsAntiAliased() != 0);
    const int alignment = text->GetAlignment();
    m_pLeft->setChecked(alignment == 0);
    m_pCenter->setChecked(alignment == 1);
    m_pRight->setChecked(alignment == 2);
    // Remembers the object's text as the one to fall back on if the user empties the field.
    m_lastGoodText = text->GetText();
    m_pText->setPlainText(QString::fromStdString(Cp1252ToUtf8(m_lastGoodText)));
    SetWindowInt(m_pSize, text->GetPointSize());
    SetWindowInt(m_pSpacing, text->GetCharSpacing());
    if (C_ControlServices* services = GetControlServices()) {
        services->FillFontCombo(m_pFont, text->GetFontFace());
    } else {
        m_pFont->clear();
        m_pFont->addItem(QString::fromStdString(text->GetFontFace()));
    }
    m_pCharacters->setChecked(false);
    m_bRefreshing = false;
    DrawSample();
}

// Passes the complete set of properties each time, not just the one that changed. Nothing is
// rendered on the object here; the values wait there for ApplyPendingTextProperties.
void C_ObjText::ApplyText() {
    if (m_bRefreshing)
        return;
    C_TextObject* object = TextObject();
    if (object == nullptr)
        return;
    // Underline and strike-out are not offered here: any change drops them.
    m_bUnderline = FALSE;
    m_bStrikeOut = FALSE;
    const BOOL bold = m_pBold->isChecked() ? TRUE : FALSE;
    const BOOL italic = m_pItalic->isChecked() ? TRUE : FALSE;
    const BOOL antiAliased = m_pAntiAlias->isChecked() ? TRUE : FALSE;
    // Uses the same numbers as InitFromObject: 0 left, 1 centre, 2 right.
    const int alignment = m_pLeft->isChecked() ? 0 : m_pCenter->isChecked() ? 1 : 2;
    const std::string face = m_pFont->currentText().toStdString();
    // The edit's line breaks are stored as CR LF, as typed text always was.
    QString typed = m_pText->toPlainText();
    // A typed "Hi" and "you" on two lines become "Hi\r\nyou". Trimming afterwards removes line
    // ends only from the outer ends.
    typed.replace(QChar('\n'), QStringLiteral("\r\n"));
    std::string text = Trimmed(Utf8ToCp1252(typed.toStdString()));
    // A blank field never reaches the object: the last text that was not blank is stored in its
    // place, while the field itself stays empty.
    if (text.empty())
        text = m_lastGoodText;
    else
        m_lastGoodText = text;
    object->SetPendingTextProperties(bold, italic, FALSE, FALSE, antiAliased, alignment,
                                     GetWindowInt(m_pSize), face.c_str(), text.c_str(),
                                     GetWindowInt(m_pSpacing));
    // Comes after the underline and strike-out flags are cleared, so the sample drops them too.
    DrawSample();
    SetModified(TRUE);
}

// Shows the typed text in the chosen face and style. The letters are sized to the label and not by
// the size field, so a 200 point text still fits in height.
void C_ObjText::DrawSample() {
    QFont font = m_pSample->font();
    const QString face = m_pFont->currentText();
    if (!face.isEmpty())
        font.setFamily(face);
    // QFont accepts only pixel sizes above zero, hence the lower limit of 1 for a label without
    // usable height.
    font.setPixelSize(std::max(1, m_pSample->contentsRect().height()));
    font.setBold(m_pBold->isChecked());
    font.setItalic(m_pItalic->isChecked());
    font.setUnderline(m_bUnderline != 0);
    font.setStrikeOut(m_bStrikeOut != 0);
    m_pSample->setFont(font);
    QString sample = m_pText->toPlainText();
    // The label holds one line, so line breaks and tabs become spaces. Only the sample is changed,
    // not the stored text.
    sample.remove(QChar('\r'));
    sample.replace(QChar('\n'), QChar(' '));
    sample.replace(QChar('\t'), QChar(' '));
    m_pSample->setText(sample);
}
