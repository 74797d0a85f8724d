/*
 * Shows a background image and lets the user replace, remove or save it. Setup supplies the
 * starting picture before the dialog opens, and TakeResult hands over the final one afterwards.
 * The pixels live in m_image, while m_pSource points to the encoded file they came from, if there
 * is one, so that a JPEG can be written out again without re-encoding. That pointer refers either
 * to the caller's block from Setup or to the dialog's own m_pKept, and loading or removing a
 * picture has to update pixels and pointer together.
 */
#include "colour/ui/BackgroundImageDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <fstream>

#include "colour/ui/DialogButtons.h"
#include "common/Settings.h"
#include "common/ui/DrawingHelpers.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowHelpers.h"
#include "document/LayeredImage.h"
#include "formats/FormatRegistry.h"
#include "formats/FormatResults.h"
#include "formats/ImageFormat.h"
#include "platform/Pages.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OwnerDrawButton.h"
#include "resources/Resource.h"
#include "resources/ids/ColourIds.h"
#include "resources/ids/SharedIds.h"

namespace {

// Limits only the text put on the name button; a click on it still loads the full m_fileName.
constexpr std::size_t kLongestShownNameLength = 519;

void ShowOutOfMemory() {
    AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
}

// The whole file in a block of the page allocator; null when it cannot be read.
BYTE* ReadWholeFile(const std::string& path, int& length) {
    length = 0;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return nullptr;
    // The file was opened at its end, so the position is its size. An empty file (0) and a failed
    // query (-1) are both turned away by the next test.
    const std::streamoff size = in.tellg();
    // The kept block's length travels as an int.
    if (size <= 0 || size > 0x7FFFFFFF)
        return nullptr;
    auto* block = static_cast<BYTE*>(AllocPages(static_cast<std::size_t>(size)));
    if (block == nullptr)
        return nullptr;
    in.seekg(0);
    // A short read gives the block back and returns null with length 0, so the caller never sees a
    // partly filled block. On success the caller owns the block and must release it with
    // FreePages.
    if (!in.read(reinterpret_cast<char*>(block), size)) {
        FreePages(block);
        return nullptr;
    }
    length = static_cast<int>(size);
    return block;
}

}  // namespace

C_BackgroundImageDlg::C_BackgroundImageDlg(FilePrompt prompt, QWidget* parent)
    : CDialog(IDD, parent), m_prompt(std::move(prompt)) {
    setWindowTitle(QStringLiteral("Background Image"));
    auto* caption = new QLabel(QStringLiteral("Current Background Image:"), this);
    m_pPreview = new COwnerDrawButton(this);
    SetDlgCtrlID(m_pPreview, IDC_BACKGROUND_IMAGE_PREVIEW);
    m_pPreview->setFixedSize(240, 180);
    OnMessage(WM_DRAWITEM, [this](WPARAM id, LPARAM lParam) -> LRESULT {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (static_cast<int>(id) != IDC_BACKGROUND_IMAGE_PREVIEW || item == nullptr || item->pDC == nullptr)
            return FALSE;
        // Without a picture the preview shows just an empty button frame.
        if (m_image.IsValid())
            m_image.DrawInWindow(m_pPreview, item->pDC);
        else
            DrawPushButtonFrame(m_pPreview, item->pDC, true, nullptr);
        return TRUE;
    });
    auto button = [this](int id, const char* text) {
        auto* made = new QPushButton(QString::fromUtf8(text), this);
        SetDlgCtrlID(made, id);
        return made;
    };
    m_pRemove = button(IDC_REMOVE, "&Remove background");
    QPushButton* open = button(IDC_BACKGROUND_IMAGE_OPEN, "&Open from disk file...");
    m_pSave = button(IDC_BACKGROUND_IMAGE_SAVE, "&Save to disk file...");
    m_pName = button(IDC_NAME, "");
    m_pName->setFixedWidth(240);
    connect(m_pRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(open, &QPushButton::clicked, this, [this] { OnOpen(); });
    connect(m_pSave, &QPushButton::clicked, this, [this] { OnSave(); });
    // The name is looked up at click time, because Setup fills it after the constructor has run.
    connect(m_pName, &QPushButton::clicked, this, [this] {
        if (!m_fileName.empty())
            Load(m_fileName);
    });

    auto* actions = new QVBoxLayout;
    actions->addWidget(m_pRemove);
    actions->addWidget(open);
    actions->addWidget(m_pSave);
    actions->addStretch(1);
    auto* shown = new QVBoxLayout;
    shown->addWidget(caption);
    shown->addWidget(m_pPreview);
    shown->addWidget(m_pName);
    auto* body = new QHBoxLayout;
    body->addLayout(shown);
    body->addLayout(actions);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(AddOkCancelHelp(this, [] { return static_cast<int>(IDD); }), 0, Qt::AlignTop);
}

C_BackgroundImageDlg::~C_BackgroundImageDlg() {
    FreeKept();
}

// Leaves m_pSource alone, which may point into the freed block. A caller that goes on using the
// dialog must set it anew, as Load does.
void C_BackgroundImageDlg::FreeKept() {
    FreePages(m_pKept);
    m_pKept = nullptr;
    m_keptLength = 0;
}

// The image is copied but the data is only pointed to, so the caller's block must stay alive as
// long as the dialog may save from it. A null or invalid image is no error and gives an empty
// preview; a failed copy is remembered in m_bError and reported when the dialog opens.
void C_BackgroundImageDlg::Setup(const std::string& fileName, const C_Image* image, const BYTE* data,
                                 int length) {
    m_fileName = fileName;
    m_bError = 0;
    m_image.Free();
    if (image != nullptr && image->IsValid() && !m_image.Copy(image))
        m_bError = 1;
    m_pSource = data;
    m_sourceLength = data != nullptr ? length : 0;
}

// Ownership of the kept block passes to the caller, so m_pKept is cleared to stop the destructor
// from freeing it. The result is null with length 0 when no file bytes were kept.
BYTE* C_BackgroundImageDlg::TakeResult(C_Image& image, int& length) {
    image.Attach(m_image);
    BYTE* kept = m_pKept;
    length = kept != nullptr ? m_keptLength : 0;
    m_pKept = nullptr;
    m_keptLength = 0;
    if (m_pSource == kept)
        m_pSource = nullptr;
    return kept;
}

bool C_BackgroundImageDlg::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    // The failed copy from Setup is reported here, and the dialog then closes as cancelled.
    if (m_bError != 0) {
        ShowOutOfMemory();
        EndDialog(IDCANCEL);
        return result;
    }
    if (m_fileName.empty()) {
        m_pName->hide();
    } else {
        std::string shown = m_fileName.substr(0, kLongestShownNameLength);
        CompactPathText(shown, m_pName, nullptr, nullptr, nullptr);
        m_pName->setText(QString::fromStdString(shown));
    }
    EnableButtons();
    return result;
}

