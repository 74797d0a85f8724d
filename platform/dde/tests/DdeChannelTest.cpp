/*
 * Checks the shell-open channel in two ways: plain parsing of execute texts and start arguments,
 * and hand-over of commands through a real local socket. A server is run by the event loop of the
 * thread that made it, while a send blocks its caller, so the in-process tests send from a second
 * thread as the main one pumps events. Raw byte messages probe how the server treats peers that
 * break the protocol. The last test starts this same binary as a serving child process and follows
 * its printed output.
 */
#include "platform/dde/DdeChannel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>

#include "platform/NamedMutex.h"
#include "platform/testing/TestEnv.h"

namespace {

// Qt permits one application object per process, so the tests share this one. It keeps referring
// to argc and argv, which therefore have to be static too.
QCoreApplication& CoreApp() {
    static int argc = 1;
    static char name[] = "qvtest";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);  // lives until exit
    return *app;
}

// Runs f on another thread while this one serves its event loop.
template <class F>
void WhileServing(F f) {
    std::atomic<bool> done{false};
    std::thread other([&] {
        f();
        done = true;
    });
    // The server can only accept and answer while this loop pumps events; joining straight away
    // would leave a blocking send without its answer until it timed out.
    while (!done) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // After the join, whatever f wrote through its captures is visible to the caller, so a plain
    // variable can carry a result. The extra round of events lets the server deal with what the
    // worker's last socket actions left queued.
    other.join();
    QCoreApplication::processEvents();
}

DdeSendResult SendWhileServing(const std::vector<std::string>& commands, int timeoutMs = 5000) {
    DdeSendResult result = DdeSendResult::NoInstance;
    WhileServing([&] { result = SendDdeCommands(commands, timeoutMs); });
    return result;
}

// Writes raw bytes as a sender would and tells whether the server hung up.
bool ServerHangsUpOn(const QByteArray& bytes) {
    bool closed = false;
    WhileServing([&] {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(GetDdeServerPath().string()));
        if (!socket.waitForConnected(5000))
            return;
        socket.write(bytes);
        socket.waitForBytesWritten(5000);
        // Counts as a hang-up only when the connection ends within five seconds and no byte of an
        // answer came first; a failed connect also gives false.
        closed = socket.waitForDisconnected(5000) && socket.bytesAvailable() == 0;
    });
    return closed;
}

// Encodes a count or length with the least significant byte first: 257 gives the bytes 01 01 00
// 00.
QByteArray U32(uint32_t v) {
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

}  // namespace

TEST(DdeCommand, ParsesCallsAndRefusesOtherText) {
    using Calls = std::vector<DdeCall>;
    struct Case {
        std::string text;
        bool ok;
        Calls calls;
    } const cases[] = {
        {R"([open("/photos/sea.jpg")])", true, {{"open", {"/photos/sea.jpg"}}}},
        {R"( [print( "a b.jpg" )] [open("x")] )", true, {{"print", {"a b.jpg"}}, {"open", {"x"}}}},
        {R"([printto("a.jpg","Office, 2nd floor","drv","port")])",
         true,
         {{"printto", {"a.jpg", "Office, 2nd floor", "drv", "port"}}}},
        {R"([open("say ""hi"".jpg")])", true, {{"open", {R"(say "hi".jpg)"}}}},
        {R"([open( plain name.jpg ,x)])", true, {{"open", {"plain name.jpg", "x"}}}},
        {"[new]", true, {{"new", {}}}},
        {"[new()]", true, {{"new", {}}}},
        {"[open(,)]", true, {{"open", {"", ""}}}},
        {"", false, {}},
        {"   ", false, {}},
        {"open(\"a\")", false, {}},
        {"[open(\"a\")", false, {}},
        {"[open(\"a)]", false, {}},
        {"[open(\"a\" \"b\")]", false, {}},
        {"[(\"a\")]", false, {}},
        {"[open(\"a\")] junk", false, {}},
        {"[open(a]", false, {}},
    };
    for (const Case& c : cases) {
        // Starts with a leftover call, so the size check below also proves that a refused text
        // empties the list and a parsed one replaces it.
        std::vector<DdeCall> calls{{"stale", {}}};
        EXPECT_EQ(ParseDdeCommand(c.text, calls), c.ok) << c.text;
        ASSERT_EQ(calls.size(), c.calls.size()) << c.text;
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].verb, c.calls[i].verb) << c.text;
            EXPECT_EQ(calls[i].args, c.calls[i].args) << c.text;
        }
    }
}

