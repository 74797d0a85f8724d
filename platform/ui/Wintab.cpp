// The tablet interface over Qt's tablet events: the device and cursors it
// describes, the open contexts in their overlap order, each with its queue of
// packets, and the application event filter that fills them.
#include "platform/ui/Wintab.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputDevice>
#include <QPointer>
#include <QPointingDevice>
#include <QScreen>
#include <QTabletEvent>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/Messages.h"

// The record's address is the HCTX handle. Records are held by unique_ptr, so reordering the list
// leaves handles valid until WTClose. When the window is destroyed the QPointer turns null and
// Notify falls silent, but the context stays open.
struct TabletContextRecord {
    LOGCONTEXTA lc{};
    QPointer<QWidget> window;
    UINT nextSerial = 1;
    std::deque<std::pair<UINT, std::vector<std::byte>>> queue;  // serial, packed packet; oldest first
};

// Its address in the layer serves as the module handle; the procedures are handed out only while
// loads is above zero.
struct TabletModule {
    int loads = 0;
};

namespace wintab_layer {

// The packet fields the device reports; a context asking for others is refused.
constexpr WTPKT kDevicePacketData = PK_CONTEXT | PK_STATUS | PK_TIME | PK_CHANGED | PK_SERIAL_NUMBER |
                                    PK_CURSOR | PK_BUTTONS | PK_X | PK_Y | PK_NORMAL_PRESSURE;
constexpr FIX32 kFixOne = 0x10000;
constexpr UINT kCursorCount = 3;  // 0 the puck, 1 the pen, 2 the eraser
constexpr size_t kButtonMapSize = 32;
constexpr DWORD kTipBit = 0x1;
constexpr DWORD kBarrelBits[] = {0x2, 0x4};

struct CursorInfo {
    const char* name;
    BYTE buttons;
    std::array<BYTE, kButtonMapSize> map;  // physical to logical button
    BYTE pressureButton;                   // the physical button tied to normal pressure
    std::array<UINT, 2> marks;             // release and press marks on the pressure axis
};

// The eraser's end has its one button mapped on its own and marks of its own.
constexpr CursorInfo kCursors[kCursorCount] = {
    {"Puck", 3, {0, 1, 2}, 0, {0, 0}},
    {"Pressure Stylus", 3, {0, 1, 2}, 0, {16, 32}},
    {"Eraser", 1, {0}, 0, {100, 200}},
};

// The single state behind the interface. The order of contexts decides who gets the packets: the
// first enabled one. The filter pointer turns null when the application that owns it goes, so
// watching can then be started again.
struct Layer {
    std::vector<std::unique_ptr<TabletContextRecord>> contexts;  // topmost first
    TabletModule module;
    bool eventSeen = false;
    QPointer<QObject> filter;
    std::uintptr_t nextToken = 1;
    std::map<std::uintptr_t, std::function<void()>> arrivals;
    // The last event turned into a packet: Qt hands one tablet event to the
    // window, to the widget and up its parents.
    struct Key {
        // These defaults match no tablet event, so the first one is never taken for a repeat.
        int type = 0;
        quint64 timestamp = 0;
        const QPointingDevice* device = nullptr;
        QPointF global;
        double pressure = -1;
        int buttons = 0;
        bool operator==(const Key&) const = default;
    } last;
};

Layer& TheLayer() {
    static Layer layer;
    return layer;
}

// Compares addresses without reading through the handle, so a closed or null one just gives null.
TabletContextRecord* Find(HCTX context) {
    for (const auto& record : TheLayer().contexts) {
        if (record.get() == context)
            return record.get();
    }
    return nullptr;
}

// Messages are numbered from the context's own base: with lcMsgBase 0x500, WT_DEFBASE + 1 goes out
// as 0x501. Contexts without CXO_MESSAGES get none and have to poll their queue.
void Notify(const TabletContextRecord& record, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((record.lc.lcOptions & CXO_MESSAGES) && record.window)
        PostMessage(record.window, record.lc.lcMsgBase + (message - WT_DEFBASE), wParam, lParam);
}

void NotifyStatus(const TabletContextRecord& record, UINT message) {
    Notify(record, message, reinterpret_cast<WPARAM>(&record), static_cast<LPARAM>(record.lc.lcStatus));
}

// Must run after each change to the list's order, as opening, closing and overlapping do. The flag
// follows position alone, so a disabled context can carry it.
void UpdateOnTop() {
    auto& contexts = TheLayer().contexts;
    for (size_t i = 0; i < contexts.size(); ++i) {
        UINT& status = contexts[i]->lc.lcStatus;
        status = i == 0 ? (status | CXS_ONTOP) : (status & ~CXS_ONTOP);
    }
}

// Without an application or a screen the answer is one pixel square, so the extents never come out
// empty.
QRect ScreenRect() {
    QScreen* screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->geometry() : QRect(0, 0, 1, 1);
}

// Input and output extents are equal, so packets carry device coordinates unchanged until the
// caller edits the context. CXO_MESSAGES is not set either: a caller who wants notifications has
// to add it. The struct starts zeroed, which leaves the copied name terminated.
LOGCONTEXTA DefaultContext(bool system) {
    LOGCONTEXTA lc{};
    std::strncpy(lc.lcName, system ? "Default System Context" : "Default Digitizing Context", LCNAMELEN - 1);
    lc.lcOptions = system ? CXO_SYSTEM : 0;
    lc.lcMsgBase = WT_DEFBASE;
    lc.lcPktRate = 100;
    lc.lcPktData = kDevicePacketData;
    lc.lcMoveMask = kDevicePacketData;
    lc.lcBtnDnMask = 0xFFFFFFFF;
    lc.lcBtnUpMask = 0xFFFFFFFF;
    lc.lcInExtX = kWintabAxisMax;
    lc.lcInExtY = kWintabAxisMax;
    lc.lcOutExtX = kWintabAxisMax;
    lc.lcOutExtY = kWintabAxisMax;
    lc.lcSensX = lc.lcSensY = lc.lcSensZ = kFixOne;
    const QRect screen = ScreenRect();
    lc.lcSysMode = FALSE;
    lc.lcSysOrgX = screen.left();
    lc.lcSysOrgY = screen.top();
    lc.lcSysExtX = screen.width();
    lc.lcSysExtY = screen.height();
    lc.lcSysSensX = lc.lcSysSensY = kFixOne;
    return lc;
}

// A null output only asks for the size, so a caller can size its buffer first; otherwise the
// buffer must hold the whole value, as nothing here checks its length.
template <typename T>
UINT Answer(const T& value, void* output) {
    if (output)
        std::memcpy(output, &value, sizeof(T));
    return sizeof(T);
}

// The size counts the terminator: "Tablet" answers 7.
UINT AnswerText(const char* text, void* output) {
    const UINT size = static_cast<UINT>(std::strlen(text) + 1);
    if (output)
        std::memcpy(output, text, size);
    return size;
}

UINT DeviceInfo(UINT index, void* output) {
    switch (index) {
        case DVC_NAME:
            return AnswerText("Tablet", output);
        case DVC_NCSRTYPES:
            return Answer(kCursorCount, output);
        case DVC_FIRSTCSR:
            return Answer(UINT{0}, output);
        // The same mask WTOpenA checks against, so a context that asks for no more than this
        // answer passes that test.
        case DVC_PKTDATA:
            return Answer(kDevicePacketData, output);
        case DVC_X:
        case DVC_Y:
            return Answer(AXIS{0, kWintabAxisMax, 0, 0}, output);
        case DVC_NPRESSURE:
            return Answer(AXIS{0, kWintabPressureMax, 0, 0}, output);
        default:
            return 0;  // no Z axis, tilt or anything else
    }
}

// The cursor indexes the table unchecked; WTInfoA has already limited it to below kCursorCount.
UINT CursorInfoOf(UINT cursor, UINT index, void* output) {
    const CursorInfo& info = kCursors[cursor];
    switch (index) {
        case CSR_NAME:
            return AnswerText(info.name, output);
        case CSR_ACTIVE:
            return Answer(BOOL{TRUE}, output);
        case CSR_BUTTONS:
            return Answer(info.buttons, output);
        case CSR_BUTTONMAP:
            return Answer(info.map, output);
        case CSR_NPBUTTON:
            return Answer(info.pressureButton, output);
        case CSR_NPBTNMARKS:
            return Answer(info.marks, output);
        default:
            return 0;
    }
}

// One device coordinate on the context's output axis (a negative extent turns the axis over).
LONG MapAxis(LONG value, LONG inOrg, LONG inExt, LONG outOrg, LONG outExt) {
    // Values outside the input range are held at its ends, and an empty input range gives the
    // output origin instead of dividing by zero. With input 0 to 1000 and output extent -500, the
    // value 200 turns into 800 and maps to 400.
    if (inExt <= 0)
        return outOrg;
    LONG relative = std::clamp(value - inOrg, LONG{0}, inExt);
    if (outExt < 0)
        relative = inExt - relative;
    return outOrg + MulDiv(relative, std::abs(outExt), inExt);
}

// Appends the value's bytes in native order with no padding, so the reader's packet layout must
// have no gaps between fields.
template <typename T>
void Put(std::vector<std::byte>& bytes, const T& value) {
    const auto* p = reinterpret_cast<const std::byte*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

// One event in device terms, before a context's axis mapping is applied; Pack does that for each
// context's own extents.
struct RawPacket {
    UINT cursor = 0;
    DWORD buttons = 0;
    LONG x = 0;  // device coordinates, y up
    LONG y = 0;
    UINT pressure = 0;
    DWORD time = 0;
};

// The packet's fields that the context asked for, in their fixed order.
std::vector<std::byte> Pack(TabletContextRecord& record, UINT serial, const RawPacket& raw, WTPKT changed) {
    // The order of these tests is the packet format: readers find a field by the sizes of those
    // before it, so a reordering breaks them. A context asking only for PK_X, PK_Y and PK_BUTTONS
    // gets buttons, then x, then y.
    const LOGCONTEXTA& lc = record.lc;
    const WTPKT data = lc.lcPktData;
    std::vector<std::byte> bytes;
    // The value stored is the record's address, the same handle WTOpenA returned.
    if (data & PK_CONTEXT)
        Put(bytes, &record);
    if (data & PK_STATUS)
        Put(bytes, UINT{0});
    if (data & PK_TIME)
        Put(bytes, raw.time);
    if (data & PK_CHANGED)
        Put(bytes, changed);
    if (data & PK_SERIAL_NUMBER)
        Put(bytes, serial);
    if (data & PK_CURSOR)
        Put(bytes, raw.cursor);
    if (data & PK_BUTTONS)
        Put(bytes, raw.buttons);
    if (data & PK_X)
        Put(bytes, MapAxis(raw.x, lc.lcInOrgX, lc.lcInExtX, lc.lcOutOrgX, lc.lcOutExtX));
    if (data & PK_Y)
        Put(bytes, MapAxis(raw.y, lc.lcInOrgY, lc.lcInExtY, lc.lcOutOrgY, lc.lcOutExtY));
    if (data & PK_NORMAL_PRESSURE)
        Put(bytes, raw.pressure);
    return bytes;
}

// Disabled contexts are passed over, so the next one down gets the events while the top one is
// off.
TabletContextRecord* TopEnabled() {
    for (const auto& record : TheLayer().contexts) {
        if (!(record->lc.lcStatus & CXS_DISABLED))
            return record.get();
    }
    return nullptr;
}

// Turns one Qt event into a notification or a queued packet for a single context; the others see
// nothing of it. With no enabled context the event is dropped.
void Deliver(const QTabletEvent& event) {
    TabletContextRecord* record = TopEnabled();
    if (!record)
        return;
    const QEvent::Type type = event.type();
    // Entering and leaving only notify; they queue no packet and use up no serial.
    if (type == QEvent::TabletEnterProximity || type == QEvent::TabletLeaveProximity) {
        const bool entering = type == QEvent::TabletEnterProximity;
        Notify(*record, WT_PROXIMITY, reinterpret_cast<WPARAM>(record), entering ? 0x00010001 : 0);
        return;
    }
    RawPacket raw;
    const QPointingDevice* device = event.pointingDevice();
    // Whatever isn't an eraser counts as the pen, a missing device included, so the puck is
    // described but never reported.
    raw.cursor = device && device->pointerType() == QPointingDevice::PointerType::Eraser ? kWintabEraserCursor
                                                                                         : kWintabPenCursor;
    const Qt::MouseButtons buttons = event.buttons();
    // The buttons are the full state at this event, not a change: tip and right button together
    // give 0x1 | 0x4 = 0x5.
    if (buttons & Qt::LeftButton)
        raw.buttons |= kTipBit;
    if (buttons & Qt::MiddleButton)
        raw.buttons |= kBarrelBits[0];
    if (buttons & Qt::RightButton)
        raw.buttons |= kBarrelBits[1];
    const QRect screen = ScreenRect();
    const QPoint global = event.globalPosition().toPoint();
    // The primary screen's width is spread over the whole axis, and points beyond it are held at
    // the edges. The max keeps the divisor from being zero.
    raw.x = std::clamp(MulDiv(global.x() - screen.left(), kWintabAxisMax, std::max(1, screen.width())), 0,
                       kWintabAxisMax);
    // Qt counts y downwards and the device upwards: the top row of the screen gives
    // kWintabAxisMax, and lower points give smaller values.
    raw.y = kWintabAxisMax -
            std::clamp(MulDiv(global.y() - screen.top(), kWintabAxisMax, std::max(1, screen.height())), 0,
                       kWintabAxisMax);
    // Qt's pressure runs from 0 to 1, so 0.5 becomes half of kWintabPressureMax, rounded.
    raw.pressure = static_cast<UINT>(
        std::clamp(qRound(event.pressure() * kWintabPressureMax), 0, static_cast<int>(kWintabPressureMax)));
    raw.time = static_cast<DWORD>(event.timestamp());
    // Serials skip 0 when the counter wraps, so a packet's serial is never 0.
    const UINT serial = record->nextSerial++;
    if (record->nextSerial == 0)
        record->nextSerial = 1;
    // Passing lcPktData as the changed mask marks each field the context asked for as changed,
    // whether or not its value moved.
    record->queue.emplace_back(serial, Pack(*record, serial, raw, record->lc.lcPktData));
    // A reader that falls behind loses the oldest packets; WTPacket then returns FALSE for their
    // serials, though they were announced.
    while (record->queue.size() > kWintabQueueSize)
        record->queue.pop_front();
    // Announced only once queued, so a handler can already fetch the packet by this serial.
    Notify(*record, WT_PACKET, serial, reinterpret_cast<LPARAM>(record));
}

bool IsTabletEvent(QEvent::Type type) {
    return type == QEvent::TabletPress || type == QEvent::TabletMove || type == QEvent::TabletRelease ||
           type == QEvent::TabletEnterProximity || type == QEvent::TabletLeaveProximity;
}

class TabletEventFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Only observes: the base class's result is returned, so the event goes on to its widget as
    // usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (IsTabletEvent(event->type()))
            Take(*static_cast<QTabletEvent*>(event));
        return QObject::eventFilter(watched, event);
    }

private:
    static void Take(const QTabletEvent& event) {
        Layer& layer = TheLayer();
        const Layer::Key key{event.type(),           event.timestamp(), event.pointingDevice(),
                             event.globalPosition(), event.pressure(),  static_cast<int>(event.buttons())};
        if (key == layer.last)
            return;
        // Stored before any callback runs, so the same event arriving again meanwhile is dropped.
        layer.last = key;
        if (!layer.eventSeen) {
            // Asked before eventSeen is set, because from then on WintabPresent answers true and
            // would hide that the tablet was unknown.
            const bool known = WintabPresent();
            layer.eventSeen = true;
            if (!known) {
                // Tell the owners that could not load before; one may open a context now.
                auto arrivals = layer.arrivals;
                // A copy is walked since a callback may register or cancel others; the lookup in
                // the live map skips those cancelled by an earlier callback.
                for (auto& [token, arrived] : arrivals) {
                    if (layer.arrivals.count(token) && arrived)
                        arrived();
                }
            }
        }
        // Comes after the callbacks, so a context opened in one of them receives this very event.
        Deliver(event);
    }
};

}  // namespace wintab_layer

