// POSIX process and socket plumbing for the socket tests; every wait is bounded.
#include "tests/server/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace wendle::testing {
namespace fs = std::filesystem;
using namespace std::chrono;

// Starts the server binary as a child process and holds it under test conditions chosen by Launch:
// a seccomp filter that makes listed system calls fail, an open-file limit, a CPU set and refused
// real-time priority. The constructor can wait until a loopback connect succeeds; the destructor
// kills and reaps the child unless waitExit already did. Other helpers send raw HTTP and parse or
// split the responses, count the child's descriptors and non-listening TCP connections through
// /proc, poll its log file, and run node client scripts whose last output line is JSON. freePort
// binds port 0 so the kernel picks an unused port, then closes the socket so the server can bind
// that port.
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

TempDir::TempDir() {
    std::random_device rd;
    // The process id plus a random number keeps names apart across test processes and across
    // several TempDirs in one process.
    _path = fs::temp_directory_path() / ("wendle-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if the directory is already gone.
    fs::remove_all(_path, ec);
}

int connectLoopback(int port, int receiveBuffer) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The buffer is set before connect so it already applies during the handshake.
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        // -1 on refusal is what the constructor's ready loop retries on.
        return -1;
    }
    return fd;
}

namespace {

// The filter for Launch::failingCalls: on this machine's architecture, each listed
// call returns its error; everything else runs.
std::vector<sock_filter> failingCallsFilter(const std::vector<std::pair<long, int>>& calls) {
#if defined(__x86_64__)
    constexpr uint32_t ARCH = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr uint32_t ARCH = AUDIT_ARCH_AARCH64;
#else
#error "no seccomp architecture for this machine"
#endif
    // Loads the architecture and falls through to allow everything when it differs, because a call
    // number from another ABI would name a different call. Otherwise it jumps over that allow and
    // loads the call number.
    std::vector<sock_filter> f = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ARCH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (const auto& [call, error] : calls) {
        // On a match, jump 0 falls into the next statement, which returns the error. On no match,
        // jump 1 skips it to the next comparison.
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(call), 0, 1));
        // SECCOMP_RET_ERRNO makes the call return -1 with the masked low bits as errno, without
        // running it.
        f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<uint32_t>(error) & SECCOMP_RET_DATA)));
    }
    // No listed call matched: allowed.
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return f;
}

