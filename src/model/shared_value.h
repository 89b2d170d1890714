#pragma once
// A value that one thread replaces while others read it: readers take an immutable snapshot, writers
// swap in a new one. Used for texts and message lists that link threads write without an item lock.
#include <atomic>
#include <memory>
#include <utility>

template <class T> class TSharedValue {
public:
    TSharedValue()
        : FValue(std::make_shared<const T>())
    {
    }
    explicit TSharedValue(T value)
        : FValue(std::make_shared<const T>(std::move(value)))
    {
    }
    TSharedValue(const TSharedValue&) = delete;
    TSharedValue& operator=(const TSharedValue&) = delete;

    // The value as it is now; it stays valid and unchanged for as long as the caller holds it.
    std::shared_ptr<const T> Snapshot() const { return FValue.load(); }
    T Get() const { return *FValue.load(); }
    void Set(T value) { FValue.store(std::make_shared<const T>(std::move(value))); }

    // Applies change to a copy of the current value and publishes it; retried when another writer
    // published in between, so no change is lost.
    template <class F> void Update(F&& change)
    {
        std::shared_ptr<const T> current = FValue.load();
        for (;;) {
            auto next = std::make_shared<T>(*current);
            change(*next);
            std::shared_ptr<const T> published = std::move(next);
            if (FValue.compare_exchange_weak(current, published))
                return;
        }
    }

private:
    std::atomic<std::shared_ptr<const T>> FValue;
};
