#pragma once
// The current event priority of an item: it only rises until it is reset, and any thread may update it.
#include "model/event_priority.h"

#include <atomic>
#include <cstdint>

class TPriorityHolder {
public:
    TEventPriority Value() const { return FValue.load(); }
    // Keeps the given priority when it is higher than the held one; an equal or lower one changes nothing.
    void Update(TEventPriority priority)
    {
        TEventPriority current = FValue.load();
        while (static_cast<std::uint8_t>(priority) > static_cast<std::uint8_t>(current)
               && !FValue.compare_exchange_weak(current, priority)) {
        }
    }
    void Reset() { FValue.store(TEventPriority::None); }

private:
    std::atomic<TEventPriority> FValue { TEventPriority::None };
};
