/*
 * Icon lists are built lazily and kept for the whole process: ForClass holds one slot per TKind in
 * a static array behind a static mutex, and on the first request fills that slot through init,
 * using FolderOf for the folder and NamesOf for the names. addIcon loads each name's png, scales
 * it to the fixed side when needed and stores it under its name. The readers then consult that
 * hash under the list's own lock. ForItem and OverlayForItem turn an item kind into its main list
 * or its overlay list.
 */
#include "model/items/icon_list.h"

#include "model/items/resource_image_helpers.h"
#include "model/live/state_picture.h"
#include "model/services/vantor_log.h"

#include <QMutexLocker>

#include <array>
#include <memory>

namespace {

// A function-local static is built once, on first use, and the three zone-like list kinds share
// it.
const QStringList& ZoneNames()
{
    static const QStringList n
        = { "alien", "door", "forbidden", "siren", "trouble", "tamper", "person-nomovement", "movement" };
    return n;
}

const QStringList& AreaNames()
{
    // One entry comes from StatePictureName of the gray state picture, so the areas folder needs a
    // file of that name for it to load.
    static const QStringList n
        = { "redLockClosed", "unlockR", "unlockNR", "lockOpen", "lockClosed", "forbidden", "siren", "trouble",
              StatePictureName(TStatePicture::Gray), "alien", "disarm", "full_arm", "sleep_arm", "stay_arm" };
    return n;
}

// The array size assumes KeltoPanel is the last enumerator; a kind declared after it would index
// past the array in ForClass.
constexpr int KindCount = static_cast<int>(TIconList::TKind::KeltoPanel) + 1;

} // namespace

QString TIconList::FolderOf(TKind kind)
{
    // The final return is reached only for a value outside the enumerators, since every TKind has
    // a case.
    switch (kind) {
    case TKind::VostrelZone:
    case TKind::KeltoZone:
    case TKind::KeltoSiren:
        return QStringLiteral("JORV/icons/zones");
    case TKind::VostrelZoneOverlay:
    case TKind::VostrelPGMOverlay:
    case TKind::KeltoZoneOverlay:
    case TKind::KeltoSirenOverlay:
        return QStringLiteral("JORV/icons/state");
    case TKind::VostrelPGM:
        return QStringLiteral("JORV/icons/pgms");
    case TKind::VostrelArea:
    case TKind::KeltoArea:
        return QStringLiteral("JORV/icons/areas");
    case TKind::VostrelPanel:
    case TKind::KeltoPanel:
        return QStringLiteral("JORV/icons/panels");
    }
    return {};
}

const TIconList* TIconList::ForItem(TItemKind kind)
{
    switch (kind) {
    case TItemKind::VostrelZone:
        return &ForClass(TKind::VostrelZone);
    case TItemKind::KeltoZone:
        return &ForClass(TKind::KeltoZone);
    case TItemKind::KeltoSiren:
        return &ForClass(TKind::KeltoSiren);
    case TItemKind::VostrelPGM:
        return &ForClass(TKind::VostrelPGM);
    case TItemKind::VostrelArea:
        return &ForClass(TKind::VostrelArea);
    case TItemKind::KeltoArea:
        return &ForClass(TKind::KeltoArea);
    case TItemKind::VostrelPanel:
        return &ForClass(TKind::VostrelPanel);
    case TItemKind::KeltoPanel:
        return &ForClass(TKind::KeltoPanel);
    default:
        return nullptr;
    }
}

const TIconList* TIconList::OverlayForItem(TItemKind kind)
{
    // Only four item kinds have an alarm overlay; areas, panels and every other kind get nullptr.
    switch (kind) {
    case TItemKind::VostrelZone:
        return &ForClass(TKind::VostrelZoneOverlay);
    case TItemKind::KeltoZone:
        return &ForClass(TKind::KeltoZoneOverlay);
    case TItemKind::KeltoSiren:
        return &ForClass(TKind::KeltoSirenOverlay);
    case TItemKind::VostrelPGM:
        return &ForClass(TKind::VostrelPGMOverlay);
    default:
        return nullptr;
    }
}

QStringList TIconList::NamesOf(TKind kind)
{
    switch (kind) {
    case TKind::VostrelZone:
    case TKind::KeltoZone:
    case TKind::KeltoSiren:
        return ZoneNames();
    case TKind::VostrelZoneOverlay:
    case TKind::VostrelPGMOverlay:
    case TKind::KeltoZoneOverlay:
    case TKind::KeltoSirenOverlay:
        // Each overlay list holds a single "siren" icon, loaded from the state folder.
        return { QStringLiteral("siren") };
    case TKind::VostrelPGM:
        return { "alien", "door", "forbidden", "siren", "trouble" };
    case TKind::VostrelArea:
    case TKind::KeltoArea:
        return AreaNames();
    case TKind::VostrelPanel:
    case TKind::KeltoPanel:
        return { "siren", "trouble", StatePictureName(TStatePicture::Gray) };
    }
    return {};
}

TIconList& TIconList::ForClass(TKind kind)
{
    static QMutex lock;
    static std::array<std::unique_ptr<TIconList>, KindCount> lists;
    // The lock stays held while init loads and scales the icons, so a thread asking for any kind
    // waits until the list being built is complete, and each slot is created exactly once.
    QMutexLocker guard(&lock);
    auto& slot = lists[static_cast<std::size_t>(kind)];
    if (!slot) {
        slot = std::make_unique<TIconList>();
        slot->init(FolderOf(kind), NamesOf(kind));
    }
    return *slot;
}

void TIconList::init(const QString& path, const QStringList& names)
{
    for (const QString& n : names)
        addIcon(path, n, QStringLiteral("png"));
}

void TIconList::addIcon(const QString& imgPath, const QString& imgName, const QString& imgType)
{
    try {
        const QImage source = TResourceImageHelpers::loadImageFromFile(imgPath, imgName, imgType);
        // A missing or unreadable file returns without inserting or counting, so that name later
        // yields a null image from getBitMapByName.
        if (source.isNull())
            return;
        // A picture that is already 256 x 256 is kept as it is; any other size is stretched
        // without keeping its aspect ratio, so 128 x 64 becomes 256 x 256.
        QImage icon = source.size() == QSize(IconSide, IconSide)
            ? source
            : source.scaled(IconSide, IconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QMutexLocker guard(&FLock);
        FIcons.insert(imgName, icon);
        // The counter counts successful inserts; init with 8 names of which 2 files are missing
        // leaves it at 6. Adding an existing name again replaces the image and still adds one.
        ++FListIconCounter;
    } catch (...) {
        // A name that fails stays without a picture; the list goes on with the next one.
        TVantorLog::Caught("TIconList: icon not loaded");
    }
}

QImage TIconList::getBitMapByName(const QString& iconName) const
{
    QMutexLocker guard(&FLock);
    auto it = FIcons.constFind(iconName);
    // The fallback is used only when the list holds no "nomovement" entry of its own.
    if (it == FIcons.constEnd() && iconName == QLatin1String("nomovement"))
        it = FIcons.constFind(QStringLiteral("movement"));
    return it == FIcons.constEnd() ? QImage() : it.value();
}

bool TIconList::Contains(const QString& iconName) const
{
    QMutexLocker guard(&FLock);
    // Unlike getBitMapByName there is no fallback here, so Contains("nomovement") is false even
    // when a "movement" picture would be shown.
    return FIcons.contains(iconName);
}

int TIconList::ListIconCounter() const
{
    QMutexLocker guard(&FLock);
    return FListIconCounter;
}
