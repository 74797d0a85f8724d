#pragma once
// SlideShowEngine: the player behind the photo screen saver and the
// full-screen slide shows. It owns the picture list, loads one picture at a
// time, fits and places it, optionally frames it and writes its name into
// it, shows it and waits before the next one. It draws and times through
// the window interface it declares (C_SlideShowSurface), which the windows
// implement and tests fake. Everything runs on the user-interface thread.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "image/Gradient.h"
#include "image/Image.h"
#include "jobs/FileNameList.h"
#include "platform/Win32Types.h"
#include "platform/gdi/Font.h"
#include "slideshow/ParkMillerRandom.h"
#include "slideshow/ScreenSaverSettings.h"
#include "slideshow/SlideShowTransitions.h"

class SpriteImage;

// The keys the engine tells apart (virtual-key codes).
namespace slideshow_keys {
constexpr UINT kTab = 0x09;
constexpr UINT kReturn = 0x0D;
constexpr UINT kSpace = 0x20;
constexpr UINT kPageUp = 0x21;
constexpr UINT kPageDown = 0x22;
constexpr UINT kEnd = 0x23;
constexpr UINT kHome = 0x24;
constexpr UINT kLeft = 0x25;
constexpr UINT kUp = 0x26;
constexpr UINT kRight = 0x27;
constexpr UINT kDown = 0x28;
constexpr UINT kPrint = 0x2A;
constexpr UINT kF = 'F';
constexpr UINT kN = 'N';
constexpr UINT kT = 'T';
constexpr UINT kMultiply = 0x6A;
constexpr UINT kAdd = 0x6B;
constexpr UINT kSubtract = 0x6D;
constexpr UINT kDivide = 0x6F;
}  // namespace slideshow_keys

// The window the engine plays in.
class C_SlideShowSurface {
public:
    virtual ~C_SlideShowSurface() = default;
    virtual void SetTimer(UINT id, UINT milliseconds) = 0;
    virtual void KillTimer(UINT id) = 0;
    virtual RECT GetClientRect() const = 0;
    // The screens' rectangles, in desktop coordinates; empty when only the
    // own window can be drawn into.
    virtual std::vector<RECT> GetScreens() const { return {}; }
    // Fills the rectangle black: the window's client coordinates, or the
    // desktop's when onScreens is set.
    virtual void FillBlack(const RECT& rect, bool onScreens) = 0;
    // Draws the image with its top-left corner at (x, y), in the same coordinates.
    virtual void DrawImage(const C_Image& image, int x, int y, bool onScreens) = 0;
    // Draws only part (in image coordinates) of the image placed as above;
    // a window that cannot clip draws it whole.
    virtual void DrawImagePart(const C_Image& image, const RECT& part, int x, int y, bool onScreens) {
        (void)part;
        DrawImage(image, x, y, onScreens);
    }
    // Asks the window to close (posted, not at once).
    virtual void PostClose() = 0;
    // Whether the key is still held down.
    virtual bool IsKeyDown(UINT virtualKey) const = 0;
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
};

// The main frame's gradients and background-colour preferences, for the
// random frames; the default has the two-stop gradient of black and white.
class C_SlideShowFrameHost {
public:
    virtual ~C_SlideShowFrameHost() = default;
    virtual int GetGradientCount() const { return 1; }
    // Copies gradient index's colour and opacity stops.
    virtual void GetGradient(int index, C_GradientStops& colorStops, C_GradientStops& opacityStops) const;
};

// The preview dialog's controls as the engine moves them, by control id;
// the Advanced Screen Saver Options dialog implements it.
class C_SlideShowPreviewControls {
public:
    virtual ~C_SlideShowPreviewControls() = default;
    virtual void SetText(int id, const std::string& text) = 0;
    virtual void Show(int id, bool show) = 0;
    virtual void Enable(int id, bool enable) = 0;
    virtual void SetSliderRange(int id, int low, int high) = 0;
    virtual void SetSliderPos(int id, int pos) = 0;
    virtual void ResetCombo(int id) = 0;
    virtual void AddComboString(int id, const std::string& text) = 0;
    virtual void SetComboSelection(int id, int index) = 0;
};

