/*
 * Passes command strings from one process to another over a local socket and reports whether they
 * were taken. On the sending side ParseDdeStart turns start arguments into commands, and
 * SendDdeCommands frames them and waits for the one-byte answer. On the receiving side C_DdeServer
 * gathers a connection's bytes until DecodeMessage finds a whole message, then gives the handler
 * one command at a time. ParseDdeCommand splits a command's text into calls and reads back what
 * MakeDdeOpenCommand writes. The two sides meet at the path from GetDdeServerPath and apply the
 * same limits on count and length.
 */
#include "platform/dde/DdeChannel.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/RuntimeFolder.h"

// The message a sender writes: a 32-bit little-endian count of commands, then
// each command as a 32-bit little-endian byte length and its UTF-8 bytes. The
// answer is one byte: 1 every command was taken, 0 one was refused.
namespace {

constexpr uint32_t kMaxCommands = 256;
constexpr uint32_t kMaxCommandBytes = 64 * 1024;
// A sender that has not completed its message by then is dropped.
constexpr int kReceiveLimitMs = 10000;

void PutU32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller makes sure that 4 bytes lie at this offset. Going through unsigned char keeps a byte
// such as 0x80 from being sign-extended over the higher ones.
uint32_t GetU32(const QByteArray& in, qsizetype at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

bool EncodeMessage(const std::vector<std::string>& commands, QByteArray& out) {
    if (commands.size() > kMaxCommands)
        return false;
    PutU32(out, static_cast<uint32_t>(commands.size()));
    for (const std::string& command : commands) {
        if (command.size() > kMaxCommandBytes)
            return false;
        PutU32(out, static_cast<uint32_t>(command.size()));
        out.append(command.data(), static_cast<qsizetype>(command.size()));
    }
    return true;
}

enum class Decoded { Incomplete, Complete, Bad };

// Checks every count and length before taking anything, so a sender cannot
// make the receiver allocate more than the limits allow.
Decoded DecodeMessage(const QByteArray& in, std::vector<std::string>& commands) {
    // Starts from the first byte on every call, so the caller passes all bytes received so far.
    // After Incomplete or Bad the list may hold some commands and is not to be used.
    commands.clear();
    if (in.size() < 4)
        return Decoded::Incomplete;
    const uint32_t count = GetU32(in, 0);
    if (count > kMaxCommands)
        return Decoded::Bad;
    qsizetype at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        if (in.size() - at < 4)
            return Decoded::Incomplete;
        const uint32_t length = GetU32(in, at);
        if (length > kMaxCommandBytes)
            return Decoded::Bad;
        at += 4;
        if (in.size() - at < static_cast<qsizetype>(length))
            return Decoded::Incomplete;
        commands.emplace_back(in.constData() + at, length);
        at += length;
    }
    // One command of 3 bytes takes 4 + 4 + 3 = 11 bytes: 10 are Incomplete and 12 are Bad, since
    // nothing may follow the last command.
    return at == in.size() ? Decoded::Complete : Decoded::Bad;
}

QString SocketName(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// An exclusive flock on a file beside the socket, so two instances starting at
// once do not both find the socket stale and take it from each other.
class ListenLock {
public:
    explicit ListenLock(const std::filesystem::path& file) {
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Waits for another holder to finish. A signal only restarts the wait; another error gives
        // up and leaves Held() false.
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
            }
        }
    }
    ~ListenLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ListenLock(const ListenLock&) = delete;
    ListenLock& operator=(const ListenLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

// Accepts one or more bracketed calls, with blanks allowed between tokens: [open("a b.txt",
// 2)][top] gives open with the arguments a b.txt and 2, then top with none. It is all or nothing,
// so a syntax error or a blank text returns false and leaves calls empty.
bool ParseDdeCommand(const std::string& text, std::vector<DdeCall>& calls) {
    calls.clear();
    size_t at = 0;
    const size_t end = text.size();
    auto skipBlanks = [&] {
        while (at < end && IsBlank(text[at]))
            ++at;
    };
    auto fail = [&] {
        calls.clear();
        return false;
    };
    skipBlanks();
    if (at == end)
        return false;
    while (at < end) {
        if (text[at] != '[')
            return fail();
        ++at;
        skipBlanks();
        DdeCall call;
        while (at < end && text[at] != '(' && text[at] != ')' && text[at] != '[' && text[at] != ']' &&
               text[at] != '"' && text[at] != ',' && !IsBlank(text[at]))
            call.verb += text[at++];
        if (call.verb.empty())
            return fail();
        skipBlanks();
        if (at < end && text[at] == '(') {
            ++at;
            skipBlanks();
            // Handled apart because the loop below adds an argument before it looks for the
            // closing parenthesis: () has none, while (a,) has two, the second empty.
            if (at < end && text[at] == ')') {
                ++at;
            } else {
                for (;;) {
                    skipBlanks();
                    std::string arg;
                    if (at < end && text[at] == '"') {
                        ++at;
                        for (;;) {
                            if (at == end)
                                return fail();
                            if (text[at] == '"') {
                                if (at + 1 < end && text[at + 1] == '"') {
                                    arg += '"';
                                    at += 2;
                                    continue;
                                }
                                ++at;
                                break;
                            }
                            arg += text[at++];
                        }
                        skipBlanks();
                    } else {
                        // An unquoted argument runs to the next comma or closing parenthesis, so
                        // blanks within it stay and those around it go.
                        while (at < end && text[at] != ',' && text[at] != ')')
                            arg += text[at++];
                        while (!arg.empty() && IsBlank(arg.back()))
                            arg.pop_back();
                    }
                    if (at == end)
                        return fail();
                    call.args.push_back(std::move(arg));
                    if (text[at] == ')') {
                        ++at;
                        break;
                    }
                    if (text[at] != ',')
                        return fail();
                    ++at;
                }
            }
            skipBlanks();
        }
        if (at == end || text[at] != ']')
            return fail();
        ++at;
        calls.push_back(std::move(call));
        skipBlanks();
    }
    return true;
}

// Quotes are doubled, as ParseDdeCommand expects: a"b becomes [open("a""b")].
std::string MakeDdeOpenCommand(const std::string& path) {
    std::string command = "[open(\"";
    for (char c : path) {
        command += c;
        if (c == '"')
            command += '"';
    }
    return command + "\")]";
}

std::string MakeDdeOpenCommandForArg(const std::string& file) {
    std::error_code ec;
    // The receiver may run in another working directory, so a relative name is resolved here; if
    // that fails the name goes as given.
    const std::filesystem::path path = std::filesystem::absolute(file, ec);
    return MakeDdeOpenCommand(ec ? file : path.string());
}

bool ParseDdeStart(const std::vector<std::string>& args, std::vector<std::string>& commands) {
    commands.clear();
    auto isSwitch = [](const std::string& arg) {
        if (arg.size() != 4 || (arg[0] != '/' && arg[0] != '-'))
            return false;
        std::string name = arg.substr(1);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name == "dde";
    };
    bool dde = false;
    // Looked for before any argument is converted, because the switch may come after the file
    // names. Index 0, the program's own name, is skipped.
    for (size_t i = 1; i < args.size(); ++i)
        dde = dde || isSwitch(args[i]);
    if (!dde)
        return false;
    // With /tmp as the working directory, a.txt /DDE gives the one command [open("/tmp/a.txt")].
    // The switch by itself gives an empty list and still returns true.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (isSwitch(arg) || arg.empty())
            continue;
        if (arg[0] == '[') {
            commands.push_back(arg);
            continue;
        }
        commands.push_back(MakeDdeOpenCommandForArg(arg));
    }
    return true;
}

std::filesystem::path GetDdeServerPath() {
    const std::filesystem::path folder = GetRuntimeFolder();
    return folder.empty() ? folder : folder / "dde";
}

namespace {

// The timeout applies separately to connecting, writing and waiting for the answer, so a call can
// take about three times timeoutMs. Refused also covers a command over the length limit, which is
// found before connecting.
DdeSendResult SendDdeMessage(const std::vector<std::string>& commands, int timeoutMs) {
    QByteArray message;
    if (!EncodeMessage(commands, message))
        return DdeSendResult::Refused;
    const std::filesystem::path path = GetDdeServerPath();
    if (path.empty())
        return DdeSendResult::NoInstance;
    QLocalSocket socket;
    socket.connectToServer(SocketName(path));
    if (!socket.waitForConnected(timeoutMs))
        return DdeSendResult::NoInstance;
    socket.write(message);
    QDeadlineTimer deadline(timeoutMs);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return DdeSendResult::NoAnswer;
    }
    deadline.setRemainingTime(timeoutMs);
    // The answer may already be buffered, even from a peer that has since closed, so the bytes are
    // checked before the connection state.
    while (socket.bytesAvailable() < 1) {
        if (socket.state() != QLocalSocket::ConnectedState ||
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return DdeSendResult::NoAnswer;
    }
    char answer = 0;
    socket.getChar(&answer);
    return answer == 1 ? DdeSendResult::Accepted : DdeSendResult::Refused;
}

}  // namespace

DdeSendResult SendDdeCommands(const std::vector<std::string>& commands, int timeoutMs) {
    if (commands.size() <= kMaxCommands)
        return SendDdeMessage(commands, timeoutMs);
    // A start naming many files: one message per part, in order.
    DdeSendResult result = DdeSendResult::Accepted;
    // 600 commands go as parts of 256, 256 and 88. A refused or unanswered part does not stop the
    // later ones.
    for (std::size_t at = 0; at < commands.size(); at += kMaxCommands) {
        const auto first = commands.begin() + static_cast<std::ptrdiff_t>(at);
        const auto last =
            commands.begin() + static_cast<std::ptrdiff_t>(std::min(commands.size(), at + kMaxCommands));
        switch (SendDdeMessage(std::vector<std::string>(first, last), timeoutMs)) {
            case DdeSendResult::NoInstance:
                if (at == 0)
                    return DdeSendResult::NoInstance;
                return DdeSendResult::NoAnswer;  // it went away with part of them
            case DdeSendResult::NoAnswer:
                if (result == DdeSendResult::Accepted)
                    result = DdeSendResult::NoAnswer;
                break;
            case DdeSendResult::Refused:
                result = DdeSendResult::Refused;
                break;
            case DdeSendResult::Accepted:
                break;
        }
    }
    return result;
}

struct C_DdeServer::Impl {
    Handler handler;
    std::unique_ptr<QLocalServer> server;

