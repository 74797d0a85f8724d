// C_TabletContext: loading the tablet library, opening the context on the
// main window, the pressure ranges of each cursor and the message filter.
#include "app/TabletContext.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/System.h"
#include "platform/ui/WindowMessages.h"

namespace {

// Turns tablet packets into a pressure of 0..255. Open fills in a context from the tablet's
// default one, reads the pressure ranges and opens it on the owner window. From then on
// FilterMessage drives the state: a packet message goes through PacketPressure, which rescales the
// raw reading with the ranges QueryRanges stored for the current cursor, and mouse messages after
// a silence put full pressure back. The WT wrappers answer 0 or null without the library, so
// callers treat a missing tablet like a failed call.
constexpr char kTabletContextName[] = "QuorvistTabletCtrl";
// These bits select the fields the driver writes into a packet, so they must agree with the layout
// of PACKET.
constexpr WTPKT kContextPacketData = PK_CURSOR | PK_BUTTONS | PK_X | PK_Y | PK_NORMAL_PRESSURE;
static_assert(kContextPacketData == 0x5E0);

template <typename Proc>
void LookUp(Proc& proc, HTABLETMODULE module, int ordinal) {
    proc = reinterpret_cast<Proc>(WintabProcByOrdinal(module, ordinal));
}

}  // namespace

C_TabletContext::C_TabletContext(QWidget* owner) : m_pOwner(owner), m_clock([] { return GetTickCount(); }) {
    // The tablet may show itself only with its first event: open then.
    m_arrivalToken = WintabOnArrival([this] {
        // A context already open is kept when another tablet event arrives.
        if (!m_hContext)
            Open();
    });
    Open();
}

C_TabletContext::~C_TabletContext() {
    Close();
}

void C_TabletContext::SetClock(std::function<DWORD()> clock) {
    m_clock = std::move(clock);
}

int C_TabletContext::LoadWintab() {
    if (m_hModule)
        return 1;
    m_hModule = WintabLoadLibrary();
    if (!m_hModule)
        return 0;
    LookUp(m_pWTInfoA, m_hModule, kOrdinalWTInfoA);
    LookUp(m_pWTOpenA, m_hModule, kOrdinalWTOpenA);
    LookUp(m_pWTClose, m_hModule, kOrdinalWTClose);
    LookUp(m_pWTPacketsGet, m_hModule, kOrdinalWTPacketsGet);
    LookUp(m_pWTPacket, m_hModule, kOrdinalWTPacket);
    LookUp(m_pWTEnable, m_hModule, kOrdinalWTEnable);
    LookUp(m_pWTOverlap, m_hModule, kOrdinalWTOverlap);
    LookUp(m_pWTGetA, m_hModule, kOrdinalWTGetA);
    return 1;
}

void C_TabletContext::Open() {
    if (!LoadWintab())
        return;
    LOGCONTEXTA context{};
    if (WTInfoA(WTI_DEFCONTEXT, 0, &context) != sizeof(LOGCONTEXTA))
        return;  // loaded, but every query answers full pressure
    std::memset(context.lcName, 0, sizeof(context.lcName));
    std::memcpy(context.lcName, kTabletContextName, sizeof(kTabletContextName));
    // Without this option the driver posts no WT_PACKET messages, and FilterMessage would see no
    // pressure.
    context.lcOptions |= CXO_MESSAGES;
    context.lcPktData = kContextPacketData;
    // Mode 0 reports absolute values, which the range arithmetic in PacketPressure relies on.
    context.lcPktMode = 0;
    context.lcBtnUpMask = context.lcBtnDnMask;
    AXIS axisX{};
    AXIS axisY{};
    WTInfoA(WTI_DEVICES, DVC_X, &axisX);
    WTInfoA(WTI_DEVICES, DVC_Y, &axisY);
    context.lcInOrgX = 0;
    context.lcInOrgY = 0;
    context.lcInExtX = axisX.axMax;
    context.lcInExtY = axisY.axMax;
    context.lcOutOrgX = 0;
    context.lcOutOrgY = 0;
    context.lcOutExtX = GetSystemMetrics(SM_CXSCREEN);
    // Tablet y grows upward and screen y downward; the negative extent flips the axis.
    context.lcOutExtY = -GetSystemMetrics(SM_CYSCREEN);
    // On a first open there is no context handle yet, so these ranges are provisional:
    // m_nRangesCursor is still -1, and the first packet queries them again.
    QueryRanges();
    m_hContext = WTOpenA(m_pOwner, &context, TRUE);
}

