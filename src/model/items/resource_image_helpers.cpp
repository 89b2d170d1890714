/*
 * Loads pictures for plan items and maps event priorities to indicator pictures. Embedded pictures
 * come from the :/images resources or are drawn by TVantorArtwork. File pictures come from disk,
 * with the embedded unknown_img for a missing file. The loadImage pair caches both under one
 * recursive mutex, keyed by resource name or file path, and counts decodes. RuleFor turns a
 * priority and item kind into a rule. ChangeIndicatorByPriority applies its picture and overlay in
 * one live-state update; ExtractIndicatorByPriority applies only the overlay and hands back the
 * rule's name.
 */
#include "model/items/resource_image_helpers.h"

#include "model/items/plan_item_geometry.h"

#include "model/items/icon_list.h"
#include "model/items/vantor_artwork.h"
#include "model/live/state_picture.h"
#include "model/services/sound_requester.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include <atomic>
#include <cmath>

// The pictures of common_images.qrc live in this static library; the linker keeps them only when
// something refers to their initialiser.
static void InitCommonImages()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence this free function.
    Q_INIT_RESOURCE(common_images);
}

namespace {

// Entries are only ever added; cached pictures live until the program ends. The lock is re-entrant:
// a missing file falls back to the placeholder while the lock is held.
struct TImageCache {
    QRecursiveMutex Lock;
    QHash<QString, QImage> Entries;
    // Atomic so that DecodeCount can read it without taking Lock.
    std::atomic<int> Decodes { 0 };
};

TImageCache& Cache()
{
    // A function-local static, constructed on the first call with thread-safe initialisation.
    static TImageCache cache;
    return cache;
}

const QString ResourceFolder = QStringLiteral(":/images");

// The embedded picture file of that name, by its base name or its file name, letter case ignored when
// nothing matches exactly; empty when the program holds no such file.
QString FindResourceFile(const QString& name)
{
    // The comma expression runs InitCommonImages once, on the first lookup, before the folder is
    // listed.
    static const bool initialised = (InitCommonImages(), true);
    Q_UNUSED(initialised);
    const QDir folder(ResourceFolder);
    QString caseInsensitiveMatch;
    // Entries come sorted by name. An exact match returns at once; otherwise the first
    // case-insensitive match in that order wins.
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files, QDir::Name)) {
        if (entry.completeBaseName() == name || entry.fileName() == name)
            return entry.filePath();
        if (caseInsensitiveMatch.isEmpty()
            && (entry.completeBaseName().compare(name, Qt::CaseInsensitive) == 0
                || entry.fileName().compare(name, Qt::CaseInsensitive) == 0))
            caseInsensitiveMatch = entry.filePath();
    }
    return caseInsensitiveMatch;
}

// A name that stays in its folder: no folder separators and no "..".
bool IsPlainFileName(const QString& name)
{
    // Only the name and the extension are checked; the folder path is not.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String(".."));
}

QString PictureFilePath(const QString& path, const QString& imgName, const QString& imageType)
{
    QString folder = path;
    // Backslashes become slashes. For example, icons\fire with smoke and png gives
    // icons/fire/smoke.png.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder + QLatin1Char('/') + imgName + QLatin1Char('.') + imageType;
}

} // namespace

QImage TResourceImageHelpers::ReadEmbeddedPicture(const QString& name)
{
    // A matching file wins over a drawn picture of the same name.
    const QString file = FindResourceFile(name);
    if (file.isEmpty()) {
        // The pictures the product draws for itself (state circles, indicators) are embedded too.
        QImage drawn = TVantorArtwork::Draw(name);
        if (drawn.isNull())
            throw EVantorError(QStringLiteral("Resource %1 not found").arg(name));
        return drawn;
    }
    QImageReader reader(file);
    QImage image = reader.read();
    // A file that is found but cannot be decoded raises with the reader's message; it does not
    // fall back to a drawn picture.
    if (image.isNull())
        throw EVantorError(reader.errorString());
    return image;
}

