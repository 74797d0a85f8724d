#pragma once
// PurgixApp: the uninstaller's application object. It reads the skin and the
// setup package from its module, builds the skinned wizard window (welcome,
// removal in progress, finished), starts the uninstall worker and follows it
// through the messages the worker posts. User-interface thread only; the
// worker reaches it only through posted messages.
//
// Members are destroyed in reverse order: the window first, then the worker,
// whose destructor lets a removal under way run to its end.

#include <QPointer>
#include <memory>
#include <mutex>
#include <string>

#include "platform/gdi/DibDraw.h"
#include "purgix/DibImage.h"
#include "purgix/PurgixModule.h"
#include "purgix/RefString.h"
#include "purgix/SetupPackage.h"
#include "purgix/SkinResource.h"
#include "purgix/UninstallEngine.h"
#include "purgix/ui/ProgressBar.h"
#include "purgix/ui/SkinWindow.h"

struct ResourceModule;

// The fatal-error box's text and caption.
extern const char* const kPurgixDamagedText;
extern const char* const kPurgixFatalCaption;

// The product title as the welcome page shows it: when it is wider than width
// in the font, a line break goes in just before its first '-'.
RefString BreakWideTitle(const char* title, const BitmapFont& font, int width);

// Whether a skin holds every sprite (0 to 16), font (0 and 1) and caption
// picture (0 to 3) the wizard draws, each with its picture.
bool SkinHasWizardParts(const SkinSpriteList& sprites, const BitmapFontList& fonts,
                        const SkinSpriteList& captions);

class PurgixApp {
public:
    enum State { kWelcome = 0, kRunning = 1, kFinished = 2 };

    // Page items, in the order they are added.
    enum Page {
        kSidePicture,
        kLogo,
        kHeading,
        kThanks,
        kProductTitle,
        kClickNext,
        kInProgress,
        kProgress,
        kCompleted,
        kRestartNote,
        kPageCount
    };
    // Buttons of the button bar, in the order they are added (commands 1, 2, 3).
    enum Button { kNext, kCancel, kClose };

    static constexpr int kWidth = 500;
    static constexpr int kHeight = 314;
    static constexpr COLORREF kShadowColour = 0x80D8E8;
    static constexpr COLORREF kTextColour = 0x800000;

    PurgixApp();
    ~PurgixApp();
    PurgixApp(const PurgixApp&) = delete;
    PurgixApp& operator=(const PurgixApp&) = delete;

    // Reads the skin and the package of the module, makes the window and
    // enters the welcome page. False (the fatal-error box is the caller's)
    // without a module, when the skin or the package is missing or does not
    // read, when the skin lacks a sprite, font or caption picture the wizard
    // draws, or when the window cannot be made.
    bool Init(const ResourceModule* module, UINT titleId, UINT classId, int iconId, int acceleratorId,
              UINT skinId, UINT packageId);
    // Runs the event loop until the window is gone (WM_QUIT); the window's
    // idle step runs whenever the loop is about to wait. Returns 0.
    int RunMessageLoop();

    void SetWizardState(int state);
    // Welcome: start the removal; finished: close; running: nothing.
    void OnNext();
    // The window's hook for every message its widgets did not consume.
    bool OnCommand(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Closes at once on the finished page, else after a yes to the question.
    void ConfirmCancel(QWidget* window);
    // The failure box of the worker's step.
    void ShowFailure(QWidget* window, const int* step);
    // Takes the fraction within 0..1, redraws the bar and repaints.
    void SetProgress(double fraction);

    int GetWizardState() const { return m_state; }
    SkinWindow& GetWindow() { return m_window; }
    QWidget* GetHwnd() const { return m_window.GetHwnd(); }
    SkinItemList& GetPages() { return m_pages; }
    SkinBar& GetCaptionBar() { return m_captionBar; }
    SkinBar& GetButtonBar() { return m_buttonBar; }
    ProgressBar* GetProgressBar() const { return m_progressBar; }
    SetupWorker& GetWorker() { return m_worker; }
    InstallInfo& GetInstallInfo() { return m_info; }
    const SetupPackage& GetPackage() const { return m_package; }
    const BitmapFontList& GetFonts() const { return m_fonts; }
    const DibImage& GetBackground() const { return m_background; }
    const DibImage& GetBandMask() const { return m_bandMask; }
    // The left edge of the text column (side picture's width + 10).
    int GetTextLeft() const { return m_textLeft; }

private:
    // The worker's notifications, posted to the window while it exists.
    class Notify : public NotifyWindow {
    public:
        void SetWindow(QWidget* window);
        bool Post(UINT message, std::uintptr_t wParam, std::intptr_t lParam) override;

    private:
        std::mutex m_lock;
        QWidget* m_window = nullptr;  // observed; cleared when the window goes
    };

    bool CreateMainWindow();
    bool LayoutWizardTexts();
    void PaintBackground(DibImage& content);
    // A page item over a text sprite of the font; null on failure.
    SkinItem* AddText(const BitmapFont& font, const char* text);

    int m_state = kWelcome;
    InstallInfo m_info;
    SetupPackage m_package;
    WorkerNotify m_workerNotify;
    Notify m_notify;
    SetupWorker m_worker;

    // The skin.
    SkinImageList m_images;
    SkinSpriteList m_sprites;
    BitmapFontList m_fonts;
    SkinSpriteList m_captions;
    // The package's pictures and the page texts, drawn by the page items.
    SkinSpriteList m_pageSprites;

    DibImage m_background;  // sprite 0 scaled to the window
    DibImage m_bandMask;    // the header band, at (side picture width, 0)
    POINT m_bandPosition{};
    int m_textLeft = 0;

    // Resource ids.
    const ResourceModule* m_module = nullptr;
    UINT m_titleId = 0;
    UINT m_classId = 0;
    int m_iconId = 0;
    int m_acceleratorId = -1;
    UINT m_skinId = 0;
    UINT m_packageId = 0;

    std::unique_ptr<CDrawDib> m_drawDib;
    SkinFrame m_frame;
    SkinBar m_captionBar;
    SkinBar m_buttonBar;
    SkinItemList m_pages;
    ProgressBar* m_progressBar = nullptr;  // owned by its page item
    SkinWindow m_window;
};
