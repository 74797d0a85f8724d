#pragma once
// The web gallery's settings dialogs: one modal dialog for each kind of part
// record of WebGallerySettings and one for each of its two text options.
//
// How the view runs one: copy the part record (the copy keeps the record's
// kind, so "Defaults" gives that record's own defaults), hand the copy in
// before DoModal, and copy it back only when DoModal returns IDOK:
//
//   WebHeadingSettings copy = settings.ImageHead;
//   C_WebHeadingDlg dialog(this);
//   dialog.SetSettings(&copy, IDS_WEB_IMAGE_HEAD_TITLE, &settings.IndexHead);
//   if (dialog.DoModal() == IDOK)
//       settings.ImageHead = copy;
//
// A dialog edits a working copy of its own and writes it into the record
// handed in only on OK, so Cancel leaves that record as it was even after
// "Defaults", "&Now" or "Copy From Index Page". The text dialogs take the
// address of IndexText or ImageText, the value "Defaults" shows (1 and 3) and
// the folder text; they store the option on OK only, and end with
// IDC_WEBTXT_EDIT_FILE (1268) without storing when the user asks to edit the
// page's text file, which the view then opens.
//
// Each dialog keeps only the pointers handed in (observed, not owned); they
// must outlive the modal run. User-interface thread only.

#include <string>

#include "jobs/WebGallerySettings.h"
#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "resources/ids/WebGalleryDialogIds.h"

class C_HexColorEdit;
class C_IntEdit;
class C_SpinSliderCtrl;
class QAbstractButton;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A dialog over one part record: it edits a working copy, writes it into the
// record handed in only on OK, and "Defaults" resets the copy to the record
// kind's own defaults.
template <class Record>
class C_WebRecordDlg : public CDialog {
protected:
    C_WebRecordDlg(UINT templateId, QWidget* parent) : CDialog(templateId, parent) {}

    bool OnInitDialog() override {
        if (m_pSettings != nullptr)
            m_work = *m_pSettings;
        return CDialog::OnInitDialog();
    }

    void OnOK() override {
        UpdateData(true);
        if (m_pSettings != nullptr)
            *m_pSettings = m_work;
        EndDialog(IDOK);
    }

    void OnDefaults() {
        m_work.ResetOptions();
        UpdateData(false);
    }

    Record* m_pSettings = nullptr;
    Record m_work{0};
};

// Heading of the index page or of the image pages (dialog 1959).
class C_WebHeadingDlg : public C_WebRecordDlg<WebHeadingSettings> {
public:
    static constexpr UINT IDD = IDD_WEB_HEADING;

    explicit C_WebHeadingDlg(QWidget* parent = nullptr);
    ~C_WebHeadingDlg() override;

    // The record edited, the caption's string id (IDS_WEB_INDEX_HEAD_TITLE or
    // IDS_WEB_IMAGE_HEAD_TITLE) and the record "Copy From Index Page" copies
    // the texts of (null: none, the button hidden).
    void SetSettings(WebHeadingSettings* settings, UINT titleId,
                     const WebHeadingSettings* copySource = nullptr);

protected:
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;

private:
    void OnNow();
    void OnCopyFromIndex();
    void OnPickColor();

    const WebHeadingSettings* m_pCopySource = nullptr;
    UINT m_nTitleId = 0;

    QLineEdit* m_pTitle = nullptr;
    QLineEdit* m_pPhotographer = nullptr;
    QLineEdit* m_pDate = nullptr;
    QCheckBox* m_pCenter = nullptr;
    QCheckBox* m_pUseColor = nullptr;
    C_HexColorEdit* m_pColor = nullptr;
    QPushButton* m_pCopy = nullptr;
};

// One of the four tables (dialog 1910); the column count only for the
// thumbnail table.
class C_WebTableDlg : public C_WebRecordDlg<WebTableSettings> {
public:
    static constexpr UINT IDD = IDD_WEB_TABLE;

    explicit C_WebTableDlg(QWidget* parent = nullptr);
    ~C_WebTableDlg() override;

    // The record edited, the caption's string id (IDS_WEB_*_TBL_TITLE) and
    // whether "Number of Columns:" is shown; hidden, NColumns is left alone.
    void SetSettings(WebTableSettings* settings, UINT titleId, bool showColumns);

protected:
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;

private:
    UINT m_nTitleId = 0;
    bool m_bShowColumns = false;

