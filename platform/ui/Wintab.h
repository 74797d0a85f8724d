#pragma once
// Our pen tablet interface, with the published names of the tablet API the
// program was written for, served from Qt's tablet events. An application
// event filter turns every QTabletEvent into a packet (cursor 1 the pen, 2 the
// eraser; buttons with bit 0 while the tip is down and the barrel buttons
// above it; x and y in the receiving context's output coordinates; normal
// pressure on 0..1023), queues it by serial number in the topmost open
// context and posts WT_PACKET (wParam the serial, lParam the context) to the
// context's window; proximity posts WT_PROXIMITY. The "library" counts as
// present once Qt lists a stylus or tablet device or a tablet event has come.
// User-interface thread only.

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/Win32Types.h"

using WTPKT = DWORD;
using FIX32 = DWORD;
struct TabletContextRecord;
using HCTX = TabletContextRecord*;  // null: no context

// Packet data bits (lcPktData, lcPktMode, lcMoveMask).
constexpr WTPKT PK_CONTEXT = 0x0001;
constexpr WTPKT PK_STATUS = 0x0002;
constexpr WTPKT PK_TIME = 0x0004;
constexpr WTPKT PK_CHANGED = 0x0008;
constexpr WTPKT PK_SERIAL_NUMBER = 0x0010;
constexpr WTPKT PK_CURSOR = 0x0020;
constexpr WTPKT PK_BUTTONS = 0x0040;
constexpr WTPKT PK_X = 0x0080;
constexpr WTPKT PK_Y = 0x0100;
constexpr WTPKT PK_Z = 0x0200;
constexpr WTPKT PK_NORMAL_PRESSURE = 0x0400;
constexpr WTPKT PK_TANGENT_PRESSURE = 0x0800;
constexpr WTPKT PK_ORIENTATION = 0x1000;
constexpr WTPKT PK_ROTATION = 0x2000;

// Context options (lcOptions).
constexpr UINT CXO_SYSTEM = 0x0001;
constexpr UINT CXO_PEN = 0x0002;
constexpr UINT CXO_MESSAGES = 0x0004;
constexpr UINT CXO_CSRMESSAGES = 0x0008;
constexpr UINT CXO_MGNINSIDE = 0x4000;
constexpr UINT CXO_MARGIN = 0x8000;

// Context status (lcStatus).
constexpr UINT CXS_DISABLED = 0x0001;
constexpr UINT CXS_OBSCURED = 0x0002;
constexpr UINT CXS_ONTOP = 0x0004;

// Information categories and indexes of WTInfoA.
constexpr UINT WTI_INTERFACE = 1;
constexpr UINT WTI_STATUS = 2;
constexpr UINT WTI_DEFCONTEXT = 3;
constexpr UINT WTI_DEFSYSCTX = 4;
constexpr UINT WTI_DEVICES = 100;
constexpr UINT WTI_CURSORS = 200;
constexpr UINT DVC_NAME = 1;
constexpr UINT DVC_NCSRTYPES = 3;
constexpr UINT DVC_FIRSTCSR = 4;
constexpr UINT DVC_PKTDATA = 6;
constexpr UINT DVC_X = 12;
constexpr UINT DVC_Y = 13;
constexpr UINT DVC_Z = 14;
constexpr UINT DVC_NPRESSURE = 15;
constexpr UINT CSR_NAME = 1;
constexpr UINT CSR_ACTIVE = 2;
constexpr UINT CSR_BUTTONS = 4;
constexpr UINT CSR_BUTTONMAP = 7;
constexpr UINT CSR_NPBUTTON = 9;
constexpr UINT CSR_NPBTNMARKS = 10;

// Messages to a context's window (CXO_MESSAGES).
constexpr UINT WT_DEFBASE = 0x7FF0;
constexpr UINT WT_PACKET = WT_DEFBASE + 0;      // wParam serial, lParam the context
constexpr UINT WT_CTXOPEN = WT_DEFBASE + 1;     // wParam the context, lParam its status
constexpr UINT WT_CTXCLOSE = WT_DEFBASE + 2;    // wParam the context, lParam its status
constexpr UINT WT_CTXUPDATE = WT_DEFBASE + 3;   // wParam the context, lParam its status
constexpr UINT WT_CTXOVERLAP = WT_DEFBASE + 4;  // wParam the context, lParam its status
constexpr UINT WT_PROXIMITY = WT_DEFBASE + 5;   // wParam the context, lParam low word 1 entering, 0 leaving
constexpr UINT WT_INFOCHANGE = WT_DEFBASE + 6;  // wParam the manager, lParam category and index