// Returns the size of the answer, and 0 for anything not supported. The default contexts are given
// only whole, at index 0, and are built afresh on each call, so they follow the current screen.
UINT WTInfoA(UINT category, UINT index, void* output) {
    if (category == 0)
        return sizeof(LOGCONTEXTA);  // the largest answer
    if (category == WTI_DEFCONTEXT || category == WTI_DEFSYSCTX) {
        if (index != 0)
            return 0;
        return wintab_layer::Answer(wintab_layer::DefaultContext(category == WTI_DEFSYSCTX), output);
    }
    if (category == WTI_DEVICES)
        return wintab_layer::DeviceInfo(index, output);
    if (category >= WTI_CURSORS && category < WTI_CURSORS + wintab_layer::kCursorCount)
        return wintab_layer::CursorInfoOf(category - WTI_CURSORS, index, output);
    return 0;
}

HCTX WTOpenA(QWidget* window, LOGCONTEXTA* context, BOOL enable) {
    // Any packet field outside the device's mask refuses the whole context; it isn't opened with
    // fewer fields.
    if (!context || context->lcDevice != 0 || (context->lcPktData & ~wintab_layer::kDevicePacketData) != 0)
        return nullptr;
    WintabStartWatching();
    auto record = std::make_unique<TabletContextRecord>();
    record->lc = *context;
    // The caller's name may fill the array without a terminator, so the last place is forced to
    // zero.
    record->lc.lcName[LCNAMELEN - 1] = '\0';
    // The status in the caller's record is ignored; only the enable argument counts.
    record->lc.lcStatus = enable ? 0 : CXS_DISABLED;
    record->window = window;
    // Taken before the move, which empties the unique_ptr but leaves the record where it is.
    HCTX handle = record.get();
    auto& contexts = wintab_layer::TheLayer().contexts;
    contexts.insert(contexts.begin(), std::move(record));
    wintab_layer::UpdateOnTop();
    // Copied back after UpdateOnTop, so the caller sees the on-top flag too; the status is the
    // only field written back.
    context->lcStatus = handle->lc.lcStatus;
    wintab_layer::NotifyStatus(*handle, WT_CTXOPEN);
    return handle;
}