    C_IntEdit* m_pSpacing = nullptr;
    C_SpinSliderCtrl* m_pSpacingSpin = nullptr;
    C_IntEdit* m_pPadding = nullptr;
    C_SpinSliderCtrl* m_pPaddingSpin = nullptr;
    C_IntEdit* m_pBorder = nullptr;
    C_SpinSliderCtrl* m_pBorderSpin = nullptr;
    QCheckBox* m_pUseBkColor = nullptr;
    C_HexColorEdit* m_pBkColor = nullptr;
    QLabel* m_pColumnsLabel = nullptr;
    QWidget* m_pColumnsBox = nullptr;  // the edit with its spin-slider
    C_IntEdit* m_pColumns = nullptr;
    C_SpinSliderCtrl* m_pColumnsSpin = nullptr;
};

// The full-size pictures of the image pages, "Full Image Settings" (1982).
class C_WebFullImageDlg : public C_WebRecordDlg<WebImageSettings> {
public:
    static constexpr UINT IDD = IDD_WEB_FULL_IMAGE;

    explicit C_WebFullImageDlg(QWidget* parent = nullptr);
    ~C_WebFullImageDlg() override;

    void SetSettings(WebImageSettings* settings) { m_pSettings = settings; }

protected:
    bool DoDataExchange(bool save) override;

private:
    QRadioButton* m_pSameSize = nullptr;
    QRadioButton* m_pNotGreater = nullptr;
    QRadioButton* m_pResizePct = nullptr;
    QComboBox* m_pMaxSize = nullptr;
    C_IntEdit* m_pPercent = nullptr;
    C_SpinSliderCtrl* m_pPercentSpin = nullptr;
    QCheckBox* m_pButtonize = nullptr;
    QCheckBox* m_pCaptions = nullptr;
    C_IntEdit* m_pQuality = nullptr;
    C_SpinSliderCtrl* m_pQualitySpin = nullptr;
    QCheckBox* m_pProgressive = nullptr;
};

// The thumbnails of the index page, "Thumbnail Settings" (1984).
class C_WebThumbnailDlg : public C_WebRecordDlg<WebImageSettings> {
public:
    static constexpr UINT IDD = IDD_WEB_THUMBNAIL;

    explicit C_WebThumbnailDlg(QWidget* parent = nullptr);
    ~C_WebThumbnailDlg() override;

    void SetSettings(WebImageSettings* settings) { m_pSettings = settings; }

protected:
    bool DoDataExchange(bool save) override;

private:
    QComboBox* m_pSize = nullptr;
    QCheckBox* m_pEnlarge = nullptr;
    QCheckBox* m_pButtonize = nullptr;
    QCheckBox* m_pCaptions = nullptr;
    C_IntEdit* m_pQuality = nullptr;
    C_SpinSliderCtrl* m_pQualitySpin = nullptr;
    QCheckBox* m_pProgressive = nullptr;
};

// The index page's colours and background picture, "Index Page Background &
// Global Settings" (1988). The background picture option BkgImgOp goes
// through three virtual operations the image pages' dialog replaces.
class C_WebBackgroundDlg : public C_WebRecordDlg<WebBackgroundSettings> {
public:
    static constexpr UINT IDD = IDD_WEB_BACKGROUND;

    explicit C_WebBackgroundDlg(QWidget* parent = nullptr);
    ~C_WebBackgroundDlg() override;

    void SetSettings(WebBackgroundSettings* settings) { m_pSettings = settings; }

protected:
    // The colours and the picture's controls; the subclass adds its option
    // controls to GetOptionLayout.
    C_WebBackgroundDlg(UINT templateId, const char* caption, QWidget* parent);

    // Whether a background picture is chosen (1988: "Create from INDEX.JPG" checked).
    virtual bool IsBackgroundChosen() const;
    // Shows BkgImgOp (1988: the check box on for any value but 0).
    virtual void ShowImageOption(int option);
    // BkgImgOp as the controls give it (1988: 1 when chosen, else 0).
    virtual int ReadImageOption() const;

    QBoxLayout* GetOptionLayout() const { return m_pOptionLayout; }

