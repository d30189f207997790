// zlib inflation for compressed cels; see Inflate.h.
#include "korvel/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>
#include <string>

#include "korvel/KorvelError.h"

namespace korvel {

namespace {

// Deflate codes a 258-byte match in no less than two bits, so no stream expands its
// input by more than 1032 times (plus a little for the smallest streams).
constexpr std::uint64_t MAX_DEFLATE_RATIO = 1032;
constexpr std::uint64_t SMALL_SLACK = 1024;
// The first buffer is the declared size when the input could plausibly fill it; a
// stream that claims far more than it is likely to hold earns room as it delivers.
constexpr std::uint64_t FIRST_GUESS_RATIO = 64;
constexpr std::uint64_t FIRST_GUESS_SLACK = 1u << 20;

// One inflate state per thread, reset for each stream: a file of many small cels
// would otherwise spend as long setting zlib up as inflating.
class Inflater {
public:
    Inflater() {
        if (inflateInit(&_zs) != Z_OK) throw std::bad_alloc();
    }
    ~Inflater() { inflateEnd(&_zs); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    z_stream& reset() {
        if (inflateReset(&_zs) != Z_OK) throw std::bad_alloc();
        return _zs;
    }

private:
    z_stream _zs{};
};

[[noreturn]] void damaged(const z_stream& zs) {
    throw KorvelError(std::string("Invalid zlib data: ") + (zs.msg ? zs.msg : "damaged stream"));
}

}  // namespace

Bytes inflateZlib(std::span<const std::uint8_t> input, std::uint64_t maxOutput) {
    // Bodies are cut from 32-bit sized chunks, so this is a guard, not a limit in practice.
    if (input.size() > UINT_MAX) throw KorvelError("Compressed cel too large");
    const std::uint64_t ratioBound = std::uint64_t(input.size()) * MAX_DEFLATE_RATIO + SMALL_SLACK;
    const std::uint64_t firstGuess = std::uint64_t(input.size()) * FIRST_GUESS_RATIO + FIRST_GUESS_SLACK;
    Bytes out(static_cast<std::size_t>(std::min({maxOutput, ratioBound, firstGuess})));

    thread_local Inflater inflater;
    z_stream& zs = inflater.reset();
    // zlib does not modify the input; its interface is not const-qualified.
    zs.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(input.data()));
    zs.avail_in = static_cast<uInt>(input.size());
    Bytef scratch = 0;
    std::size_t produced = 0;
    for (;;) {
        const std::size_t room = out.size() - produced;
        if (room == 0 && out.size() >= maxOutput) {
            // Full at the limit: one more byte of output means the stream is too large;
            // otherwise it ends here or lacks input.
            zs.next_out = &scratch;
            zs.avail_out = 1;
            int ret = inflate(&zs, Z_NO_FLUSH);
            if (ret == Z_STREAM_END && zs.avail_out == 1) break;
            if (ret == Z_DATA_ERROR || ret == Z_NEED_DICT) damaged(zs);
            if (ret == Z_MEM_ERROR) throw std::bad_alloc();
            if (zs.avail_out == 0) throw KorvelError("Cel pixel data larger than its size");
            if (zs.avail_in == 0) throw EndOfData("the compressed pixels end before their stream does");
            damaged(zs);
        }
        if (room == 0) {
            out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(maxOutput, std::max<std::uint64_t>(out.size() * 2, 4096))));
            continue;
        }
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(std::min<std::size_t>(room, UINT_MAX));
        const uInt before = zs.avail_out;
        int ret = inflate(&zs, Z_NO_FLUSH);
        produced += before - zs.avail_out;
        if (ret == Z_STREAM_END) break;
        if (ret == Z_DATA_ERROR || ret == Z_NEED_DICT || ret == Z_STREAM_ERROR) damaged(zs);
        if (ret == Z_MEM_ERROR) throw std::bad_alloc();
        if (zs.avail_out != 0) {
            // Room left but no end: the input ran out before the stream did.
            if (zs.avail_in == 0) throw EndOfData("the compressed pixels end before their stream does");
            if (ret == Z_BUF_ERROR) damaged(zs);
        }
    }
    out.resize(produced);
    // Keep no large unused tail (an indexed cel inflates to a quarter of the bound).
    if (out.capacity() > 2 * produced + 4096) out.shrink_to_fit();
    return out;
}

}  // namespace korvel