    void Accept() {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            // Held by the callbacks below, since they run after this call has returned.
            auto buffer = std::make_shared<QByteArray>();
            auto taken = std::make_shared<bool>(false);
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket,
                             [this, socket, buffer, taken] { Receive(socket, *buffer, *taken); });
            QTimer::singleShot(kReceiveLimitMs, socket, [socket, taken] {
                if (!*taken)
                    socket->abort();
            });
        }
    }

    void Receive(QLocalSocket* socket, QByteArray& buffer, bool& taken) {
        // One message per connection: whatever follows it is read and thrown away, also while a
        // handler is still running.
        if (taken) {
            socket->readAll();
            return;
        }
        buffer.append(socket->readAll());
        std::vector<std::string> commands;
        switch (DecodeMessage(buffer, commands)) {
            case Decoded::Incomplete:
                return;
            case Decoded::Bad:
                socket->abort();
                return;
            case Decoded::Complete:
                break;
        }
        // Set before the handler runs, so that a nested event loop neither delivers the message
        // twice nor lets the time limit abort the socket.
        taken = true;
        buffer.clear();
        // A handler may run a nested event loop in which the socket (or this
        // server) goes: nothing captured is touched after the calls.
        const Handler run = handler;
        QPointer<QLocalSocket> alive(socket);
        // In the loop run(command) stands before all, so later commands still run after one was
        // refused. An empty handler refuses every command; a message with none is accepted.
        bool all = true;
        for (const std::string& command : commands)
            all = (run && run(command)) && all;
        if (!alive)
            return;
        const char answer = all ? 1 : 0;
        alive->write(&answer, 1);
        alive->flush();
        alive->disconnectFromServer();
    }
};

