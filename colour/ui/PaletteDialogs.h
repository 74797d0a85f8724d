#pragma once
// The modal dialogs of the Color menu's palette commands: the colour count of
// the active layer (1889), which entries to delete (1938) and how to sort them
// (1939). They restore their placement when they open and do not save it.
// The view applies what they return. User-interface thread only.

#include <string>
#include <vector>

#include "common/ColorOps.h"
#include "common/OptionGroups.h"
#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class C_Image;
class CSpinButtonCtrl;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

// "Color Count - Current Layer Total and by Palette Entry" (1889): one row
// per palette entry with its pixel count, and the number of colours used.
class C_ColorCountDlg : public CDialog {
public:
    explicit C_ColorCountDlg(QWidget* parent = nullptr);

    // Before the dialog runs: the palette and its entry count, the pixels of
    // each entry and the distinct colours used. Copied.
    void SetData(const RGBQUAD* palette, int entries, const int* counts, int used);

protected:
    bool OnInitDialog() override;

private:
    std::vector<RGBQUAD> m_palette;
    std::vector<int> m_counts;
    int m_nUsed = 0;
    QTreeWidget* m_pList = nullptr;
    QLineEdit* m_pUsed = nullptr;
};

// "Delete Palette Entries" (1938). The constructor loads the stored options;
// OK stores them.
class C_DeletePaletteEntriesDlg : public CDialog {
public:
    static constexpr int kMaxPixels = 32767;

    explicit C_DeletePaletteEntriesDlg(QWidget* parent = nullptr);

    // Mode 0 unused, 1 foreground, 2 background, 4 fewer than threshold pixels.
    void GetResult(int& mode, int& threshold) const;

protected:
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    void OnOK() override;

private:
    // The edit's number re-read and held to 1..32767.
    void ReadPixels();

    PaletteDeleteEntriesOptions m_options;
    std::vector<QRadioButton*> m_modes;  // 0, 1, 2, 4
    QLineEdit* m_pPixels = nullptr;
    CSpinButtonCtrl* m_pSpin = nullptr;
};

// "Sort Palette Entries" (1939). The constructor loads the stored options;
// OK test-sorts the image's palette and stores them only when that works.
class C_SortPaletteDlg : public CDialog {
public:
    static constexpr int kMaxExpression = 200;

    explicit C_SortPaletteDlg(QWidget* parent = nullptr);

    // The image whose palette is sorted (observed) and its colour count.
    void SetImage(C_Image* image);
    void GetResult(PaletteSortSpec& result) const { result = m_options; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnKey(int key);
    void OnPredefined();
    void OnUserDefined();
    // A range field lost the focus or its spin moved.
    void OnFirstChanged();
    void OnLastChanged();

    PaletteSortSpec m_options;
    C_Image* m_pImage = nullptr;
    int m_nColors = 0;
    std::vector<std::pair<QRadioButton*, int>> m_keys;  // radio, key kind
    QRadioButton* m_pPredefined = nullptr;
    QRadioButton* m_pUserDefined = nullptr;
    QRadioButton* m_pAscending = nullptr;
    QRadioButton* m_pDescending = nullptr;
    QLineEdit* m_pExpression = nullptr;
    QLineEdit* m_pFirst = nullptr;
    QLineEdit* m_pLast = nullptr;
    CSpinButtonCtrl* m_pFirstSpin = nullptr;
    CSpinButtonCtrl* m_pLastSpin = nullptr;
};
