// PLACEHOLDER: replaced by the family's real preparation and steps.

#include "slideshow/SlideShowEngine.h"

bool SlideShowEngine::SetUpMaze() { return false; } // PLACEHOLDER
bool SlideShowEngine::LoadWalkerSprites() { return false; } // PLACEHOLDER
bool SlideShowEngine::PrepareMaze() { return false; } // PLACEHOLDER
bool SlideShowEngine::StepMaze() { return true; } // PLACEHOLDER