// The switch may stand anywhere after the program name and in any letter case, while a longer word
// such as "/ddex" does not count. A relative name comes back joined to the working folder.
TEST(DdeCommand, AStartWithTheSwitchMakesItsArgumentsCommands) {
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        std::vector<std::string> args;
        bool dde;
        std::vector<std::string> commands;
    } const cases[] = {
        {{"Quorvist"}, false, {}},
        {{"Quorvist", "/photos/sea.jpg"}, false, {}},
        {{"Quorvist", "/ddex"}, false, {}},
        {{"Quorvist", "/dde"}, true, {}},
        {{"Quorvist", "-DDE", "/photos/sea.jpg"}, true, {R"([open("/photos/sea.jpg")])"}},
        {{"Quorvist", "sea.jpg", "/Dde"}, true, {"[open(\"" + cwd + "/sea.jpg\")]"}},
        {{"Quorvist", "/dde", R"([print("/a.jpg")])", "/say \"hi\".jpg"},
         true,
         {R"([print("/a.jpg")])", R"([open("/say ""hi"".jpg")])"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> commands{"stale"};
        EXPECT_EQ(ParseDdeStart(c.args, commands), c.dde) << c.args.back();
        EXPECT_EQ(commands, c.commands) << c.args.back();
    }
    // A file's command parses back to that file.
    std::vector<DdeCall> calls;
    // The name holds quotes, a comma and brackets, which have a meaning in execute texts, so it
    // survives only if quoting and parsing match.
    ASSERT_TRUE(ParseDdeCommand(MakeDdeOpenCommand("/a \"b\", [c].jpg"), calls));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, std::vector<std::string>{"/a \"b\", [c].jpg"});
}

TEST(DdeHandOver, TheFirstServerTakesTheCommandsASecondOneDoesNotListen) {
    CoreApp();
    TestEnv env;
    std::vector<std::string> first, second;
    C_DdeServer a([&](const std::string& c) {
        first.push_back(c);
        return c != "[refuse()]";
    });
    C_DdeServer b([&](const std::string& c) {
        second.push_back(c);
        return true;
    });
    EXPECT_EQ(SendWhileServing({"[open(\"x\")]"}), DdeSendResult::NoInstance);
    ASSERT_TRUE(a.Listen());
    EXPECT_TRUE(a.Listen());
    EXPECT_FALSE(b.Listen());
    EXPECT_FALSE(b.IsListening());

    EXPECT_EQ(SendWhileServing({"[open(\"1\")]", "[open(\"2\")]"}), DdeSendResult::Accepted);
    EXPECT_EQ(SendWhileServing({}), DdeSendResult::Accepted);
    // The handler refuses the first command, yet the second one still reaches it; the refusal
    // shows only in the result.
    EXPECT_EQ(SendWhileServing({"[refuse()]", "[open(\"3\")]"}), DdeSendResult::Refused);
    EXPECT_EQ(first,
              (std::vector<std::string>{"[open(\"1\")]", "[open(\"2\")]", "[refuse()]", "[open(\"3\")]"}));
    EXPECT_TRUE(second.empty());

    // A command too large to hand over is refused before anything is sent.
    EXPECT_EQ(SendWhileServing({std::string(64 * 1024 + 1, 'x')}), DdeSendResult::Refused);
    EXPECT_EQ(first.size(), 4u);
    // More commands than a message holds (a start naming 600 files) all go,
    // in order; one refused in a later part refuses the whole.
    std::vector<std::string> many;
    // With 256 commands to a message, 600 travel as 256, 256 and 88.
    for (int i = 0; i < 600; ++i)
        many.push_back(MakeDdeOpenCommand(std::to_string(i)));
    EXPECT_EQ(SendWhileServing(many), DdeSendResult::Accepted);
    EXPECT_EQ(std::vector<std::string>(first.begin() + 4, first.end()), many);
    // Index 599 lies in the third message, so the two accepted ones before it must not hide the
    // refusal.
    many[599] = "[refuse()]";
    first.clear();
    EXPECT_EQ(SendWhileServing(many), DdeSendResult::Refused);
    EXPECT_EQ(first, many);

    a.Close();
    EXPECT_FALSE(std::filesystem::exists(GetDdeServerPath()));
    EXPECT_EQ(SendWhileServing({"[open(\"x\")]"}), DdeSendResult::NoInstance);
    ASSERT_TRUE(b.Listen());
    EXPECT_EQ(SendWhileServing({"[open(\"4\")]"}), DdeSendResult::Accepted);
    EXPECT_EQ(second, std::vector<std::string>{"[open(\"4\")]"});
}

