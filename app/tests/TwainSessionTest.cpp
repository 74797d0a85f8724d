// The scanner session against a manager of the test's own: every call is
// recorded, and the answers are scripted per triplet.
#include <gtest/gtest.h>

#include <QWidget>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/TwainSession.h"
#include "platform/testing/QtApp.h"
#include "platform/twain/Twain.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Messages.h"

namespace twain_session_test {
namespace {

// What the fake manager saw and what it answers next.
struct FakeManager {
    std::vector<std::string> calls;  // "DAT:MSG", "@src" when sent to the source; "0x401" for an image
    // Each call takes one answer from the front of its queue. The keys carry no "@src", unlike the
    // entries in calls.
    std::map<std::string, std::deque<TW_UINT16>> results;  // by "DAT:MSG"; then the default
    std::deque<TW_UINT16> pendingCounts;                   // MSG_ENDXFER's counts; then 0
    std::deque<TW_UINT16> eventMessages;                   // DAT_EVENT's TWMessage; then MSG_NULL
    QWidget* parent = nullptr;                             // from MSG_OPENDSM
    TW_USERINTERFACE enabled{};                            // from MSG_ENABLEDS
    TW_ONEVALUE transfer{};                                // the MSG_SET container's value
    TW_UINT16 capability = 0;
    // The address the session passed on, not a copy, so a test can tell that its own MSG reached
    // the manager.
    MSG* event = nullptr;
    std::vector<TW_HANDLE> handed;    // the images handed out, each one freed by the session
    TW_STATUS* status = nullptr;      // the buffer of the last status query
    TW_IDENTITY origin{};             // the program's identity at MSG_OPENDSM
    std::vector<std::string> opened;  // the source name each MSG_OPENDS asked for
};

// The manager entry is a plain function without a context argument, so it finds the current test's
// state here. SetUp sets it, and TearDown clears it once the session is gone.
FakeManager* g_fake = nullptr;

// A data type without a name here is given as its number, so an unexpected call still shows up in
// the recorded list and fails the comparison.
std::string DatName(TW_UINT16 dat) {
    switch (dat) {
        case DAT_CAPABILITY:
            return "CAPABILITY";
        case DAT_EVENT:
            return "EVENT";
        case DAT_IDENTITY:
            return "IDENTITY";
        case DAT_PARENT:
            return "PARENT";
        case DAT_PENDINGXFERS:
            return "PENDINGXFERS";
        case DAT_STATUS:
            return "STATUS";
        case DAT_USERINTERFACE:
            return "USERINTERFACE";
        case DAT_IMAGENATIVEXFER:
            return "IMAGENATIVEXFER";
        default:
            return std::to_string(dat);
    }
}

// Falls back to the number as DatName does; the two together make the key for both the recorded
// calls and the scripted results.
std::string MsgName(TW_UINT16 msg) {
    const std::map<TW_UINT16, std::string> names = {
        {MSG_GET, "GET"},           {MSG_GETDEFAULT, "GETDEFAULT"},     {MSG_SET, "SET"},
        {MSG_OPENDSM, "OPENDSM"},   {MSG_CLOSEDSM, "CLOSEDSM"},         {MSG_OPENDS, "OPENDS"},
        {MSG_CLOSEDS, "CLOSEDS"},   {MSG_USERSELECT, "USERSELECT"},     {MSG_DISABLEDS, "DISABLEDS"},
        {MSG_ENABLEDS, "ENABLEDS"}, {MSG_PROCESSEVENT, "PROCESSEVENT"}, {MSG_ENDXFER, "ENDXFER"}};
    const auto found = names.find(msg);
    return found == names.end() ? std::to_string(msg) : found->second;
}

// The field is zeroed first and at most size - 1 bytes are copied, so the name stays terminated
// and no part of a longer earlier name remains.
void SetName(TW_IDENTITY& identity, const char* name) {
    std::memset(identity.ProductName, 0, sizeof identity.ProductName);
    std::strncpy(identity.ProductName, name, sizeof identity.ProductName - 1);
}

// Stands in for the manager's single entry point. It records the call, picks the result (scripted,
// else the default for the triplet), and only then fills in the data, because what some triplets
// hand back depends on that result. A null destination means the call is for the manager itself.
TW_UINT16 FakeEntry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32, TW_UINT16 dat, TW_UINT16 msg,
                    TW_MEMREF data) {
    FakeManager& fake = *g_fake;
    const std::string key = DatName(dat) + ":" + MsgName(msg);
    // Recorded before the result is chosen, so failed calls appear in the list too.
    fake.calls.push_back(key + (destination ? "@src" : ""));
    TW_UINT16 result = TWRC_SUCCESS;
    if (dat == DAT_EVENT)
        result = TWRC_NOTDSEVENT;
    else if (dat == DAT_IMAGENATIVEXFER)
        result = TWRC_XFERDONE;
    // An exhausted queue counts as no script. With {TWRC_CANCEL} for the image transfer, the first
    // transfer is cancelled and the second gets TWRC_XFERDONE again.
    if (auto scripted = fake.results.find(key); scripted != fake.results.end() && !scripted->second.empty()) {
        result = scripted->second.front();
        scripted->second.pop_front();
    }
    switch (dat) {
        case DAT_PARENT:
            if (msg == MSG_OPENDSM) {
                // The data of MSG_OPENDSM points to the variable holding the parent window, hence
                // the extra level of indirection.
                fake.parent = *static_cast<QWidget**>(data);
                fake.origin = *origin;
            }
            break;
        case DAT_IDENTITY: {
            auto* identity = static_cast<TW_IDENTITY*>(data);
            if (msg == MSG_GETDEFAULT)
                SetName(*identity, "Default");
            else if (msg == MSG_USERSELECT && result == TWRC_SUCCESS) {
                // Name and id differ from those given by MSG_OPENDS below, so a choice carried
                // over into a later open would be seen as "Chosen#9".
                SetName(*identity, "Chosen");
                identity->Id = 9;
            }
            // Must come before the block below, which overwrites name and id: what is kept is the
            // session's request, not the manager's answer.
            if (msg == MSG_OPENDS)
                fake.opened.push_back(std::string(identity->ProductName) + "#" +
                                      std::to_string(identity->Id));
            if (msg == MSG_OPENDS && result == TWRC_SUCCESS) {
                identity->Id = 7;
                SetName(*identity, "Default");
            }
            break;
        }
        case DAT_CAPABILITY: {
            const auto* capability = static_cast<TW_CAPABILITY*>(data);
            fake.capability = capability->Cap;
            // The session has to offer the value in a one-value container whose block is exactly
            // that record's size, or the copy below would not read what it expects.
            EXPECT_EQ(capability->ConType, TWON_ONEVALUE);
            EXPECT_EQ(TwainHandleSize(capability->hContainer), sizeof(TW_ONEVALUE));
            // The value is copied out because the container belongs to the caller, who may free it
            // once this call returns.
            std::memcpy(&fake.transfer, TwainLockHandle(capability->hContainer), sizeof fake.transfer);
            break;
        }
        case DAT_USERINTERFACE:
            if (msg == MSG_ENABLEDS)
                fake.enabled = *static_cast<TW_USERINTERFACE*>(data);
            break;
        case DAT_EVENT: {
            auto* event = static_cast<TW_EVENT*>(data);
            fake.event = static_cast<MSG*>(event->pEvent);
            // The session must clear the field before each call. With no scripted message it stays
            // MSG_NULL, meaning that the source has nothing to tell.
            EXPECT_EQ(event->TWMessage, MSG_NULL);
            if (!fake.eventMessages.empty()) {
                event->TWMessage = fake.eventMessages.front();
                fake.eventMessages.pop_front();
            }
            break;
        }
        case DAT_IMAGENATIVEXFER: {
            auto* handle = static_cast<TW_HANDLE*>(data);
            // The session must pass an empty handle, so that after a failed transfer it cannot
            // take an old value for a new block.
            EXPECT_EQ(*handle, nullptr);
            // A cancelled transfer may hand out a block too: the session frees it.
            if (result == TWRC_XFERDONE || result == TWRC_CANCEL) {
                *handle = TwainAllocHandle(4);
                // The block carries its own number, taken before it joins the list: the first is
                // 0, the second 1. The owner's handler reads this byte to tell which image it got.
                static_cast<BYTE*>(TwainLockHandle(*handle))[0] = static_cast<BYTE>(fake.handed.size());
                fake.handed.push_back(*handle);
            }
            break;
        }
        case DAT_PENDINGXFERS: {
            auto* pending = static_cast<TW_PENDINGXFERS*>(data);
            // Without a scripted count the field keeps the session's 0, which ends the batch after
            // one image.
            EXPECT_EQ(pending->Count, 0);
            if (!fake.pendingCounts.empty()) {
                pending->Count = fake.pendingCounts.front();
                fake.pendingCounts.pop_front();
            }
            break;
        }
        case DAT_STATUS:
            // Only the address is kept, as one test compares the buffers of two sessions; the
            // status itself is left as it came.
            fake.status = static_cast<TW_STATUS*>(data);
            break;
        default:
            break;
    }
    return result;
}

// Puts a session between the fake manager and an owner window that takes the images. The fake's
// calls and the owner's image messages go into one list, so a test can check their order against
// each other.
class TwainSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_fake = &fake;
        SetTwainManagerEntry(&FakeEntry);
        SetTwainIdentity(identity, 1, 0, "Info", "Maker", "Family", "Product");
        // Plays the owner's part in a transfer: the image handle comes in lParam. The handler only
        // reads the block, since freeing it is the session's task.
        SetMessageHandler(&owner, UM_TWAIN_IMAGE, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
            EXPECT_EQ(wParam, 0u);
            auto handle = reinterpret_cast<TW_HANDLE>(lParam);
            fake.calls.push_back("0x401");
            // A null handle is noted as -1, which no handed-out block can give.
            received.push_back(handle ? static_cast<BYTE*>(TwainLockHandle(handle))[0] : -1);
            return 0;
        });
    }
    void TearDown() override {
        // The session goes first: its end may still disable the source and close source and
        // manager through FakeEntry, which needs both the entry and g_fake.
        session.reset();
        SetTwainManagerEntry(nullptr);
        g_fake = nullptr;
    }

    // Members are initialised in the order of declaration, so this has to stay above owner. The
    // comma expression runs TestApp() for its effect and stores true.
    bool appMade = (TestApp(), true);  // the owner window needs the application first
    FakeManager fake;
    // The session gets this address while the fixture is built, before SetUp fills the record in.
    // The test that expects "Product" at MSG_OPENDSM therefore relies on the session reading it
    // when it opens the manager.
    TW_IDENTITY identity{};
    QWidget owner;
    std::vector<int> received;  // the first byte of each image the owner got
    std::unique_ptr<C_TwainSession> session = std::make_unique<C_TwainSession>(&identity, &owner);
};

