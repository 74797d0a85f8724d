// PLACEHOLDER: replaced by the family's real preparation and steps.

#include "slideshow/SlideShowEngine.h"

bool SlideShowEngine::PreparePuzzled() { return false; } // PLACEHOLDER
bool SlideShowEngine::StepPuzzled() { return true; } // PLACEHOLDER
bool SlideShowEngine::SetUpTetris() { return false; } // PLACEHOLDER
bool SlideShowEngine::PrepareTetris() { return false; } // PLACEHOLDER
bool SlideShowEngine::StepTetris() { return true; } // PLACEHOLDER
