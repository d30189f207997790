// The ALSA library's error lines silenced; see quietSoundLibrary in LimeInternal.h.
// SDL opens the library at run time ("libasound.so.2"), so the module does too, and
// needs neither its headers nor a link to it: the handler set here is the library's
// one process-wide handler, which SDL's later dlopen of the same library shares.
#include <dlfcn.h>

#include "LimeInternal.h"

namespace lime {

namespace {

// A snd_lib_error_handler_t that drops the line.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));

}  // namespace

void quietSoundLibrary() {
    // Opened once and kept: SDL's audio uses the same library for the whole run.
    static void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;  // no ALSA on this machine: nothing to silence
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(ignoreAlsaError);
}

}  // namespace lime