class SlideShowEngine {
public:
    static constexpr int kTransitionCount = 19;
    static constexpr int kEffectCount = 20;
    static constexpr int kNoTransition = 19;  // also "all" in a preview choice
    static constexpr int kAllEffects = 20;
    static constexpr int kOrderGrowBy = 3000;
    static constexpr int kMaxEntryText = 43;

    // Reads the settings; frameHost (observed, may be null: the default) gives the frames' gradients.
    explicit SlideShowEngine(const C_SlideShowFrameHost* frameHost = nullptr);
    ~SlideShowEngine();
    SlideShowEngine(const SlideShowEngine&) = delete;
    SlideShowEngine& operator=(const SlideShowEngine&) = delete;

    // Binds to the window and builds the list at once; the external list and
    // the fixed picture belong to the caller and may be null.
    void Attach(C_SlideShowSurface* surface, FileNameList* externalList, C_Image* fixedPicture);
    void OnCreate();
    void OnClose();
    // 1 when id was the current timer (handled), else 0.
    int OnTimer(UINT id);
    // The paint handler passes erase 1; Step passes 0.
    void Advance(const RECT& clientRect, BOOL erase);
    void Step();
    void OnKeyDown(UINT virtualKey, UINT repeatCount);
    // A new fixed picture (the preview's sample): fitted, and the show restarts.
    void SetPicture(C_Image* image);
    void Restart();

    // The preview's interface.
    void SetPreviewSelection(int transition, int effect);
    void SetFrequencies(const int* transitions, const int* effects);
    void SetHoldTime(int milliseconds);
    void GetFrequencies(int* transitions, int* effects) const;
    int GetHoldTime() const { return m_holdTime; }
    void SetSingleWindow(int single) { m_singleWindow = single ? 1 : 0; }
    int GetSingleWindow() const { return m_singleWindow; }
    // A level clamped to 0..4; the level text refreshed when t (e) is the
    // fixed choice; indexes outside the tables are ignored.
    void SetTransitionFrequency(int transition, int level);
    void SetEffectFrequency(int effect, int level);
    // The 19 names by type and "All Transitions"; the 20 effect names and
    // "All Effects" (this combo box is remembered: the choice greys it).
    void FillTransitionCombo(C_SlideShowPreviewControls* controls, int comboId);
    void FillEffectCombo(C_SlideShowPreviewControls* controls, int comboId);
    // The now-showing texts, the level sliders and texts, the hold slider
    // (range 100..5000) and its text. controls is observed and must outlive
    // the binding (BindControls with null unbinds).
    void BindControls(C_SlideShowPreviewControls* controls, int nowTransitionId, int nowEffectId,
                      int transitionSliderId, int effectSliderId, int transitionLevelTextId,
                      int effectLevelTextId, int holdSliderId, int holdTextId);
    // The five controls shown only with a fixed transition (effect).
    void SetTransitionControls(const int* ids);
    void SetEffectControls(const int* ids);
    void UpdateControls();
    // The now-showing texts: the current transition's name and the effect's
    // (kAllEffects: the transition shows none).
    void ShowNowShowing(int currentEffect);

    // Names and the uses-effects table.
    static UINT TransitionNameId(int transition);  // 45549 "No Transition" for 19
    static UINT EffectNameId(int effect);          // of effect mod 20; 20 gives "All Effects"
    static bool TransitionUsesEffects(int transition);
    // "%3.1lf sec." from 1000 ms, else "%d msec.".
    static std::string FormatHoldTime(int milliseconds);

