#pragma once
// Reading one page from a SANE device into a native transfer's packed DIB,
// and the device's scan settings as the source's dialog shows them.

#include <sane/sane.h>

#include <string>

#include "platform/twain/SaneLibrary.h"
#include "platform/twain/Twain.h"

struct TwainScanSettings;

struct SanePageResult {
    TW_UINT16 returnCode = TWRC_FAILURE;  // TWRC_XFERDONE, TWRC_CANCEL or TWRC_FAILURE
    TW_UINT16 condition = TWCC_SUCCESS;   // the failure's condition code
    TW_HANDLE dib = nullptr;              // the DIB on TWRC_XFERDONE, the caller's to free
};

// Reads every frame of the page whose first frame the caller has started
// (sane_start); further frames of a three-pass device are started here.
// dpi goes into the DIB's header. The caller cancels the device after a
// failure or a cancel.
SanePageResult ReadSanePage(const SaneLibrary& sane, SANE_Handle device, int dpi);

// The device's scan mode, resolution and paper source, each as far as the
// device has it (active and settable).
TwainScanSettings ReadSaneSettings(const SaneLibrary& sane, SANE_Handle device);
// Sets the chosen mode, paper source and resolution; false when the device
// refused one of them (the others are still set).
bool ApplySaneSettings(const SaneLibrary& sane, SANE_Handle device, const TwainScanSettings& settings);
// The current resolution in dpi (0 when the device has none) and paper source ("" without one).
int SaneResolution(const SaneLibrary& sane, SANE_Handle device);
std::string SaneSource(const SaneLibrary& sane, SANE_Handle device);
// Whether a paper source names a document feeder ("Automatic Document Feeder", "ADF").
bool IsFeederSource(const std::string& source);