// One case of the table: script prepares the fake, act drives the session, and the rest is
// compared afterwards. A null script leaves the default answers.
struct Row {
    const char* name;
    std::function<void(FakeManager&)> script;
    // The calls before the last step are not counted.
    std::function<int(C_TwainSession&, FakeManager&)> act;
    // What act has to return, which in the rows is the return value of its last session call.
    int result;
    std::vector<std::string> calls;
    int managerOpen;
    int sourceOpen;
    int sourceEnabled;
    std::vector<int> images = {};  // the handed-out blocks (by number) the owner received
};

// Acquires, then forgets what that called.
void StartAcquire(C_TwainSession& session, FakeManager& fake) {
    // ASSERT_EQ returns from this helper only. The opening calls then stay in the list, so the
    // row's comparison fails as well.
    ASSERT_EQ(session.Acquire(), 1);
    fake.calls.clear();
}

// The message's content does not matter: whether it belongs to the source, and what the source
// says, comes from the fake's scripts.
int ProcessOne(C_TwainSession& session) {
    MSG msg{nullptr, WM_USER + 0x7F, 0, 0, nullptr};
    return session.ProcessEvent(&msg);
}

// The source is opened through the manager, so MSG_OPENDS has no "@src"; the two calls after it go
// to the source itself.
const std::vector<std::string> kOpenCalls = {"PARENT:OPENDSM", "IDENTITY:OPENDS", "CAPABILITY:SET@src",
                                             "USERINTERFACE:ENABLEDS@src"};

