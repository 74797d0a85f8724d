// The engine's side of the Advanced Screen Saver Options preview: names,
// frequency levels, hold time and the dialog's controls it keeps up to date.

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "resources/StringTable.h"
#include "resources/ids/ScreenSaverIds.h"
#include "slideshow/SlideShowEngine.h"

namespace {

// The transitions' name ids and whether they show an effect, by type.
struct TransitionRow {
    UINT nameId;
    bool usesEffects;
};
// Rows must stay in type order, the same order as kStarts in the transitions' source, because both
// name and effect lookups index by type without a search. The array size is fixed, so a forgotten
// row compiles and leaves a zeroed one with name id 0.
constexpr TransitionRow kTransitions[SlideShowEngine::kTransitionCount] = {
    {IDS_TRANSITION_AMAZED, false},                        // Amazed
    {IDS_TRANSITION_CONTRAST_INCREASE, false},             // Contrast Increase
    {IDS_TRANSITION_CROSS_FADE, true},                     // Cross Fade
    {IDS_TRANSITION_FADE_IN, false},                       // Fade In
    {IDS_TRANSITION_FADE_IN_2, false},                     // Fade In 2
    {IDS_TRANSITION_FIRE, true},                           // Fire!
    {IDS_TRANSITION_FOUR_CORNERS, false},                  // Four Corners
    {IDS_TRANSITION_HALF_MIRRORS, true},                   // Half Mirrors
    {IDS_TRANSITION_HORIZONTAL_SWEEP, true},               // Horizontal Sweep
    {IDS_TRANSITION_INFINITY_AND_BEYOND, true},            // Infinity and Beyond
    {IDS_TRANSITION_PIXELATE, true},                       // Pixelate
    {IDS_TRANSITION_PLAYING_CARD_SLIDE, true},             // Playing Card Slide
    {IDS_TRANSITION_PUZZLED, true},                        // Puzzled
    {IDS_TRANSITION_RECTANGULAR_SWEEP, true},              // Rectangular Sweep
    {IDS_TRANSITION_SLIDE_TO_REPLACE, true},               // Slide to Replace
    {IDS_TRANSITION_SLIDE_FROM_OUT_OF_THE_SCREEN, false},  // Slide from out of the Screen
    {IDS_TRANSITION_TETRIS, false},                        // Tetris
    {IDS_TRANSITION_TWIRL, false},                         // Twirl
    {IDS_TRANSITION_VERTICAL_SWEEP, true},                 // Vertical Sweep
};

// The effects' name ids by effect, then "All Effects".
constexpr UINT kEffectNames[SlideShowEngine::kEffectCount + 1] = {
    IDS_EFFECT_BLANK,              // Blank
    IDS_EFFECT_BLINDS,             // Blinds
    IDS_EFFECT_CURLY_QS,           // Curly Qs
    IDS_EFFECT_DIFFERENCE_EMBOSS,  // Difference Emboss
    IDS_EFFECT_EDGE_ENHANCE,       // Edge Enhance
    IDS_EFFECT_EDGE_FILL,          // Edge Fill
    IDS_EFFECT_EDGE_GLOW,          // Edge Glow
    IDS_EFFECT_EMBOSS,             // Emboss
    IDS_EFFECT_FEATHER_BLUR,       // Feather Blur
    IDS_EFFECT_GRADIENT_COLORIZE,  // Gradient Colorize
    IDS_EFFECT_GRAYSCALE,          // Grayscale
    IDS_EFFECT_MOSAIC_ANTIQUE,     // Mosaic Antique
    IDS_EFFECT_MOSAIC_GLASS,       // Mosaic Glass
    IDS_EFFECT_RIPPLE,             // Ripple
    IDS_EFFECT_SKETCH,             // Sketch
    IDS_EFFECT_SPIKY_HALO,         // Spiky Halo
    IDS_EFFECT_TRACE_CONTOUR,      // Trace Contour
    IDS_EFFECT_WAVE,               // Wave
    IDS_EFFECT_WEAVE,              // Weave
    IDS_EFFECT_WHIRL,              // Whirl
    IDS_ALL_EFFECTS,
};

// The level names have consecutive string ids, so level 2 loads the first id plus 2. The clamp
// keeps a level outside the range from loading some unrelated string.
std::string LevelName(int level) {
    return LoadStr(IDS_FREQUENCY_LEVEL_FIRST + static_cast<UINT>(std::clamp(level, 0, kMaxFrequency)));
}

// Stores the entry's level, clamped; its name follows in the level text when
// shown (the preview is fixed on that entry).
template <int N>
void StoreLevel(int (&levels)[N], int index, int level, C_SlideShowPreviewControls* controls, bool shown,
                int textId) {
    // N comes from the array passed in: 19 for transitions and 20 for effects. The "all" choices,
    // kNoTransition and kAllEffects, equal N and are therefore rejected here, since they have no
    // level.
    if (index < 0 || index >= N)
        return;
    // With levels 0 to 4, a 9 is stored as 4 and a -1 as 0.
    levels[index] = std::clamp(level, 0, kMaxFrequency);
    // The name is made from the stored level, so the text shows the clamped value. A text id of 0
    // means no control is bound. The slider is not moved here; UpdateControls does that.
    if (controls && shown && textId)
        controls->SetText(textId, LevelName(levels[index]));
}

// One kind's level controls shown while the preview is fixed on an entry of
// it (its slider and name then show the level), hidden otherwise.
void ShowLevelControls(C_SlideShowPreviewControls& controls, const int (&ids)[5], bool fixed, int level,
                       int sliderId, int textId) {
    // Slots holding 0 are unused and skipped, so a dialog may supply fewer than five real
    // controls.
    for (int id : ids)
        if (id)
            controls.Show(id, fixed);
    // While hidden, the slider and text keep their last values; the level passed in is then just a
    // filler 0.
    if (!fixed)
        return;
    if (sliderId)
        controls.SetSliderPos(sliderId, level);
    if (textId)
        controls.SetText(textId, LevelName(level));
}

// A non-null pointer must lead to at least five ints, padded with 0 where there is no control.
// Null empties all the slots.
void CopyControlIds(int (&kept)[5], const int* ids) {
    for (int i = 0; i < 5; ++i)
        kept[i] = ids ? ids[i] : 0;
}

}  // namespace

