#pragma once
// A list of site items that either owns them (an area read from a file owns its zones, outputs,
// devices and cameras) or only refers to them (a shadow copy shows its source area's items).
#include "model/services/vantor_error.h"

#include <QList>

#include <memory>
#include <utility>

template <typename T> class TItemList {
public:
    explicit TItemList(bool owns)
        : FOwns(owns)
    {
    }
    ~TItemList() { Clear(); }
    TItemList(const TItemList&) = delete;
    TItemList& operator=(const TItemList&) = delete;

    bool OwnsItems() const { return FOwns; }
    const QList<T*>& Items() const { return FItems; }
    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    T* At(int index) const { return FItems.at(index); }
    auto begin() const { return FItems.cbegin(); }
    auto end() const { return FItems.cend(); }
    // The reading side of a QList, so that code reading the list reads it as any other list.
    qsizetype size() const { return FItems.size(); }
    bool isEmpty() const { return FItems.isEmpty(); }
    T* operator[](qsizetype index) const { return FItems.at(index); }
    T* first() const { return FItems.first(); }
    T* last() const { return FItems.last(); }
    qsizetype indexOf(const T* item) const { return FItems.indexOf(const_cast<T*>(item)); }
    bool contains(const T* item) const { return FItems.contains(const_cast<T*>(item)); }
    operator const QList<T*>&() const { return FItems; }

    // Takes the item over; only an owning list may.
    T* Add(std::unique_ptr<T> item)
    {
        if (!FOwns)
            throw EVantorError(QStringLiteral("A list that refers to its items cannot take one over"));
        FItems.append(item.get());
        return item.release();
    }
    // Takes the item over at position index (appended when index is out of range); only an owning list may.
    T* Insert(qsizetype index, std::unique_ptr<T> item)
    {
        T* added = Add(std::move(item));
        if (index >= 0 && index < FItems.size() - 1)
            FItems.move(FItems.size() - 1, index);
        return added;
    }
    // Refers to an item owned elsewhere; only a referring list may.
    void Refer(T* item)
    {
        if (FOwns)
            throw EVantorError(QStringLiteral("A list that owns its items cannot refer to another's"));
        FItems.append(item);
    }
    // Takes the item out of the list: the caller gets it (owning list) or nothing (referring list).
    std::unique_ptr<T> Take(T* item)
    {
        if (!FItems.removeOne(item))
            return nullptr;
        return FOwns ? std::unique_ptr<T>(item) : nullptr;
    }
    void Clear()
    {
        static_assert(sizeof(T) > 0, "an owning list frees its items: their class must be complete here");
        const QList<T*> items = std::exchange(FItems, {});
        if (FOwns)
            for (T* item : items)
                delete item;
    }

private:
    const bool FOwns;
    QList<T*> FItems;
};