std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Must stay below kOpenCalls and Join, as these objects are initialised at run time in the order
// they are defined. Throughout the rows, a result other than TWRC_SUCCESS is followed by a status
// query sent to the same receiver, manager or source; event calls are the exception and are never
// followed by one.
const Row kRows[] = {
    {"SelectSourceWithoutAManager",
     [](FakeManager& f) { f.results["PARENT:OPENDSM"] = {TWRC_FAILURE}; },
     [](C_TwainSession& s, FakeManager&) { return s.RunSelectSource(); },
     0,
     {"PARENT:OPENDSM", "STATUS:GET"},
     0,
     0,
     0},
    {"SelectSourceShowsTheListAndCloses",
     nullptr,
     [](C_TwainSession& s, FakeManager&) { return s.RunSelectSource(); },
     1,
     {"PARENT:OPENDSM", "IDENTITY:GETDEFAULT", "IDENTITY:USERSELECT", "PARENT:CLOSEDSM"},
     0,
     0,
     0},
    {"SelectSourceCancelled",
     [](FakeManager& f) { f.results["IDENTITY:USERSELECT"] = {TWRC_CANCEL}; },
     [](C_TwainSession& s, FakeManager&) { return s.RunSelectSource(); },
     1,
     {"PARENT:OPENDSM", "IDENTITY:GETDEFAULT", "IDENTITY:USERSELECT", "STATUS:GET", "PARENT:CLOSEDSM"},
     0,
     0,
     0},
    {"AcquireEnablesTheSource", nullptr, [](C_TwainSession& s, FakeManager&) { return s.Acquire(); }, 1,
     kOpenCalls, 1, 1, 1},
    {"AcquireTwiceCloses",
     nullptr,
     [](C_TwainSession& s, FakeManager& f) {
         // Acquire works as a switch: with the source enabled, a second call closes everything in
         // the reverse order of opening, and returns 1 because the closing succeeded.
         StartAcquire(s, f);
         return s.Acquire();
     },
     1,
     {"USERINTERFACE:DISABLEDS@src", "IDENTITY:CLOSEDS", "PARENT:CLOSEDSM"},
     0,
     0,
     0},
    {"AcquireTwiceWhenTheSourceWillNotClose",
     [](FakeManager& f) { f.results["IDENTITY:CLOSEDS"] = {TWRC_FAILURE}; },
     [](C_TwainSession& s, FakeManager& f) {
         // The source is already disabled when closing it fails, so it ends up open but not
         // enabled, and the manager is not closed under an open source.
         StartAcquire(s, f);
         return s.Acquire();
     },
     0,
     {"USERINTERFACE:DISABLEDS@src", "IDENTITY:CLOSEDS", "STATUS:GET"},
     1,
     1,
     0},
    {"AcquireWhenTheSourceWillNotDisable",
     [](FakeManager& f) { f.results["USERINTERFACE:DISABLEDS"] = {TWRC_FAILURE}; },
     [](C_TwainSession& s, FakeManager& f) {
         // Closing stops at the first step that fails. The source stays enabled, so neither
         // MSG_CLOSEDS nor MSG_CLOSEDSM is sent and all three flags remain 1.
         StartAcquire(s, f);
         return s.Acquire();
     },
     0,
     {"USERINTERFACE:DISABLEDS@src", "STATUS:GET@src"},
     1,
     1,
     1},
    {"AcquireWithoutAManager",
     [](FakeManager& f) { f.results["PARENT:OPENDSM"] = {TWRC_FAILURE}; },
     [](C_TwainSession& s, FakeManager&) { return s.Acquire(); },
     0,
     {"PARENT:OPENDSM", "STATUS:GET"},
     0,
     0,
     0},
    {"AcquireWithoutASource",
     [](FakeManager& f) { f.results["IDENTITY:OPENDS"] = {TWRC_FAILURE}; },
     [](C_TwainSession& s, FakeManager&) { return s.Acquire(); },
     0,
     {"PARENT:OPENDSM", "IDENTITY:OPENDS", "STATUS:GET", "PARENT:CLOSEDSM"},
     0,
     0,
     0},
    {"AcquireWhenNativeTransfersAreRefused",
     [](FakeManager& f) { f.results["CAPABILITY:SET"] = {TWRC_FAILURE}; },
     [](C_TwainSession& s, FakeManager&) { return s.Acquire(); },
     0,
     {"PARENT:OPENDSM", "IDENTITY:OPENDS", "CAPABILITY:SET@src", "STATUS:GET@src", "IDENTITY:CLOSEDS",
      "PARENT:CLOSEDSM"},
     0,
     0,
     0},
    {"AcquireWhenTheSourceWillNotEnable",
     [](FakeManager& f) { f.results["USERINTERFACE:ENABLEDS"] = {TWRC_FAILURE}; },
     [](C_TwainSession& s, FakeManager&) { return s.Acquire(); }, 0,
     Join(kOpenCalls, {"STATUS:GET@src", "IDENTITY:CLOSEDS", "PARENT:CLOSEDSM"}), 0, 0, 0},
    {"ThreeImagesInOneBatch",
     [](FakeManager& f) {
         // One event is enough for the whole batch: the session fetches all the images within a
         // single ProcessEvent call.
         f.results["EVENT:PROCESSEVENT"] = {TWRC_DSEVENT};
         f.eventMessages = {MSG_XFERREADY};
         // The counts still waiting after each image: 2 and 1 make the session fetch another, 0
         // ends the loop, which gives three images.
         f.pendingCounts = {2, 1, 0};
     },
     [](C_TwainSession& s, FakeManager& f) {
         StartAcquire(s, f);
         return ProcessOne(s);
     },
     1,
     {"EVENT:PROCESSEVENT@src", "IMAGENATIVEXFER:GET@src", "STATUS:GET@src", "0x401",
      "PENDINGXFERS:ENDXFER@src", "IMAGENATIVEXFER:GET@src", "STATUS:GET@src", "0x401",
      "PENDINGXFERS:ENDXFER@src", "IMAGENATIVEXFER:GET@src", "STATUS:GET@src", "0x401",
      "PENDINGXFERS:ENDXFER@src"},
     1,
     1,
     1,
     {0, 1, 2}},
    {"ACancelledTransferIsFreedAndTheNextFollows",
     [](FakeManager& f) {
         f.results["EVENT:PROCESSEVENT"] = {TWRC_DSEVENT};
         // Only the first transfer is cancelled. Its block, number 0, never reaches the owner, so
         // the one image received is number 1.
         f.results["IMAGENATIVEXFER:GET"] = {TWRC_CANCEL};
         f.eventMessages = {MSG_XFERREADY};
         f.pendingCounts = {1, 0};
     },
     [](C_TwainSession& s, FakeManager& f) {
         StartAcquire(s, f);
         return ProcessOne(s);
     },
     1,
     {"EVENT:PROCESSEVENT@src", "IMAGENATIVEXFER:GET@src", "STATUS:GET@src", "PENDINGXFERS:ENDXFER@src",
      "IMAGENATIVEXFER:GET@src", "STATUS:GET@src", "0x401", "PENDINGXFERS:ENDXFER@src"},
     1,
     1,
     1,
     {1}},
    {"AFailedTransferIsEndedAndTheNextFollows",
     [](FakeManager& f) {
         f.results["EVENT:PROCESSEVENT"] = {TWRC_DSEVENT};
         // Unlike a cancelled transfer, a failed one hands out no block, so the image that follows
         // is number 0. The failed transfer still needs its MSG_ENDXFER, which also tells that
         // another is waiting.
         f.results["IMAGENATIVEXFER:GET"] = {TWRC_FAILURE};
         f.eventMessages = {MSG_XFERREADY};
         f.pendingCounts = {1, 0};
     },
     [](C_TwainSession& s, FakeManager& f) {
         StartAcquire(s, f);
         return ProcessOne(s);
     },
     1,
     {"EVENT:PROCESSEVENT@src", "IMAGENATIVEXFER:GET@src", "STATUS:GET@src", "PENDINGXFERS:ENDXFER@src",
      "IMAGENATIVEXFER:GET@src", "STATUS:GET@src", "0x401", "PENDINGXFERS:ENDXFER@src"},
     1,
     1,
     1,
     {0}},
    {"AFailedEndOfTransferStopsTheBatch",
     [](FakeManager& f) {
         f.results["EVENT:PROCESSEVENT"] = {TWRC_DSEVENT};
         f.results["PENDINGXFERS:ENDXFER"] = {TWRC_FAILURE};
         f.eventMessages = {MSG_XFERREADY};
         // The fake still reports three waiting images, but a count that comes with a failed call
         // must not be followed: no second transfer is started. The first image was delivered
         // before the failure and counts.
         f.pendingCounts = {3};
     },
     [](C_TwainSession& s, FakeManager& f) {
         StartAcquire(s, f);
         return ProcessOne(s);
     },
     1,
     {"EVENT:PROCESSEVENT@src", "IMAGENATIVEXFER:GET@src", "STATUS:GET@src", "0x401",
      "PENDINGXFERS:ENDXFER@src", "STATUS:GET@src"},
     1,
     1,
     1,
     {0}},
    {"ACloseRequestClosesSourceAndManagerAndAcquireLoadsAgain",
     [](FakeManager& f) {
         f.results["EVENT:PROCESSEVENT"] = {TWRC_DSEVENT};
         f.eventMessages = {MSG_CLOSEDSREQ};
     },
     [](C_TwainSession& s, FakeManager& f) {
         StartAcquire(s, f);
         // The close request is handled inside ProcessEvent, so the manager is already closed when
         // it returns. The list is not cleared here, so the row expects the closing calls and then
         // a complete new opening.
         EXPECT_EQ(ProcessOne(s), 1);
         EXPECT_EQ(s.IsManagerOpen(), 0);
         return s.Acquire();
     },
     1,
     Join({"EVENT:PROCESSEVENT@src", "USERINTERFACE:DISABLEDS@src", "IDENTITY:CLOSEDS", "PARENT:CLOSEDSM"},
          kOpenCalls),
     1, 1, 1},
    {"ACloseAnswerClosesToo",
     [](FakeManager& f) {
         f.results["EVENT:PROCESSEVENT"] = {TWRC_DSEVENT};
         // The source's OK answer takes the same path as its close request.
         f.eventMessages = {MSG_CLOSEDSOK};
     },
     [](C_TwainSession& s, FakeManager& f) {
         StartAcquire(s, f);
         return ProcessOne(s);
     },
     1,
     {"EVENT:PROCESSEVENT@src", "USERINTERFACE:DISABLEDS@src", "IDENTITY:CLOSEDS", "PARENT:CLOSEDSM"},
     0,
     0,
     0},
    {"ANonSourceMessageGivesZeroAndNoStatusQuery",
     nullptr,
     [](C_TwainSession& s, FakeManager& f) {
         // Without a script the fake answers TWRC_NOTDSEVENT, so the message is not the source's
         // and ProcessEvent gives 0.
         StartAcquire(s, f);
         return ProcessOne(s);
     },
     0,
     {"EVENT:PROCESSEVENT@src"},
     1,
     1,
     1},
    {"AFailedEventCallGivesZeroAndNoStatusQuery",
     [](FakeManager& f) { f.results["EVENT:PROCESSEVENT"] = {TWRC_FAILURE}; },
     [](C_TwainSession& s, FakeManager& f) {
         // A failed event call is treated like a message that is not the source's: it gives 0 and
         // leaves the source enabled.
         StartAcquire(s, f);
         return ProcessOne(s);
     },
     0,
     {"EVENT:PROCESSEVENT@src"},
     1,
     1,
     1},
    {"NoSourceNoEventCall",
     nullptr,
     [](C_TwainSession& s, FakeManager&) { return ProcessOne(s); },
     0,
     {},
     0,
     0,
     0},
    {"SelectSourceWhileASourceRunsClosesIt",
     nullptr,
     [](C_TwainSession& s, FakeManager& f) {
         // With a source running, the command closes it and returns 1 without showing the list, so
         // no MSG_USERSELECT appears.
         StartAcquire(s, f);
         return s.RunSelectSource();
     },
     1,
     {"USERINTERFACE:DISABLEDS@src", "IDENTITY:CLOSEDS", "PARENT:CLOSEDSM"},
     0,
     0,
     0},
};

