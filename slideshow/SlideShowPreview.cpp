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

std::string LevelName(int level) {
    return LoadStr(IDS_FREQUENCY_LEVEL_FIRST + static_cast<UINT>(std::clamp(level, 0, kMaxFrequency)));
}

}  // namespace

UINT SlideShowEngine::TransitionNameId(int transition) {
    if (transition == kNoTransition)
        return IDS_NO_TRANSITION;
    const int type = ((transition % kTransitionCount) + kTransitionCount) % kTransitionCount;
    return kTransitions[type].nameId;
}

UINT SlideShowEngine::EffectNameId(int effect) {
    if (effect == kAllEffects)
        return kEffectNames[kAllEffects];
    return kEffectNames[((effect % kEffectCount) + kEffectCount) % kEffectCount];
}

bool SlideShowEngine::TransitionUsesEffects(int transition) {
    if (transition < 0 || transition >= kTransitionCount)
        return false;
    return kTransitions[transition].usesEffects;
}

std::string SlideShowEngine::FormatHoldTime(int milliseconds) {
    char text[32];
    if (milliseconds >= 1000)
        std::snprintf(text, sizeof text, "%3.1lf sec.", milliseconds / 1000.0);
    else
        std::snprintf(text, sizeof text, "%d msec.", milliseconds);
    return text;
}

void SlideShowEngine::SetTransitionFrequency(int transition, int level) {
    if (transition < 0 || transition >= kTransitionCount)
        return;
    m_transitionFreqs[transition] = std::clamp(level, 0, kMaxFrequency);
    if (m_pControls && m_fixedTransition && transition == m_chosenTransition && m_transitionLevelTextId)
        m_pControls->SetText(m_transitionLevelTextId, LevelName(m_transitionFreqs[transition]));
}

void SlideShowEngine::SetEffectFrequency(int effect, int level) {
    if (effect < 0 || effect >= kEffectCount)
        return;
    m_effectFreqs[effect] = std::clamp(level, 0, kMaxFrequency);
    if (m_pControls && m_fixedEffect && effect == m_chosenEffect && m_effectLevelTextId)
        m_pControls->SetText(m_effectLevelTextId, LevelName(m_effectFreqs[effect]));
}

void SlideShowEngine::FillTransitionCombo(C_SlideShowPreviewControls* controls, int comboId) {
    if (!controls)
        return;
    controls->ResetCombo(comboId);
    for (int type = 0; type < kTransitionCount; ++type)
        controls->AddComboString(comboId, LoadStr(TransitionNameId(type)));
    controls->AddComboString(comboId, LoadStr(IDS_ALL_TRANSITIONS));
    controls->SetComboSelection(comboId, kNoTransition);
}

void SlideShowEngine::FillEffectCombo(C_SlideShowPreviewControls* controls, int comboId) {
    if (!controls)
        return;
    controls->ResetCombo(comboId);
    for (int effect = 0; effect <= kAllEffects; ++effect)
        controls->AddComboString(comboId, LoadStr(EffectNameId(effect)));
    controls->SetComboSelection(comboId, kAllEffects);
    m_effectComboId = comboId;
}

void SlideShowEngine::BindControls(C_SlideShowPreviewControls* controls, int nowTransitionId, int nowEffectId,
                                   int transitionSliderId, int effectSliderId, int transitionLevelTextId,
                                   int effectLevelTextId, int holdSliderId, int holdTextId) {
    m_pControls = controls;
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
    if (m_transitionSliderId)
        controls->SetSliderRange(m_transitionSliderId, 0, kMaxFrequency);
    if (m_effectSliderId)
        controls->SetSliderRange(m_effectSliderId, 0, kMaxFrequency);
    if (m_holdSliderId)
        controls->SetSliderRange(m_holdSliderId, kMinHoldTime, kMaxHoldTime);
}

void SlideShowEngine::SetTransitionControls(const int* ids) {
    for (int i = 0; i < 5; ++i)
        m_transitionControlIds[i] = ids ? ids[i] : 0;
}

void SlideShowEngine::SetEffectControls(const int* ids) {
    for (int i = 0; i < 5; ++i)
        m_effectControlIds[i] = ids ? ids[i] : 0;
}

void SlideShowEngine::UpdateControls() {
    if (!m_pControls)
        return;
    for (int id : m_transitionControlIds)
        if (id)
            m_pControls->Show(id, m_fixedTransition != 0);
    if (m_fixedTransition) {
        const int level = m_transitionFreqs[m_chosenTransition];
        if (m_transitionSliderId)
            m_pControls->SetSliderPos(m_transitionSliderId, level);
        if (m_transitionLevelTextId)
            m_pControls->SetText(m_transitionLevelTextId, LevelName(level));
    }
    for (int id : m_effectControlIds)
        if (id)
            m_pControls->Show(id, m_fixedEffect != 0);
    if (m_fixedEffect) {
        const int level = m_effectFreqs[m_chosenEffect];
        if (m_effectSliderId)
            m_pControls->SetSliderPos(m_effectSliderId, level);
        if (m_effectLevelTextId)
            m_pControls->SetText(m_effectLevelTextId, LevelName(level));
    }
}

void SlideShowEngine::ShowNowShowing(int currentEffect) {
    if (!m_pControls)
        return;
    if (m_nowTransitionId)
        m_pControls->SetText(m_nowTransitionId, LoadStr(TransitionNameId(m_currentTransition)));
    if (m_nowEffectId)
        m_pControls->SetText(m_nowEffectId, currentEffect == kAllEffects
                                                ? LoadStr(IDS_TRANSITION_NO_EFFECTS)
                                                : LoadStr(EffectNameId(currentEffect)));
}
