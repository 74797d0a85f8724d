// PLACEHOLDER: replaced by the family's real preparation and steps.

#include "slideshow/SlideShowEngine.h"

bool SlideShowEngine::ComputeColorAdjustment(int) { return false; } // PLACEHOLDER
bool SlideShowEngine::StepColorAdjustment(int) { return true; } // PLACEHOLDER
bool SlideShowEngine::PrepareCrossFade() { return false; } // PLACEHOLDER
bool SlideShowEngine::StepCrossFade() { return true; } // PLACEHOLDER
bool SlideShowEngine::ComputeFourCorners() { return false; } // PLACEHOLDER
bool SlideShowEngine::StepFourCorners() { return true; } // PLACEHOLDER
void SlideShowEngine::BuildRectangleList(int) {} // PLACEHOLDER
bool SlideShowEngine::PrepareSweep() { return false; } // PLACEHOLDER
bool SlideShowEngine::StepSweep() { return true; } // PLACEHOLDER
bool SlideShowEngine::PrepareSlideToReplace() { return false; } // PLACEHOLDER
bool SlideShowEngine::StepSlideToReplace() { return true; } // PLACEHOLDER
