/*
 * Extends Qt's file dialog with a side panel that previews the chosen file and offers options for
 * its type, and remembers the user's choices in the settings. The constructor reads the settings
 * and builds the panel, callers add the filters, and the first show fills in the controls, since
 * only then is the filter list known. A new selection runs through OnSelectionChanged to
 * UpdatePreview, which loads a scaled image that DrawPreview paints later. OK goes through
 * m_parentSubclass, and done() writes the settings on acceptance. The file type is a number
 * counted from 1 that follows the order of the filters.
 */
#include "app/ui/FilePreviewDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "colour/ui/ColorReductionDialogs.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "common/ui/DrawingHelpers.h"
#include "common/ui/RecentFolderList.h"
#include "common/ui/ShellDialogs.h"
#include "document/ImageLayer.h"
#include "document/ImageWindowAccess.h"
#include "document/LayeredImage.h"
#include "formats/FormatRegistry.h"
#include "formats/FormatResults.h"
#include "image/Image.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OwnerDrawButton.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"

namespace {
constexpr int kPreviewSize = 160;
// ApplyFileType cuts longer names to one byte less than this, 259.
constexpr std::size_t kMaxPath = 260;

// A setting stored as empty counts like a missing one: both give ".", so the caller always has a
// folder to start from.
std::string ReadFolderSetting(UINT key) {
    std::string folder = ReadSettingString(IDS_SEC_FILE, key, ".");
    return folder.empty() ? std::string(".") : folder;
}
}  // namespace

