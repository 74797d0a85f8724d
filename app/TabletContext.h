#pragma once
// The pen tablet's context: reads each packet's normal pressure and keeps the
// last one on 0..255 (255, full pressure, without a tablet) for the brush
// size, opacity and colour amounts and the magnetic pen. The main frame makes
// it when its window is shown, gives it every message first and closes it
// with the window. User-interface thread only.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "platform/Win32Types.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Wintab.h"

class C_TabletContext {
public:
    // Opens the context at once when the tablet library loads; when it
    // cannot, the first tablet event that comes later opens it.
    explicit C_TabletContext(QWidget* owner);
    ~C_TabletContext();
    C_TabletContext(const C_TabletContext&) = delete;
    C_TabletContext& operator=(const C_TabletContext&) = delete;

    // 1 when the library is loaded (now or before), its entry points looked up.
    int LoadWintab();
    // Opens the context on the owner's window (see the .cpp); without the
    // library nothing happens, a refused context leaves it loaded.
    void Open();
    // Closes the context and unloads the library.
    void Close();
    int IsLoaded() const { return m_hModule != nullptr ? 1 : 0; }
    // The last pressure 0..255; `active` gets 1 while packets arrive.
    int GetPressure(int* active = nullptr) const;
    // The pressure ranges of the last packet's cursor.
    void QueryRanges();
    // A packet's pressure on 0..255.
    int PacketPressure(const PACKET& packet);
    // The pre-translation filter: handled is set for tablet messages, which
    // the frame then does not process further. The result is 0.
    LRESULT FilterMessage(const MSG* msg, int* handled);

    // The entry points when the library is loaded, else 0.
    UINT WTInfoA(UINT category, UINT index, void* output);
    HCTX WTOpenA(QWidget* window, LOGCONTEXTA* context, BOOL enable);
    BOOL WTClose(HCTX context);
    int WTPacketsGet(HCTX context, int maxPackets, void* packets);
    BOOL WTPacket(HCTX context, UINT serial, void* packet);
    BOOL WTEnable(HCTX context, BOOL enable);
    BOOL WTOverlap(HCTX context, BOOL toTop);
    BOOL WTGetA(HCTX context, LOGCONTEXTA* output);

    HCTX GetContext() const { return m_hContext; }
    // The tick count the 1000 ms rule reads (GetTickCount unless replaced).
    void SetClock(std::function<DWORD()> clock);

private:
    static constexpr DWORD kInactiveAfterMs = 1000;
    void Unload();

    // Entry points, filled at load.
    UINT (*m_pWTInfoA)(UINT, UINT, void*) = nullptr;
    HCTX (*m_pWTOpenA)(QWidget*, LOGCONTEXTA*, BOOL) = nullptr;
    BOOL (*m_pWTClose)(HCTX) = nullptr;
    int (*m_pWTPacketsGet)(HCTX, int, void*) = nullptr;
    BOOL (*m_pWTPacket)(HCTX, UINT, void*) = nullptr;
    BOOL (*m_pWTEnable)(HCTX, BOOL) = nullptr;
    BOOL (*m_pWTOverlap)(HCTX, BOOL) = nullptr;
    BOOL (*m_pWTGetA)(HCTX, LOGCONTEXTA*) = nullptr;
    QPointer<QWidget> m_pOwner;
    HCTX m_hContext = nullptr;
    HTABLETMODULE m_hModule = nullptr;
    int m_nPressure = 255;
    std::int32_t m_reserved1 = 0;
    std::int32_t m_reserved2 = 0;
    int m_nCursor = 0;
    int m_nRangesCursor = -1;
    BYTE m_pressureButton = 255;
    int m_nPressMark = 0;
    int m_nPressRange = 0;
    int m_nAxisMin = 0;
    int m_nAxisRange = 0;
    DWORD m_lastPacketTime = 0;
    std::int32_t m_reserved3 = 0;
    int m_bActive = 0;

    std::function<DWORD()> m_clock;
    std::uintptr_t m_arrivalToken = 0;
};