UINT SlideShowEngine::TransitionNameId(int transition) {
    // Tested before the wrap below, because 19 % 19 is 0 and would give the name of Amazed.
    if (transition == kNoTransition)
        return IDS_NO_TRANSITION;
    // The remainder of a negative int is negative in C++, hence the second step: -1 gives -1, then
    // 18, which is Vertical Sweep. A value of 20 wraps to 1, Contrast Increase.
    const int type = ((transition % kTransitionCount) + kTransitionCount) % kTransitionCount;
    return kTransitions[type].nameId;
}

UINT SlideShowEngine::EffectNameId(int effect) {
    // Tested before the wrap, which would turn 20 into 0 and give the name of Blank.
    if (effect == kAllEffects)
        return kEffectNames[kAllEffects];
    // Same wrap as for transitions: 21 gives 1, Blinds, and -1 gives 19, Whirl.
    return kEffectNames[((effect % kEffectCount) + kEffectCount) % kEffectCount];
}

bool SlideShowEngine::TransitionUsesEffects(int transition) {
    // Out-of-range types are not wrapped here as they are for names, so kNoTransition reports no
    // effects instead of the answer for type 0.
    if (transition < 0 || transition >= kTransitionCount)
        return false;
    return kTransitions[transition].usesEffects;
}

std::string SlideShowEngine::FormatHoldTime(int milliseconds) {
    char text[32];
    // The unit changes at exactly one second: 999 gives "999 msec.", 1000 gives "1.0 sec." and
    // 2500 gives "2.5 sec.". Any int fits the buffer in either form.
    if (milliseconds >= 1000)
        std::snprintf(text, sizeof text, "%3.1lf sec.", milliseconds / 1000.0);
    else
        std::snprintf(text, sizeof text, "%d msec.", milliseconds);
    return text;
}

void SlideShowEngine::SetTransitionFrequency(int transition, int level) {
    // The level text belongs to the entry the preview is fixed on, so changing another
    // transition's level stores it without touching the dialog.
    StoreLevel(m_transitionFreqs, transition, level, m_pControls,
               m_fixedTransition && transition == m_chosenTransition, m_transitionLevelTextId);
}

void SlideShowEngine::SetEffectFrequency(int effect, int level) {
    StoreLevel(m_effectFreqs, effect, level, m_pControls, m_fixedEffect && effect == m_chosenEffect,
               m_effectLevelTextId);
}

// Works on the controls passed in, not on the bound ones, so the box can be filled before or after
// BindControls.
void SlideShowEngine::FillTransitionCombo(C_SlideShowPreviewControls* controls, int comboId) {
    if (!controls)
        return;
    controls->ResetCombo(comboId);
    // Strings are added in type order so that the index in the box equals the type. "All
    // Transitions" then lands at index 19, which is kNoTransition, and the selection below relies
    // on that.
    for (int type = 0; type < kTransitionCount; ++type)
        controls->AddComboString(comboId, LoadStr(TransitionNameId(type)));
    controls->AddComboString(comboId, LoadStr(IDS_ALL_TRANSITIONS));
    controls->SetComboSelection(comboId, kNoTransition);
}