    bool DoDataExchange(bool save) override;

private:
    QBoxLayout* m_pOptionLayout = nullptr;
    QCheckBox* m_pFromIndex = nullptr;  // 1988 only

    C_HexColorEdit* m_pBkColor = nullptr;
    QCheckBox* m_pUseLink = nullptr;
    C_HexColorEdit* m_pLink = nullptr;
    QCheckBox* m_pUseVLink = nullptr;
    C_HexColorEdit* m_pVLink = nullptr;
    QCheckBox* m_pResize = nullptr;
    QComboBox* m_pSize = nullptr;
    QCheckBox* m_pButtonize = nullptr;
    QCheckBox* m_pSeamless = nullptr;
    C_IntEdit* m_pOpacity = nullptr;
    C_SpinSliderCtrl* m_pOpacitySpin = nullptr;
    C_IntEdit* m_pQuality = nullptr;
    C_SpinSliderCtrl* m_pQualitySpin = nullptr;
};

// The image pages' colours and background picture, "Image Page Background &
// Global Settings" (1986): three radios for the picture option. Help shows
// the topic of 1988.
class C_WebImageBackgroundDlg : public C_WebBackgroundDlg {
public:
    static constexpr UINT IDD = IDD_WEB_IMAGE_BACKGROUND;

    explicit C_WebImageBackgroundDlg(QWidget* parent = nullptr);
    ~C_WebImageBackgroundDlg() override;

protected:
    // "Don't use background images on Image pages" is not checked.
    bool IsBackgroundChosen() const override;
    // 1 "Create from IMAGE.JPG", 2 "Create an individual background from
    // each image", 0 "Don't use background images on Image pages".
    void ShowImageOption(int option) override;
    // 1, else 2, else 0 by the first two radios.
    int ReadImageOption() const override;

private:
    QRadioButton* m_pFromImage = nullptr;
    QRadioButton* m_pEachImage = nullptr;
    QRadioButton* m_pNone = nullptr;
};

// What the two text dialogs share: the option, its defaults value, the
// folder text and the button that asks for the text file.
class C_WebTextDlgBase : public CDialog {
public:
    // The option edited (IndexText or ImageText), the value "Defaults" shows
    // and the destination folder text (the edit button is enabled only when
    // it is not empty).
    void SetOption(int* option, int defaultsValue, const std::string& folderText);

protected:
    C_WebTextDlgBase(UINT templateId, const char* caption, const char* editText, QWidget* parent);
    ~C_WebTextDlgBase() override;

    // Shows the value; the option read from the controls.
    virtual void ShowOption(int value) = 0;
    virtual int ReadOption() const = 0;

    // The dialog's option controls go here, above the edit button.
    QBoxLayout* GetOptionLayout() const { return m_pOptionLayout; }

    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;

private:
    int* m_pOption = nullptr;
    int m_nDefaults = 0;
    std::string m_folder;
    QBoxLayout* m_pOptionLayout = nullptr;
    QPushButton* m_pEditFile = nullptr;
};

// "Index Page Text" (1983): IndexText as one check box.
class C_WebIndexTextDlg : public C_WebTextDlgBase {
public:
    static constexpr UINT IDD = IDD_WEB_INDEX_TEXT;

    explicit C_WebIndexTextDlg(QWidget* parent = nullptr);
    ~C_WebIndexTextDlg() override;

protected:
    void ShowOption(int value) override;
    int ReadOption() const override;

private:
    QCheckBox* m_pInclude = nullptr;
};

// "Image Page Text" (1987): ImageText as four radios.
class C_WebImageTextDlg : public C_WebTextDlgBase {
public:
    static constexpr UINT IDD = IDD_WEB_IMAGE_TEXT;

    explicit C_WebImageTextDlg(QWidget* parent = nullptr);
    ~C_WebImageTextDlg() override;

protected:
    // 1, 2, 3 and 0 check their radio; any other value none.
    void ShowOption(int value) override;
    // 1, 2 or 3 by the first checked radio in that order, else 0.
    int ReadOption() const override;

private:
    QRadioButton* m_pImage = nullptr;
    QRadioButton* m_pOwn = nullptr;
    QRadioButton* m_pBoth = nullptr;
    QRadioButton* m_pNone = nullptr;
};