TEST_F(TwainSessionTest, Table) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        // Assigned in place, so g_fake and the owner's handler go on pointing to the right object.
        fake = FakeManager{};
        received.clear();
        session = std::make_unique<C_TwainSession>(&identity, &owner);
        if (row.script)
            row.script(fake);
        EXPECT_EQ(row.act(*session, fake), row.result);
        EXPECT_EQ(fake.calls, row.calls);
        EXPECT_EQ(session->IsManagerOpen(), row.managerOpen);
        EXPECT_EQ(session->IsSourceOpen(), row.sourceOpen);
        EXPECT_EQ(session->IsSourceEnabled(), row.sourceEnabled);
        // Each image reached the owner while its handle lived (the leak check sees any left unfreed).
        EXPECT_EQ(received, row.images);
        // Ended here, after the checks, while this row's fake is still in use. Left to the next
        // round, a session with an open source would send its closing calls into the next row's
        // fresh list and fail that row.
        session.reset();
    }
}

TEST_F(TwainSessionTest, TheManagerGetsTheOwnerTheIdentityAndANativeTransfer) {
    ASSERT_EQ(session->Acquire(), 1);
    EXPECT_EQ(fake.parent, &owner);
    EXPECT_STREQ(fake.origin.ProductName, "Product");
    EXPECT_EQ(fake.enabled.ShowUI, 1);
    const TW_HANDLE enabledParent = fake.enabled.hParent;  // the record is packed: read, not referenced
    EXPECT_EQ(enabledParent, &owner);
    EXPECT_EQ(fake.capability, ICAP_XFERMECH);
    EXPECT_EQ(fake.transfer.ItemType, TWTY_UINT16);
    const TW_UINT32 item = fake.transfer.Item;
    EXPECT_EQ(item, TWSX_NATIVE);

    fake.results["EVENT:PROCESSEVENT"] = {TWRC_DSEVENT};
    MSG msg{&owner, WM_USER + 0x7F, 3, 4, nullptr};
    // No source message is scripted, so TWRC_DSEVENT alone makes the result 1, even with nothing
    // for the session to act on.
    EXPECT_EQ(session->ProcessEvent(&msg), 1);
    EXPECT_EQ(fake.event, &msg);

    // The session's end closes what is open.
    fake.calls.clear();
    session.reset();
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"USERINTERFACE:DISABLEDS@src", "IDENTITY:CLOSEDS",
                                                    "PARENT:CLOSEDSM"}));
}