    // Read access for the windows and tests.
    ScreenSaverSettings& GetSettings() { return m_settings; }
    FileNameList* GetListInUse() const { return m_pList; }
    int GetCount() const { return m_count; }
    int GetNextIndex() const { return m_nextIndex; }
    void SetNextIndex(int index) { m_nextIndex = index; }
    const std::vector<int>& GetOrder() const { return m_order; }
    int GetCurrentTimer() const { return m_currentTimer; }
    int GetCurrentTransition() const { return m_currentTransition; }
    int GetKeyboardNavigation() const { return m_keyboardNav; }
    const C_Image* GetCurrentPicture() const { return m_pCurrent; }
    int GetPictureWidth() const { return m_pictureWidth; }
    int GetPictureHeight() const { return m_pictureHeight; }
    POINT GetPicturePosition() const { return m_picturePos; }
    int GetFrameWidth() const { return m_frameWidth; }
    const std::string& GetCaption() const { return m_caption; }
    bool HasFallbackPicture() const { return m_fallback.IsValid(); }
    ParkMillerRandom& GetRandom() { return m_random; }

    // The steps, public for the windows' previews and the tests.
    void BuildPictureList();
    void ScanFolder(const std::string& path, int topLevel);
    void ReadListFile();
    void AddFile(const std::string& path, int wantedPage);
    void AddEntry(const std::string& text, int page, const std::string& path);
    void FinishList();
    void RebuildOrder();
    bool LoadNextPicture();
    void FitPicture(C_Image* image);
    void DrawRandomFrame(C_Image& picture);
    void DrawFileName(C_Image& picture);
    void ScheduleNext();
    void SetTimer(UINT id, UINT milliseconds);
    void LoadAdvancedSettings();
    void InitDefaults();
    // Clears the transition state: before every picture and at every restart.
    void ResetTransition();
    void PickFrameGradients();

    // Chooses and prepares the transition of the picture just loaded; false
    // when none runs (type 19: the picture is shown at once).
    bool RunTransition();
    // One step, then the display image drawn (erase as given) and the next
    // step's timer, or the next picture's when the transition has ended.
    void TransitionStep(BOOL erase);
    bool ApplyEffect();
    void BuildSequences();

    // The stages of RunTransition and TransitionStep, by family; public for
    // the tests. A Prepare returns false when the transition cannot run; a
    // Step returns true when the transition has ended.
    // Fall-backs: the maze with its sprites, the falling pieces.
    bool SetUpMaze();
    bool SetUpTetris();
    // The six walker sprites from resources (at InitDefaults).
    bool LoadWalkerSprites();
    // The type's counters, period and rectangle list (step 3).
    void StartTransition(int type);
    void BuildRectangleList(int type);
    bool PrepareTransition(int type);
    bool StepTransition(int type);
    // Fade In, Fade In 2, Contrast Increase: the picture of the current position.
    bool ComputeColorAdjustment(int type);
    bool PrepareCrossFade();
    // The backup blended with the new picture into the work image (alpha 0:
    // the backup); false when the three differ in size.
    bool BlendBackupIntoWork(int alpha);
    bool StepCrossFade();
    bool StepColorAdjustment(int type);
    bool ComputeFourCorners();
    bool StepFourCorners();
    bool PrepareSweep();
    bool StepSweep();
    bool PrepareSlideToReplace();
    bool StepSlideToReplace();
    bool PrepareSlideIn();
    bool StepSlideIn();
    bool ComputeTwirlWeights();
    bool ComputeTwirl();
    bool StepTwirl();
    bool PrepareMaze();
    bool StepMaze();
    bool PreparePuzzled();
    bool StepPuzzled();
    bool PrepareTetris();
    bool StepTetris();
    bool PrepareFire();
    bool StepFire();
    bool PrepareHalfMirrors();
    bool StepHalfMirrors();
    bool PrepareInfinity();
    bool StepInfinity();
    bool PreparePlayingCard();
    bool StepPlayingCard();