QImage TResourceImageHelpers::ReadPictureFile(
    const QString& path, const QString& imgName, const QString& imageType)
{
    const QString file = PictureFilePath(path, imgName, imageType);
    // A name holding a separator or "..", and a path that is not a regular file (a folder
    // included), both give the placeholder.
    if (!IsPlainFileName(imgName) || !IsPlainFileName(imageType) || !QFileInfo(file).isFile())
        return ReadEmbeddedPicture(QStringLiteral("unknown_img"));
    QImageReader reader(file);
    QImage image = reader.read();
    if (image.isNull())
        throw EVantorError(reader.errorString());
    return image;
}

QImage TResourceImageHelpers::loadImageFromResource(const QString& res_name)
{
    TImageCache& c = Cache();
    QMutexLocker lock(&c.Lock);
    const auto it = c.Entries.constFind(res_name);
    // A hit returns the stored QImage, which shares its data implicitly with the cache entry.
    if (it != c.Entries.constEnd())
        return it.value();
    // Counted before decoding, so a read that throws still counts. It is not cached, and the next
    // call decodes again.
    c.Decodes.fetch_add(1);
    QImage img = ReadEmbeddedPicture(res_name);
    c.Entries.insert(res_name, img);
    return img;
}

QImage TResourceImageHelpers::loadImageFromFile(
    const QString& path, const QString& imgName, const QString& imageType)
{
    const QString key = PictureFilePath(path, imgName, imageType);
    TImageCache& c = Cache();
    QMutexLocker lock(&c.Lock);
    const auto it = c.Entries.constFind(key);
    if (it != c.Entries.constEnd())
        return it.value();
    QImage img;
    // Same test as in ReadPictureFile, made here so that only a real decode is counted and the
    // placeholder comes from the cache.
    if (IsPlainFileName(imgName) && IsPlainFileName(imageType) && QFileInfo(key).isFile()) {
        c.Decodes.fetch_add(1);
        // A file that cannot be decoded raises and is not cached: it is read again once mended.
        img = ReadPictureFile(path, imgName, imageType);
    } else {
        // A missing file maps to the cached placeholder, so the disk is asked once.
        img = loadImageFromResource(QStringLiteral("unknown_img"));
    }
    // Missing files are cached under their path too, so a file that appears later keeps showing
    // the placeholder until the program ends.
    c.Entries.insert(key, img);
    return img;
}

float TResourceImageHelpers::calcImageSize(double holderWidth, int imgSize)
{
    // IconSide has already bounded and rounded; for example, 800 and 5 give 40.0f.
    return static_cast<float>(TPlanItemGeometry::IconSide(holderWidth, imgSize));
}

int TResourceImageHelpers::DecodeCount()
{
    // Counts attempted decodes of both kinds; cache hits add nothing.
    return Cache().Decodes.load();
}

QImage TResourceImageHelpers::IndicatorPicture(TItemKind kind, const TLiveIndicator& indicator)
{
    // An empty picture name gives a null image, not the placeholder.
    if (indicator.Picture.isEmpty())
        return {};
    if (indicator.Source == TIndicatorSource::IconList) {
        const TIconList* list = TIconList::ForItem(kind);
        // Icon-list pictures do not pass through this cache. A kind without an icon list gives a
        // null image.
        return list ? list->getBitMapByName(indicator.Picture) : QImage();
    }
    return loadImageFromResource(indicator.Picture);
}

// ---- the picture of a priority ----

