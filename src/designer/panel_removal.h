#pragma once
// Taking one panel of any family out of the designer's site: the files of the panel and of its items are
// queued for deletion at the next save, its items leave every plan list and the site's camera lists, and
// the panel leaves its family list. Nothing is written or deleted on disk here. The caller frees the
// tree rows of the panel before the panel itself.
#include <QString>
#include <QStringList>

#include <memory>

class TKeltoMaster;
class TKeltoPanel;
class TMasterObject;
class TPanelObject;
class TPlanItemPresentation;
class TRemovePanelFileData;
class TsensorObject;
class TVostrelMaster;
class TVostrelPanel;

class TPanelRemoval {
public:
    TPanelRemoval() = delete;

    // The files a panel leaves: its project file first, then its items' icon files in the family's
    // order (fire: zone by zone, every sensor; Vostrel: area by area, cameras, zones, outputs; Kelto:
    // area by area, cameras, zones, sirens). Only paths inside "config/" are given, each once.
    static QStringList PanelFiles(const TPanelObject& panel);
    static QStringList PanelFiles(const TVostrelPanel& panel);
    static QStringList PanelFiles(const TKeltoPanel& panel);
    // Queues the files: the first into the panel list, the rest into the item list.
    static void Queue(const QStringList& files, TRemovePanelFileData& remover);

    // The icon file an item is saved under: its own file name, or the default one of its GUID.
    static QString IconFileOf(const TsensorObject& item);
    static QString IconFileOf(const TPlanItemPresentation& item);

    // Takes the panel out of the site: its items leave every plan list, its cameras every camera list,
    // and the panel its family list. The fire panel is freed once the current event has been handled
    // (see TMasterObject::removePanel); the intruder panels are handed to the caller. Returns none (and
    // changes nothing) when the panel is not in the site.
    static bool DetachFire(TMasterObject& master, TPanelObject* panel);
    static std::unique_ptr<TVostrelPanel> DetachVostrel(
        TMasterObject& master, TVostrelMaster& family, TVostrelPanel* panel);
    static std::unique_ptr<TKeltoPanel> DetachKelto(
        TMasterObject& master, TKeltoMaster& family, TKeltoPanel* panel);
};