// The context is closed before the library is freed, because WTClose calls into it. Clearing the
// handles makes a second call harmless, as when the destructor follows WM_DESTROY.
void C_TabletContext::Unload() {
    if (m_hContext)
        WTClose(m_hContext);
    m_hContext = nullptr;
    if (m_hModule)
        WintabFreeLibrary(m_hModule);
    m_hModule = nullptr;
    m_pWTInfoA = nullptr;
    m_pWTOpenA = nullptr;
    m_pWTClose = nullptr;
    m_pWTPacketsGet = nullptr;
    m_pWTPacket = nullptr;
    m_pWTEnable = nullptr;
    m_pWTOverlap = nullptr;
    m_pWTGetA = nullptr;
}

void C_TabletContext::Close() {
    // A closed context stays closed: a tablet event coming later does not open it.
    WintabCancelArrival(m_arrivalToken);
    m_arrivalToken = 0;
    Unload();
}

// No timer lowers these values: after the last packet they stay until a mouse message reaches
// FilterMessage.
int C_TabletContext::GetPressure(int* active) const {
    if (active)
        *active = m_bActive;
    return m_nPressure;
}

void C_TabletContext::QueryRanges() {
    const UINT cursor = WTI_CURSORS + static_cast<UINT>(m_nCursor);
    // 255 means no known pressure button; PacketPressure then scales over the whole axis.
    m_pressureButton = 255;
    BYTE physical = 0;
    if (WTInfoA(cursor, CSR_NPBUTTON, &physical) != 0) {
        m_pressureButton = physical;
        std::array<BYTE, 32> map{};
        const UINT length = std::min<UINT>(WTInfoA(cursor, CSR_BUTTONMAP, map.data()), map.size());
        // Packets report logical buttons, so the physical number is translated: physical 0 with
        // map[0] = 2 tests bit 2. A number beyond the map is kept as it is.
        if (physical < length)
            m_pressureButton = map[physical];
    }
    LOGCONTEXTA context{};
    UINT device = 0;
    if (WTGetA(m_hContext, &context))
        device = context.lcDevice;
    AXIS pressure{};
    if (WTInfoA(WTI_DEVICES + device, DVC_NPRESSURE, &pressure) != 0) {
        m_nAxisMin = pressure.axMin;
        m_nAxisRange = pressure.axMax - pressure.axMin;
    }
    std::array<UINT, 2> marks{};
    if (WTInfoA(cursor, CSR_NPBTNMARKS, marks.data()) != 0) {
        // The second mark is the press mark, the reading at which the button counts as down.
        m_nPressMark = static_cast<int>(marks[1]);
        m_nPressRange = static_cast<int>(pressure.axMax) - m_nPressMark;
    }
}

