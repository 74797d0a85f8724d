/*
 * Drives a TWAIN source through the manager's entry function, with three flags recording how far
 * the session has gone: manager open, source open, source enabled. Opening climbs these states in
 * order and closing walks back down, stopping at the first step that is refused. Acquire makes the
 * climb and returns once the source is enabled; images come later, when ProcessEvent offers window
 * messages to the source and it answers that a transfer is ready. TransferImages then drains the
 * batch and sends the images to the owner window.
 */
#include "app/TwainSession.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/FrameMessages.h"
#include "platform/ui/Messages.h"

namespace twain_session {
namespace {

// Leaves room for the ending zero: a text cut to 31 characters still terminates inside a TW_STR32.
constexpr std::size_t kMaxIdentityText = 31;
constexpr TW_UINT16 kProtocolMajor = 1;
constexpr TW_UINT16 kProtocolMinor = 8;

// The status of a failed call; read so the manager may leave its failure
// state, not used further. Shared by every session.
TW_STATUS g_status{};

void CopyIdentityText(TW_STR32& target, const std::string& text) {
    // The copy below writes no terminator, so the zero fill supplies it: a 40-character text keeps
    // its first 31 characters and byte 31 stays zero.
    std::memset(target, 0, sizeof target);
    std::memcpy(target, text.data(), std::min(text.size(), kMaxIdentityText));
}

}  // namespace
}  // namespace twain_session

void SetTwainIdentity(TW_IDENTITY& identity, int major, int minor, const std::string& info,
                      const std::string& manufacturer, const std::string& family,
                      const std::string& product) {
    using namespace twain_session;
    identity.Id = 0;  // the manager assigns it
    identity.Version.MajorNum = static_cast<TW_UINT16>(major);
    identity.Version.MinorNum = static_cast<TW_UINT16>(minor);
    identity.Version.Language = TWLG_ENGLISH_USA;
    identity.Version.Country = TWCY_USA;
    CopyIdentityText(identity.Version.Info, info);
    identity.ProtocolMajor = kProtocolMajor;
    identity.ProtocolMinor = kProtocolMinor;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    CopyIdentityText(identity.Manufacturer, manufacturer);
    CopyIdentityText(identity.ProductFamily, family);
    CopyIdentityText(identity.ProductName, product);
}

C_TwainSession::C_TwainSession(TW_IDENTITY* identity, QWidget* owner)
    : m_pAppIdentity(identity), m_pOwner(owner) {}

C_TwainSession::~C_TwainSession() {
    // Walks back whatever states are still reached, so the identity and the owner are used once
    // more here.
    Close();
}

TW_UINT16 C_TwainSession::CallManager(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dataType,
                                      TW_UINT16 message, TW_MEMREF data) {
    // No entry is held before LoadManager and after a successful CloseManager; a call then counts
    // as failed.
    if (!m_pfnDSMEntry)
        return TWRC_FAILURE;
    const TW_UINT16 result = m_pfnDSMEntry(m_pAppIdentity, destination, group, dataType, message, data);
    // DAT_EVENT answers "not mine" for most messages: no failure to ask about.
    if (result != TWRC_SUCCESS && dataType != DAT_EVENT)
        m_pfnDSMEntry(m_pAppIdentity, destination, DG_CONTROL, DAT_STATUS, MSG_GET, &twain_session::g_status);
    // The answer to the request itself, not to the status query, so callers can tell TWRC_XFERDONE
    // and TWRC_CANCEL from a failure.
    return result;
}

int C_TwainSession::LoadManager() {
    if (m_bManagerOpen)
        return 1;
    m_pfnDSMEntry = TwainManagerEntry();
    if (!m_pfnDSMEntry)
        return 0;
    // The manager takes the address of a window pointer, hence the local copy.
    QWidget* parent = m_pOwner;
    if (CallManager(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent) == TWRC_SUCCESS)
        m_bManagerOpen = 1;
    return m_bManagerOpen;
}

void C_TwainSession::ForgetSource() {
    // With no Id and no name the manager opens its default source.
    m_sourceIdentity.Id = 0;
    std::memset(m_sourceIdentity.ProductName, 0, sizeof m_sourceIdentity.ProductName);
}

// If the manager opens but the source does not, the manager stays open; Acquire closes it in that
// case.
int C_TwainSession::OpenSource() {
    if (!LoadManager())
        return 0;
    if (!m_bSourceOpen) {
        // A pick made in SelectSource is dropped here as well. It takes effect through the
        // manager, which makes the user's selection its default source.
        ForgetSource();
        if (CallManager(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &m_sourceIdentity) == TWRC_SUCCESS)
            m_bSourceOpen = 1;
    }
    return m_bSourceOpen;
}

// Opens the source on demand. Acquire opens it beforehand because the transfer mechanism has to be
// set between opening and enabling.
int C_TwainSession::EnableSource() {
    if (!m_bSourceOpen) {
        ForgetSource();
        if (!OpenSource())
            return 0;
    }
    if (!m_bSourceEnabled) {
        TW_USERINTERFACE ui{};
        ui.ShowUI = 1;
        ui.hParent = m_pOwner;
        if (CallManager(&m_sourceIdentity, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) == TWRC_SUCCESS)
            m_bSourceEnabled = 1;
    }
    return m_bSourceEnabled;
}