BOOL WTClose(HCTX context) {
    auto& contexts = wintab_layer::TheLayer().contexts;
    const auto it = std::find_if(contexts.begin(), contexts.end(),
                                 [context](const auto& record) { return record.get() == context; });
    if (it == contexts.end())
        return FALSE;
    // Sent while the record still exists, since its options, window and message base are needed;
    // the erase below destroys it along with its unread packets.
    wintab_layer::NotifyStatus(**it, WT_CTXCLOSE);
    contexts.erase(it);
    wintab_layer::UpdateOnTop();
    return TRUE;
}

// Takes packets oldest first and removes them, returning how many. A null buffer discards up to
// maxPackets of them; otherwise it must have room for that many packed packets, which are written
// back to back.
int WTPacketsGet(HCTX context, int maxPackets, void* packets) {
    TabletContextRecord* record = wintab_layer::Find(context);
    if (!record || maxPackets <= 0)
        return 0;
    int count = 0;
    auto* out = static_cast<std::byte*>(packets);
    while (count < maxPackets && !record->queue.empty()) {
        const std::vector<std::byte>& bytes = record->queue.front().second;
        if (out) {
            std::memcpy(out, bytes.data(), bytes.size());
            out += bytes.size();
        }
        // Only after the copy, because bytes refers into the entry removed here.
        record->queue.pop_front();
        ++count;
    }
    return count;
}