    // The effects' state: the work image they change, the sequences, the
    // effect shown (kAllEffects: none).
    C_Image& GetWorkImage() { return m_work; }
    int GetCurrentEffect() const { return m_currentEffect; }
    const std::vector<BYTE>& GetTransitionSequence() const { return m_transitionSequence; }
    const std::vector<BYTE>& GetEffectSequence() const { return m_effectSequence; }
    int GetTransitionSequencePos() const { return m_transitionSequencePos; }
    int GetEffectSequencePos() const { return m_effectSequencePos; }
    int GetSlowStep() const { return m_slowStep; }
    int GetEffectHold() const { return m_effectHold; }
    void SetEffectHold(int hold) { m_effectHold = hold; }
    // The frequency weight of a level 0..4.
    static int FrequencyWeight(int level);
    TransitionState& GetTransitionState() { return m_tr; }
    const C_Image* GetDisplayImage() const { return m_pDisplay; }
    const C_Image& GetWalkerSource(int sprite) const { return m_walkerSources[sprite]; }
    int GetChosenTransition() const { return m_chosenTransition; }
    int GetChosenEffect() const { return m_chosenEffect; }
    // The flames of Fire!, made with the engine.
    SpriteImage* GetFlameStrip() const { return m_flameStrip.get(); }

private:
    // One effect on the work image; false when its operation failed.
    bool RunEffect(int effect);
    bool PredefinedFilterPasses(int mode1, int filter1, int mode2, int filter2);
    void DrawPicture(BOOL erase, const C_Image& image, int x, int y);
    void SetUpFallback();
    bool LoadFallbackPicture();
    int EntryForIndex(int index) const;

    C_SlideShowSurface* m_pSurface = nullptr;
    const C_SlideShowFrameHost* m_pFrameHost = nullptr;
    int m_singleWindow = 0;

    ScreenSaverSettings m_settings;

    FileNameList m_ownList;
    FileNameList* m_pExternalList = nullptr;
    FileNameList* m_pList = nullptr;
    int m_count = 0;
    int m_nextIndex = 0;
    std::vector<int> m_order;
    C_Image* m_pFixed = nullptr;
    int m_fixedWidth = 0;
    int m_fixedHeight = 0;

    C_Image m_loaded;
    C_Image m_fallback;
    C_Image* m_pCurrent = nullptr;
    C_Image* m_pDisplay = nullptr;

    RECT m_client{};
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    POINT m_picturePos{};
    int m_frameWidth = 0;
    int m_frameHeight = 0;

    int m_keyboardNav = 0;
    int m_currentTimer = 0;
    int m_effectHold = 0;
    int m_slowStep = 0;

    CFont m_captionFont;
    std::string m_caption;
    // The folders one scan has entered, by their real path: a link back to a
    // folder being scanned is not entered again.
    std::set<std::string> m_scannedFolders;

    ParkMillerRandom m_random;

    int m_transitionFreqs[kTransitionCount] = {};
    int m_effectFreqs[kEffectCount] = {};
    int m_holdTime = kDefaultHoldTime;
    int m_chosenTransition = kNoTransition;
    int m_chosenEffect = kAllEffects;
    int m_fixedTransition = 0;
    int m_fixedEffect = 0;
    int m_currentTransition = kNoTransition;
    int m_tetrisSetCounter = 0;
    int m_fireCounter = 0;
    int m_effectCounter = 0;
    int m_currentEffect = kAllEffects;
    C_Image m_work;
    std::vector<BYTE> m_transitionSequence;
    std::vector<BYTE> m_effectSequence;
    int m_transitionSequencePos = 0;
    int m_effectSequencePos = 0;
    std::unique_ptr<SpriteImage> m_flameStrip;
    TransitionState m_tr;
    C_Image m_walkerSources[kWalkerSpriteCount];
    // The bound preview controls (observed) and their ids; 0: none.
    C_SlideShowPreviewControls* m_pControls = nullptr;
    int m_nowTransitionId = 0;
    int m_nowEffectId = 0;
    int m_transitionSliderId = 0;
    int m_effectSliderId = 0;
    int m_transitionLevelTextId = 0;
    int m_effectLevelTextId = 0;
    int m_holdSliderId = 0;
    int m_holdTextId = 0;
    int m_effectComboId = 0;
    int m_transitionControlIds[5] = {};
    int m_effectControlIds[5] = {};
    C_GradientStops m_frameColorStops;
    C_GradientStops m_frameOpacityStops;
};