TEST_F(TwainSessionTest, OneStatusBufferServesEverySession) {
    // Two failures, one for each session's first try, since only a failed call leads to the status
    // query that shows the buffer's address.
    fake.results["PARENT:OPENDSM"] = {TWRC_FAILURE, TWRC_FAILURE};
    C_TwainSession other(&identity, &owner);
    EXPECT_EQ(session->LoadManager(), 0);
    TW_STATUS* first = fake.status;
    EXPECT_EQ(other.LoadManager(), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(fake.status, first);
    // The manager is taken again on the next try.
    EXPECT_EQ(other.LoadManager(), 1);
}

TEST_F(TwainSessionTest, TheChosenSourceLastsOnlyUntilTheNextOpen) {
    // The fake fills in "Chosen" and id 9 here, and the manager is closed again before the call
    // returns.
    EXPECT_EQ(session->RunSelectSource(), 1);
    fake.calls.clear();
    // The default source opens: the session asks with no name and no id.
    ASSERT_EQ(session->OpenSource(), 1);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"PARENT:OPENDSM", "IDENTITY:OPENDS"}));
    // An empty name and id 0 give "#0"; a remembered choice would give "Chosen#9".
    EXPECT_EQ(fake.opened, (std::vector<std::string>{"#0"}));
    // Selecting while a source is open shows no list.
    fake.calls.clear();
    // Returns 1 although nothing is asked of the manager: an open source is no error here.
    EXPECT_EQ(session->SelectSource(), 1);
    EXPECT_TRUE(fake.calls.empty());
}