// Fetches one packet and drops it with the older ones: with 5, 6 and 7 queued, asking for 6 leaves
// 7, and 5 can no longer be had. An unknown serial leaves the queue alone.
BOOL WTPacket(HCTX context, UINT serial, void* packet) {
    TabletContextRecord* record = wintab_layer::Find(context);
    if (!record)
        return FALSE;
    auto& queue = record->queue;
    const auto it = std::find_if(queue.begin(), queue.end(),
                                 [serial](const auto& entry) { return entry.first == serial; });
    if (it == queue.end())
        return FALSE;
    if (packet)
        std::memcpy(packet, it->second.data(), it->second.size());
    queue.erase(queue.begin(), it + 1);
    return TRUE;
}

// Disabling throws away the unread packets but keeps the context's place in the order, so enabling
// it again lets it resume there with an empty queue.
BOOL WTEnable(HCTX context, BOOL enable) {
    TabletContextRecord* record = wintab_layer::Find(context);
    if (!record)
        return FALSE;
    UINT& status = record->lc.lcStatus;
    status = enable ? (status & ~CXS_DISABLED) : (status | CXS_DISABLED);
    if (!enable)
        record->queue.clear();
    return TRUE;
}

BOOL WTOverlap(HCTX context, BOOL toTop) {
    auto& contexts = wintab_layer::TheLayer().contexts;
    const auto it = std::find_if(contexts.begin(), contexts.end(),
                                 [context](const auto& record) { return record.get() == context; });
    if (it == contexts.end())
        return FALSE;
    // Moved out before the erase, which would otherwise destroy the record; the handle stays good
    // because the record itself doesn't move.
    std::unique_ptr<TabletContextRecord> record = std::move(*it);
    contexts.erase(it);
    if (toTop)
        contexts.insert(contexts.begin(), std::move(record));
    else
        contexts.push_back(std::move(record));
    wintab_layer::UpdateOnTop();
    wintab_layer::NotifyStatus(*context, WT_CTXOVERLAP);
    return TRUE;
}

