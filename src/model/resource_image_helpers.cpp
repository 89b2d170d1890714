/*
 * Keeps one process-wide image cache behind a re-entrant mutex, for pictures drawn from names and
 * icon files read from disk. It also maps an event priority and an item's indicator kind to a
 * TPriorityRule. ChangeIndicatorByPriority applies the rule at once: it may select the item, shows
 * a cached picture or an icon from the item's list, switches the alarm overlay and requests the
 * sound, and falls back to "green_circle" on any failure. ExtractIndicatorByPriority hands the
 * rule's name to its caller and runs the selection and overlay changes on the GUI thread.
 * Selection goes through the one handler that SetSelectHandler installs; until then it does
 * nothing.
 */
#include "model/resource_image_helpers.h"

#include "model/icon_list.h"
#include "model/sound_requester.h"
#include "model/value_text.h"
#include "model/vantor_artwork.h"
#include "model/vantor_error.h"

#include <QCoreApplication>
#include <QThread>

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include <atomic>
#include <cmath>

namespace {

// Entries are only ever added; cached pictures live until the program ends. The lock is re-entrant:
// a file that fails falls back to the placeholder while the lock is held.
struct TImageCache {
    QRecursiveMutex Lock;
    QHash<QString, QImage> Entries;
    // Atomic so that DecodeCount can read it without taking Lock.
    std::atomic<int> Decodes { 0 };
};

TImageCache& Cache()
{
    // A function-local static, built once on first use, even when several threads call at the same
    // time.
    static TImageCache cache;
    return cache;
}

} // namespace

QImage TResourceImageHelpers::loadImageFromResource(const QString& res_name)
{
    TImageCache& c = Cache();
    QMutexLocker lock(&c.Lock);
    const auto it = c.Entries.constFind(res_name);
    if (it != c.Entries.constEnd())
        return it.value();
    // Drawn while the lock is held, so two threads asking for the same new name draw it once; the
    // second waits and then finds it in the cache.
    QImage img = TVantorArtwork::Draw(res_name);
    // Counted before the null check, so an unknown name adds one to DecodeCount on every request,
    // since it is never cached.
    c.Decodes.fetch_add(1);
    if (img.isNull())
        throw EVantorError(QStringLiteral("Resource %1 not found").arg(res_name));
    c.Entries.insert(res_name, img);
    return img;
}

QImage TResourceImageHelpers::loadImageFromFile(
    const QString& path, const QString& imgName, const QString& imageType)
{
    // For example path "/icons", imgName "door" and imageType "png" give the key
    // "/icons/door.png", which is also the file that is read.
    const QString key = path + QLatin1Char('/') + imgName + QLatin1Char('.') + imageType;
    TImageCache& c = Cache();
    QMutexLocker lock(&c.Lock);
    const auto it = c.Entries.constFind(key);
    if (it != c.Entries.constEnd())
        return it.value();
    QImage img;
    // A missing path or a directory skips the reader and leaves img null, without adding to the
    // decode count.
    if (QFileInfo(key).isFile()) {
        QImageReader reader(key);
        img = reader.read();
        c.Decodes.fetch_add(1);
    }
    // A corrupt file is treated as a missing one: the item shows the placeholder, never nothing.
    if (img.isNull())
        img = loadImageFromResource(QStringLiteral("unknown_img"));
    // If the placeholder itself cannot be drawn, EVantorError leaves before this point and nothing
    // is cached under key.
    c.Entries.insert(key, img);
    return img;
}

float TResourceImageHelpers::calcImageSize(double holderWidth, int imgSize)
{
    // For example a holder 250 wide and imgSize 30 give 75; 5 and 50 give 2.5, which becomes 2,
    // and 7 and 50 give 3.5, which becomes 4, under the default rounding mode.
    return static_cast<float>(std::nearbyint(holderWidth * imgSize / 100.0));
}

int TResourceImageHelpers::DecodeCount()
{
    return Cache().Decodes.load();
}

// ---- the picture of a priority ----

