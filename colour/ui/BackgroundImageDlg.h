#pragma once
// "Background Image" (dialog 2612): shows the layered image's background
// image and lets the user remove it, load another from a file or save it to
// a file. The caller applies the result. User-interface thread only.

#include <functional>
#include <string>

#include "image/Image.h"
#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class COwnerDrawButton;
class QPushButton;

class C_BackgroundImageDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_BACKGROUND_IMAGE;

    // The program's open or save prompt for image files (title string id);
    // true with the chosen path. The save prompt leaves the chosen type with
    // the format registry.
    using FilePrompt = std::function<bool(bool open, UINT titleId, std::string& path)>;

    explicit C_BackgroundImageDlg(FilePrompt prompt, QWidget* parent = nullptr);
    // Frees the kept bytes it still holds.
    ~C_BackgroundImageDlg() override;

    // Before the dialog is shown: the name and image are copied; the source
    // bytes stay the caller's.
    void Setup(const std::string& fileName, const C_Image* image, const BYTE* data, int length);
    int IsChanged() const { return m_bChanged; }
    // Moves the shown image into image and hands over the bytes kept by the
    // last load (the dialog forgets them); null when none.
    BYTE* TakeResult(C_Image& image, int& length);

protected:
    bool OnInitDialog() override;

private:
    void OnRemove();
    void OnOpen();
    void OnSave();
    void Load(const std::string& path);
    void EnableButtons();
    void FreeKept();

    FilePrompt m_prompt;
    C_Image m_image;
    BYTE* m_pKept = nullptr;  // owned (page allocator)
    int m_keptLength = 0;
    int m_bError = 0;
    int m_bChanged = 0;
    const BYTE* m_pSource = nullptr;  // observed: the bytes of the image shown
    int m_sourceLength = 0;
    std::string m_fileName;

    COwnerDrawButton* m_pPreview = nullptr;  // children
    QPushButton* m_pRemove = nullptr;
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pName = nullptr;
};
