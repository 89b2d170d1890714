#include "model/ui/live_views.h"

#include "model/live/live_notices.h"

#include <QCoreApplication>
#include <QObject>
#include <QVarLengthArray>

#include <memory>

namespace {

// A GUID as the registry's key. QUuid's own hash folds its words together with no mixing, so GUIDs that
// differ only in their first word (sequential or time-based ones, the demo site's) fill one run of
// neighbouring slots, and every removal from that run walks the rest of it: freeing a large site's views
// one by one took seconds. Hashing all 16 bytes spreads them.
struct TViewKey {
    QUuid Id;
    friend bool operator==(const TViewKey& a, const TViewKey& b) noexcept { return a.Id == b.Id; }
};

size_t qHash(const TViewKey& key, size_t seed = 0) noexcept
{
    static_assert(sizeof(QUuid) == 16, "a GUID is 16 bytes without padding");
    return qHashBits(&key.Id, sizeof(QUuid), seed);
}

// The views of one GUID: an item shows in its tree row and on its plan, so two are held in place and a
// plan of thousands of items registers its views without a list allocated for each.
using TViewList = QVarLengthArray<TLiveView*, 2>;

struct TRegistry {
    QHash<TViewKey, TViewList> ByKey;
    QHash<TLiveView*, QUuid> KeyOf;
    // Context of the notices listener: lives as long as the application object.
    QObject* Listener = nullptr;
};

TRegistry& Registry()
{
    static TRegistry registry;
    return registry;
}

void Dispatch(const std::vector<TLiveNotice>& batch)
{
    TRegistry& r = Registry();
    for (const TLiveNotice& notice : batch) {
        // A copy: a view may unregister itself or others while it redraws.
        const TViewList views = r.ByKey.value(TViewKey { notice.Key });
        for (TLiveView* view : views) {
            if (r.KeyOf.contains(view))
                view->LiveStateChanged(notice.Changes);
        }
    }
}

void EnsureListening()
{
    TRegistry& r = Registry();
    if (r.Listener)
        return;
    r.Listener = new QObject(QCoreApplication::instance());
    QObject::connect(r.Listener, &QObject::destroyed, [] { Registry().Listener = nullptr; });
    TLiveNotices::Instance().AddListener(r.Listener, Dispatch);
}

} // namespace

void TLiveViews::Register(const QUuid& key, TLiveView* view)
{
    if (!view)
        return;
    Unregister(view);
    TRegistry& r = Registry();
    r.ByKey[TViewKey { key }].append(view);
    r.KeyOf.insert(view, key);
    EnsureListening();
}

void TLiveViews::Unregister(TLiveView* view)
{
    TRegistry& r = Registry();
    const auto found = r.KeyOf.constFind(view);
    if (found == r.KeyOf.constEnd())
        return;
    const QUuid key = found.value();
    r.KeyOf.erase(found);
    auto list = r.ByKey.find(TViewKey { key });
    if (list != r.ByKey.end()) {
        list->removeAll(view);
        if (list->isEmpty())
            r.ByKey.erase(list);
    }
}

QList<TLiveView*> TLiveViews::ViewsOf(const QUuid& key)
{
    const TViewList views = Registry().ByKey.value(TViewKey { key });
    return QList<TLiveView*>(views.begin(), views.end());
}