// Gives a copy with the current status flags; changing it has no effect on the open context.
BOOL WTGetA(HCTX context, LOGCONTEXTA* output) {
    const TabletContextRecord* record = wintab_layer::Find(context);
    if (!record || !output)
        return FALSE;
    *output = record->lc;
    return TRUE;
}

// One tablet event settles the answer for good, even if the device later leaves Qt's list. Until
// then only a listed stylus, airbrush or puck counts.
bool WintabPresent() {
    if (wintab_layer::TheLayer().eventSeen)
        return true;
    for (const QInputDevice* device : QInputDevice::devices()) {
        const QInputDevice::DeviceType type = device->type();
        if (type == QInputDevice::DeviceType::Stylus || type == QInputDevice::DeviceType::Airbrush ||
            type == QInputDevice::DeviceType::Puck)
            return true;
    }
    return false;
}

// May be called repeatedly: one filter is installed per application. Without an application it
// does nothing, and a later call tries again.
void WintabStartWatching() {
    wintab_layer::Layer& layer = wintab_layer::TheLayer();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || layer.filter)
        return;
    auto* filter = new wintab_layer::TabletEventFilter(app);  // the application owns it
    app->installEventFilter(filter);
    layer.filter = filter;
}

HTABLETMODULE WintabLoadLibrary() {
    // Comes before the presence test, so a failed load still leaves the filter waiting for a first
    // tablet event.
    WintabStartWatching();
    if (!WintabPresent())
        return nullptr;
    TabletModule& module = wintab_layer::TheLayer().module;
    ++module.loads;
    return &module;
}