std::string readAll(int fd, milliseconds timeout) {
    std::string out;
    auto deadline = steady_clock::now() + timeout;
    char buf[8192];
    for (;;) {
        // The remaining time is recomputed on every pass, so all polls together stay within the
        // timeout.
        auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        // A timeout or poll error ends the read and returns whatever arrived.
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

std::string lower(std::string s) {
    // The cast to unsigned char matters because tolower on a negative char value is undefined.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

ServerProcess::ServerProcess(const fs::path& workDir, const char* portValue, bool waitReady, const Launch& launch) {
    // The log goes beside the other temporary files, never into the work folder
    // (the browser test runs the server from the source tree).
    _logPath = fs::temp_directory_path() / ("wendle-server-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<uintptr_t>(this)) + ".log");
    // A null or empty value means the server's default port 80, which is where the ready loop then
    // connects.
    _port = portValue && *portValue ? std::atoi(portValue) : 80;
    std::string server = launch.program.empty() ? std::string(WENDLE_SERVER_PATH) : launch.program;
    // Allocation happens in the parent, because in the child of a multithreaded process a malloc
    // lock held by another thread could block forever.
    std::vector<sock_filter> filter = failingCallsFilter(launch.failingCalls);  // built before the fork
    // program points into filter's buffer, which stays alive in the child's copy of memory until
    // exec.
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    _pid = ::fork();
    if (_pid == 0) {
        // PR_SET_NO_NEW_PRIVS is required before an unprivileged process may install a filter.
        // Exit 126 marks a failed setup step, while 127 marks chdir or exec.
        if (!launch.failingCalls.empty() && (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
                                             ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) != 0))
            _exit(126);
        if (launch.maxOpenFiles > 0) {
            // The soft and hard limits are both set, so the server cannot raise the limit again.
            rlimit limit{static_cast<rlim_t>(launch.maxOpenFiles), static_cast<rlim_t>(launch.maxOpenFiles)};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
        }
        if (!launch.cpus.empty()) {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int cpu : launch.cpus) CPU_SET(cpu, &set);
            // Pid 0 means the calling process, and the affinity is kept across exec.
            if (::sched_setaffinity(0, sizeof set, &set) != 0) _exit(126);
        }
        if (launch.realTimeRefused) {
            // An RTPRIO limit of 0 refuses real-time priorities to an unprivileged process.
            rlimit none{0, 0};
            if (::setrlimit(RLIMIT_RTPRIO, &none) != 0) _exit(126);
            // Root keeps the right through CAP_SYS_NICE, which exec gives back from
            // the bounding set unless it is dropped there.
            (void)::prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0);
        }
        // The directory changes only in the child, so the test's own working directory stays as it
        // was.
        if (::chdir(workDir.c_str()) != 0) _exit(127);
        int log = ::open(_logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(log, STDERR_FILENO);
        int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(devnull, STDOUT_FILENO);
        if (launch.realTime) ::setenv("WENDLE_REALTIME", "1", 1);
        // A null value removes any inherited PORT, so the server picks its own default.
        if (portValue)
            ::setenv("PORT", portValue, 1);
        else
            ::unsetenv("PORT");
        ::execl(server.c_str(), server.c_str(), static_cast<char*>(nullptr));
        // execl returns only on failure.
        _exit(127);
    }
    // Without waiting, the caller must poll for readiness itself.
    if (!waitReady) return;
    auto deadline = steady_clock::now() + seconds(10);
    // Retries a loopback connect every 10 ms for up to 10 seconds.
    while (steady_clock::now() < deadline) {
        int fd = connectLoopback(_port);
        if (fd >= 0) {
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    throw std::runtime_error("wendle-server did not start listening on port " + std::to_string(_port));
}

ServerProcess::~ServerProcess() {
    // _pid is -1 after waitExit reaped the child, so a reaped pid is never killed.
    if (_pid > 0) {
        ::kill(_pid, SIGKILL);
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }
    std::error_code ec;
    // After this the log is gone, so logLines must be called before destruction.
    fs::remove(_logPath, ec);
}

int ServerProcess::waitExit(milliseconds timeout) {
    // Asked again once reaped: the status it ended with (waitpid(-1) would take any child).
    if (_pid < 0) return _exitStatus;
    auto deadline = steady_clock::now() + timeout;
    while (steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG keeps each check non-blocking so the loop can honour the deadline.
        pid_t r = ::waitpid(_pid, &status, WNOHANG);
        if (r == _pid) {
            _pid = -1;
            // A signal death maps to 128 plus the signal number, so SIGKILL (9) gives 137.
            _exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return _exitStatus;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    // -1 means the child is still running and has not been reaped.
    return -1;
}

size_t ServerProcess::openDescriptors() const {
    std::error_code ec;
    size_t n = 0;
    // If the directory cannot be read, for example because the process is gone, the count stops
    // early, possibly at 0.
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(_pid) + "/fd", ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        ++n;
    return n;
}

namespace {

// The inodes of the sockets in /proc/net/tcp and tcp6 that are not listening.
std::set<std::string> connectionInodes() {
    std::set<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the column names
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            // The fourth column is the hex state and the tenth is the inode.
            if (state != "0A") inodes.insert(inode);  // 0A: LISTEN
        }
    }
    return inodes;
}

}  // namespace

size_t ServerProcess::openConnections() const {
    // The tables are read once, and a socket counts only if one of the server's descriptors links
    // to it.
    const std::set<std::string> connections = connectionInodes();
    std::error_code ec;
    size_t n = 0;
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(_pid) + "/fd", ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::error_code linkError;
        // The substring skips the 8 characters of "socket:[" and drops the closing bracket, so the
        // length is size minus 9.
        const std::string target = fs::read_symlink(it->path(), linkError).string();
        // "socket:[12345]"
        if (!linkError && target.rfind("socket:[", 0) == 0 &&
            connections.count(target.substr(8, target.size() - 9)))
            ++n;
    }
    return n;
}

size_t ServerProcess::descriptorsAtRest() const {
    // An answer means its accept loop runs: every descriptor of its start-up is open
    // (some only after it listens).
    rawHttp(_port, "GET /-/ HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // The server must also close the probe connection above, or it would be counted among the
    // descriptors.
    if (!waitFor([&] { return openConnections() == 0; }, seconds(10)))
        throw std::runtime_error("wendle-server still holds " + std::to_string(openConnections()) + " connections");
    return openDescriptors();
}

bool waitFor(const std::function<bool()>& done, milliseconds timeout) {
    auto deadline = steady_clock::now() + timeout;
    for (;;) {
        // done is checked before the deadline, so even a zero timeout checks it once.
        if (done()) return true;
        if (steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
}

std::vector<std::string> ServerProcess::logLines() const {
    std::ifstream in(_logPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool ServerProcess::waitForLog(const std::function<bool(const std::string&)>& match, milliseconds timeout) const {
    auto deadline = steady_clock::now() + timeout;
    for (;;) {
        // The whole log is reread on every pass, so lines written since the last pass are seen.
        for (const auto& line : logLines())
            if (match(line)) return true;
        if (steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
}

bool ServerProcess::waitForLogPrefix(const std::string& prefix, milliseconds timeout) const {
    // rfind at position 0 only matches at the start, so it tests for a prefix.
    return waitForLog([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, timeout);
}

HttpResponse parseResponse(const std::string& raw) {
    HttpResponse out;
    out.raw = raw;
    size_t headEnd = raw.find("\r\n\r\n");
    // Without a blank line, only raw is filled and the status stays unset.
    if (headEnd == std::string::npos) return out;
    std::istringstream head(raw.substr(0, headEnd));
    std::string line;
    std::getline(head, line);
    // In "HTTP/1.1 200 OK" the code starts at offset 9. Requiring more than 12 characters ensures
    // the line goes past the three digits.
    if (line.size() > 12) out.status = std::atoi(line.c_str() + 9);
    while (std::getline(head, line)) {
        // getline splits on the newline only, leaving the carriage return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        // Names are lowercased for lookup, and a repeated header keeps its last value.
        out.headers[lower(line.substr(0, colon))] = value;
    }
    out.body = raw.substr(headEnd + 4);
    return out;
}

ResponseStream splitResponses(const std::string& stream) {
    ResponseStream out;
    size_t start = 0;
    for (;;) {
        size_t headEnd = stream.find("\r\n\r\n", start);
        if (headEnd == std::string::npos) break;
        HttpResponse head = parseResponse(stream.substr(start, headEnd + 4 - start));
        // These statuses never carry a body, whatever their headers say.
        const bool bodiless = (head.status >= 100 && head.status < 200) || head.status == 204 || head.status == 304;
        auto length = head.headers.find("content-length");
        if (!bodiless && length == head.headers.end()) break;  // its end is unknown
        // stoul throws on a non-numeric Content-Length.
        const size_t end = headEnd + 4 + (bodiless ? 0 : std::stoul(length->second));
        // An incomplete body stays in rest together with anything after it.
        if (end > stream.size()) break;
        out.responses.push_back(parseResponse(stream.substr(start, end - start)));
        start = end;
    }
    out.rest = stream.substr(start);
    return out;
}

std::string get(const std::string& target, const std::string& extra) {
    // extra must end each header line with CRLF; the final CRLF ends the head.
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extra + "\r\n";
}

bool closedBy(int fd, std::chrono::steady_clock::time_point deadline, std::string* got) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // A passed deadline is clamped to a zero timeout, so poll returns at once.
        if (::poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0) return false;
        char buf[4096];
        ssize_t n = ::read(fd, buf, sizeof buf);
        // EOF or a read error counts as closed. false means the deadline passed with the
        // connection still open.
        if (n <= 0) return true;
        if (got) got->append(buf, static_cast<size_t>(n));
    }
}

bool closedWithin(int fd, std::chrono::milliseconds timeout, std::string* got) {
    return closedBy(fd, std::chrono::steady_clock::now() + timeout, got);
}

HttpResponse rawHttp(int port, const std::string& request) {
    int fd = connectLoopback(port);
    if (fd < 0) return {};
    size_t sent = 0;
    // Loops over short writes; a failed write stops sending and still reads what the server
    // returned.
    while (sent < request.size()) {
        ssize_t n = ::write(fd, request.data() + sent, request.size() - sent);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    // No half-close: a proxy would take it for a client that gave up. Requests
    // carry "Connection: close" instead.
    std::string raw = readAll(fd, seconds(10));
    ::close(fd);
    return parseResponse(raw);
}

boost::json::value runClient(const std::string& script, const std::vector<std::string>& args, seconds timeout) {
    // The timeout command kills node once the given number of seconds has passed.
    std::string cmd = "timeout " + std::to_string(timeout.count()) + " node '" WENDLE_CLIENTS_DIR "/" + script + "'";
    for (const auto& a : args) {
        // Quoted for the shell: a quote inside ends the quoting, is escaped, and opens it again.
        cmd += " '";
        // For example, it's becomes 'it'\''s'.
        for (char c : a) cmd += c == '\'' ? std::string("'\\''") : std::string(1, c);
        cmd += "'";
    }
    // stderr is merged so that the thrown error shows node's own messages.
    cmd += " 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot start node");
    std::string output;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    ::pclose(pipe);
    // Takes the last non-empty line: for "a\n{}\n", end is 3 and start is 1, so last is "{}".
    // Empty output gives an empty string, which fails to parse.
    size_t end = output.find_last_not_of('\n');
    size_t start = output.rfind('\n', end);
    std::string last = output.substr(start == std::string::npos ? 0 : start + 1, end == std::string::npos ? 0 : end - (start == std::string::npos ? 0 : start + 1) + 1);
    boost::system::error_code ec;
    auto v = boost::json::parse(last, ec);
    if (ec) throw std::runtime_error("client " + script + " printed no JSON result:\n" + output);
    return v;
}

boost::json::object probe(int port, boost::json::object opt) {
    opt["port"] = port;
    // The options travel as one JSON argument, and port overrides any port already set in them.
    return runClient("probe.mjs", {boost::json::serialize(opt)}).as_object();
}

}  // namespace wendle::testing