TEST(DdeHandOver, ASocketLeftByADeadInstanceIsTakenOver) {
    CoreApp();
    TestEnv env;
    // A bound socket that nobody listens on, as a crash leaves it.
    const std::string path = GetDdeServerPath().string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    // bind creates the socket's file, and closing the descriptor does not remove it; without
    // listen, a connect to it is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(std::filesystem::exists(path));

    // The file exists but nobody listens, which must count as no instance and not as one that
    // stays silent.
    EXPECT_EQ(SendWhileServing({"[open(\"x\")]"}), DdeSendResult::NoInstance);
    std::vector<std::string> seen;
    C_DdeServer server([&](const std::string& c) {
        seen.push_back(c);
        return true;
    });
    ASSERT_TRUE(server.Listen());
    EXPECT_EQ(SendWhileServing({"[open(\"y\")]"}), DdeSendResult::Accepted);
    EXPECT_EQ(seen, std::vector<std::string>{"[open(\"y\")]"});
}

TEST(DdeHandOver, BadOrSilentPeersRunNothingAndHangNobody) {
    CoreApp();
    TestEnv env;
    int calls = 0;
    {
        // The inner block ends this server before the mute one below takes the same path. Its
        // handler counts the calls and accepts each.
        C_DdeServer server([&](const std::string&) { return ++calls > 0; });
        ASSERT_TRUE(server.Listen());
        // A message is a count, then a length and the bytes for each command. The last case
        // announces one command of two bytes and sends three.
        struct Case {
            const char* what;
            QByteArray bytes;
        } const cases[] = {
            {"huge count", U32(0xFFFFFFFFu)},
            {"one too many", U32(257)},
            {"huge length", U32(1) + U32(0x7FFFFFFFu)},
            {"bytes after the message", U32(1) + U32(2) + QByteArray("ab!")},
        };
        for (const Case& c : cases)
            EXPECT_TRUE(ServerHangsUpOn(c.bytes)) << c.what;
        EXPECT_EQ(calls, 0);
        // A sender that leaves half-way is forgotten; the server goes on.
        WhileServing([] {
            QLocalSocket socket;
            socket.connectToServer(QString::fromStdString(GetDdeServerPath().string()));
            if (socket.waitForConnected(5000)) {
                // Announces two commands but delivers one, so the message stays incomplete and not
                // even "abc" may run; the count below shows just the one good call.
                socket.write(U32(2) + U32(3) + QByteArray("abc"));
                socket.waitForBytesWritten(5000);
            }
        });
        EXPECT_EQ(SendWhileServing({"[ok()]"}), DdeSendResult::Accepted);
        EXPECT_EQ(calls, 1);
    }
    // An instance that accepts but never answers.
    QLocalServer mute;
    // The system completes the connection for a listening socket, but nothing here reads or
    // answers, so the sender connects and then its wait for an answer runs out.
    ASSERT_TRUE(mute.listen(QString::fromStdString(GetDdeServerPath().string())));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendWhileServing({"[open(\"x\")]"}, 300), DdeSendResult::NoAnswer);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The second process of the hand-over test: it serves until told to exit,