void C_BackgroundImageDlg::EnableButtons() {
    const bool valid = m_image.IsValid();
    m_pRemove->setEnabled(valid);
    m_pSave->setEnabled(valid);
}

void C_BackgroundImageDlg::OnRemove() {
    m_bChanged = 1;
    // The encoded bytes are dropped along with the pixels they belong to.
    m_pSource = nullptr;
    m_sourceLength = 0;
    m_image.Free();
    m_pPreview->update();
    EnableButtons();
}

void C_BackgroundImageDlg::OnOpen() {
    std::string path = ReadSettingString(IDS_SEC_PREFERENCES, IDS_KEY_FILE_NAME, "");
    if (!m_prompt || !m_prompt(true, IDS_TITLE_OPEN, path))
        return;
    // Open and save share this setting, so each prompt starts from the path last confirmed in
    // either. A cancelled prompt leaves it unchanged.
    WriteSettingString(IDS_SEC_PREFERENCES, IDS_KEY_FILE_NAME, path);
    Load(path);
}

void C_BackgroundImageDlg::Load(const std::string& path) {
    C_WaitCursor wait;
    C_LayeredImage opened;
    const int result = opened.OpenAsPalette(path);
    if (result != FMT_OK) {
        opened.ShowFileMessage(path, static_cast<UINT>(result), IDS_OPEN_FILE_PATTERN);
    } else {
        C_ImageLayer* layer = opened.GetActiveLayer();
        const C_Image* image = layer != nullptr ? layer->GetImage() : nullptr;
        C_Image converted;
        // All steps that can fail work on a separate copy, so the current background survives a
        // failed load. Conversion runs only for pictures that are not already 24-bit.
        if (image == nullptr || !image->IsValid() || !converted.Copy(image) ||
            (!converted.Is24Bit() && !converted.ConvertTo24Bit())) {
            ShowOutOfMemory();
        } else {
            m_image.Attach(converted);
            m_pPreview->update();
            m_bChanged = 1;
            FreeKept();
            // Only a JPEG background keeps its file: saved as JPEG again it
            // goes out unchanged. A native file's background keeps nothing.
            C_ImageFormat* format = opened.GetFormat();
            if (format != nullptr && format->GetType() == FORMAT_JPG)
                m_pKept = ReadWholeFile(path, m_keptLength);
            // For other formats, or when the file could not be read back, this gives null and 0,
            // and OnSave then encodes from the pixels.
            m_pSource = m_pKept;
            m_sourceLength = m_keptLength;
        }
    }
    EnableButtons();
}

void C_BackgroundImageDlg::OnSave() {
    std::string path = ReadSettingString(IDS_SEC_PREFERENCES, IDS_KEY_FILE_NAME, "");
    if (!m_prompt || !m_prompt(false, IDS_TITLE_SAVE, path))
        return;
    WriteSettingString(IDS_SEC_PREFERENCES, IDS_KEY_FILE_NAME, path);
    C_WaitCursor wait;
    C_FormatRegistry& registry = C_FormatRegistry::Instance();
    // Read after the prompt has returned, so that a type chosen there counts.
    const int type = registry.GetChosenType();
    int result = FMT_OK;
    // The original bytes go out as they are only if the target is JPEG and such bytes exist; every
    // other case encodes m_image anew.
    if (type == FORMAT_JPG && m_pSource != nullptr) {
        std::unique_ptr<C_ImageFormat> writer = registry.CreateDefaultFormat();
        result = writer ? writer->WriteFileFromMemory(path, m_pSource,
                                                      static_cast<std::size_t>(m_sourceLength), nullptr)
                        : FMT_NO_MEMORY;
    } else {
        C_LayeredImage saved;
        C_Image copy;
        // Saving works on a copy, so that preparing it for the target format leaves the shown
        // picture as it was.
        if (!copy.Copy(&m_image) ||
            !saved.SetFromImage(copy, 72.0, C_ImageFormat::kUnitInch, FALSE, nullptr)) {
            ShowOutOfMemory();
            return;
        }
        saved.SetFormatType(type);
        saved.PrepareForFormat(type);
        result = saved.SaveAs(path, TRUE);
    }
    if (result != FMT_OK) {
        // The byte-for-byte branch has no layered image of its own, so a fresh one serves both
        // branches for the message.
        C_LayeredImage messenger;
        messenger.ShowFileMessage(path, static_cast<UINT>(result), IDS_SAVE_FILE_PATTERN);
    }
}
