#pragma once
// A 12-byte object id in the BSON ObjectId layout: 4 bytes of seconds since 1970 (big-endian),
// 5 random bytes chosen once per process, a 3-byte counter. Ids made in one process sort by
// creation time and never repeat.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace glint {

class ObjectId {
public:
    static constexpr size_t SIZE = 12;

    // The all-zero id.
    ObjectId() = default;
    static ObjectId Generate();
    static ObjectId FromBytes(const uint8_t* bytes) {
        ObjectId id;
        for (size_t i = 0; i < SIZE; ++i)
            id.bytes_[i] = bytes[i];
        return id;
    }
    // 24 hexadecimal digits; none on any other text.
    static std::optional<ObjectId> Parse(std::string_view hex);

    std::string ToString() const;
    const std::array<uint8_t, SIZE>& bytes() const { return bytes_; }
    uint32_t Timestamp() const;
    bool IsZero() const;

    friend bool operator==(const ObjectId& a, const ObjectId& b) { return a.bytes_ == b.bytes_; }
    friend bool operator!=(const ObjectId& a, const ObjectId& b) { return a.bytes_ != b.bytes_; }
    friend bool operator<(const ObjectId& a, const ObjectId& b) { return a.bytes_ < b.bytes_; }

private:
    std::array<uint8_t, SIZE> bytes_{};
};

struct ObjectIdHash {
    size_t operator()(const ObjectId& id) const noexcept {
        // The counter and random bytes spread well; fold all 12 bytes anyway.
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : id.bytes())
            h = (h ^ b) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};

}  // namespace glint

template <>
struct std::hash<glint::ObjectId> : glint::ObjectIdHash {};