// printing what it receives. Run only by that test.
TEST(DdeChild, DISABLED_ServesUntilAskedToExit) {
    CoreApp();
    C_NamedMutex marker;
    ASSERT_TRUE(marker.Create("Quorvista Mutex"));
    C_DdeServer server([](const std::string& c) {
        std::cout << "command " << c << std::endl;
        // Quits on a later turn of the loop, so this handler can return first and the sender still
        // gets its answer.
        if (c == "[exit()]")
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        return c != "[refuse()]";
    });
    ASSERT_TRUE(server.Listen());
    // std::endl flushes, since the parent waits for this text on a pipe. It is printed only after
    // Listen has succeeded, so a send can follow at once.
    std::cout << "listening" << std::endl;
    QCoreApplication::exec();
}

TEST(DdeHandOver, AnotherProcessTakesTheCommandsOfADdeStart) {
    CoreApp();
    TestEnv env;
    QProcess child;
    child.setProgram(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()));
    child.setArguments(
        {"--gtest_filter=DdeChild.DISABLED_ServesUntilAskedToExit", "--gtest_also_run_disabled_tests"});
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start();
    ASSERT_TRUE(child.waitForStarted(20000));
    QByteArray output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Stops at the ready text, after a minute, or when the child ended early; the short waits keep
    // these conditions checked.
    while (!output.contains("listening\n") && std::chrono::steady_clock::now() < deadline &&
           child.state() == QProcess::Running) {
        child.waitForReadyRead(100);
        output += child.readAll();
    }
    ASSERT_TRUE(output.contains("listening\n")) << output.toStdString();

    // A second instance runs as well: it holds the same marker and leaves the
    // serving to the first.
    EXPECT_TRUE(C_NamedMutex::IsHeld("Quorvista Mutex"));
    C_NamedMutex marker;
    EXPECT_TRUE(marker.Create("Quorvista Mutex"));
    C_DdeServer mine([](const std::string&) { return true; });
    EXPECT_FALSE(mine.Listen());

    std::vector<std::string> commands;
    ASSERT_TRUE(ParseDdeStart({"Quorvist", "/dde", "sea.jpg"}, commands));
    // Sent straight from this thread: the server lives in the child, so no event loop has to run
    // here.
    EXPECT_EQ(SendDdeCommands(commands), DdeSendResult::Accepted);
    EXPECT_EQ(SendDdeCommands({"[refuse()]"}), DdeSendResult::Refused);
    EXPECT_EQ(SendDdeCommands({"[exit()]"}), DdeSendResult::Accepted);
    ASSERT_TRUE(child.waitForFinished(60000));
    output += child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The path was made absolute here before it was sent, so this process's working folder is the
    // one to expect.
    const std::string open = "command [open(\"" + std::filesystem::current_path().string() + "/sea.jpg\")]\n";
    const std::string text = output.toStdString();
    EXPECT_NE(text.find(open + "command [refuse()]\ncommand [exit()]\n"), std::string::npos) << text;

    // Gone: a /dde start now runs the command itself, and may serve.
    EXPECT_EQ(SendDdeCommands(commands, 500), DdeSendResult::NoInstance);
    EXPECT_TRUE(mine.Listen());
    EXPECT_TRUE(C_NamedMutex::IsHeld("Quorvista Mutex"));
    marker.Close();
    EXPECT_FALSE(C_NamedMutex::IsHeld("Quorvista Mutex"));
}
