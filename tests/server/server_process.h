// Helpers of the socket tests: a wendle-server process of our own on a free
// loopback port with its log captured, raw HTTP requests, and Node client scripts
// (tests/server/clients/*.mjs) whose single JSON line of output the tests read.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <boost/json.hpp>

namespace wendle::testing {

// A free TCP port on 127.0.0.1 (bound once, then released).
int freePort();

// A fresh directory below the system's temporary folder, removed at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// How to start the server: another build of it, a descriptor limit, a CPU set,
// no right to real-time scheduling.
struct Launch {
    std::string program;  // empty: wendle-server
    int maxOpenFiles = 0; // RLIMIT_NOFILE of the process; 0: inherited
    std::vector<int> cpus{};  // the CPUs it may run on (as taskset sets them); empty: inherited
    // RLIMIT_RTPRIO 0 and, where this process may drop it, no CAP_SYS_NICE: a
    // request for real-time priority is refused even to root.
    bool realTimeRefused = false;
    // WENDLE_REALTIME=1 in its environment: its ticks ask for real-time priority.
    bool realTime = false;
    // System calls that a seccomp filter answers with an error instead of running
    // them, as a container runtime's filter may: (call number, errno value).
    std::vector<std::pair<long, int>> failingCalls{};
};

class ServerProcess {
public:
    // Starts wendle-server in `workDir` (it serves workDir/static) with the given
    // PORT value (unset when portValue is null); waits until it accepts when
    // waitReady is set.
    ServerProcess(const std::filesystem::path& workDir, const char* portValue, bool waitReady = true,
                  const Launch& launch = {});
    ~ServerProcess();

    int port() const { return _port; }
    pid_t pid() const { return _pid; }
    // How many descriptors the process has open.
    size_t openDescriptors() const;
    // How many TCP connections it holds open: accepted and not yet closed by it. It
    // reads the system's whole socket table: slow on a busy host.
    size_t openConnections() const;
    // Its descriptors once it has answered a request and holds no connection (the
    // start-up's test connection included), waiting up to 10 s for that.
    size_t descriptorsAtRest() const;
    std::vector<std::string> logLines() const;
    // Polls the log until a line satisfies `match` (true) or the time runs out.
    bool waitForLog(const std::function<bool(const std::string&)>& match,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool waitForLogPrefix(const std::string& prefix,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Waits for the process to end by itself; its exit status, or -1 on time-out.
    int waitExit(std::chrono::milliseconds timeout);

private:
    pid_t _pid = -1;
    int _exitStatus = -1;  // once reaped
    int _port = 0;
    std::filesystem::path _logPath;
};

// Polls `done` until it holds (true) or the time runs out.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);

struct HttpResponse {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string raw;
};

// One response as read: its status line, headers and whatever follows them as body.
HttpResponse parseResponse(const std::string& raw);

// A stream of responses to GET requests on one connection, cut where each one's
// Content-Length says it ends (none for 1xx, 204 and 304); `rest` holds what follows
// the last whole one.
struct ResponseStream {
    std::vector<HttpResponse> responses;
    std::string rest;
};
ResponseStream splitResponses(const std::string& stream);

// A TCP connection to 127.0.0.1:port (blocking, close-on-exec), or -1. A receive
// buffer size, when given, is set before connecting, which keeps the kernel from
// growing it.
int connectLoopback(int port, int receiveBuffer = 0);

// Sends `request` as is to 127.0.0.1:port and reads until the server closes.
HttpResponse rawHttp(int port, const std::string& request);

// A GET request for `target` that asks for the connection to be closed after its
// answer; `extra`: more header lines, each ended by CRLF.
std::string get(const std::string& target, const std::string& extra = "");

// Waits until the peer closes `fd`, at most until `deadline` (looking at least
// once); what it sent before is appended to `got`.
bool closedBy(int fd, std::chrono::steady_clock::time_point deadline, std::string* got = nullptr);
bool closedWithin(int fd, std::chrono::milliseconds timeout, std::string* got = nullptr);

// Runs `node clients/<script> args...` (time-bounded) and parses its last line of
// standard output as JSON.
boost::json::value runClient(const std::string& script, const std::vector<std::string>& args,
                             std::chrono::seconds timeout = std::chrono::seconds(60));

// One player through clients/probe.mjs on the server at `port`, with the probe's
// options `opt`; what it saw.
boost::json::object probe(int port, boost::json::object opt);

}  // namespace wendle::testing
