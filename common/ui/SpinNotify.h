#pragma once
// Handlers of UDN_DELTAPOS for the program's spin controls: the buddy edit
// shows the value the step leads to. User-interface thread only.

#include <functional>

#include "platform/ui/SpinButton.h"

class C_IntEdit;
class C_SpinSliderCtrl;
class QWidget;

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

struct SpinEditField {
    QWidget* box;
    C_IntEdit* edit;
    C_SpinSliderCtrl* spin;
};

// An integer edit with its spin-slider in a box of their own, so the
// spin-slider's strip and popup find the edit where they expect it. Each step
// of the spin-slider writes its value into the edit and sets the slider's
// position, then onStep runs.
SpinEditField AddSpinEdit(QWidget* parent, int editId, int spinId, std::function<void()> onStep = {});