// The filters are not there yet, so the type number is only stored here; OnInitDialog selects the
// matching filter.
CFilePreviewDialog::CFilePreviewDialog(BOOL openFileDialog, const std::string& defaultExt,
                                       const std::string& fileName, DWORD flags, QWidget* parent)
    : QFileDialog(parent),
      m_bOpenFileDialog(openFileDialog),
      m_flags(flags),
      m_strFileName(fileName),
      m_strFileBuffer(fileName) {
    // The lookups of child widgets by object name and the grid that takes the panel need Qt's own
    // widgets; a native dialog has none to find.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(openFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // OFN_FILEMUSTEXIST counts only when opening; a save may name a new file whatever the flags
    // say.
    setFileMode(openFileDialog && (flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                              : QFileDialog::AnyFile);
    // The Qt option is the negative of the flag: without OFN_OVERWRITEPROMPT, no question is asked
    // before an existing file is chosen.
    setOption(QFileDialog::DontConfirmOverwrite, !(flags & OFN_OVERWRITEPROMPT));
    if (!defaultExt.empty())
        setDefaultSuffix(QString::fromStdString(defaultExt[0] == '.' ? defaultExt.substr(1) : defaultExt));

    // 0 is colour, 1 grayscale, 2 no preview. Any other stored number leaves the member as it was,
    // because OnInitDialog adds the mode to a control ID.
    const int mode = ReadSettingInt(IDS_SEC_FILE, IDS_KEY_PREVIEWMODE, 0);
    if (mode >= 0 && mode <= 2)
        m_nPreviewMode = mode;
    m_bSameFolder = ReadSettingInt(IDS_SEC_FILE, IDS_KEY_DEFDIRCHECK, 1) != 0 ? 1 : 0;
    m_bSameType = ReadSettingInt(IDS_SEC_FILE, IDS_KEY_DEFFMTCHECK, 1) != 0 ? 1 : 0;
    m_strInitialDir = ReadFolderSetting(openFileDialog ? IDS_KEY_OPENDIR : IDS_KEY_SAVEDIR);
    m_nTypeIndex = ReadSettingInt(IDS_SEC_FILE, openFileDialog ? IDS_KEY_OPENFMT : IDS_KEY_SAVEFMT, 1);
    // Only the native format keeps the layers of the image being saved; any
    // other type would flatten them.
    if (!openFileDialog) {
        C_ImageDocumentAccess* document = GetCurrentImageDoc();
        C_LayeredImage* image = document ? document->GetDocLayeredImage() : nullptr;
        if (image && image->GetLayerCount() > 1)
            m_nTypeIndex = FORMAT_KZR;
    }

    // An existing folder in the given file name wins over the remembered one, which serves for a
    // bare name or a folder that is gone.
    std::string folder = fileName;
    StripFileName(folder);
    setDirectory(QString::fromStdString(!folder.empty() && IsFolder(folder) ? folder : m_strInitialDir));

    // The name is Qt's own for this widget. The pointer may stay null, which GetFileNameBox and
    // SetFileNameBox allow for.
    m_pNameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (m_pNameEdit)
        SetDlgCtrlID(m_pNameEdit, IDC_FILE_NAME_EDIT);
    // Must come before the connections below: a selection ends in UpdatePreview, which uses
    // m_pPreviewCtrl without a check.
    BuildTemplate();

    connect(this, &QFileDialog::currentChanged, this,
            [this](const QString& path) { OnSelectionChanged(path); });
    // Qt sends filterSelected when the user picks a filter, not for selectNameFilter, so
    // OnInitDialog has to apply the type itself.
    connect(this, &QFileDialog::filterSelected, this, [this](const QString&) { OnTypeChange(); });
}

CFilePreviewDialog::~CFilePreviewDialog() = default;

// Each control used later gets its ID here, since OnInitDialog finds the radio buttons and check
// boxes by ID. The first toggles happen there, once the stored choices are set.
void CFilePreviewDialog::BuildTemplate() {
    auto* panel = new QWidget(this);
    SetDlgCtrlID(panel, static_cast<int>(IDD_FILE_PREVIEW));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto* placeholder = new QLabel(panel);
    SetDlgCtrlID(placeholder, IDC_FILE_PLACEHOLDER);
    placeholder->setFixedSize(0, 0);
    column->addWidget(placeholder);

    auto* preview = new COwnerDrawButton(panel);
    SetDlgCtrlID(preview, IDC_FILE_PREVIEW);
    preview->setFixedSize(kPreviewSize, kPreviewSize);
    preview->setFocusPolicy(Qt::NoFocus);
    m_pPreviewCtrl = preview;
    column->addWidget(preview, 0, Qt::AlignHCenter);
    // The handler sits on the panel, the parent of the preview button, and answers for that button
    // alone; other IDs and items without a device context get FALSE.
    SetMessageHandler(panel, WM_DRAWITEM, [this](WPARAM id, LPARAM lParam) -> LRESULT {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (static_cast<int>(id) != IDC_FILE_PREVIEW || !item || !item->pDC)
            return FALSE;
        DrawPreview(*item->pDC);
        return TRUE;
    });

    auto* group = new QGroupBox(QStringLiteral("Preview Images"), panel);
    auto* radios = new QVBoxLayout(group);
    const char* const labels[] = {"in Color", "in Grayscale", "No Preview"};
    // The loop index is both the preview mode and the offset from IDC_FILE_PREVIEW_COLOR, so the
    // three IDs must be consecutive and the labels in mode order.
    for (int mode = 0; mode < 3; ++mode) {
        auto* radio = new QRadioButton(QString::fromLatin1(labels[mode]), group);
        SetDlgCtrlID(radio, IDC_FILE_PREVIEW_COLOR + mode);
        radios->addWidget(radio);
        // A switch toggles two buttons, one off and one on; only the one going on sets the mode.
        connect(radio, &QRadioButton::toggled, this, [this, mode](bool on) {
            if (on)
                OnPreviewMode(mode);
        });
    }
    column->addWidget(group);

    auto* sameFolder = new QCheckBox(QStringLiteral("Next time default to the same Folder"), panel);
    SetDlgCtrlID(sameFolder, IDC_FILE_SAME_FOLDER);
    // Only the member changes here. The setting is written on acceptance, so Cancel leaves it as
    // it was.
    connect(sameFolder, &QCheckBox::toggled, this, [this](bool on) { m_bSameFolder = on ? 1 : 0; });
    column->addWidget(sameFolder);
    auto* sameType = new QCheckBox(QStringLiteral("Next time default to the same File Type"), panel);
    SetDlgCtrlID(sameType, IDC_FILE_SAME_TYPE);
    connect(sameType, &QCheckBox::toggled, this, [this](bool on) { m_bSameType = on ? 1 : 0; });
    column->addWidget(sameType);

    auto* options = new QPushButton(QStringLiteral("File Type Options"), panel);
    SetDlgCtrlID(options, IDC_FILE_TYPE_OPTIONS);
    // Otherwise Enter could press this button instead of the dialog's own default one.
    options->setAutoDefault(false);
    connect(options, &QPushButton::clicked, this,
            [this] { C_FormatRegistry::Instance().ShowOptions(CurrentFilterIndex()); });
    m_pTypeOptions = options;
    column->addWidget(options);
    auto* conversion = new QPushButton(QStringLiteral("Color Conversion"), panel);
    SetDlgCtrlID(conversion, IDC_FILE_COLOR_CONVERSION);
    conversion->setAutoDefault(false);
    connect(conversion, &QPushButton::clicked, this, [this] { OnColorConversion(); });
    column->addWidget(conversion);

    column->addWidget(new QLabel(QStringLiteral("Recent Folders:"), panel));
    m_pRecentFolders = new QComboBox(panel);
    SetDlgCtrlID(m_pRecentFolders, IDC_FILE_RECENT_FOLDERS);
    m_pRecentFolders->setMinimumContentsLength(16);
    // The width follows the 16 characters set above, not the longest entry, so a long folder path
    // does not widen the panel.
    m_pRecentFolders->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated comes from a choice by the user only, so filling the box from code does not open a
    // folder.
    connect(m_pRecentFolders, &QComboBox::activated, this, [this](int index) { OnRecentFolder(index); });
    column->addWidget(m_pRecentFolders);
    column->addStretch(1);

    // The column count is the index of the first free column, so the panel lands to the right of
    // everything and spans all rows.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
    else if (layout())
        layout()->addWidget(panel);
}

// The order of calls sets the type numbers: the first filter is type 1, the second type 2. It must
// match the numbering of C_FormatRegistry, and the filters must be in place before the first show.
void CFilePreviewDialog::AddFilter(const std::string& description, const std::string& pattern) {
    m_filters.append(QString::fromStdString(QtFileFilter(description + "|" + pattern)));
    // setNameFilters replaces the whole list, so the filters so far are kept in m_filters and
    // passed again each time.
    setNameFilters(m_filters);
}

int CFilePreviewDialog::DoModal() {
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

std::string CFilePreviewDialog::GetPathName() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : files.front().toStdString();
}

// The raw text of the field, which may be a bare name, a folder or empty; GetPathName gives the
// dialog's reading of it instead.
std::string CFilePreviewDialog::GetFileNameBox() const {
    return m_pNameEdit ? m_pNameEdit->text().toStdString() : std::string();
}

void CFilePreviewDialog::SetFileNameBox(const std::string& text) {
    if (!m_pNameEdit)
        return;
    m_pNameEdit->setText(QString::fromStdString(text));
    m_pNameEdit->selectAll();
}

// Turns the list position, counted from 0, into a type number: position 2 is type 3. Without a
// list or a current entry it gives 1.
int CFilePreviewDialog::CurrentFilterIndex() const {
    const auto* combo = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    return combo && combo->currentIndex() >= 0 ? combo->currentIndex() + 1 : 1;
}

// Relative names are resolved against the folder the dialog shows, not the working directory; an
// absolute name keeps its own path.
std::string CFilePreviewDialog::FullPathOf(const std::string& name) const {
    return QDir(directory()).absoluteFilePath(QString::fromStdString(name)).toStdString();
}

// Also stores the current type in m_nTypeIndex, even for an empty name, so callers can run
// EnableTypeOptions right after. The result has the type's default extension and no folder.
std::string CFilePreviewDialog::ApplyFileType(const std::string& name) {
    std::string result = name;
    m_nTypeIndex = CurrentFilterIndex();
    if (!result.empty()) {
        std::string extension;
        C_FormatRegistry::Instance().GetDefaultExtension(m_nTypeIndex, extension);
        ChangeFileExtension(result, extension.c_str());
        // The limit applies while the folder is still part of the name: 300 bytes become 259
        // before StripFolder.
        if (result.size() >= kMaxPath)
            result.resize(kMaxPath - 1);
        StripFolder(result);
    }
    return result;
}

// Reads m_nTypeIndex, not the list, so ApplyFileType has to run first.
void CFilePreviewDialog::EnableTypeOptions() {
    if (m_pTypeOptions)
        m_pTypeOptions->setEnabled(C_FormatRegistry::Instance().HasOptions(m_nTypeIndex));
}

// A dialog can be shown more than once; the flag keeps a later show from resetting the user's name
// and choices.
void CFilePreviewDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
}

