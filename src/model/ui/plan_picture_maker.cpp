#include "model/ui/plan_picture_maker.h"

#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/vantor_log.h"
#include "model/ui/plan_item_graphic.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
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
        key += QStringLiteral("|%1,%2,%3,%4,%5,%6:")
                   .arg(alarmed.contains(sub.get()) ? 1 : 0)
                   .arg(sub->Supervised ? 1 : 0)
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
    // For the log.
    QString Name;
};

TDrawing DrawingOf(const TvirtualZoneObject& plan, const TAlarmed& alarmed)
{
    TDrawing drawing { plan.Image, {}, plan.Name };
    drawing.SubZones.reserve(plan.SubZonesList.size());
    for (const auto& sub : plan.SubZonesList)
        drawing.SubZones.emplace_back(*sub, alarmed.contains(sub.get()));
    return drawing;
}

void LogNotMade(const QString& name, const QSize& size, const QString& why) noexcept
{
    try {
        TVantorLog::Warning("TPlanPictureMaker",
            QStringLiteral("the picture of plan \"%1\" (%2 x %3) with its sub-zones could not be made: %4")
                .arg(name)
                .arg(size.width())
                .arg(size.height())
                .arg(why));
    } catch (...) {
        TVantorLog::Caught("TPlanPictureMaker");
    }
}

// The picture, or nothing once it is logged why not: a copy of a scanned plan takes some ten megabytes
// at once, which a machine short of memory may not have.
QImage Draw(const TDrawing& drawing) noexcept
{
    try {
        QImage picture = drawing.Plan.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull()) {
            LogNotMade(drawing.Name, drawing.Plan.size(), QStringLiteral("no memory for a copy of the plan"));
            return {};
        }
        for (const auto& [sub, alarm] : drawing.SubZones)
            sub.DrawOnBitmap(picture, alarm);
        return picture;
    } catch (...) {
        try {
            LogNotMade(drawing.Name, drawing.Plan.size(), TVantorLog::Describe());
        } catch (...) {
            TVantorLog::Caught("TPlanPictureMaker");
        }
        return {};
    }
}

// The kept pictures and the ones being made (GUI thread).
struct TKept {
    QHash<QString, QImage> Pictures;
    // The kept pictures' keys, oldest first: past the limit the oldest are let go.
    QList<QString> Order;
    qint64 Bytes = 0;
    // Per picture being made, who waits for it: one telling per context.
    QHash<QString, std::vector<std::pair<QPointer<const QObject>, std::function<void(bool)>>>> Making;
    // Pictures are kept, and their waiters told, on the application's thread through this object.
    QObject Home;
    // One thread: pictures are made one after the other, never many large copies at once.
    QThreadPool Pool;

    TKept()
    {
        Pool.setMaxThreadCount(1);
        if (QCoreApplication* application = QCoreApplication::instance())
            Home.moveToThread(application->thread());
        // The thread ends before the application, which the pictures made are handed through; what
        // was only asked for ahead is not made any more.
        qAddPostRoutine([] {
            TKept& kept = Instance();
            kept.Pool.clear();
            kept.Pool.waitForDone();
        });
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
        while (!Order.isEmpty() && Bytes + picture.sizeInBytes() > KeptBytes)
            Bytes -= Pictures.take(Order.takeFirst()).sizeInBytes();
        Pictures.insert(key, picture);
        Order.append(key);
        Bytes += picture.sizeInBytes();
    }
};

bool Wanted(const QSize& screen)
{
    return screen.isValid() && !screen.isEmpty();
}

// Asked for on the GUI thread, made on the maker's: a picture an operator waits for goes before the
// pictures made ahead of need.
enum TPriority { Ahead = 0, Waited = 1 };

