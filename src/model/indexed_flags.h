#pragma once
// A group of live state flags written by index, of which at most one is set after any write of true.
// The group is one atomic byte, so a reader on another thread never sees two flags of it set at once.
#include <atomic>
#include <cstddef>
#include <cstdint>

template <std::size_t N> class TIndexedFlags {
    static_assert(N <= 8, "a flag group fits one byte");

public:
    static constexpr int Count = static_cast<int>(N);

    bool Get(int index) const { return InRange(index) && ((FBits.load() >> index) & 1u) != 0; }

    // True clears the whole group first, so the indexed flag ends as the only one set; false clears only
    // the indexed flag. An index outside the group sets nothing (true still clears the group).
    void Set(int index, bool value)
    {
        if (value)
            FBits.store(InRange(index) ? static_cast<std::uint8_t>(1u << index) : 0);
        else if (InRange(index))
            FBits.fetch_and(static_cast<std::uint8_t>(~(1u << index)));
    }

private:
    static bool InRange(int index) { return index >= 0 && index < Count; }

    std::atomic<std::uint8_t> FBits { 0 };
};