constexpr size_t LCNAMELEN = 40;

struct LOGCONTEXTA {
    char lcName[LCNAMELEN];
    UINT lcOptions;
    UINT lcStatus;
    UINT lcLocks;
    UINT lcMsgBase;
    UINT lcDevice;
    UINT lcPktRate;
    WTPKT lcPktData;
    WTPKT lcPktMode;
    WTPKT lcMoveMask;
    DWORD lcBtnDnMask;
    DWORD lcBtnUpMask;
    LONG lcInOrgX;
    LONG lcInOrgY;
    LONG lcInOrgZ;
    LONG lcInExtX;
    LONG lcInExtY;
    LONG lcInExtZ;
    LONG lcOutOrgX;
    LONG lcOutOrgY;
    LONG lcOutOrgZ;
    LONG lcOutExtX;
    LONG lcOutExtY;
    LONG lcOutExtZ;
    FIX32 lcSensX;
    FIX32 lcSensY;
    FIX32 lcSensZ;
    BOOL lcSysMode;
    std::int32_t lcSysOrgX;
    std::int32_t lcSysOrgY;
    std::int32_t lcSysExtX;
    std::int32_t lcSysExtY;
    FIX32 lcSysSensX;
    FIX32 lcSysSensY;
};
static_assert(sizeof(LOGCONTEXTA) == 172);

struct AXIS {
    LONG axMin;
    LONG axMax;
    UINT axUnits;
    FIX32 axResolution;
};
static_assert(sizeof(AXIS) == 16);

// The packet of a context whose lcPktData is PK_CURSOR | PK_BUTTONS | PK_X |
// PK_Y | PK_NORMAL_PRESSURE, fields in that order.
struct PACKET {
    UINT pkCursor;
    DWORD pkButtons;
    LONG pkX;
    LONG pkY;
    UINT pkNormalPressure;
};
static_assert(sizeof(PACKET) == 20);

// What the layer serves: cursors 1 (pen) and 2 (eraser) on device 0; the
// device's pressure axis; the physical buttons of a cursor.
constexpr UINT kWintabPenCursor = 1;
constexpr UINT kWintabEraserCursor = 2;
constexpr LONG kWintabPressureMax = 1023;
constexpr LONG kWintabAxisMax = 32767;    // the device's X and Y axes span the primary screen
constexpr size_t kWintabQueueSize = 128;  // packets a context keeps; older ones drop

// The entry points, by their published names.
UINT WTInfoA(UINT category, UINT index, void* output);  // bytes written (output null: needed)
HCTX WTOpenA(QWidget* window, LOGCONTEXTA* context, BOOL enable);
BOOL WTClose(HCTX context);
int WTPacketsGet(HCTX context, int maxPackets, void* packets);  // oldest first, taken out
BOOL WTPacket(HCTX context, UINT serial, void* packet);         // that packet; it and older ones go
BOOL WTEnable(HCTX context, BOOL enable);
BOOL WTOverlap(HCTX context, BOOL toTop);
BOOL WTGetA(HCTX context, LOGCONTEXTA* output);

// The ordinals of the entry points in the tablet library.
constexpr int kOrdinalWTInfoA = 20;
constexpr int kOrdinalWTOpenA = 21;
constexpr int kOrdinalWTClose = 22;
constexpr int kOrdinalWTPacketsGet = 23;
constexpr int kOrdinalWTPacket = 24;
constexpr int kOrdinalWTEnable = 40;
constexpr int kOrdinalWTOverlap = 41;
constexpr int kOrdinalWTGetA = 61;

// The library: loaded (a non-null module) only while a stylus or tablet is
// known; each load is freed once. An unknown ordinal gives null.
struct TabletModule;
using HTABLETMODULE = TabletModule*;
HTABLETMODULE WintabLoadLibrary();
void WintabFreeLibrary(HTABLETMODULE module);
void* WintabProcByOrdinal(HTABLETMODULE module, int ordinal);
// A stylus or tablet device is listed by Qt, or a tablet event has come.
bool WintabPresent();
// Starts watching the application's tablet events (once; WintabLoadLibrary
// and WintabOnArrival start it too).
void WintabStartWatching();
// Called once when the first tablet event comes while no tablet was known,
// so that a owner which could not load before may open now. A token for
// WintabCancelArrival.
std::uintptr_t WintabOnArrival(std::function<void()> arrived);
void WintabCancelArrival(std::uintptr_t token);

// a * b / c rounded to the nearest (halves away from zero); -1 for c 0 or a
// result beyond 32 bits.
int MulDiv(int a, int b, int c);
