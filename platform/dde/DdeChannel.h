#pragma once
// DDE shell open between instances of the program. The first instance that
// enables shell open listens on a per-user local socket in the runtime
// folder; a later "/dde" start, or one that names files, hands its commands
// to it and ends, or, when no instance listens, runs them itself. A start
// without files always runs anew.
//
// A command is an execute text of the shell: one or more bracketed calls such
// as [open("/photos/sea.jpg")] or [printto("a.jpg","printer","driver","port")].

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct DdeCall {
    std::string verb;
    std::vector<std::string> args;
};

// Splits an execute text into its calls, in order: "[" verb "(" arguments ")"
// "]", blanks allowed between the parts. An argument is quoted (a doubled
// quote inside stands for one quote) or plain text up to the next "," or ")"
// with its blanks trimmed. False, with calls emptied, on any other text.
bool ParseDdeCommand(const std::string& text, std::vector<DdeCall>& calls);

// The execute text that opens the file: [open("path")], quotes doubled.
std::string MakeDdeOpenCommand(const std::string& path);
// The execute text that opens a file named on a command line, made absolute
// against the working folder (the instance that runs it may have another).
std::string MakeDdeOpenCommandForArg(const std::string& file);

// Whether the arguments (args[0] is the program) are a DDE start: one of them
// is "/dde" or "-dde", letter case ignored. commands then receives the other
// arguments in order: an execute text (starting with "[") as it stands, any
// other argument as a file to open (MakeDdeOpenCommandForArg).
bool ParseDdeStart(const std::vector<std::string>& args, std::vector<std::string>& commands);

// The socket's path in the runtime folder; empty without a runtime folder.
std::filesystem::path GetDdeServerPath();

enum class DdeSendResult {
    NoInstance,  // nobody listens: the caller runs the commands itself
    Accepted,    // the running instance took every command
    Refused,     // it took them, and its handler refused one (or a command was too large to send)
    NoAnswer,    // it was reached but did not answer in time; it may still run them
};

// Hands the commands to the listening instance and waits for its answer, at
// most timeoutMs for connecting and as long again for the answer. More than
// 256 commands go in several messages, in order, each waited for; the result
// is then the worst of theirs (Refused before NoAnswer before Accepted), and
// NoAnswer when the instance went away part-way. Blocking; needs no event
// loop on the calling thread.
DdeSendResult SendDdeCommands(const std::vector<std::string>& commands, int timeoutMs = 5000);

// The listening side, run by the event loop of the thread that made it.
class C_DdeServer {
public:
    // Called once per received command, in order; its result tells the sender
    // whether the command was taken. It runs inside the event loop and should
    // not block for long: the sender waits for the answer.
    using Handler = std::function<bool(const std::string& command)>;

    explicit C_DdeServer(Handler handler);
    ~C_DdeServer();
    C_DdeServer(const C_DdeServer&) = delete;
    C_DdeServer& operator=(const C_DdeServer&) = delete;

    // Starts listening. False when another instance already listens (it keeps
    // serving) or the socket cannot be made. A socket left by an instance that
    // died is replaced.
    bool Listen();
    bool IsListening() const;
    // Stops listening and removes the socket.
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