void CFilePreviewDialog::OnInitDialog() {
    m_parentSubclass.SetPreviewDialog(this);
    m_parentSubclass.Subclass(this);

    m_pPreviewImage = std::make_unique<C_LayeredImage>();
    // A null image is the sign for no previews, which UpdatePreview and DrawPreview both test.
    if (m_pPreviewImage->GetLayerCount() == 0)
        m_pPreviewImage.reset();  // no previews then
    // A margin of 2 on each side: with a control 160 wide, 2 to 158 leaves 156 for the image.
    m_previewRect = RECT{2, 2, m_pPreviewCtrl->width() - 2, m_pPreviewCtrl->height() - 2};
    m_bPreviewShown = false;
    m_pPreviewCtrl->update();

    if (m_bOpenFileDialog)
        FindDlgItem(this, IDC_FILE_COLOR_CONVERSION)->hide();
    // Checking the button calls OnPreviewMode with the mode already held, so nothing changes.
    FindDlgItem<QRadioButton>(this, IDC_FILE_PREVIEW_COLOR + m_nPreviewMode)->setChecked(true);
    FindDlgItem<QCheckBox>(this, IDC_FILE_SAME_FOLDER)->setChecked(m_bSameFolder != 0);
    FindDlgItem<QCheckBox>(this, IDC_FILE_SAME_TYPE)->setChecked(m_bSameType != 0);

    // Type 3 selects entry 2 of the list; a number outside the list, such as a stale setting,
    // falls back to the first filter.
    const QStringList filters = nameFilters();
    selectNameFilter(
        filters.value(m_nTypeIndex >= 1 && m_nTypeIndex <= filters.size() ? m_nTypeIndex - 1 : 0));
    std::string name = m_strFileName;
    StripFolder(name);
    // Needs the filter selected above, because ApplyFileType takes the type from the list and
    // would overwrite m_nTypeIndex with the wrong one.
    name = ApplyFileType(name);
    SetFileNameBox(name);
    m_strFileName = name;
    m_strLastFileName = name;
    m_strFileBuffer = name;
    EnableTypeOptions();

    GetRecentFolderList().Add(directory().absolutePath().toStdString());
    GetRecentFolderList().FillComboBox(m_pRecentFolders);
}