void SlideShowEngine::FillEffectCombo(C_SlideShowPreviewControls* controls, int comboId) {
    if (!controls)
        return;
    controls->ResetCombo(comboId);
    // The loop includes kAllEffects, for which EffectNameId returns "All Effects", so the last
    // entry needs no separate call as it does for transitions.
    for (int effect = 0; effect <= kAllEffects; ++effect)
        controls->AddComboString(comboId, LoadStr(EffectNameId(effect)));
    controls->SetComboSelection(comboId, kAllEffects);
    // BindControls with null forgets this id, so after unbinding the box has to be filled again
    // for the engine to know it.
    m_effectComboId = comboId;
}

void SlideShowEngine::BindControls(C_SlideShowPreviewControls* controls, int nowTransitionId, int nowEffectId,
                                   int transitionSliderId, int effectSliderId, int transitionLevelTextId,
                                   int effectLevelTextId, int holdSliderId, int holdTextId) {
    m_pControls = controls;
    // Unbinding ignores the other arguments and clears every stored id, including those set by
    // FillEffectCombo, SetTransitionControls and SetEffectControls. A later binding restores just
    // the eight ids it is given; the others must be set again by their own calls.
    if (!controls) {
        m_nowTransitionId = m_nowEffectId = m_transitionSliderId = m_effectSliderId = 0;
        m_transitionLevelTextId = m_effectLevelTextId = m_holdSliderId = m_holdTextId = 0;
        m_effectComboId = 0;
        std::fill(std::begin(m_transitionControlIds), std::end(m_transitionControlIds), 0);
        std::fill(std::begin(m_effectControlIds), std::end(m_effectControlIds), 0);
        return;
    }
    m_nowTransitionId = nowTransitionId;
    m_nowEffectId = nowEffectId;
    m_transitionSliderId = transitionSliderId;
    m_effectSliderId = effectSliderId;
    m_transitionLevelTextId = transitionLevelTextId;
    m_effectLevelTextId = effectLevelTextId;
    m_holdSliderId = holdSliderId;
    m_holdTextId = holdTextId;
    // Only the ranges are set here. The level sliders get their positions from UpdateControls, and
    // only while the preview is fixed on an entry.
    if (m_transitionSliderId)
        controls->SetSliderRange(m_transitionSliderId, 0, kMaxFrequency);
    if (m_effectSliderId)
        controls->SetSliderRange(m_effectSliderId, 0, kMaxFrequency);
    if (m_holdSliderId)
        controls->SetSliderRange(m_holdSliderId, kMinHoldTime, kMaxHoldTime);
}

// Stores the ids without showing or hiding anything; the change appears at the next
// UpdateControls.
void SlideShowEngine::SetTransitionControls(const int* ids) {
    CopyControlIds(m_transitionControlIds, ids);
}

void SlideShowEngine::SetEffectControls(const int* ids) {
    CopyControlIds(m_effectControlIds, ids);
}

void SlideShowEngine::UpdateControls() {
    if (!m_pControls)
        return;
    // The level is read only when the preview is fixed, because m_chosenTransition can be
    // kNoTransition, as it is at the start, and index 19 is one past the end of the table. Whoever
    // sets the fixed flag must set a real type with it. The same holds for effects and index 20.
    ShowLevelControls(*m_pControls, m_transitionControlIds, m_fixedTransition != 0,
                      m_fixedTransition ? m_transitionFreqs[m_chosenTransition] : 0, m_transitionSliderId,
                      m_transitionLevelTextId);
    ShowLevelControls(*m_pControls, m_effectControlIds, m_fixedEffect != 0,
                      m_fixedEffect ? m_effectFreqs[m_chosenEffect] : 0, m_effectSliderId,
                      m_effectLevelTextId);
}

void SlideShowEngine::ShowNowShowing(int currentEffect) {
    if (!m_pControls)
        return;
    // Reads m_currentTransition, so callers must set that first; RunTransition does so on both its
    // success and its failure path.
    if (m_nowTransitionId)
        m_pControls->SetText(m_nowTransitionId, LoadStr(TransitionNameId(m_currentTransition)));
    // Here kAllEffects means that no effect is shown, so it must not reach EffectNameId, which
    // would answer "All Effects".
    if (m_nowEffectId)
        m_pControls->SetText(m_nowEffectId, currentEffect == kAllEffects
                                                ? LoadStr(IDS_TRANSITION_NO_EFFECTS)
                                                : LoadStr(EffectNameId(currentEffect)));
}
