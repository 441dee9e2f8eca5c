// Reads a fuzz input front to back. Integers are little-endian whatever the
// machine, so that a seed means the same everywhere. Past the end every read
// yields zero bytes, so that any input, however short, describes one call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class Input {
  public:
    Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    std::size_t left() const { return size_ - read_; }

    std::uint8_t byte() { return read_ < size_ ? data_[read_++] : 0; }

    std::uint32_t u32() { return static_cast<std::uint32_t>(unsigned_bytes(4)); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint64_t u64() { return unsigned_bytes(8); }

    // Up to size bytes, fewer where the input ends.
    std::string bytes(std::size_t size) {
        const std::size_t taken = size < left() ? size : left();
        std::string text(reinterpret_cast<const char *>(data_ + read_), taken);
        read_ += taken;
        return text;
    }

  private:
    std::uint64_t unsigned_bytes(int count) {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i) {
            value |= std::uint64_t{byte()} << (8 * i);
        }
        return value;
    }

    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t read_ = 0;
};

}  // namespace fuzz