void CFilePreviewDialog::OnColorConversion() {
    // The button shows in save mode only; the open settings have their own dialog.
    std::unique_ptr<C_ColorReductionDlg> dialog;
    if (m_bOpenFileDialog)
        dialog = std::make_unique<C_ColorConvOpenDlg>(this);
    else
        dialog = std::make_unique<C_ColorConvSaveDlg>(this);
    dialog->DoModal();
}

// Also used to restore a proper extension after the field was filled from code, not only when the
// user picks another type.
void CFilePreviewDialog::OnTypeChange() {
    SetFileNameBox(ApplyFileType(GetFileNameBox()));
    EnableTypeOptions();
}

void CFilePreviewDialog::OnSelectionChanged(const QString& path) {
    std::string name = path.toStdString();
    if (name.empty())
        return;
    // Selecting a folder does not replace the file name: the last file name stands and is looked
    // up again in the folder shown.
    if (IsFolder(name)) {
        name = m_strLastFileName;
    } else {
        StripFolder(name);
        m_strLastFileName = name;
    }
    m_strFileName = name;
    UpdatePreview(FullPathOf(name));
}

void CFilePreviewDialog::UpdatePreview(const std::string& path) {
    if (m_nPreviewMode == 2 || !m_pPreviewImage) {
        m_bPreviewShown = false;
        m_pPreviewCtrl->update();
        return;
    }
    // A call that arrives while OpenScaled is still running must not load into the same image; it
    // only asks for a repaint, and its path is dropped.
    if (m_bLoading) {
        m_pPreviewCtrl->update();
        return;
    }
    m_bLoading = true;
    // Mode 0 passes TRUE and mode 1 FALSE; mode 2 has returned above.
    const int result = m_pPreviewImage->OpenScaled(path, m_nPreviewMode == 0 ? TRUE : FALSE,
                                                   m_previewRect.right - m_previewRect.left,
                                                   m_previewRect.bottom - m_previewRect.top);
    C_ImageLayer* layer = m_pPreviewImage->GetActiveLayer();
    C_Image* image = layer ? layer->GetImage() : nullptr;
    C_Image* alpha = layer ? layer->GetAlphaImage() : nullptr;
    if (result == FMT_OK && image && image->IsValid() && alpha && alpha->IsValid()) {
        // Shown over white: transparency fades each pixel towards white.
        const RECT whole = image->GetRect();
        const RECT alphaRect = alpha->GetRect();
        // White is a colour value in a 24-bit image but the index 255 in the others.
        if (image->Is24Bit())
            image->FillRectMaskedRgb(0, alpha, RGB(255, 255, 255), whole, alphaRect, POINT{0, 0});
        else
            image->FillRectMaskedIndex(0, alpha, 255, whole, alphaRect, POINT{0, 0});
    }
    m_bLoading = false;
    // A file that could not be read leaves the empty frame.
    m_bPreviewShown = result == FMT_OK && image && image->IsValid();
    m_pPreviewCtrl->update();
}

