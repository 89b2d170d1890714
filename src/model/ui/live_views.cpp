#include "model/ui/live_views.h"

#include "model/live_notices.h"

#include <QCoreApplication>
#include <QObject>

#include <memory>

namespace {

struct TRegistry {
    QHash<QUuid, QList<TLiveView*>> ByKey;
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
        const QList<TLiveView*> views = r.ByKey.value(notice.Key);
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
    r.ByKey[key].append(view);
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
    auto list = r.ByKey.find(key);
    if (list != r.ByKey.end()) {
        list->removeAll(view);
        if (list->isEmpty())
            r.ByKey.erase(list);
    }
}

QList<TLiveView*> TLiveViews::ViewsOf(const QUuid& key)
{
    return Registry().ByKey.value(key);
}
