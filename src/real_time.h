// Real-time priority for the server's threads, only where the operator asks for it
// (WENDLE_REALTIME=1).
#pragma once

namespace wendle {

// Puts the calling thread at the lowest real-time priority (SCHED_FIFO 1) where the
// system allows it; elsewhere it keeps the normal policy, and the log says so once
// for each thread name: "Real-time scheduling refused for NAME threads: " and the
// error's text. Ticks are due every millisecond and a pass's messages are written
// at once, and on a busy machine an ordinary thread can wait several milliseconds
// for a core after it wakes. Only when the operator asks for it: real-time threads
// take their cores from every ordinary job of the host. The tick threads then ask
// for it, and so do the network threads where the CPUs allow it
// (ServerOptions::realTimeNetwork); both sleep whenever they have nothing to do.
void preferRealTime();

}  // namespace wendle
