// Process-level services; see System.h.
#include "platform/app/System.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#include "platform/Log.h"
#include "platform/Native.h"

extern char** environ;

namespace platform {

namespace {

std::vector<std::string> g_arguments;
std::string g_entryName;
std::function<void()> g_entry;

// While the error box shows, SIGTERM and SIGINT end the process at once with -1: the
// box is a courtesy to the user, not a hold on a process that was told to stop. The
// box may be another process (the toolkit forks one for it, xmessage is one): the
// children of the main thread go with it, so no box outlives the game.
char g_childrenFile[64];  // /proc/self/task/<main thread>/children, made before the box shows

extern "C" void endWhileBoxShows(int) {
    // Only async-signal-safe calls here.
    int fd = open(g_childrenFile, O_RDONLY);
    if (fd >= 0) {
        char list[512];
        ssize_t n = read(fd, list, sizeof list - 1);
        close(fd);
        pid_t child = 0;  // the list is "pid pid ... ", each followed by a space
        for (ssize_t i = 0; i < n; ++i) {
            if (list[i] >= '0' && list[i] <= '9') {
                child = child * 10 + (list[i] - '0');
            } else {
                if (child > 0) kill(child, SIGKILL);
                child = 0;
            }
        }
        // A number the buffer cut off may be another process's: only whole ones count.
    }
    _exit(255);  // exit code -1
}

class BoxSignals {
public:
    BoxSignals() {
        std::snprintf(g_childrenFile, sizeof g_childrenFile, "/proc/self/task/%d/children", int(getpid()));
        struct sigaction action {};
        action.sa_handler = endWhileBoxShows;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, &_term);
        sigaction(SIGINT, &action, &_interrupt);
    }
    ~BoxSignals() {
        sigaction(SIGTERM, &_term, nullptr);
        sigaction(SIGINT, &_interrupt, nullptr);
    }
    BoxSignals(const BoxSignals&) = delete;
    BoxSignals& operator=(const BoxSignals&) = delete;

private:
    struct sigaction _term {};
    struct sigaction _interrupt {};
};

}  // namespace

std::string System::executableFolder() {
    std::string path(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return ".";
    path.resize(size_t(n));
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

LimeApi System::loadNative(const std::string& folder) {
    const std::string prefix = "Could not load module lime@";
    const std::string first = "lime_init";
    std::string file = folder + "/liblime.so";
    // The handle stays open for the life of the process: the table points into it.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw NativeLoadError(prefix + first + "__prime");
    LimeApi api{};
#define QX_RESOLVE(name)                                                              \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(handle, "lime_" #name));   \
    if (!api.name) throw NativeLoadError(prefix + "lime_" #name "__prime");
    LIME_API_ENTRIES(QX_RESOLVE)
#undef QX_RESOLVE
    return api;
}

void System::setArguments(int argc, char** argv) {
    g_arguments.clear();
    for (int i = 1; i < argc; ++i) g_arguments.emplace_back(argv[i]);
}

const std::vector<std::string>& System::arguments() { return g_arguments; }

void System::parseArguments(WindowAttributes& attributes) { parseArguments(attributes, g_arguments); }

void System::parseArguments(WindowAttributes& attributes, const std::vector<std::string>& args) {
    const std::string prefix = "--window-";
    for (const auto& arg : args) {
        if (arg.compare(0, prefix.size(), prefix) != 0) continue;
        std::string rest = arg.substr(prefix.size());
        auto eq = rest.find('=');
        std::string name = rest.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : rest.substr(eq + 1);
        if (auto why = attributes.set(name, value)) QX_TRACE("Ignored window option " + arg + ": " + *why);
    }
}

void System::registerEntryPoint(const std::string& name, std::function<void()> entry) {
    g_entryName = name;
    g_entry = std::move(entry);
}

const std::string& System::entryPointName() { return g_entryName; }

void System::exit(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    if (hasNative()) native().quit();
    std::exit(code);
}

void System::showErrorBox(const std::string& caption, const std::string& text) {
    BoxSignals signals;
    if (hasNative()) {
        native().message_box(caption.c_str(), text.c_str());
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    // Without the module there is no toolkit here; xmessage (x11-utils) shows the box
    // when it is installed, and blocks until dismissed like the module's box.
    std::string title = "-title";
    std::string cap = caption;
    std::string center = "-center";
    std::string msg = text;
    char prog[] = "xmessage";
    char* argv[] = {prog, title.data(), cap.data(), center.data(), msg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xmessage", nullptr, nullptr, argv, environ) == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

int System::runGuarded(const std::function<int()>& body) {
    std::string text;
    try {
        return body();
    } catch (const std::exception& e) {
        text = e.what();
    } catch (const std::string& s) {
        text = s;
    } catch (const char* s) {
        text = s ? s : "null";
    } catch (...) {
        text = "null";
    }
    if (text.empty()) text = "null";
    showErrorBox("Error", text);
    return -1;
}

}  // namespace platform
