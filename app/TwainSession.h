#pragma once
// C_TwainSession: picks a scanner or camera and acquires images from it
// through the data source manager (platform/twain), which is taken only while
// it is needed. The states go closed -> manager open -> source open -> source
// enabled (its dialog shows) and back; each flag is set only by the call that
// reaches its state and cleared only by the call that leaves it. Every image
// arrives as a packed DIB sent to the owner window as UM_TWAIN_IMAGE (lParam
// the handle, valid during the call only). The frame owns one session and
// hands it every message while it runs. User-interface thread only.

#include <string>

#include "platform/twain/Twain.h"

class QWidget;
struct MSG;

// Fills the program's identity: version major.minor, the info text, the
// manufacturer, family and product texts (each cut to 31 characters), with
// the fixed values (protocol 1.8, English/USA, control and image groups).
void SetTwainIdentity(TW_IDENTITY& identity, int major, int minor, const std::string& info,
                      const std::string& manufacturer, const std::string& family, const std::string& product);

class C_TwainSession {
public:
    // Both are observed and must outlive the session; the owner is also the
    // parent window handed to the manager.
    C_TwainSession(TW_IDENTITY* identity, QWidget* owner);
    ~C_TwainSession();
    C_TwainSession(const C_TwainSession&) = delete;
    C_TwainSession& operator=(const C_TwainSession&) = delete;

    // The manager-open flag after taking the manager (ours unless a program
    // set its own) and opening it.
    int LoadManager();
    // The source-open flag after opening the manager's default source.
    int OpenSource();
    // The source-enabled flag after enabling the source with its dialog.
    int EnableSource();
    // 1 when the source is no longer enabled.
    int DisableSource();
    // The manager's source list; always 1.
    int SelectSource();
    // 1 when the source agreed to native transfers.
    int SetNativeTransfer();
    // Every pending image, each sent to the owner and freed after.
    void TransferImages();
    // 1 when no source is open any more (an enabled one is disabled first).
    int CloseSource();
    // 1 when the manager is closed (an open source is closed first).
    int CloseManager();
    int Close() { return CloseManager(); }

    // File > Select Source: the SelectSource result, 0 without a manager;
    // leaves the manager closed.
    int RunSelectSource();
    // File > Acquire and Multiple Acquire: non-zero when a source was
    // enabled; with the manager already open it closes the session instead
    // and returns the close result.
    int Acquire();
    // 1 when the message was the source's (the frame then drops it).
    int ProcessEvent(MSG* msg);

    int IsManagerOpen() const { return m_bManagerOpen; }
    int IsSourceOpen() const { return m_bSourceOpen; }
    int IsSourceEnabled() const { return m_bSourceEnabled; }

    // The manager with the program's identity as origin. A failure of anything
    // but DAT_EVENT is followed by the status query to the same destination.
    TW_UINT16 CallManager(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dataType, TW_UINT16 message,
                          TW_MEMREF data);

private:
    void ForgetSource();

    TW_IDENTITY* m_pAppIdentity;  // observed
    QWidget* m_pOwner;            // observed
    // The manager's entry while it is taken (in place of a loaded library).
    DSMENTRYPROC m_pfnDSMEntry = nullptr;
    TW_IDENTITY m_sourceIdentity{};
    TW_INT32 m_bManagerOpen = 0;
    TW_INT32 m_bSourceOpen = 0;
    TW_INT32 m_bSourceEnabled = 0;
};