// Falls back to the empty frame when there is nothing to show or when DrawInWindow returns 0.
void CFilePreviewDialog::DrawPreview(CDC& dc) {
    if (m_bPreviewShown && m_nPreviewMode != 2 && m_pPreviewImage) {
        C_ImageLayer* layer = m_pPreviewImage->GetActiveLayer();
        const C_Image* image = layer ? layer->GetImage() : nullptr;
        if (image && image->IsValid() && image->DrawInWindow(m_pPreviewCtrl, &dc) != 0)
            return;
    }
    DrawPushButtonFrame(m_pPreviewCtrl, &dc, true, nullptr);
}

// Nothing is loaded here: a change between colour and grayscale, or back from no preview, takes
// effect at the next UpdatePreview.
void CFilePreviewDialog::OnPreviewMode(int mode) {
    m_nPreviewMode = mode;
    if (mode == 2) {
        m_bPreviewShown = false;
        m_pPreviewCtrl->update();
    }
}

void CFilePreviewDialog::OnRecentFolder(int index) {
    const std::string folder = GetRecentFolderList().GetAt(index);
    if (folder.empty() || !IsFolder(folder))
        return;
    // The folder goes through the name field and OK as if typed. That leaves the field empty or
    // holding a folder, so UpdatePreviewFromEdit then puts the last file name back.
    SetFileNameBox(folder);
    m_parentSubclass.PressOK();
    UpdatePreviewFromEdit();
}

