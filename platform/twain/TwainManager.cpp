// Our data source manager: DSM_Entry over SANE devices. One manager per
// process, one open source at a time.

#include "platform/twain/TwainManager.h"

#include <QObject>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/twain/SaneLibrary.h"
#include "platform/twain/SaneScan.h"
#include "platform/twain/Twain.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TwainDialogs.h"
#include "platform/ui/WaitCursor.h"

namespace twain_manager {

constexpr TW_UINT16 kFeederPending = 0xFFFF;  // a feeder does not know how many pages it holds

struct Device {
    std::string name;
    std::string vendor;
    std::string model;
    std::string type;
};

// The open source, from MSG_OPENDS to MSG_CLOSEDS. Its phase is in pending, which only
// StartPending and EndPending change: 0 is idle, 1 a single page, kFeederPending a feeder batch.
struct Source {
    TW_UINT32 id = 0;
    LPARAM session = 0;  // tells this opening's posted events from those of an earlier one
    Device device;
    SANE_Handle handle = nullptr;
    bool enabled = false;
    QWidget* window = nullptr;  // where its events are posted
    TW_UINT16 pending = 0;
    bool feeder = false;
    bool started = false;  // the next page has been started (sane_start)
    int dpi = 0;           // read while the device is idle: it answers no options while scanning
    std::unique_ptr<CTwainSourceDialog> dialog;
};

// State behind all the triplets. sane is set exactly while open is true, and a source exists only
// within that time, since CloseManager refuses while one is open.
struct Manager {
    bool open = false;
    QWidget* parent = nullptr;
    std::unique_ptr<SaneLibrary> sane;
    TW_UINT16 condition = TWCC_SUCCESS;
    std::vector<Device> devices;  // the list GETFIRST took, walked by GETNEXT
    std::size_t nextDevice = 0;
    std::unique_ptr<Source> source;
    // Kept while the manager is closed: the choice of Select Source holds for the next Acquire.
    std::string defaultDevice;
    // Device name to identity number. It outlives MSG_CLOSEDSM, so a device keeps its Id for the
    // life of the process.
    std::map<std::string, TW_UINT32> ids;
    TW_UINT32 nextId = 1;
    LPARAM nextSession = 1;
};

Manager& TheManager() {
    static Manager manager;
    return manager;
}

// Records the reason for a later DG_CONTROL / DAT_STATUS / MSG_GET, which is the only way the
// application learns it.
TW_UINT16 Fail(TW_UINT16 condition) {
    TheManager().condition = condition;
    return TWRC_FAILURE;
}

// Keeps at most 33 characters of a 34-byte field; the clearing beforehand supplies the terminating
// zero. A 40-character name loses its last 7.
void CopyCut(TW_STR32& target, const std::string& text) {
    std::memset(target, 0, sizeof target);
    std::memcpy(target, text.data(), std::min(text.size(), sizeof target - 1));
}

// The length is bounded by the field, so text that fills all 34 bytes without a terminator is not
// read past its end.
std::string TextOf(const TW_STR32& text) {
    return std::string(text, strnlen(text, sizeof text));
}

// Gives a new name the next number and a known one its old number. If the application took 1 in
// OpenManager, the first device gets 2, the second 3, and a second listing yields 2 and 3 again.
TW_UINT32 IdOf(const std::string& name) {
    Manager& manager = TheManager();
    const auto [place, added] = manager.ids.try_emplace(name, manager.nextId);
    if (added)
        ++manager.nextId;
    return place->second;
}

void FillIdentity(TW_IDENTITY& identity, const Device& device) {
    std::memset(&identity, 0, sizeof identity);
    identity.Id = IdOf(device.name);
    identity.Version.MajorNum = 1;
    identity.Version.MinorNum = 0;
    identity.Version.Language = TWLG_ENGLISH_USA;
    identity.Version.Country = TWCY_USA;
    CopyCut(identity.Version.Info, device.type);
    identity.ProtocolMajor = 1;
    identity.ProtocolMinor = 9;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    CopyCut(identity.Manufacturer, device.vendor);
    CopyCut(identity.ProductFamily, device.model);
    CopyCut(identity.ProductName, device.name);
}

// Needs an open manager, as it uses sane unchecked. On failure the caller's list is left as it
// was; no devices at all is a success with an empty list.
bool ListDevices(std::vector<Device>& devices) {
    const SaneLibrary& sane = *TheManager().sane;
    const SANE_Device** list = nullptr;
    // SANE_FALSE asks for network devices as well as local ones.
    if (sane.getDevices(&list, SANE_FALSE) != SANE_STATUS_GOOD)
        return false;
    devices.clear();
    for (; list && *list; ++list) {
        const SANE_Device& device = **list;
        auto text = [](SANE_String_Const value) { return std::string(value ? value : ""); };
        // The strings are copied because SANE's list is only valid until the next sane_get_devices
        // or sane_exit.
        devices.push_back({text(device.name), text(device.vendor), text(device.model), text(device.type)});
    }
    return true;
}

// The device the manager opens without a name: the one chosen last when
// still there, or the first.
const Device* DefaultOf(const std::vector<Device>& devices) {
    const Manager& manager = TheManager();
    for (const Device& device : devices) {
        if (device.name == manager.defaultDevice)
            return &device;
    }
    return devices.empty() ? nullptr : &devices.front();
}

// The message travels in wParam and the session in lParam, which is where ProcessEvent looks for
// them.
void Post(const Source& source, TW_UINT16 message) {
    PostMessage(source.window, UM_TWAIN_SOURCE_EVENT, message, source.session);
}

// The source has pages for the application.
void StartPending(Source& source) {
    const SaneLibrary& sane = *TheManager().sane;
    // Options are read here, after OnScan has applied the dialog's choices and before the first
    // sane_start, so they describe the scan about to run.
    source.feeder = IsFeederSource(SaneSource(sane, source.handle));
    source.dpi = SaneResolution(sane, source.handle);
    source.pending = source.feeder ? kFeederPending : 1;
    source.started = false;
    Post(source, MSG_XFERREADY);
}

// The last page is through (or the rest was dropped): the source asks to be closed.
void EndPending(Source& source) {
    // SANE wants sane_cancel once a batch is over, even after a good last page. The source stays
    // enabled, so the user can scan again from the dialog until the application disables it.
    TheManager().sane->cancel(source.handle);
    source.pending = 0;
    source.started = false;
    if (source.dialog)
        source.dialog->SetBusy(false);
    Post(source, MSG_CLOSEDSREQ);
}

// Called by the dialog when the user scans. A request is ignored while pages are still pending, so
// a running batch keeps its settings and its count.
void OnScan(const TwainScanSettings& settings) {
    Manager& manager = TheManager();
    Source* source = manager.source.get();
    if (!source || !source->enabled || source->pending != 0)
        return;
    if (!ApplySaneSettings(*manager.sane, source->handle, settings))
        manager.condition = TWCC_BADVALUE;  // scans with what the device kept
    if (source->dialog)
        source->dialog->SetBusy(true);
    StartPending(*source);
}

// Only asks for the close. The dialog lives on until the application answers with MSG_DISABLEDS,
// so it is not destroyed inside its own callback.
void OnCancel() {
    if (Source* source = TheManager().source.get(); source && source->enabled)
        Post(*source, MSG_CLOSEDSREQ);
}

// Manager triplets.

TW_UINT16 OpenManager(TW_IDENTITY* origin, TW_MEMREF data) {
    Manager& manager = TheManager();
    if (data == nullptr)
        return Fail(TWCC_BADVALUE);
    if (manager.open)
        return Fail(TWCC_SEQERROR);
    std::unique_ptr<SaneLibrary> sane = SaneLibrary::Load();
    if (!sane)
        return Fail(TWCC_BUMMER);
    SANE_Int version = 0;
    // Nothing is stored in the manager before this succeeds, so a failed opening leaves it closed
    // and simply unloads the library.
    if (sane->init(&version, nullptr) != SANE_STATUS_GOOD)
        return Fail(TWCC_BUMMER);
    manager.sane = std::move(sane);
    // data points at a variable holding the window pointer, not at the window itself, hence the
    // double indirection.
    manager.parent = *static_cast<QWidget**>(data);
    manager.open = true;
    manager.devices.clear();
    manager.nextDevice = 0;
    // Id 0 means not yet numbered. Applications draw from the same counter as devices, so the two
    // never share a number given out here.
    if (origin != nullptr && origin->Id == 0)
        origin->Id = manager.nextId++;
    return TWRC_SUCCESS;
}

// The source must be closed first, as its handle belongs to the library. The default device, the
// ids and the session counter are kept for the next opening.
TW_UINT16 CloseManager() {
    Manager& manager = TheManager();
    if (!manager.open || manager.source)
        return Fail(TWCC_SEQERROR);
    // Must come before the reset, since exit is a function of the library that the reset lets go.
    manager.sane->exit();
    manager.sane.reset();
    manager.open = false;
    manager.parent = nullptr;
    manager.devices.clear();
    manager.nextDevice = 0;
    return TWRC_SUCCESS;
}

// Identity triplets.

TW_UINT16 NextIdentity(TW_IDENTITY& identity) {
    // With two devices, MSG_GETFIRST returns the first, MSG_GETNEXT the second, and the next call
    // TWRC_ENDOFLIST. Without a MSG_GETFIRST since the opening the list is empty, so the end comes
    // at once.
    Manager& manager = TheManager();
    if (manager.nextDevice >= manager.devices.size())
        return TWRC_ENDOFLIST;
    FillIdentity(identity, manager.devices[manager.nextDevice++]);
    return TWRC_SUCCESS;
}

// Asks SANE afresh, then lets NextIdentity take the first entry, so having no devices answers
// TWRC_ENDOFLIST and not a failure.
TW_UINT16 FirstIdentity(TW_IDENTITY& identity) {
    Manager& manager = TheManager();
    manager.nextDevice = 0;
    if (!ListDevices(manager.devices))
        return Fail(TWCC_OPERATIONERROR);
    return NextIdentity(identity);
}

TW_UINT16 DefaultIdentity(TW_IDENTITY& identity) {
    // A list of its own, so that asking for the default does not disturb a MSG_GETFIRST /
    // MSG_GETNEXT walk in progress.
    std::vector<Device> devices;
    if (!ListDevices(devices))
        return Fail(TWCC_OPERATIONERROR);
    const Device* device = DefaultOf(devices);
    if (!device)
        return Fail(TWCC_NODS);
    FillIdentity(identity, *device);
    return TWRC_SUCCESS;
}

// Only remembers the choice and fills in the identity; opening is left to MSG_OPENDS. A cancel
// changes neither the default nor the caller's identity.
TW_UINT16 UserSelect(TW_IDENTITY& identity) {
    Manager& manager = TheManager();
    std::vector<Device> devices;
    if (!ListDevices(devices))
        return Fail(TWCC_OPERATIONERROR);
    std::vector<TwainSourceEntry> entries;
    for (const Device& device : devices)
        entries.push_back({device.name, device.vendor, device.model, device.type});
    const Device* current = DefaultOf(devices);
    // DefaultOf points into devices, so the difference is the row to preselect: 2 for the third
    // device, -1 when there are none.
    const int chosen = RunTwainSourceList(manager.parent, entries,
                                          current ? static_cast<int>(current - devices.data()) : -1);
    if (chosen < 0 || chosen >= static_cast<int>(devices.size()))
        return TWRC_CANCEL;
    manager.defaultDevice = devices[static_cast<std::size_t>(chosen)].name;
    FillIdentity(identity, devices[static_cast<std::size_t>(chosen)]);
    return TWRC_SUCCESS;
}

TW_UINT16 OpenSource(TW_IDENTITY& identity) {
    Manager& manager = TheManager();
    if (manager.source)
        return Fail(TWCC_MAXCONNECTIONS);
    std::vector<Device> devices;
    if (!ListDevices(devices))
        return Fail(TWCC_OPERATIONERROR);
    // An empty product name asks for the default source; otherwise the name as
    // an identity holds it (cut to its field).
    const std::string wanted = TextOf(identity.ProductName);
    const Device* device = nullptr;
    if (wanted.empty()) {
        device = DefaultOf(devices);
    } else {
        // Device names are cut the same way before comparing. A 40-character name was handed out
        // as 33 characters and would never equal its full form; if two names share those 33, the
        // first listed wins.
        TW_STR32 cut;
        for (const Device& candidate : devices) {
            CopyCut(cut, candidate.name);
            if (TextOf(cut) == wanted) {
                device = &candidate;
                break;
            }
        }
    }
    if (!device)
        return Fail(TWCC_NODS);
    SANE_Handle handle = nullptr;
    // Opens by the full name from the fresh list, not by the cut one the identity carries.
    const SANE_Status status = manager.sane->open(device->name.c_str(), &handle);
    if (status != SANE_STATUS_GOOD || handle == nullptr)
        return Fail(status == SANE_STATUS_NO_MEM ? TWCC_LOWMEMORY : TWCC_OPERATIONERROR);
    auto source = std::make_unique<Source>();
    source->device = *device;
    source->id = IdOf(device->name);
    // A new number for each opening, even of the same device, so events still queued from the
    // previous one no longer match.
    source->session = manager.nextSession++;
    source->handle = handle;
    manager.source = std::move(source);
    // Writes the Id back to the caller, who must pass it as the destination of later source
    // triplets.
    FillIdentity(identity, manager.source->device);
    return TWRC_SUCCESS;
}

// An enabled source has to be disabled first, which also means that the dialog is already gone
// here.
TW_UINT16 CloseSource() {
    Manager& manager = TheManager();
    if (!manager.source || manager.source->enabled)
        return Fail(TWCC_SEQERROR);
    manager.sane->close(manager.source->handle);
    manager.source.reset();
    return TWRC_SUCCESS;
}

TW_UINT16 Identity(TW_UINT16 message, TW_MEMREF data) {
    if (!TheManager().open)
        return Fail(TWCC_SEQERROR);
    if (data == nullptr)
        return Fail(TWCC_BADVALUE);
    TW_IDENTITY& identity = *static_cast<TW_IDENTITY*>(data);
    switch (message) {
        case MSG_GETFIRST:
            return FirstIdentity(identity);
        case MSG_GETNEXT:
            return NextIdentity(identity);
        case MSG_GETDEFAULT:
            return DefaultIdentity(identity);
        case MSG_USERSELECT:
            return UserSelect(identity);
        case MSG_OPENDS:
            return OpenSource(identity);
        case MSG_CLOSEDS:
            return CloseSource();
        default:
            return Fail(TWCC_BADPROTOCOL);
    }
}

// Source triplets.

TW_UINT16 EnableSource(Source& source, TW_USERINTERFACE& ui) {
    Manager& manager = TheManager();
    if (source.enabled)
        return Fail(TWCC_SEQERROR);
    auto* parent = static_cast<QWidget*>(ui.hParent);
    // Events go to the window given at MSG_OPENDSM if there was one; the window in ui is the
    // dialog's parent and only the fallback for events.
    source.window = manager.parent ? manager.parent : parent;
    source.enabled = true;
    ui.ModalUI = 0;
    // Without a dialog there is no scan button to wait for: the page is pending at once, with the
    // settings the device has now.
    if (!ui.ShowUI) {
        StartPending(source);
        return TWRC_SUCCESS;
    }
    const TwainScanSettings settings = ReadSaneSettings(*manager.sane, source.handle);
    source.dialog =
        std::make_unique<CTwainSourceDialog>(parent, source.device.name, settings, &OnScan, &OnCancel);
    // A parent window that goes first takes the dialog with it.
    QObject::connect(source.dialog.get(), &QObject::destroyed, [session = source.session] {
        // The widget is already being destroyed, so ownership is given up without a second delete.
        // The session check keeps a late signal off a newer source. When DisableSource resets the
        // dialog the pointer is null by now, and the release has no effect.
        if (Source* open = TheManager().source.get(); open && open->session == session)
            (void)open->dialog.release();
    });
    source.dialog->show();
    return TWRC_SUCCESS;
}

// While pages are pending the application must first bring the count to 0 with MSG_ENDXFER or
// MSG_RESET.
TW_UINT16 DisableSource(Source& source) {
    if (!source.enabled || source.pending != 0)
        return Fail(TWCC_SEQERROR);
    source.dialog.reset();
    source.enabled = false;
    return TWRC_SUCCESS;
}

// Checks the request but stores nothing: native is the one mechanism accepted, so agreeing to it
// changes no state.
TW_UINT16 SetCapability(const Source& source, const TW_CAPABILITY& capability) {
    if (source.enabled)
        return Fail(TWCC_SEQERROR);
    if (capability.Cap != ICAP_XFERMECH)
        return Fail(TWCC_CAPUNSUPPORTED);
    // A null container has size 0 and is turned away here, before the copy below reads from it.
    if (capability.ConType != TWON_ONEVALUE || TwainHandleSize(capability.hContainer) < sizeof(TW_ONEVALUE))
        return Fail(TWCC_BADVALUE);
    TW_ONEVALUE value;
    std::memcpy(&value, TwainLockHandle(capability.hContainer), sizeof value);
    if (value.ItemType != TWTY_UINT16 || value.Item != TWSX_NATIVE)
        return Fail(TWCC_BADVALUE);
    return TWRC_SUCCESS;
}

TW_UINT16 ProcessEvent(const Source& source, TW_EVENT& event) {
    event.TWMessage = MSG_NULL;
    const auto* message = static_cast<const MSG*>(event.pEvent);
    if (message->message != UM_TWAIN_SOURCE_EVENT)
        return TWRC_NOTDSEVENT;
    // Ours either way; one left from an earlier opening, or a transfer already
    // dropped, asks the application for nothing.
    if (message->lParam == source.session && source.enabled) {
        // Example: MSG_XFERREADY is posted, then MSG_RESET drops the page before the event is
        // processed. pending is 0 by then, so the answer is TWRC_DSEVENT with MSG_NULL. A close
        // request passes whatever is pending.
        if (message->wParam == MSG_CLOSEDSREQ || (message->wParam == MSG_XFERREADY && source.pending != 0))
            event.TWMessage = static_cast<TW_UINT16>(message->wParam);
    }
    return TWRC_DSEVENT;
}

// Delivers one page but leaves pending alone, also after a failure or a cancel; the application
// has to follow with MSG_ENDXFER or MSG_RESET.
TW_UINT16 TransferNative(Source& source, TW_HANDLE& dib) {
    Manager& manager = TheManager();
    if (!source.enabled || source.pending == 0)
        return Fail(TWCC_SEQERROR);
    dib = nullptr;
    WaitCursorScope waiting;
    // For the second and later pages of a feeder, EndTransfer has already started the page;
    // starting again would go past it.
    if (!source.started) {
        const SANE_Status status = manager.sane->start(source.handle);
        if (status != SANE_STATUS_GOOD)
            manager.sane->cancel(source.handle);
        if (status == SANE_STATUS_CANCELLED)
            return TWRC_CANCEL;
        if (status != SANE_STATUS_GOOD)
            return Fail(status == SANE_STATUS_NO_MEM ? TWCC_LOWMEMORY : TWCC_OPERATIONERROR);
    }
    // Cleared before reading, so that after a failed read the next attempt starts a page of its
    // own.
    source.started = false;
    const SanePageResult page = ReadSanePage(*manager.sane, source.handle, source.dpi);
    if (page.returnCode != TWRC_XFERDONE) {
        manager.sane->cancel(source.handle);
        // A cancel is passed on without touching the condition code; only a failure records one.
        return page.returnCode == TWRC_FAILURE ? Fail(page.condition) : page.returnCode;
    }
    dib = page.dib;
    return TWRC_XFERDONE;
}

// Whether a feeder has another page is found out by starting it. With two sheets, the first call
// starts page two and reports 0xFFFF; the second gets no page, ends the batch and reports 0. A
// source that is no feeder goes straight to 0.
TW_UINT16 EndTransfer(Source& source, TW_PENDINGXFERS& pending) {
    Manager& manager = TheManager();
    if (source.pending == 0)
        return Fail(TWCC_SEQERROR);
    pending.Reserved = 0;
    if (source.feeder) {
        const SANE_Status status = manager.sane->start(source.handle);
        if (status == SANE_STATUS_GOOD) {
            source.started = true;
            pending.Count = source.pending;
            return TWRC_SUCCESS;
        }
        // SANE_STATUS_NO_DOCS: the feeder is empty; any other status ends the batch as well.
    }
    EndPending(source);
    pending.Count = 0;
    return TWRC_SUCCESS;
}

// Drops whatever remains, including a page that EndTransfer has already started, as EndPending
// cancels the device.
TW_UINT16 ResetTransfers(Source& source, TW_PENDINGXFERS& pending) {
    if (source.pending == 0)
        return Fail(TWCC_SEQERROR);
    EndPending(source);
    pending.Count = 0;
    pending.Reserved = 0;
    return TWRC_SUCCESS;
}

TW_UINT16 SourceTriplet(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dataType, TW_UINT16 message,
                        TW_MEMREF data) {
    Manager& manager = TheManager();
    const bool control = group == DG_CONTROL;
    // The full set of supported source triplets. The switch below relies on it: its default case
    // can only be the native transfer, and each cast of data fits the triplet's record.
    const bool known =
        (control && dataType == DAT_USERINTERFACE && (message == MSG_ENABLEDS || message == MSG_DISABLEDS)) ||
        (control && dataType == DAT_CAPABILITY && message == MSG_SET) ||
        (control && dataType == DAT_EVENT && message == MSG_PROCESSEVENT) ||
        (control && dataType == DAT_PENDINGXFERS && (message == MSG_ENDXFER || message == MSG_RESET)) ||
        (group == DG_IMAGE && dataType == DAT_IMAGENATIVEXFER && message == MSG_GET);
    if (!known)
        return Fail(TWCC_BADPROTOCOL);
    if (!manager.open || !manager.source)
        return Fail(TWCC_SEQERROR);
    Source& source = *manager.source;
    // The destination must carry the Id that OpenSource filled in.
    if (destination == nullptr || destination->Id != source.id)
        return Fail(TWCC_BADDEST);
    // Applies to MSG_DISABLEDS too, although DisableSource reads nothing from the record.
    if (data == nullptr)
        return Fail(TWCC_BADVALUE);
    switch (dataType) {
        case DAT_USERINTERFACE:
            return message == MSG_ENABLEDS ? EnableSource(source, *static_cast<TW_USERINTERFACE*>(data))
                                           : DisableSource(source);
        case DAT_CAPABILITY:
            return SetCapability(source, *static_cast<TW_CAPABILITY*>(data));
        case DAT_EVENT: {
            auto& event = *static_cast<TW_EVENT*>(data);
            if (event.pEvent == nullptr)
                return Fail(TWCC_BADVALUE);
            return ProcessEvent(source, event);
        }
        case DAT_PENDINGXFERS:
            return message == MSG_ENDXFER ? EndTransfer(source, *static_cast<TW_PENDINGXFERS*>(data))
                                          : ResetTransfers(source, *static_cast<TW_PENDINGXFERS*>(data));
        default:
            return TransferNative(source, *static_cast<TW_HANDLE*>(data));
    }
}

}  // namespace twain_manager

TW_UINT16 DSM_Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dataType,
                    TW_UINT16 message, TW_MEMREF data) {
    using namespace twain_manager;
    // Answered before anything else and without an open manager, so the reason for a failed
    // MSG_OPENDSM can still be fetched.
    if (group == DG_CONTROL && dataType == DAT_STATUS && message == MSG_GET) {
        if (data == nullptr)
            return Fail(TWCC_BADVALUE);
        auto& status = *static_cast<TW_STATUS*>(data);
        status.ConditionCode = TheManager().condition;
        status.Reserved = 0;
        // Reading clears the code, so a second query reports TWCC_SUCCESS until something fails
        // again.
        TheManager().condition = TWCC_SUCCESS;
        return TWRC_SUCCESS;
    }
    if (group == DG_CONTROL && dataType == DAT_PARENT) {
        if (message == MSG_OPENDSM)
            return OpenManager(origin, data);
        if (message == MSG_CLOSEDSM)
            return CloseManager();
        return Fail(TWCC_BADPROTOCOL);
    }
    if (group == DG_CONTROL && dataType == DAT_IDENTITY)
        return Identity(message, data);
    return SourceTriplet(destination, group, dataType, message, data);
}
