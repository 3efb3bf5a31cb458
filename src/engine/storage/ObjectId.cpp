/*
 * Makes, parses and prints 12-byte ids. Generation joins the clock's seconds, random bytes shared
 * by the whole process and a counter; the random part and the counter's start are drawn on first
 * use, and again in a forked child. Multi-byte numbers are written high byte first, so comparing
 * bytes compares times first.
 */
#include "engine/storage/ObjectId.h"

#include "engine/core/StringUtil.h"

#include <pthread.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>

namespace glint {

namespace {

// Re-seeded in a forked child: it would otherwise repeat its parent's random part and counter.
struct ProcessPart {
    std::mutex mutex;
    std::atomic<bool> seeded{false};
    uint8_t random[5] = {};
    std::atomic<uint32_t> counter{0};

    // The handler runs in the child after a fork and only clears the flag; the next Generate there
    // does the seeding.
    ProcessPart() {
        ::pthread_atfork(nullptr, nullptr, [] { Instance().seeded.store(false); });
    }
    static ProcessPart& Instance() {
        static ProcessPart part;
        return part;
    }
    void SeedIfNeeded() {
        if (seeded.load(std::memory_order_acquire))
            return;
        std::lock_guard lock(mutex);
        // Threads that miss the quick check queue on the mutex, and this second look at the flag
        // lets just the first one seed.
        if (seeded.load(std::memory_order_relaxed))
            return;
        std::random_device rd;
        std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ static_cast<uint64_t>(::getpid()) ^
                            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        uint64_t r = gen();
        for (int i = 0; i < 5; ++i)
            random[i] = static_cast<uint8_t>(r >> (8 * i));
        counter.store(static_cast<uint32_t>(gen()) & 0xFFFFFFu);
        // Stored last with release order, so a thread that sees true also sees the finished random
        // bytes and counter.
        seeded.store(true, std::memory_order_release);
    }
};

ProcessPart& Part() {
    auto& part = ProcessPart::Instance();
    part.SeedIfNeeded();
    return part;
}

}  // namespace

ObjectId ObjectId::Generate() {
    auto& part = Part();
    auto secs = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    // The mask keeps the low 24 bits: after 0xFFFFFF comes 0.
    uint32_t count = part.counter.fetch_add(1, std::memory_order_relaxed) & 0xFFFFFFu;
    uint8_t b[SIZE];
    b[0] = static_cast<uint8_t>(secs >> 24);
    b[1] = static_cast<uint8_t>(secs >> 16);
    b[2] = static_cast<uint8_t>(secs >> 8);
    b[3] = static_cast<uint8_t>(secs);
    for (int i = 0; i < 5; ++i)
        b[4 + i] = part.random[i];
    b[9] = static_cast<uint8_t>(count >> 16);
    b[10] = static_cast<uint8_t>(count >> 8);
    b[11] = static_cast<uint8_t>(count);
    return FromBytes(b);
}

std::optional<ObjectId> ObjectId::Parse(std::string_view hex) {
    if (hex.size() != SIZE * 2)
        return std::nullopt;
    uint8_t b[SIZE];
    for (size_t i = 0; i < SIZE; ++i) {
        int hi = str::HexDigit(hex[2 * i]), lo = str::HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        // For "7f", hi is 7 and lo is 15, giving 7 * 16 + 15 = 127.
        b[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return FromBytes(b);
}

std::string ObjectId::ToString() const {
    static const char* digits = "0123456789abcdef";
    std::string s(SIZE * 2, '0');
    for (size_t i = 0; i < SIZE; ++i) {
        // A byte of 0xA5 gives digit 10, then 5: "a5".
        s[2 * i] = digits[bytes_[i] >> 4];
        s[2 * i + 1] = digits[bytes_[i] & 15];
    }
    return s;
}

uint32_t ObjectId::Timestamp() const {
    return (static_cast<uint32_t>(bytes_[0]) << 24) | (static_cast<uint32_t>(bytes_[1]) << 16) |
           (static_cast<uint32_t>(bytes_[2]) << 8) | bytes_[3];
}

bool ObjectId::IsZero() const {
    for (uint8_t b : bytes_)
        if (b)
            return false;
    return true;
}

}  // namespace glint
