#pragma once
// A group of Boolean flags of which at most one is set after any write of true, kept in one atomic
// byte so that a reader on another thread never sees two flags of the group set at once.
#include <atomic>
#include <cstdint>

class TFlagGroup {
public:
    explicit TFlagGroup(int size) : FSize(size) { }

    // True clears the whole group first, then sets the flag at index; false clears only that flag.
    // An index outside the group sets nothing (true still clears the group).
    void Set(int index, bool value)
    {
        const bool inside = index >= 0 && index < FSize;
        if (value)
            FBits.store(inside ? static_cast<std::uint8_t>(1u << index) : 0);
        else if (inside)
            FBits.fetch_and(static_cast<std::uint8_t>(~(1u << index)));
    }
    bool Get(int index) const { return index >= 0 && index < FSize && (FBits.load() >> index) & 1u; }
    int Size() const { return FSize; }
    // All flags of the group at one moment, bit i for flag i.
    std::uint8_t Snapshot() const { return FBits.load(); }

private:
    const int FSize;
    std::atomic<std::uint8_t> FBits { 0 };
};
