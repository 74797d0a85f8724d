#pragma once
// Handlers of UDN_DELTAPOS for the program's spin controls: the buddy edit
// shows the value the step leads to. User-interface thread only.

#include "platform/ui/SpinButton.h"

class C_SpinSliderCtrl;

// Plain up-down control: position + delta clamped to its 32-bit range, written
// as signed text into the buddy (through the buddy's parent, by its id).
void OnSpinDeltaPos(NMUPDOWN* notification);
// Dialog control id of the buddy of the plain up-down control that sent it (0 without one).
int GetSpinBuddyIdFromSpin(NMUPDOWN* notification);

// The same for a C_SpinSliderCtrl; with setPosition the control's position
// is set too. The spin-slider belongs to the numeric edit controls and these
// two are built with it.
void OnSpinSliderDeltaPos(NMUPDOWN* notification, bool setPosition);
int GetSpinBuddyId(NMUPDOWN* notification);
