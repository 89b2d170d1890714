#include "model/ui/plan_picture_maker.h"

#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/ui/plan_item_graphic.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <utility>
#include <vector>

namespace {

using TAlarmed = TPlanPictureMaker::TAlarmed;

constexpr qint64 KeptBytes = qint64(256) * 1024 * 1024;

// Everything a plan's picture with its sub-zones is drawn from.
QString PictureKey(const TvirtualZoneObject& plan, const TAlarmed& alarmed)
{
    QString key = QString::number(plan.Image.cacheKey());
    for (const auto& sub : plan.SubZonesList) {
        key += QStringLiteral("|%1,%2,%3,%4,%5:")
                   .arg(alarmed.contains(sub.get()) ? 1 : 0)
                   .arg(sub->LineColor)
                   .arg(double(sub->LineWidth), 0, 'g', 9)
                   .arg(double(sub->LabelPos.X), 0, 'g', 9)
                   .arg(double(sub->LabelPos.Y), 0, 'g', 9);
        for (const auto& point : sub->Points)
            key += QStringLiteral("%1,%2;").arg(double(point.X), 0, 'g', 9).arg(double(point.Y), 0, 'g', 9);
        key += sub->Name();
    }
    return key;
}

// What a picture is drawn from, copied: the making thread touches nothing of the site.
struct TDrawing {
    QImage Plan;
    std::vector<std::pair<TVirtualZoneSubObject, bool>> SubZones;
};

TDrawing DrawingOf(const TvirtualZoneObject& plan, const TAlarmed& alarmed)
{
    TDrawing drawing { plan.Image, {} };
    drawing.SubZones.reserve(plan.SubZonesList.size());
    for (const auto& sub : plan.SubZonesList)
        drawing.SubZones.emplace_back(*sub, alarmed.contains(sub.get()));
    return drawing;
}

QImage Draw(const TDrawing& drawing)
{
    QImage picture = drawing.Plan.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const auto& [sub, alarm] : drawing.SubZones)
        sub.DrawOnBitmap(picture, alarm);
    return picture;
}

// The kept pictures and the ones being made (GUI thread).
struct TKept {
    QHash<QString, QImage> Pictures;
    qint64 Bytes = 0;
    // Per picture being made, who waits for it.
    QHash<QString, std::vector<std::pair<QPointer<const QObject>, std::function<void()>>>> Making;
    // Pictures are kept, and their waiters told, on the GUI thread through this object.
    QObject Home;
    // One thread: pictures are made one after the other, never many large copies at once.
    QThreadPool Pool;

    TKept()
    {
        Pool.setMaxThreadCount(1);
        // The thread ends before the application, which the pictures made are handed through.
        qAddPostRoutine([] { Instance().Pool.waitForDone(); });
    }

    static TKept& Instance()
    {
        static TKept kept;
        return kept;
    }

    void Keep(const QString& key, const QImage& picture)
    {
        if (Pictures.contains(key))
            return;
        if (Bytes + picture.sizeInBytes() > KeptBytes) {
            Pictures.clear();
            Bytes = 0;
        }
        Pictures.insert(key, picture);
        Bytes += picture.sizeInBytes();
    }
};

} // namespace

QImage TPlanPictureMaker::Picture(const TvirtualZoneObject& plan, const TAlarmed& alarmed)
{
    // A plan brought forward again and again shows the very picture of its last showing: one
    // instance, so its screen-size copy is found made too.
    TKept& kept = TKept::Instance();
    const QString key = PictureKey(plan, alarmed);
    if (const auto found = kept.Pictures.constFind(key); found != kept.Pictures.cend())
        return *found;
    const QImage picture = Draw(DrawingOf(plan, alarmed));
    kept.Keep(key, picture);
    return picture;
}

std::optional<QImage> TPlanPictureMaker::Made(const TvirtualZoneObject& plan, const TAlarmed& alarmed)
{
    const TKept& kept = TKept::Instance();
    if (const auto found = kept.Pictures.constFind(PictureKey(plan, alarmed)); found != kept.Pictures.cend())
        return *found;
    return std::nullopt;
}

void TPlanPictureMaker::MakeAhead(const TvirtualZoneObject& plan, const TAlarmed& alarmed, const QSize& screen,
    const QObject* context, std::function<void()> done)
{
    TKept& kept = TKept::Instance();
    const QString key = PictureKey(plan, alarmed);
    if (kept.Pictures.contains(key)) {
        if (done)
            done();
        return;
    }
    auto& waiting = kept.Making[key];
    const bool begun = !waiting.empty();
    waiting.emplace_back(QPointer<const QObject>(context), std::move(done));
    if (begun)
        return;
    auto drawing = std::make_shared<TDrawing>(DrawingOf(plan, alarmed));
    kept.Pool.start([drawing, key, screen] {
        const QImage picture = Draw(*drawing);
        QImage scaled;
        if (screen.isValid() && !screen.isEmpty())
            scaled = TPlanItemGraphic::ScaledPicture(picture, screen);
        QMetaObject::invokeMethod(
            &TKept::Instance().Home,
            [key, picture, scaled]() mutable {
                TKept& home = TKept::Instance();
                // A picture made meanwhile on the GUI thread stays the one kept, with its own copies.
                if (!home.Pictures.contains(key)) {
                    home.Keep(key, picture);
                    if (!scaled.isNull())
                        TPlanItemGraphic::KeepScaledPicture(picture, std::move(scaled));
                }
                const auto waiters = home.Making.take(key);
                for (const auto& [context, told] : waiters)
                    if (context && told)
                        told();
            },
            Qt::QueuedConnection);
    });
}

void TPlanPictureMaker::MakeAtRestAhead(
    const QList<TvirtualZoneObject*>& plans, const std::function<QSize(const TvirtualZoneObject&)>& screenOf)
{
    const TKept& kept = TKept::Instance();
    // Half of what may be kept: the rest is for the pictures of alarms.
    qint64 room = KeptBytes / 2 - kept.Bytes;
    for (const TvirtualZoneObject* plan : plans) {
        if (!plan || plan->IsSystemVzone || plan->Image.isNull() || plan->SubZonesList.empty())
            continue;
        const qint64 bytes = qint64(plan->Image.width()) * plan->Image.height() * 4;
        if (bytes > room)
            break;
        room -= bytes;
        MakeAhead(*plan, {}, screenOf ? screenOf(*plan) : QSize(), &kept.Home, nullptr);
    }
}

void TPlanPictureMaker::WaitForMaking()
{
    TKept::Instance().Pool.waitForDone();
}

qint64 TPlanPictureMaker::KeptBytesLimit()
{
    return KeptBytes;
}
