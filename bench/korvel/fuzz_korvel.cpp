// libFuzzer target for the sprite reader: every input must end in a Korvel or in one
// of the reader's errors (a text error, or the byte input's end-of-data or
// out-of-bounds error); anything else (a crash, a sanitizer report, another exception)
// is a finding. Built and run by fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <span>

#include "korvel/Korvel.h"
#include "korvel/Trace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        korvel::setTraceSink([](std::string_view, int, std::string_view) {});
        return true;
    }();
    (void)quiet;
    try {
        auto korvel = korvel::Korvel::fromBytes(std::span<const std::uint8_t>(data, size));
        // Touch what a player reads, so lazily wrong records would show.
        std::size_t sum = 0;
        for (const auto& frame : korvel->frames) sum += frame->chunks.size() + frame->chunkTypes.size();
        (void)sum;
    } catch (const korvel::KorvelError&) {
    } catch (const korvel::InputError&) {
    }
    return 0;
}
