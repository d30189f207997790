// Little-endian reading over byte blocks. A Block is a view of a shared buffer, so
// cutting a frame or chunk body out of its parent costs no copy; every level of the
// sprite reader reads its own Block through its own ByteInput, and a short read in
// one never moves the position of the level above.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korvel {

using Bytes = std::vector<std::uint8_t>;

// Errors of the byte input itself, apart from the reader's text errors (KorvelError):
// the reader's per-chunk guard lets them through and they end the reading of the whole
// file. Each carries a text that says what ran short; the levels of the reader put
// where it happened in front of it (see located below).
class InputError : public std::exception {
public:
    explicit InputError(std::string text) : _text(std::move(text)) {}
    const char* what() const noexcept override { return _text.c_str(); }

private:
    std::string _text;
};

// A read ran past the end of the block.
class EndOfData : public InputError {
public:
    explicit EndOfData(std::string text = "the data ends before the value being read") : InputError(std::move(text)) {}
};

// A block of negative length was asked for.
class OutOfBounds : public InputError {
public:
    explicit OutOfBounds(std::string text = "a block of negative length was asked for")
        : InputError(std::move(text)) {}
};

// Runs read; an input error that leaves it is thrown on as the same kind of error with
// "where: " in front of its text.
template <typename Read>
auto located(const std::string& where, Read&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const EndOfData& e) {
        throw EndOfData(where + ": " + e.what());
    } catch (const OutOfBounds& e) {
        throw OutOfBounds(where + ": " + e.what());
    }
}

// An immutable run of bytes: a range of a shared buffer.
class Block {
public:
    Block() = default;
    explicit Block(Bytes bytes);
    explicit Block(std::shared_ptr<const Bytes> buffer);
    Block(std::shared_ptr<const Bytes> buffer, std::size_t offset, std::size_t length);

    const std::uint8_t* data() const { return _buffer ? _buffer->data() + _offset : nullptr; }
    std::size_t size() const { return _length; }
    bool empty() const { return _length == 0; }
    std::span<const std::uint8_t> span() const { return {data(), _length}; }
    Bytes toBytes() const { return Bytes(data(), data() + _length); }
    // The bytes [offset, offset + length) of this block, sharing its buffer.
    Block slice(std::size_t offset, std::size_t length) const {
        return Block(_buffer, _offset + offset, length);
    }

private:
    std::shared_ptr<const Bytes> _buffer;
    std::size_t _offset = 0;
    std::size_t _length = 0;
};

// A read position over one Block. Every read checks the bytes left first and throws
// EndOfData, without moving, when they do not suffice.
class ByteInput {
public:
    ByteInput() = default;
    explicit ByteInput(Block block) : _block(std::move(block)) {}

    std::size_t position() const { return _position; }
    std::size_t length() const { return _block.size(); }
    std::size_t remaining() const { return _block.size() - _position; }
    const Block& block() const { return _block; }

    std::int32_t readUInt8();
    std::int32_t readUInt16();
    std::int32_t readInt16();
    // Three bytes, first lowest; negative when the third is 128 or more.
    std::int32_t readInt24();
    std::int32_t readInt32();
    // A signed 16.16 fixed-point value.
    double readFixed();

    // The next n bytes as a new Block (no copy). OutOfBounds for a negative n,
    // EndOfData when fewer than n bytes remain; an empty Block for 0.
    Block readBlock(std::int64_t n);
    // Every byte not yet read.
    Block readRest();
    // The next n bytes copied into a buffer.
    Bytes readBytes(std::int64_t n);
    // n bytes of UTF-8 text, stored as they are.
    std::string readString(std::int64_t n);
    // A 16-bit unsigned byte count, then that many bytes of UTF-8 text.
    std::string readCountedString();

private:
    const std::uint8_t* take(std::int64_t n);

    Block _block;
    std::size_t _position = 0;
};

}  // namespace korvel