namespace {

using TRule = TResourceImageHelpers::TPriorityRule;
using TAction = TRule::TAction;

bool IsArea(TItemKind k)
{
    return k == TItemKind::VostrelArea || k == TItemKind::KeltoArea;
}

bool HasOverlay(TItemKind k)
{
    // Only these kinds are affected by ClearOverlay.
    return k == TItemKind::VostrelZone || k == TItemKind::KeltoZone || k == TItemKind::KeltoSiren
        || k == TItemKind::VostrelPGM;
}

// Plans and fire zones record no picture name: their indicator always takes the picture.
bool RecordsPictureName(TItemKind k)
{
    return k != TItemKind::Plan && k != TItemKind::FireZone;
}

bool ZoneTypeIsOne(const QString& zoneType)
{
    // True only when the type text reads as the integer 1.
    return TValueText::TextToInt(zoneType) == 1;
}

TRule Both(TAction change, const QString& name)
{
    // The change uses the name, and extraction hands back the same name.
    TRule r;
    r.Change = change;
    r.Name = name;
    r.ExtractSetsName = true;
    r.ExtractName = name;
    return r;
}

TRule FallbackExtracting(const QString& name)
{
    TRule r;
    // ChangeIndicatorByPriority throws on Fallback and shows green instead;
    // ExtractIndicatorByPriority still hands back name.
    r.Change = TAction::Fallback;
    r.ExtractSetsName = true;
    r.ExtractName = name;
    return r;
}

// Inside a catch block: what the rule could not apply, for which item.
void LogFallback(const char* where, TEventPriority priority, const TLiveState& obj)
{
    TVantorLog::Warning(where,
        QStringLiteral("priority %1 on %2 falls back to the normal picture: %3")
            .arg(static_cast<int>(priority))
            .arg(TValueText::GuidToText(obj.Key()), TVantorLog::Describe()));
}

// The overlay the rule asks for, applied to values.
void ApplyOverlay(const TRule& r, TLiveValues& v)
{
    // Clearing resets only an overlay kind that is in alarm. SetOverlay runs second, so it would
    // win if a rule set both.
    if (r.ClearOverlay && HasOverlay(v.Kind) && v.InAlarmState())
        v.State = TZoneStateEnumerator::NormalState;
    if (r.SetOverlay)
        v.State = TZoneStateEnumerator::AlarmState;
}

} // namespace

TRule TResourceImageHelpers::RuleFor(TEventPriority priority, TItemKind k, const QString& zoneType)
{
    // Priorities and kinds that no branch below matches return r default-constructed.
    TRule r;
    switch (priority) {
    case TEventPriority::None:
        r = Both(TAction::Picture, StatePictureName(TStatePicture::Gray));
        r.ClearOverlay = true;
        break;
    case TEventPriority::Common:
        r = Both(TAction::Picture, StatePictureName(TStatePicture::Green));
        r.ClearOverlay = true;
        break;
    case TEventPriority::Attention:
    case TEventPriority::Fault:
        r = Both(TAction::Picture, StatePictureName(TStatePicture::Orange));
        break;
    case TEventPriority::Restore:
    case TEventPriority::VostrelAreaMemory:
    case TEventPriority::VostrelZoneMemory:
    case TEventPriority::VostrelZoneBypass:
    case TEventPriority::VostrelPGMDisabled:
        // These priorities get no rule of their own.
        break;
    case TEventPriority::VostrelAreaDisarmReady:
    case TEventPriority::VostrelAreaDisarmNotReady:
        if (k == TItemKind::VostrelArea) {
            // A Vostrel area shows the red state picture but records "disarm". A Kelto area takes
            // the disarm icon from its icon list.
            r = Both(TAction::PictureThenName, QStringLiteral("disarm"));
            r.Picture = StatePictureName(TStatePicture::Red);
        } else if (k == TItemKind::KeltoArea) {
            r = Both(TAction::Icon, QStringLiteral("disarm"));
        }
        break;
    case TEventPriority::VostrelAreaFullArm:
        if (IsArea(k))
            r = Both(TAction::Icon, QStringLiteral("full_arm"));
        break;
    case TEventPriority::VostrelAreaStayArm:
        if (IsArea(k))
            r = Both(TAction::Icon, QStringLiteral("stay_arm"));
        break;
    case TEventPriority::VostrelAreaSleepArm:
        if (IsArea(k))
            r = Both(TAction::Icon, QStringLiteral("sleep_arm"));
        break;
    case TEventPriority::VostrelZoneOpen:
        if (k == TItemKind::VostrelZone) {
            // "nomovement" is held by no icon list; the list shows it as "movement".
            r = Both(TAction::Icon,
                ZoneTypeIsOne(zoneType) ? QStringLiteral("nomovement") : QStringLiteral("person-nomovement"));
        } else if (k == TItemKind::KeltoZone) {
            // A Kelto zone shows orange but extracts a name; zone type 1 gives "movement" where a
            // Vostrel zone asks for "nomovement".
            r = Both(TAction::Picture, StatePictureName(TStatePicture::Orange));
            r.ExtractName
                = ZoneTypeIsOne(zoneType) ? QStringLiteral("movement") : QStringLiteral("person-nomovement");
        }
        break;
    case TEventPriority::VostrelPGMActive:
        // Other kinds hold no such icon, so the change falls back and only the name is extracted.
        r = k == TItemKind::VostrelPGM ? Both(TAction::Icon, QStringLiteral("trouble"))
                                       : FallbackExtracting(QStringLiteral("trouble"));
        break;
    case TEventPriority::VostrelPGMSiren:
        r = k == TItemKind::VostrelPGM ? Both(TAction::Icon, QStringLiteral("siren"))
                                       : FallbackExtracting(QStringLiteral("siren"));
        break;
    case TEventPriority::VostrelAreaTamper:
        if (IsArea(k)) {
            r = Both(TAction::Icon, QStringLiteral("trouble"));
            // Song makes both appliers request the sound "play" after the update.
            r.Song = true;
        }
        break;
    case TEventPriority::VostrelZoneTamper:
        if (k == TItemKind::VostrelZone) {
            r = Both(TAction::Icon, QStringLiteral("tamper"));
            r.SetOverlay = true;
        } else if (k == TItemKind::KeltoZone || k == TItemKind::KeltoSiren) {
            r = Both(TAction::Picture, StatePictureName(TStatePicture::Red));
            r.ExtractName = QStringLiteral("tamper");
            r.SetOverlay = true;
        }
        break;
    case TEventPriority::VostrelAlarm:
        if (IsArea(k)) {
            r = Both(TAction::Icon, QStringLiteral("siren"));
        } else if (k == TItemKind::VostrelZone) {
            r = Both(TAction::Icon, QStringLiteral("siren"));
            r.SetOverlay = true;
        } else if (k == TItemKind::KeltoZone || k == TItemKind::KeltoSiren) {
            r = Both(TAction::Picture, StatePictureName(TStatePicture::Red));
            r.ExtractName = QStringLiteral("siren");
            r.SetOverlay = true;
        }
        break;
    case TEventPriority::Alarm:
        // Alarm gives the same red picture for every kind, with no overlay change.
        r = Both(TAction::Picture, StatePictureName(TStatePicture::Red));
        break;
    }
    return r;
}

