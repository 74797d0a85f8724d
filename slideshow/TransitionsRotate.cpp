// PLACEHOLDER: replaced by the family's real preparation and steps.

#include "slideshow/SlideShowEngine.h"

bool SlideShowEngine::PrepareFire() { return false; } // PLACEHOLDER
bool SlideShowEngine::StepFire() { return true; } // PLACEHOLDER
bool SlideShowEngine::PrepareHalfMirrors() { return false; } // PLACEHOLDER
bool SlideShowEngine::StepHalfMirrors() { return true; } // PLACEHOLDER
bool SlideShowEngine::PrepareInfinity() { return false; } // PLACEHOLDER
bool SlideShowEngine::StepInfinity() { return true; } // PLACEHOLDER
bool SlideShowEngine::PreparePlayingCard() { return false; } // PLACEHOLDER
bool SlideShowEngine::StepPlayingCard() { return true; } // PLACEHOLDER