TEST(TwainIdentity, FixedValuesAndTextsCutTo31Characters) {
    TW_IDENTITY identity;
    // Filling the record with a value other than zero exposes any checked field that is not set,
    // and any text that is not given its own terminator.
    std::memset(&identity, 0xAB, sizeof identity);
    const std::string longText(40, 'x');
    SetTwainIdentity(identity, 2, 5, longText, "Maker", "Family", "Product");
    EXPECT_EQ(identity.Id, 0u);
    EXPECT_EQ(identity.Version.MajorNum, 2);
    EXPECT_EQ(identity.Version.MinorNum, 5);
    EXPECT_EQ(identity.Version.Language, TWLG_ENGLISH_USA);
    EXPECT_EQ(identity.Version.Country, TWCY_USA);
    // The string is built up to the terminator, so 31 characters out of 40 prove both the cut and
    // the zero after it.
    EXPECT_EQ(std::string(identity.Version.Info), std::string(31, 'x'));
    EXPECT_EQ(identity.ProtocolMajor, 1);
    EXPECT_EQ(identity.ProtocolMinor, 8);
    const TW_UINT32 groups = identity.SupportedGroups;
    EXPECT_EQ(groups, 3u);
    EXPECT_STREQ(identity.Manufacturer, "Maker");
    EXPECT_STREQ(identity.ProductFamily, "Family");
    EXPECT_STREQ(identity.ProductName, "Product");
}

}  // namespace
}  // namespace twain_session_test
