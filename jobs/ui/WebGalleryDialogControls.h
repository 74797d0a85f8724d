#pragma once
// The pieces the web gallery's settings dialogs build alike: check boxes and
// buttons by id, a colour edit with its "..." button, an integer edit with
// its spin-slider, the size lists, the bottom row of buttons, and the
// exchange of those controls with record fields. Used by
// jobs/ui/WebGalleryDialogs*.cpp only. User-interface thread only.

#include <functional>
#include <initializer_list>

#include "platform/Win32Types.h"

class CDialog;
class C_HexColorEdit;
class C_IntEdit;
class C_SpinSliderCtrl;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QRadioButton;
class QWidget;

namespace web_gallery_dialogs {

// The ranges the number fields show and read back within.
constexpr int kMinQuality = 20;  // JPEG quality of pictures and backgrounds
constexpr int kMaxQuality = 95;
constexpr int kMinPercent = 1;  // full image resize percentage
constexpr int kMaxPercent = 400;
constexpr int kMinOpacity = 1;  // background opacity
constexpr int kMaxOpacity = 100;

QCheckBox* MakeCheck(QWidget* parent, int id, const char* text);
QRadioButton* MakeRadio(QWidget* parent, int id, const char* text);
// A push button that Enter in an edit does not press.
QPushButton* MakeButton(QWidget* parent, int id, const char* text);
QLabel* MakeLabel(QWidget* parent, const char* text, QWidget* buddy);

// A colour edit with its "..." button in a row of their own: the button
// opens the main frame's colour dialog on the edit's colour and sets the
// edit when the user confirms.
struct ColorField {
    QWidget* box;
    C_HexColorEdit* edit;
};
ColorField MakeColorField(QWidget* parent, int editId, int pickId);
// The colour the edit's text gives (a text still being typed included).
COLORREF ReadColor(const C_HexColorEdit* edit);

// An integer edit with its spin-slider.
struct NumberField {
    QWidget* box;
    C_IntEdit* edit;
    C_SpinSliderCtrl* spin;
};
NumberField MakeNumberField(QWidget* parent, int editId, int spinId);
// The range on the spin-slider and its edit, then the value, clamped into it.
void ShowNumber(const NumberField& field, int value, int low, int high);
// The edit's number clamped to the range (a text still being typed included).
int ReadNumber(const NumberField& field, int low, int high);

// "..." beside a "Buttonize effect" check box: the shared buttonize settings.
QPushButton* MakeButtonizeSettingsButton(QWidget* parent, int id);

// The size lists: full image sizes (index = ImgSmSize) and thumbnail or
// background sizes (index = ImgLgSize, BkgImgSz).
QComboBox* MakeImageSizeCombo(QWidget* parent, int id);
QComboBox* MakeThumbSizeCombo(QWidget* parent, int id);
// Selects the entry (clamped into the list); the selection back (keep when none).
void ShowComboIndex(QComboBox* combo, int index);
int ReadComboIndex(const QComboBox* combo, int keep);

// Checks the one radio (null: none of them), the others off.
void CheckOnly(std::initializer_list<QRadioButton*> radios, const QRadioButton* checked);

void ShowFlag(QAbstractButton* button, int value);
int ReadFlag(const QAbstractButton* button);

// OK, Cancel, a "Defaults" button of the id calling onDefaults, and Help
// showing the topic helpId; laid out as a column on the dialog's right.
QWidget* MakeDialogButtons(CDialog* dialog, int defaultsId, std::function<void()> onDefaults, int helpId);

// The widgets side by side, left-aligned (the layout of owner when given).
QHBoxLayout* MakeRow(std::initializer_list<QWidget*> widgets, QWidget* owner = nullptr);

// The dialog's layout: its controls, and the button column at the top right.
void LayOutWithButtons(CDialog* dialog, QLayout* controls, QWidget* buttons);

}  // namespace web_gallery_dialogs
