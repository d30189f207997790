// Real-time priority for the server's threads, only where the operator asks for it
// (WENDLE_REALTIME=1); short time slices for its ordinary threads.
#pragma once

namespace wendle {

// Puts the calling thread at the lowest real-time priority (SCHED_FIFO 1) where the
// system allows it; elsewhere it keeps the normal policy, and the log says so once
// for each kind of thread: "Real-time scheduling refused for KIND threads: " and
// the error's text, KIND being the thread's name unless the caller names the kind
// (the main thread runs a network loop but keeps the program's name, by which
// operators find the process). Ticks are due every millisecond and a pass's messages are written
// at once, and on a busy machine an ordinary thread can wait several milliseconds
// for a core after it wakes. Only when the operator asks for it: real-time threads
// take their cores from every ordinary job of the host. The tick threads then ask
// for it, and so do the network threads where the CPUs allow it
// (ServerOptions::realTimeNetwork); both sleep whenever they have nothing to do.
void preferRealTime(const char* kind = nullptr);

// Asks that the calling ordinary thread be given short time slices (0.1 ms). The
// kernel's fair scheduler (EEVDF, Linux 6.12 on) lets a woken thread with a short
// slice run ahead of one that is busy, where with the usual 3 ms it may wait for the
// rest of that one's slice: a tick or a turn then runs within a fraction of a
// millisecond even while other threads, the server's own that look for work among
// them, keep the CPUs busy. The thread's share of the CPU stays the same. Older
// kernels ignore the request, and a refusal changes nothing else: nothing is logged.
void preferShortSlices();

// A server thread's scheduling: real time (preferRealTime, with `kind`) when asked,
// short slices otherwise.
void preferScheduling(bool realTime, const char* kind = nullptr);

}  // namespace wendle
