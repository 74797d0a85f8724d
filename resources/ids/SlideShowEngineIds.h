#pragma once
// Resources and registry keys of the slide-show engine and its settings record.

#include "platform/Win32Types.h"

constexpr UINT IDS_SS_NSECSDELAY = 45484;          // "NSecsDelay"
constexpr UINT IDS_SS_SIZEPERC = 45485;            // "SizePerc"
constexpr UINT IDS_SS_USESUBFOLDERS = 45486;       // "UseSubfolders"
constexpr UINT IDS_SS_USETEXTFILE = 45487;         // "UseTextFile"
constexpr UINT IDS_SS_FOLDERNAME = 45488;          // "FolderName"
constexpr UINT IDS_SS_FILENAME = 45489;            // "FileName"
constexpr UINT IDS_SS_DOSTRETCH = 45490;           // "DoStretch"
constexpr UINT IDS_SS_SHOWFILENAMES = 45491;       // "ShowFilenames"
constexpr UINT IDS_SS_USETRANSITIONS = 45492;      // "UseTransitions"
constexpr UINT IDS_SS_ALLOWSCROLLING = 45493;      // "AllowScrolling"
constexpr UINT IDS_SS_USERANDOMFRAMES = 45494;     // "UseRandomFrames"
constexpr UINT IDS_SS_USERANDOMFILEORDER = 45586;  // "UseRandomFileOrder"
constexpr UINT IDS_SS_EFFECTSHOLDTIME = 45556;     // "EffectsHoldTime"
constexpr UINT IDS_SS_TRANSITIONFREQS = 45557;     // "TransitionFreqs"
constexpr UINT IDS_SS_EFFECTSFREQS = 45558;        // "EffectsFreqs"
constexpr UINT IDS_SS_SAMPLEFILENAME = 45559;      // "SampleFileName"

// The built-in picture shown when the list ends up empty.
constexpr UINT IDR_SLIDESHOW_FALLBACK_PICTURE = 2621;

// The maze walker's sprites: picture and 8-bit mask of each, facing east.
constexpr UINT IDR_WALKER_EATING = 2657;
constexpr UINT IDR_WALKER_EATING_MASK = 2658;
constexpr UINT IDR_WALKER_GOAL = 2659;
constexpr UINT IDR_WALKER_GOAL_MASK = 2660;
constexpr UINT IDR_WALKER_WALKING = 2661;
constexpr UINT IDR_WALKER_WALKING_MASK = 2662;

// The engine's two window timers.
constexpr UINT IDT_SLIDESHOW_PICTURE = 1;     // delay before the next picture
constexpr UINT IDT_SLIDESHOW_TRANSITION = 2;  // one transition step