// Foreign handles and surplus calls are ignored, so the count can't go below zero. Open contexts
// are not closed here.
void WintabFreeLibrary(HTABLETMODULE module) {
    if (module == &wintab_layer::TheLayer().module && module->loads > 0)
        --module->loads;
}

// The pointer comes back untyped, so the caller must cast it to the exact signature of the
// function behind that ordinal.
void* WintabProcByOrdinal(HTABLETMODULE module, int ordinal) {
    if (module != &wintab_layer::TheLayer().module || module->loads <= 0)
        return nullptr;
    switch (ordinal) {
        case kOrdinalWTInfoA:
            return reinterpret_cast<void*>(&WTInfoA);
        case kOrdinalWTOpenA:
            return reinterpret_cast<void*>(&WTOpenA);
        case kOrdinalWTClose:
            return reinterpret_cast<void*>(&WTClose);
        case kOrdinalWTPacketsGet:
            return reinterpret_cast<void*>(&WTPacketsGet);
        case kOrdinalWTPacket:
            return reinterpret_cast<void*>(&WTPacket);
        case kOrdinalWTEnable:
            return reinterpret_cast<void*>(&WTEnable);
        case kOrdinalWTOverlap:
            return reinterpret_cast<void*>(&WTOverlap);
        case kOrdinalWTGetA:
            return reinterpret_cast<void*>(&WTGetA);
        default:
            return nullptr;
    }
}

// The callback runs at most once, at the first tablet event, and only if no tablet was known until
// then; one registered after that event never runs. It stays in the map until cancelled, so the
// owner must cancel before anything it captures goes away.
std::uintptr_t WintabOnArrival(std::function<void()> arrived) {
    WintabStartWatching();
    wintab_layer::Layer& layer = wintab_layer::TheLayer();
    const std::uintptr_t token = layer.nextToken++;
    layer.arrivals.emplace(token, std::move(arrived));
    return token;
}

// Unknown tokens are ignored, and cancelling from inside a callback is allowed.
void WintabCancelArrival(std::uintptr_t token) {
    wintab_layer::TheLayer().arrivals.erase(token);
}

// Computes a * b / c through a 64-bit product, rounding halves away from zero: 7 * 1 / 2 gives 4
// and -7 * 1 / 2 gives -4. A zero divisor or a result beyond int gives -1, which a caller can't
// tell from a true -1.
int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    // Works on unsigned magnitudes so that adding half the divisor rounds alike for both signs,
    // and so that INT_MIN as divisor has a magnitude.
    const unsigned long long magnitude = product < 0 ? 0ULL - static_cast<unsigned long long>(product)
                                                     : static_cast<unsigned long long>(product);
    const unsigned long long divisor = c < 0
                                           ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(c))
                                           : static_cast<unsigned long long>(c);
    const unsigned long long quotient = (magnitude + divisor / 2) / divisor;
    // The negative side reaches one further: 2147483648 is accepted as -2147483648 but refused as
    // a positive result.
    if (quotient > static_cast<unsigned long long>(INT_MAX) + (negative ? 1 : 0))
        return -1;
    return negative ? static_cast<int>(-static_cast<long long>(quotient)) : static_cast<int>(quotient);
}