void Ask(const TvirtualZoneObject& plan, const TAlarmed& alarmed, const QSize& screen, const QObject* context,
    std::function<void(bool)> done, TPriority priority)
{
    TKept& kept = TKept::Instance();
    const QString key = PictureKey(plan, alarmed);
    if (const auto found = kept.Pictures.constFind(key); found != kept.Pictures.cend()) {
        const QImage picture = *found;
        if (done)
            done(true);
        // Only the screen-size copy is missing (the view's size changed): made there too.
        if (Wanted(screen) && !TPlanItemGraphic::HasScaledPicture(picture, screen))
            kept.Pool.start(
                [picture, screen] {
                    QImage scaled = TPlanItemGraphic::ScaledPicture(picture, screen);
                    QMetaObject::invokeMethod(
                        &TKept::Instance().Home,
                        [picture, scaled]() mutable {
                            TPlanItemGraphic::KeepScaledPicture(picture, std::move(scaled));
                        },
                        Qt::QueuedConnection);
                },
                priority);
        return;
    }
    auto& waiting = kept.Making[key];
    const bool begun = !waiting.empty();
    const bool told = std::any_of(
        waiting.begin(), waiting.end(), [context](const auto& waiter) { return waiter.first == context; });
    if (!told)
        waiting.emplace_back(QPointer<const QObject>(context), std::move(done));
    if (begun)
        return;
    auto drawing = std::make_shared<TDrawing>(DrawingOf(plan, alarmed));
    kept.Pool.start(
        [drawing, key, screen] {
            const QImage picture = Draw(*drawing);
            QImage scaled;
            // Without it the view scales the picture itself.
            if (!picture.isNull() && Wanted(screen))
                try {
                    scaled = TPlanItemGraphic::ScaledPicture(picture, screen);
                } catch (...) {
                    TVantorLog::Caught("TPlanPictureMaker: screen copy");
                }
            QMetaObject::invokeMethod(
                &TKept::Instance().Home,
                [key, picture, scaled]() mutable {
                    TKept& home = TKept::Instance();
                    const auto waiters = home.Making.take(key);
                    // A picture made meanwhile on the GUI thread stays the one kept, with its own copies.
                    // One that could not be made is kept by nobody: the next ask tries again.
                    const bool made = !picture.isNull() || home.Pictures.contains(key);
                    if (!picture.isNull() && !home.Pictures.contains(key)) {
                        home.Keep(key, picture);
                        if (!scaled.isNull())
                            TPlanItemGraphic::KeepScaledPicture(picture, std::move(scaled));
                    }
                    // Every waiter is told, also of a picture that could not be made: it shows its look
                    // another way.
                    for (const auto& [waiter, tell] : waiters)
                        if (waiter && tell)
                            tell(made);
                },
                Qt::QueuedConnection);
        },
        priority);
}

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
    if (!picture.isNull())
        kept.Keep(key, picture);
    return picture;
}

QImage TPlanPictureMaker::PictureAt(
    const TvirtualZoneObject& plan, const TAlarmed& alarmed, const QSize& size)
{
    if (plan.Image.isNull() || !Wanted(size))
        return {};
    try {
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull()) {
            LogNotMade(plan.Name, size, QStringLiteral("no memory for a picture of that size either"));
            return {};
        }
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Sampled where the smaller picture needs it: no copy of the plan's size is made.
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), plan.Image);
        painter.scale(double(size.width()) / plan.Image.width(), double(size.height()) / plan.Image.height());
        for (const auto& sub : plan.SubZonesList)
            sub->DrawOn(painter, alarmed.contains(sub.get()));
        return picture;
    } catch (...) {
        TVantorLog::Caught("TPlanPictureMaker: the picture at the screen's size");
        return {};
    }
}

std::optional<QImage> TPlanPictureMaker::Made(const TvirtualZoneObject& plan, const TAlarmed& alarmed)
{
    const TKept& kept = TKept::Instance();
    if (const auto found = kept.Pictures.constFind(PictureKey(plan, alarmed)); found != kept.Pictures.cend())
        return *found;
    return std::nullopt;
}

void TPlanPictureMaker::MakeAhead(const TvirtualZoneObject& plan, const TAlarmed& alarmed,
    const QSize& screen, const QObject* context, std::function<void(bool made)> done)
{
    Ask(plan, alarmed, screen, context, std::move(done), Waited);
}

void TPlanPictureMaker::MakeAtRestAhead(
    const QList<TvirtualZoneObject*>& plans, const std::function<QSize(const TvirtualZoneObject&)>& screenOf)
{
    const TKept& kept = TKept::Instance();
    // Half of what may be kept: the rest is for the pictures of alarms; and so for the screen-size
    // copies, which share the pixmap cache with every icon.
    qint64 room = KeptBytes / 2;
    qint64 screenRoom = qint64(QPixmapCache::cacheLimit()) * 1024 / 2;
    for (const TvirtualZoneObject* plan : plans) {
        if (!plan || plan->IsSystemVzone || plan->Image.isNull() || plan->SubZonesList.empty())
            continue;
        const qint64 bytes = qint64(plan->Image.width()) * plan->Image.height() * 4;
        if (bytes > room)
            break;
        room -= bytes;
        QSize screen = screenOf ? screenOf(*plan) : QSize();
        const qint64 screenBytes = Wanted(screen) ? qint64(screen.width()) * screen.height() * 4 : 0;
        if (screenBytes > screenRoom)
            screen = QSize();
        else
            screenRoom -= screenBytes;
        Ask(*plan, {}, screen, &kept.Home, nullptr, Ahead);
    }
}

void TPlanPictureMaker::WaitForMaking()
{
    TKept::Instance().Pool.waitForDone();
}