C_DdeServer::C_DdeServer(Handler handler) : impl_(std::make_unique<Impl>()) {
    impl_->handler = std::move(handler);
}

C_DdeServer::~C_DdeServer() {
    Close();
}

bool C_DdeServer::Listen() {
    if (IsListening())
        return true;
    const std::filesystem::path path = GetDdeServerPath();
    if (path.empty())
        return false;
    // Held until return, so the probe, the removal and the second listen form one step for other
    // starting instances.
    ListenLock lock(path.string() + ".lock");
    if (!lock.Held())
        return false;
    const QString name = SocketName(path);
    auto server = std::make_unique<QLocalServer>();
    if (!server->listen(name)) {
        if (server->serverError() != QAbstractSocket::AddressInUseError)
            return false;
        // The address in use may belong to a running instance or be a leftover file; a connection
        // attempt tells them apart.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(1000)) {
            probe.abort();
            return false;  // another instance serves
        }
        QLocalServer::removeServer(name);  // left by an instance that died
        if (!server->listen(name))
            return false;
    }
    Impl* impl = impl_.get();
    // The server is the context object, so this connection ends with it and the raw Impl pointer
    // is not used after that.
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [impl] { impl->Accept(); });
    impl_->server = std::move(server);
    return true;
}

bool C_DdeServer::IsListening() const {
    return impl_->server && impl_->server->isListening();
}

// Can be called repeatedly. Sockets handed out by nextPendingConnection are children of the
// server, so the reset deletes them as well.
void C_DdeServer::Close() {
    if (impl_->server)
        impl_->server->close();
    impl_->server.reset();
}
