#pragma once
// A list of named 256 x 256 icons loaded from an icon folder. Each class of site item uses its own
// lists, created once per process by its first item and kept until the program ends.
#include "model/live/item_kind.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QStringList>

class TIconList {
public:
    // The process-wide lists of the site item classes, with their folders and icon names.
    enum class TKind {
        VostrelZone,
        VostrelZoneOverlay,
        VostrelPGM,
        VostrelPGMOverlay,
        VostrelArea,
        KeltoZone,
        KeltoZoneOverlay,
        KeltoSiren,
        KeltoSirenOverlay,
        KeltoArea,
        VostrelPanel,
        KeltoPanel,
    };
    // The list of that kind, loaded from the working folder on the first call (from any thread).
    static TIconList& ForClass(TKind kind);
    static QString FolderOf(TKind kind);
    // The first list of an item class (its icons), and the list of its alarm overlay; none for a kind
    // without one.
    static const TIconList* ForItem(TItemKind kind);
    static const TIconList* OverlayForItem(TItemKind kind);
    static QStringList NamesOf(TKind kind);

    static constexpr int IconSide = 256;

    TIconList() = default;
    TIconList(const TIconList&) = delete;
    TIconList& operator=(const TIconList&) = delete;

    // addIcon(path, name, "png") for each name in order.
    void init(const QString& path, const QStringList& names);
    // Adds one named icon from the cached file imgPath/imgName.imgType, scaled to 256 x 256. A failure
    // leaves the name without a picture.
    void addIcon(const QString& imgPath, const QString& imgName, const QString& imgType);
    // The list's picture of that name; a null image when the list does not hold it. "nomovement",
    // which no folder holds, is shown as "movement".
    QImage getBitMapByName(const QString& iconName) const;
    bool Contains(const QString& iconName) const;
    int ListIconCounter() const;

private:
    mutable QMutex FLock;
    QHash<QString, QImage> FIcons;
    int FListIconCounter = 0;
};