// A refused disable leaves the flag set, and the 0 returned makes CloseSource stop before it
// closes a source that is still enabled.
int C_TwainSession::DisableSource() {
    if (m_bSourceEnabled) {
        TW_USERINTERFACE ui{};
        ui.ShowUI = 1;
        ui.hParent = m_pOwner;
        if (CallManager(&m_sourceIdentity, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui) == TWRC_SUCCESS)
            m_bSourceEnabled = 0;
    }
    return m_bSourceEnabled ? 0 : 1;
}

// The default source is fetched first so the list can start on it. If the user cancels,
// m_sourceIdentity keeps its old value. With a source already open no list is shown.
int C_TwainSession::SelectSource() {
    if (m_bSourceOpen)
        return 1;
    TW_IDENTITY chosen{};
    CallManager(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &chosen);
    if (CallManager(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &chosen) == TWRC_SUCCESS)
        m_sourceIdentity = chosen;
    return 1;
}

// Needs an open source that is not yet enabled, the state in which TWAIN lets capabilities be
// negotiated. The value travels in a memory handle that stays ours and is freed whatever the
// source answers.
int C_TwainSession::SetNativeTransfer() {
    TW_HANDLE block = TwainAllocHandle(sizeof(TW_ONEVALUE));
    if (!block)
        return 0;
    TW_ONEVALUE value{};
    value.ItemType = TWTY_UINT16;
    value.Item = TWSX_NATIVE;
    std::memcpy(TwainLockHandle(block), &value, sizeof value);
    TW_CAPABILITY capability{};
    capability.Cap = ICAP_XFERMECH;
    capability.ConType = TWON_ONEVALUE;
    capability.hContainer = block;
    const TW_UINT16 result = CallManager(&m_sourceIdentity, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
    TwainFreeHandle(block);
    return result == TWRC_SUCCESS ? 1 : 0;
}

void C_TwainSession::TransferImages() {
    TW_PENDINGXFERS pending{};
    do {
        TW_HANDLE dib = nullptr;
        const TW_UINT16 result = CallManager(&m_sourceIdentity, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib);
        // Sent, not posted: the receiver copies the image before the handle goes.
        if (result == TWRC_XFERDONE)
            SendMessage(m_pOwner, UM_TWAIN_IMAGE, 0, reinterpret_cast<LPARAM>(dib));
        // The handle belongs to the program once the source has filled it in, also for a cancelled
        // page.
        if ((result == TWRC_XFERDONE || result == TWRC_CANCEL) && dib)
            TwainFreeHandle(dib);
        // MSG_ENDXFER is sent after a failed page too, and reports how many remain: for two pages
        // it gives 1, then 0, which ends the loop. The reset keeps an old count from driving
        // another round.
        pending.Count = 0;
        if (CallManager(&m_sourceIdentity, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending) !=
            TWRC_SUCCESS)
            break;
    } while (pending.Count != 0);
}

int C_TwainSession::CloseSource() {
    if (m_bSourceOpen) {
        // TWAIN requires disabling before closing; if that fails, the source stays open and the
        // flags still tell the true state.
        if (m_bSourceEnabled && !DisableSource())
            return 0;
        // Opening and closing a source are requests to the manager, so the destination is null and
        // the source is passed as data.
        if (CallManager(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &m_sourceIdentity) == TWRC_SUCCESS)
            m_bSourceOpen = 0;
    }
    return m_bSourceOpen ? 0 : 1;
}

// A refusal at any step leaves the remaining flags and the entry in place, so a later call can
// take up from there.
int C_TwainSession::CloseManager() {
    if (m_bManagerOpen) {
        if (m_bSourceOpen && !CloseSource())
            return 0;
        QWidget* parent = m_pOwner;
        if (CallManager(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent) == TWRC_SUCCESS) {
            m_bManagerOpen = 0;
            m_pfnDSMEntry = nullptr;  // the manager is let go; the next load takes it again
        }
    }
    return m_bManagerOpen ? 0 : 1;
}

// Called while a source is open, this shows no list but still closes the session.
int C_TwainSession::RunSelectSource() {
    if (!LoadManager())
        return 0;
    const int result = SelectSource();
    CloseManager();
    return result;
}

int C_TwainSession::Acquire() {
    // A second Acquire while a source runs ends the session.
    if (m_bManagerOpen)
        return CloseManager();
    // The order matters: the capability is set on an open source before it is enabled. A failure
    // at any step closes what was opened.
    if (!OpenSource() || !SetNativeTransfer() || !EnableSource()) {
        CloseManager();
        return 0;
    }
    return m_bSourceEnabled;
}

int C_TwainSession::ProcessEvent(MSG* msg) {
    if (!m_bSourceOpen)
        return 0;
    TW_EVENT event{};
    event.pEvent = msg;
    // With MSG_NULL preset, an event the source does not comment on falls through to the default
    // case.
    event.TWMessage = MSG_NULL;
    const TW_UINT16 result = CallManager(&m_sourceIdentity, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
    switch (event.TWMessage) {
        case MSG_XFERREADY:
            // The session stays open after the batch, so the user can scan again from the source's
            // dialog.
            TransferImages();
            break;
        case MSG_CLOSEDSREQ:
        case MSG_CLOSEDSOK:
            CloseManager();
            break;
        default:
            break;
    }
    // Taken from the answer before the switch, so it holds even when the session was closed in
    // between.
    return result == TWRC_DSEVENT ? 1 : 0;
}