int C_TabletContext::PacketPressure(const PACKET& packet) {
    // Ranges are read again only when the cursor changes, for instance from pen tip to eraser, not
    // for each packet.
    if (static_cast<int>(packet.pkCursor) != m_nRangesCursor) {
        m_nCursor = static_cast<int>(packet.pkCursor);
        QueryRanges();
        m_nRangesCursor = static_cast<int>(packet.pkCursor);
    }
    const int pressure = static_cast<int>(packet.pkNormalPressure);
    int result = 0;
    // With the button down, the scale starts at the press mark: axis 0..1023, mark 23 and reading
    // 523 give 500 * 255 / 1000, rounded to 128. With it up, the same reading gives 523 * 255 /
    // 1023, or 130. The test against 32 also keeps the shift within the DWORD.
    if (m_pressureButton < 32 && (packet.pkButtons & (DWORD{1} << m_pressureButton)))
        result = MulDiv(pressure - m_nPressMark, 255, m_nPressRange);
    else
        result = MulDiv(pressure - m_nAxisMin, 255, m_nAxisRange);
    // Readings below the mark come out negative and become 0, as does the -1 MulDiv returns for a
    // zero range.
    return std::clamp(result, 0, 255);
}

LRESULT C_TabletContext::FilterMessage(const MSG* msg, int* handled) {
    *handled = 0;
    if (!IsLoaded() || !msg)
        return 0;
    const UINT message = msg->message;
    if (message == WM_DESTROY) {
        // handled stays 0, so the frame still processes its own destruction.
        Close();
    } else if (message == WM_ACTIVATE) {
        // The low word is 0 on deactivation; otherwise the context moves to the top of the overlap
        // order.
        if ((msg->wParam & 0xFFFF) != 0)
            WTOverlap(m_hContext, TRUE);
    } else if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
        // The unsigned difference survives the tick counter's wrap: from 0xFFFFFF00 to 0x00000100
        // is 512 ms.
        if (static_cast<DWORD>(m_clock() - m_lastPacketTime) > kInactiveAfterMs) {
            m_bActive = 0;
            m_nPressure = 255;
        }
    } else if (message == WT_PACKET) {
        *handled = 1;
        PACKET packet{};
        // wParam carries the packet's serial number. If the packet can't be fetched, the previous
        // pressure and time stand.
        if (WTPacket(m_hContext, static_cast<UINT>(msg->wParam), &packet)) {
            m_bActive = 1;
            m_lastPacketTime = m_clock();
            m_nPressure = PacketPressure(packet);
        }
    } else if (message >= WT_CTXOPEN && message <= WT_PROXIMITY) {
        *handled = 1;
    } else if (message == WT_INFOCHANGE) {
        // PacketPressure would otherwise keep the old ranges for as long as the cursor stays the
        // same.
        QueryRanges();
        *handled = 1;
    }
    return 0;
}

UINT C_TabletContext::WTInfoA(UINT category, UINT index, void* output) {
    return m_hModule && m_pWTInfoA ? m_pWTInfoA(category, index, output) : 0;
}

HCTX C_TabletContext::WTOpenA(QWidget* window, LOGCONTEXTA* context, BOOL enable) {
    return m_hModule && m_pWTOpenA ? m_pWTOpenA(window, context, enable) : nullptr;
}

BOOL C_TabletContext::WTClose(HCTX context) {
    return m_hModule && m_pWTClose ? m_pWTClose(context) : 0;
}

int C_TabletContext::WTPacketsGet(HCTX context, int maxPackets, void* packets) {
    return m_hModule && m_pWTPacketsGet ? m_pWTPacketsGet(context, maxPackets, packets) : 0;
}

BOOL C_TabletContext::WTPacket(HCTX context, UINT serial, void* packet) {
    return m_hModule && m_pWTPacket ? m_pWTPacket(context, serial, packet) : 0;
}

BOOL C_TabletContext::WTEnable(HCTX context, BOOL enable) {
    return m_hModule && m_pWTEnable ? m_pWTEnable(context, enable) : 0;
}

BOOL C_TabletContext::WTOverlap(HCTX context, BOOL toTop) {
    return m_hModule && m_pWTOverlap ? m_pWTOverlap(context, toTop) : 0;
}

// A 0 here makes QueryRanges fall back to device 0.
BOOL C_TabletContext::WTGetA(HCTX context, LOGCONTEXTA* output) {
    return m_hModule && m_pWTGetA ? m_pWTGetA(context, output) : 0;
}