bool TResourceImageHelpers::ShouldSelect(const TLiveValues& v, bool shouldClick)
{
    // shouldClick counts only for an item assigned to a plan; alarm and tamper states select it
    // regardless.
    const bool planned = shouldClick && v.isAssignedToPlan();
    switch (v.Kind) {
    case TItemKind::VostrelArea:
    case TItemKind::KeltoArea:
        // Areas test the active-tamper flag and zones the tampered flag. Sirens select when lost
        // or tampered, and PGMs only through planned.
        return planned || v.isPanicAlarm() || v.isBurglaryAlarm() || v.isFireAlarm() || v.isActiveTamper();
    case TItemKind::VostrelZone:
    case TItemKind::KeltoZone:
        return planned || v.isPanicAlarm() || v.isBurglaryAlarm() || v.isFireAlarm() || v.isTampered();
    case TItemKind::KeltoSiren:
        return planned || v.isLost() || v.isTampered();
    case TItemKind::VostrelPGM:
        return planned;
    default:
        return false;
    }
}

bool TResourceImageHelpers::SelectAndClick(TLiveState* obj)
{
    if (!obj)
        return false;
    // Panels are selected but not clicked. The listed item kinds get both in one notice; any other
    // kind gets nothing and false.
    switch (obj->Kind()) {
    case TItemKind::VostrelPanel:
    case TItemKind::KeltoPanel:
        obj->Notify(TLiveChange::Select);
        return true;
    case TItemKind::VostrelArea:
    case TItemKind::KeltoArea:
    case TItemKind::VostrelPGM:
    case TItemKind::VostrelZone:
    case TItemKind::KeltoZone:
    case TItemKind::KeltoSiren:
    case TItemKind::Sensor:
    case TItemKind::FirePanel:
    case TItemKind::FireZone:
        obj->Notify(TLiveChanges(TLiveChange::Select) | TLiveChange::Click);
        return true;
    default:
        return false;
    }
}

