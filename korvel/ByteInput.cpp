// Little-endian reads over a Block; see ByteInput.h.
#include "korvel/ByteInput.h"

namespace korvel {

namespace {

// The reads below check first, so n and the bytes left are known when they fail.
[[noreturn]] void endOfData(std::int64_t wanted, std::size_t left) {
    throw EndOfData("the data ends: " + std::to_string(wanted) + " bytes wanted, " + std::to_string(left) + " left");
}

[[noreturn]] void negativeLength(std::int64_t n) {
    throw OutOfBounds("a block of " + std::to_string(n) + " bytes was asked for");
}

}  // namespace

Block::Block(Bytes bytes) : Block(std::make_shared<const Bytes>(std::move(bytes))) {}

Block::Block(std::shared_ptr<const Bytes> buffer)
    : _buffer(std::move(buffer)), _offset(0), _length(_buffer ? _buffer->size() : 0) {}

Block::Block(std::shared_ptr<const Bytes> buffer, std::size_t offset, std::size_t length)
    : _buffer(std::move(buffer)), _offset(offset), _length(length) {
    if (!_buffer || _offset > _buffer->size() || _length > _buffer->size() - _offset)
        throw OutOfBounds("a block of " + std::to_string(_length) + " bytes at " + std::to_string(_offset) +
                          " lies outside its buffer");
}

// A negative n is rejected first; cast to unsigned it would exceed remaining() and be reported as
// EndOfData. The position moves only after both checks pass.
const std::uint8_t* ByteInput::take(std::int64_t n) {
    if (n < 0) negativeLength(n);
    if (static_cast<std::uint64_t>(n) > remaining()) endOfData(n, remaining());
    const std::uint8_t* p = _block.data() + _position;
    _position += static_cast<std::size_t>(n);
    return p;
}

std::int32_t ByteInput::readUInt8() { return *take(1); }

std::int32_t ByteInput::readUInt16() {
    const std::uint8_t* p = take(2);
    // Low byte first: the bytes 0x34 0x12 give 0x1234.
    return p[0] | p[1] << 8;
}

std::int32_t ByteInput::readInt16() {
    // Reuses the unsigned read and keeps its bits: 0xFFFF becomes -1 through the 16-bit cast.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(readUInt16()));
}

std::int32_t ByteInput::readInt24() {
    const std::uint8_t* p = take(3);
    std::int32_t v = p[0] | p[1] << 8 | p[2] << 16;
    // Bit 23 is the sign: 0xFFFFFF minus 0x1000000 gives -1, and 0x800000 gives -8388608.
    return (v & 0x800000) ? v - 0x1000000 : v;
}

std::int32_t ByteInput::readInt32() {
    const std::uint8_t* p = take(4);
    // Assembled in uint32 so that a top byte of 128 or more is not shifted into a signed int's
    // sign bit.
    std::uint32_t v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                      std::uint32_t(p[3]) << 24;
    return static_cast<std::int32_t>(v);
}

// The raw value counts 1/65536 steps: 0x00018000 (98304) gives 1.5.
double ByteInput::readFixed() { return readInt32() / 65536.0; }

Block ByteInput::readBlock(std::int64_t n) {
    if (n < 0) negativeLength(n);
    if (static_cast<std::uint64_t>(n) > remaining()) endOfData(n, remaining());
    // A zero length gives a default Block that shares no buffer.
    if (n == 0) return Block();
    const std::uint8_t* p = take(n);
    // A sub-range of the same buffer: no copy.
    Block sub = _block;
    // The slice offset is relative to this block, recovered from the pointer that take returned.
    return sub.slice(static_cast<std::size_t>(p - _block.data()), static_cast<std::size_t>(n));
}

Block ByteInput::readRest() { return readBlock(static_cast<std::int64_t>(remaining())); }

Bytes ByteInput::readBytes(std::int64_t n) {
    const std::uint8_t* p = take(n);
    return Bytes(p, p + n);
}

std::string ByteInput::readString(std::int64_t n) {
    const std::uint8_t* p = take(n);
    return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
}

// The count is consumed first, so text that runs short throws with the input already past those
// two bytes.
std::string ByteInput::readCountedString() { return readString(readUInt16()); }

}  // namespace korvel
