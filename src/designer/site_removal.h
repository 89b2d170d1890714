#pragma once
// The one way an object leaves plandesk's site. Whatever removes it (the camera editor's Delete, the device
// removal, a panel's, a plan's or a sub-zone's removal, a fire panel whose rows cannot be built, the site
// replaced by an archive import) first names every object that goes with it - a panel's zones, areas and
// items, a plan's sub-zones - and tells every holder of site objects at once: the property editor, the
// tree, the plan desk with its blinker and placement, the open forms and the camera link. Only then is
// anything freed, so no panel, form or view is left on a freed object and none shows an object that is
// gone. GUI thread only.
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>

class TKeltoArea;
class TKeltoPanel;
class TPanelObject;
class TsensorObject;
class TvirtualZoneObject;
class TVirtualZoneSubObject;
class TVostrelArea;
class TVostrelPanel;
class TzoneObject;

// The objects one removal frees: each by address, and by GUID where its holders keep GUIDs.
class TRemovedObjects {
public:
    // Every object of the site (the site itself is replaced).
    static TRemovedObjects WholeSite();

    // An object with every object that belongs to it.
    void AddSensor(const TsensorObject& sensor);
    void AddZone(const TzoneObject& zone);
    void AddPanel(const TPanelObject& panel);
    void AddVostrelArea(const TVostrelArea& area);
    void AddVostrelPanel(const TVostrelPanel& panel);
    void AddKeltoArea(const TKeltoArea& area);
    void AddKeltoPanel(const TKeltoPanel& panel);
    void AddSubzone(const TVirtualZoneSubObject& subZone);
    // A plan with its sub-zones and the zone and area copies it owns (the placed items stay: they belong
    // to their panels).
    void AddPlan(const TvirtualZoneObject& plan);

    bool IsWholeSite() const { return FWholeSite; }
    bool Contains(const void* object) const { return object && (FWholeSite || FObjects.contains(object)); }
    bool ContainsId(const QUuid& id) const { return !id.isNull() && (FWholeSite || FIds.contains(id)); }
    bool HasCamera() const { return FWholeSite || FCamera; }
    bool HasSubZone() const { return FWholeSite || FSubZone; }
    bool IsEmpty() const { return !FWholeSite && FObjects.isEmpty(); }
    const QSet<const void*>& Objects() const { return FObjects; }

private:
    void Add(const void* object, const QUuid& id = QUuid());

    bool FWholeSite = false;
    bool FCamera = false;
    bool FSubZone = false;
    QSet<const void*> FObjects;
    QSet<QUuid> FIds;
};

class TSiteRemoval : public QObject {
    Q_OBJECT

public:
    explicit TSiteRemoval(QObject* parent = nullptr);

    // The one way to remove: tells every holder that gone's objects are about to be freed, runs free
    // (which takes them out of the site and frees them), then tells what follows a removal.
    void Remove(const TRemovedObjects& gone, const std::function<void()>& free);
    // Only the telling, for a removal whose freeing follows in steps of its own (the caller frees gone's
    // objects right after, and then calls Removed).
    void Removing(const TRemovedObjects& gone);
    void Removed(const TRemovedObjects& gone);

Q_SIGNALS:
    // Every holder lets go of gone's objects: closes what shows one, forgets its pointers, ends its work
    // on them. Emitted before any of them is freed.
    void AboutToRemove(const TRemovedObjects& gone);
    // gone's objects have been freed (their addresses are only to be compared): the lists that copy the
    // site's (the camera link's) are taken again.
    void AfterRemoval(const TRemovedObjects& gone);
};