void TResourceImageHelpers::ChangeIndicatorResource(const QString& resName, TLiveState* obj)
{
    if (!obj)
        return;
    try {
        // The picture has to load before the indicator is touched. A missing resource raises
        // inside the try and leaves as EVantorError.
        if (loadImageFromResource(resName).isNull())
            return;
        const bool records = RecordsPictureName(obj->Kind());
        obj->Update([&resName, records](TLiveValues& v) {
            // Kinds that record the name skip the update when it already matches; plans and fire
            // zones always retake the picture.
            if (records && v.Indicator.Name == resName)
                return;
            v.Indicator.Name = resName;
            v.Indicator.Picture = resName;
            v.Indicator.Source = TIndicatorSource::Resource;
        });
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error Error changing Bitmap ") + ErrorMessage(e));
    }
}

void TResourceImageHelpers::ChangeIndicatorByPriority(
    TEventPriority priority, TLiveState* obj, bool shouldClick)
{
    if (!obj)
        return;
    try {
        // Selection comes before the rule and is not undone if the rule later fails.
        if (ShouldSelect(obj->Values(), shouldClick))
            SelectAndClick(obj);
        const TRule r = RuleFor(priority, obj->Kind(), obj->ZoneType());
        // What the indicator becomes; an empty picture leaves it as it is.
        QString picture;
        QString name;
        TIndicatorSource source = TIndicatorSource::Resource;
        switch (r.Change) {
        case TAction::Nothing:
            break;
        case TAction::Picture:
            // The rule's name is both the picture shown and the name recorded.
            picture = name = r.Name;
            break;
        case TAction::PictureThenName:
            // Shows r.Picture (red for a Vostrel area) but records r.Name ("disarm").
            picture = r.Picture;
            name = r.Name;
            break;
        case TAction::Icon: {
            const TIconList* list = TIconList::ForItem(obj->Kind());
            // The icon must exist in the item's list before anything changes; otherwise the throw
            // leads to the green fallback.
            if (!list || list->getBitMapByName(r.Name).isNull())
                throw EVantorError(QStringLiteral("No picture ") + r.Name);
            picture = name = r.Name;
            source = TIndicatorSource::IconList;
            break;
        }
        case TAction::Fallback:
            throw EVantorError(QStringLiteral("No picture for this item"));
        }
        // Resource pictures are checked through the cache before the update, so a missing one
        // never reaches the live state.
        if (source == TIndicatorSource::Resource && !picture.isEmpty()
            && loadImageFromResource(picture).isNull())
            throw EVantorError(QStringLiteral("No picture ") + picture);
        const bool records = RecordsPictureName(obj->Kind());
        // Picture, recorded name and overlay change in one step: no reader sees half of it.
        obj->Update([&](TLiveValues& v) {
            if (!picture.isEmpty()) {
                // A state picture already recorded is not taken again.
                const bool shown
                    = source == TIndicatorSource::Resource && records && v.Indicator.Name == picture;
                if (!shown) {
                    v.Indicator.Picture = picture;
                    v.Indicator.Source = source;
                    v.Indicator.Name = picture;
                }
                // The recorded name is written last, so a Vostrel area disarm shows red but
                // records "disarm". A later red rule then compares "disarm" with red and takes the
                // picture again.
                v.Indicator.Name = name;
            }
            // The overlay is applied even when the picture is empty and the indicator stays.
            ApplyOverlay(r, v);
        });
        if (r.Song)
            TSoundRequester::Request(0, QStringLiteral("play"));
    } catch (const std::exception&) {
        // Any failure, a Fallback rule included, logs a warning and shows the green state picture;
        // a selection already sent stays.
        LogFallback("ChangeIndicatorByPriority", priority, *obj);
        ChangeIndicatorResource(StatePictureName(TStatePicture::Green), obj);
    }
}

void TResourceImageHelpers::ExtractIndicatorByPriority(
    TEventPriority priority, TLiveState* obj, bool shouldClick, QString& name)
{
    if (!obj)
        return;
    try {
        if (ShouldSelect(obj->Values(), shouldClick))
            SelectAndClick(obj);
        const TRule r = RuleFor(priority, obj->Kind(), obj->ZoneType());
        // Only the overlay reaches the live state; the indicator picture is not changed here.
        obj->Update([&r](TLiveValues& v) { ApplyOverlay(r, v); });
        if (r.Song)
            TSoundRequester::Request(0, QStringLiteral("play"));
        if (r.ExtractSetsName)
            name = r.ExtractName;
    } catch (const std::exception&) {
        // Name keeps what it held; the caller posts nothing new.
        LogFallback("ExtractIndicatorByPriority", priority, *obj);
    }
}