void CFilePreviewDialog::UpdatePreviewFromEdit() {
    const std::string text = GetFileNameBox();
    if (text.empty() || IsFolder(FullPathOf(text))) {
        SetFileNameBox(m_strLastFileName);
        OnTypeChange();
    }
}

// Completes a typed name: "photo" and "photo." get the extension of the current type, while
// "photo.png" stays. A folder is entered only with flag 0, after which the last file name returns
// to the field.
void CFilePreviewDialog::OnFileNameChanged(int flag) {
    const std::string text = GetFileNameBox();
    if (text.empty())
        return;
    if (!IsFolder(FullPathOf(text))) {
        const std::string name = StripFolderStr(text);
        const std::size_t dot = name.find('.');
        if (dot == std::string::npos || dot + 1 == name.size())
            OnTypeChange();
    } else if (flag == 0) {
        m_parentSubclass.PressOK();
        SetFileNameBox(m_strLastFileName);
        OnTypeChange();
    }
}

void CFilePreviewDialog::AcceptDefault() {
    const std::string text = GetFileNameBox();
    // Settled before accept(), which may change the directory that FullPathOf resolves against.
    const bool folder = !text.empty() && IsFolder(FullPathOf(text));
    if (!folder && !text.empty() && (m_flags & OFN_PATHMUSTEXIST)) {
        // The file dialog itself takes a name in a folder that is not there.
        std::string parent = GetPathName();  // the name as the dialog reads it ("~" too)
        StripFileName(parent);
        if (!parent.empty() && !IsFolder(parent)) {
            AfxMessageBox(static_cast<UINT>(FMT_PATH_NOT_FOUND), MB_ICONEXCLAMATION);
            return;
        }
    }
    // The base version is called by name, since this class's accept() hands over to
    // m_parentSubclass. Given a folder, it opens it and the dialog stays up, hence the isHidden
    // test below.
    QFileDialog::accept();
    // The folder is open now: the field no longer names anything.
    if (folder && !isHidden())
        SetFileNameBox({});
}

// OK does not close the dialog directly: m_parentSubclass gets it first.
void CFilePreviewDialog::accept() {
    m_parentSubclass.OnOK();
}

// Settings are saved before the base class closes the dialog, and a cancelled dialog saves none.
void CFilePreviewDialog::done(int result) {
    if (result == QDialog::Accepted)
        OnFileNameAccepted();
    QFileDialog::done(result);
}

void CFilePreviewDialog::OnFileNameAccepted() {
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_PREVIEWMODE, m_nPreviewMode);
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_DEFDIRCHECK, m_bSameFolder);
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_DEFFMTCHECK, m_bSameType);

    std::string folder = GetPathName();
    StripFileName(folder);
    GetRecentFolderList().Add(folder);
    // Opening and saving each remember their own folder and type, while the preview mode and the
    // two check boxes are shared. With a box off, the earlier folder or type stays stored.
    if (m_bSameFolder && !folder.empty())
        WriteSettingString(IDS_SEC_FILE, m_bOpenFileDialog ? IDS_KEY_OPENDIR : IDS_KEY_SAVEDIR, folder);
    if (m_bSameType)
        WriteSettingInt(IDS_SEC_FILE, m_bOpenFileDialog ? IDS_KEY_OPENFMT : IDS_KEY_SAVEFMT, m_nTypeIndex);
    if (!m_bOpenFileDialog) {
        // There may be no current document; the registry still learns the chosen type.
        if (C_ImageDocumentAccess* document = GetCurrentImageDoc())
            document->SetFormatType(m_nTypeIndex);
        C_FormatRegistry::Instance().SetChosenType(m_nTypeIndex);
    }
}