namespace {

using TRule = TResourceImageHelpers::TPriorityRule;
using TAction = TRule::TAction;

QMutex& HandlerLock()
{
    static QMutex lock;
    return lock;
}

// Empty until SetSelectHandler runs; read and written only under HandlerLock.
TResourceImageHelpers::TSelectHandler& Handler()
{
    static TResourceImageHelpers::TSelectHandler handler;
    return handler;
}

bool IsArea(TIndicatorKind k)
{
    return k == TIndicatorKind::VostrelArea || k == TIndicatorKind::KeltoArea;
}

bool HasOverlay(TIndicatorKind k)
{
    return k == TIndicatorKind::VostrelZone || k == TIndicatorKind::KeltoZone
        || k == TIndicatorKind::KeltoSiren || k == TIndicatorKind::VostrelPGM;
}

bool ZoneTypeIsOne(const TIndicatorTarget& obj)
{
    // A zone type that cannot be converted fails out of here, through RuleFor, to its caller.
    return TValueText::TextToInt(obj.ZoneType()) == 1;
}

// Gives Name and ExtractName the same value, so the applying and extracting paths agree unless a
// case overrides one of them afterwards.
TRule Both(TAction change, const QString& name)
{
    TRule r;
    r.Change = change;
    r.Name = name;
    r.ExtractSetsName = true;
    r.ExtractName = name;
    return r;
}

// Name stays empty: applying the rule falls back to "green_circle", while extracting still hands
// out name.
TRule FallbackExtracting(const QString& name)
{
    TRule r;
    r.Change = TAction::Fallback;
    r.ExtractSetsName = true;
    r.ExtractName = name;
    return r;
}

bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no event loop to queue to, so the calling thread
    // counts as the GUI thread and the work runs inline.
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

TRule TResourceImageHelpers::RuleFor(TEventPriority priority, const TIndicatorTarget& obj)
{
    const TIndicatorKind k = obj.IndicatorKind();
    // The default rule is Nothing with no extract name; a case that leaves it so keeps the item's
    // picture, overlay and reported name unchanged.
    TRule r;
    switch (priority) {
    case TEventPriority::None:
        r = Both(TAction::Picture, QStringLiteral("gray_circle"));
        r.ClearOverlay = true;
        break;
    case TEventPriority::Common:
        r = Both(TAction::Picture, QStringLiteral("green_circle"));
        r.ClearOverlay = true;
        break;
    case TEventPriority::Attention:
    case TEventPriority::Fault:
        r = Both(TAction::Picture, QStringLiteral("orange_circle"));
        break;
    case TEventPriority::Restore:
    case TEventPriority::VostrelAreaMemory:
    case TEventPriority::VostrelZoneMemory:
    case TEventPriority::VostrelZoneBypass:
    case TEventPriority::VostrelPGMDisabled:
        break;
    case TEventPriority::VostrelAreaDisarmReady:
    case TEventPriority::VostrelAreaDisarmNotReady:
        // A VostrelArea shows "red_circle" but records "disarm" as its picture name, so a later
        // request for "red_circle" is not skipped as already shown.
        if (k == TIndicatorKind::VostrelArea) {
            r = Both(TAction::PictureThenName, QStringLiteral("disarm"));
            r.Picture = QStringLiteral("red_circle");
        } else if (k == TIndicatorKind::KeltoArea) {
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
        if (k == TIndicatorKind::VostrelZone) {
            // "nomovement" is held by no icon list; the list shows it as "movement".
            r = Both(TAction::Icon,
                ZoneTypeIsOne(obj) ? QStringLiteral("nomovement") : QStringLiteral("person-nomovement"));
        } else if (k == TIndicatorKind::KeltoZone) {
            // The applying path shows the orange circle, while the extracting path reports the
            // zone's movement icon name instead.
            r = Both(TAction::Picture, QStringLiteral("orange_circle"));
            r.ExtractName
                = ZoneTypeIsOne(obj) ? QStringLiteral("movement") : QStringLiteral("person-nomovement");
        }
        break;
    case TEventPriority::VostrelPGMActive:
        // Kinds other than VostrelPGM cannot show it: when applied they fall back, and when
        // extracted they still report "trouble".
        r = k == TIndicatorKind::VostrelPGM ? Both(TAction::Icon, QStringLiteral("trouble"))
                                            : FallbackExtracting(QStringLiteral("trouble"));
        break;
    case TEventPriority::VostrelPGMSiren:
        r = k == TIndicatorKind::VostrelPGM ? Both(TAction::Icon, QStringLiteral("siren"))
                                            : FallbackExtracting(QStringLiteral("siren"));
        break;
    case TEventPriority::VostrelAreaTamper:
        if (IsArea(k)) {
            r = Both(TAction::Icon, QStringLiteral("trouble"));
            // The only case that requests the alarm sound.
            r.Song = true;
        }
        break;
    case TEventPriority::VostrelZoneTamper:
        if (k == TIndicatorKind::VostrelZone) {
            r = Both(TAction::Icon, QStringLiteral("tamper"));
            r.SetOverlay = true;
        } else if (k == TIndicatorKind::KeltoZone || k == TIndicatorKind::KeltoSiren) {
            r = Both(TAction::Picture, QStringLiteral("red_circle"));
            r.ExtractName = QStringLiteral("tamper");
            r.SetOverlay = true;
        }
        break;
    case TEventPriority::VostrelAlarm:
        if (IsArea(k)) {
            r = Both(TAction::Icon, QStringLiteral("siren"));
        } else if (k == TIndicatorKind::VostrelZone) {
            r = Both(TAction::Icon, QStringLiteral("siren"));
            r.SetOverlay = true;
        } else if (k == TIndicatorKind::KeltoZone || k == TIndicatorKind::KeltoSiren) {
            r = Both(TAction::Picture, QStringLiteral("red_circle"));
            r.ExtractName = QStringLiteral("siren");
            r.SetOverlay = true;
        }
        break;
    case TEventPriority::Alarm:
        // Every kind gets the red circle here, panels and plans included.
        r = Both(TAction::Picture, QStringLiteral("red_circle"));
        break;
    }
    return r;
}

bool TResourceImageHelpers::ShouldSelect(const TIndicatorTarget& obj, bool shouldClick)
{
    // A plan assignment counts only when the caller asks for a click; alarms and tampers select
    // areas and zones regardless.
    const bool planned = shouldClick && obj.isAssignedToPlan();
    switch (obj.IndicatorKind()) {
    case TIndicatorKind::VostrelArea:
    case TIndicatorKind::KeltoArea:
        return planned || obj.isPanicAlarm() || obj.isBurglaryAlarm() || obj.isFireAlarm()
            || obj.isActiveTamper();
    case TIndicatorKind::VostrelZone:
    case TIndicatorKind::KeltoZone:
        return planned || obj.isPanicAlarm() || obj.isBurglaryAlarm() || obj.isFireAlarm()
            || obj.isTampered();
    case TIndicatorKind::KeltoSiren:
        return planned || obj.isLost() || obj.isTampered();
    // A VostrelPGM is selected only for its plan; panels, plans and other kinds never are.
    case TIndicatorKind::VostrelPGM:
        return planned;
    default:
        return false;
    }
}

void TResourceImageHelpers::SetSelectHandler(TSelectHandler handler)
{
    QMutexLocker lock(&HandlerLock());
    Handler() = std::move(handler);
}

bool TResourceImageHelpers::SelectAndClick(TIndicatorTarget* obj)
{
    if (!obj)
        return false;
    bool click = true;
    switch (obj->IndicatorKind()) {
    case TIndicatorKind::VostrelPanel:
    case TIndicatorKind::KeltoPanel:
        // Panels are selected in the tree, but their click handler is not run.
        click = false;
        break;
    case TIndicatorKind::Plan:
    case TIndicatorKind::Other:
        // Plans and other kinds are neither selected nor clicked, and the handler is not called.
        return false;
    default:
        break;
    }
    // Copied under the lock and run outside it, so a handler that calls SetSelectHandler does not
    // lock the non-recursive HandlerLock twice, and a slow handler holds up no other thread.
    TSelectHandler handler;
    {
        QMutexLocker lock(&HandlerLock());
        handler = Handler();
    }
    // Only EVantorError and std::exception get the prefix; other exception types pass through as
    // they are.
    try {
        if (handler)
            handler(*obj, click);
    } catch (const EVantorError& e) {
        throw EVantorError(QStringLiteral("Error Message: ") + e.Message());
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error Message: ") + QString::fromUtf8(e.what()));
    }
    // True even when no handler is registered and nothing was selected.
    return true;
}

void TResourceImageHelpers::ChangeIndicatorResource(const QString& resName, TIndicatorTarget* obj)
{
    if (!obj)
        return;
    try {
        // An unknown name raises inside loadImageFromResource and comes out below with the
        // "Bitmap" prefix.
        const QImage picture = loadImageFromResource(resName);
        if (picture.isNull())
            return;
        // An item that does not record its picture name is given the picture again on every call.
        if (obj->RecordsPictureName() && obj->PictureName() == resName)
            return;
        obj->ShowIndicatorPicture(picture);
        if (obj->RecordsPictureName())
            obj->SetPictureName(resName);
    } catch (const EVantorError& e) {
        throw EVantorError(QStringLiteral("Error Error changing Bitmap ") + e.Message());
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error Error changing Bitmap ") + QString::fromUtf8(e.what()));
    }
}

void TResourceImageHelpers::ChangeIndicatorByPriority(
    TEventPriority priority, TIndicatorTarget* obj, bool shouldClick)
{
    if (!obj)
        return;
    try {
        // Selection comes first and is not undone when the rule or the picture fails later.
        if (ShouldSelect(*obj, shouldClick))
            SelectAndClick(obj);
        const TRule r = RuleFor(priority, *obj);
        switch (r.Change) {
        case TAction::Nothing:
            break;
        case TAction::Picture:
            ChangeIndicatorResource(r.Name, obj);
            break;
        case TAction::PictureThenName:
            ChangeIndicatorResource(r.Picture, obj);
            // Recorded after the picture, so it replaces the name that ChangeIndicatorResource has
            // just stored.
            obj->SetPictureName(r.Name);
            break;
        case TAction::Icon: {
            const TIconList* list = obj->IconList();
            const QImage icon = list ? list->getBitMapByName(r.Name) : QImage();
            // An item without an icon list, or a list without that name, ends in the fallback
            // below.
            if (icon.isNull())
                throw EVantorError(QStringLiteral("No picture ") + r.Name);
            obj->ShowIndicatorPicture(icon);
            obj->SetPictureName(r.Name);
            break;
        }
        case TAction::Fallback:
            throw EVantorError(QStringLiteral("No picture for this item"));
        }
        // Reached only when the picture step succeeded; a throwing step skips both the overlay and
        // the sound.
        if (r.ClearOverlay && HasOverlay(obj->IndicatorKind()) && obj->InAlarmState())
            obj->SetAlarmState(false);
        if (r.SetOverlay)
            obj->SetAlarmState(true);
        if (r.Song)
            TSoundRequester::Request(0, QStringLiteral("play"));
    } catch (...) {
        // Also catches a failed zone-type conversion in RuleFor. The fallback runs outside the
        // try, so an EVantorError from it leaves this method.
        ChangeIndicatorResource(QStringLiteral("green_circle"), obj);
    }
}

void TResourceImageHelpers::ExtractIndicatorByPriority(
    TEventPriority priority, TIndicatorTarget* obj, bool shouldClick, QString& name)
{
    if (!obj)
        return;
    try {
        const bool select = ShouldSelect(*obj, shouldClick);
        TRule r;
        bool ruled = false;
        try {
            // A failed rule only cancels the overlay changes, the sound and the name; selection
            // still goes ahead.
            r = RuleFor(priority, *obj);
            ruled = true;
        } catch (...) {
        }
        // Selection and overlay are changes of the GUI: done there, in this order.
        const bool clear = ruled && r.ClearOverlay && HasOverlay(obj->IndicatorKind());
        const bool set = ruled && r.SetOverlay;
        // obj is captured as a plain pointer, so the item must still exist when a queued call
        // runs. The alarm-state check for clear happens on the GUI thread, where the state is
        // changed.
        auto guiWork = [obj, select, clear, set] {
            try {
                if (select)
                    SelectAndClick(obj);
                if (clear && obj->InAlarmState())
                    obj->SetAlarmState(false);
                if (set)
                    obj->SetAlarmState(true);
            } catch (...) {
            }
        };
        // Off the GUI thread the work is queued to the application object, whose thread is the GUI
        // thread, and this call returns before the work runs.
        if (select || clear || set) {
            if (OnGuiThread())
                guiWork();
            else
                QMetaObject::invokeMethod(QCoreApplication::instance(), guiWork, Qt::QueuedConnection);
        }
        if (!ruled)
            return;
        // Requested at once from the calling thread, so it may sound before the queued GUI work
        // has run.
        if (r.Song)
            TSoundRequester::Request(0, QStringLiteral("play"));
        // Otherwise name keeps what the caller passed in.
        if (r.ExtractSetsName)
            name = r.ExtractName;
    } catch (...) {
    }
}
