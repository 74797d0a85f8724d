#pragma once
// The docking state of a frame's tool bars, kept as one binary value
// ("BarState") in a profile section: a header (the bytes "QVBS", a version,
// the length and a checksum of what follows) and the main window's own
// state record. Loading checks the header before anything is applied, so a
// damaged or foreign value changes nothing. Bars are matched by their object
// names, so every bar needs one (its id). User-interface thread only.

#include <string>
#include <vector>

#include "platform/Win32Types.h"

class QMainWindow;

constexpr const char* kBarStateEntry = "BarState";

// The bytes that SaveBarState stores.
std::vector<BYTE> EncodeBarState(const QMainWindow* frame);
// False (the bars unchanged) for bytes that are not a complete, intact state.
bool DecodeBarState(QMainWindow* frame, const std::vector<BYTE>& data);

// False when the value cannot be written.
bool SaveBarState(const QMainWindow* frame, const std::string& section);
// False when there is no stored state or it is damaged; the bars then keep their docking.
bool LoadBarState(QMainWindow* frame, const std::string& section);
