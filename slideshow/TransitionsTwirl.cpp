// PLACEHOLDER: replaced by the family's real preparation and steps.

#include "slideshow/SlideShowEngine.h"

bool SlideShowEngine::PrepareSlideIn() { return false; } // PLACEHOLDER
bool SlideShowEngine::StepSlideIn() { return true; } // PLACEHOLDER
bool SlideShowEngine::ComputeTwirlWeights() { return false; } // PLACEHOLDER
bool SlideShowEngine::ComputeTwirl() { return false; } // PLACEHOLDER
bool SlideShowEngine::StepTwirl() { return true; } // PLACEHOLDER
