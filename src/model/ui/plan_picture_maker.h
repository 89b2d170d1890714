#pragma once
// A plan's picture with its sub-zones drawn on it, one for each set of sub-zones in alarm, kept for the
// process. A scanned plan is some thousand pixels wide: a copy of it takes longer than a frame, so the
// pictures an operator is about to see are made ahead on a thread of their own, and a picture that is
// not made yet is made there while the screen goes on showing what it shows. A picture that cannot be made
// (a copy of the plan's size finds no memory) is logged and told to who waits for it, who draws a lighter
// one at the size it shows (PictureAt).
// Everything but the making itself runs on the GUI thread.
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class TvirtualZoneObject;
class TVirtualZoneSubObject;

class TPlanPictureMaker {
public:
    using TAlarmed = QSet<const TVirtualZoneSubObject*>;

    TPlanPictureMaker() = delete;

    // The picture with the given sub-zones filled in alarm: the kept one, else made now; nothing (and
    // nothing kept) when it cannot be made, which is logged.
    static QImage Picture(const TvirtualZoneObject& plan, const TAlarmed& alarmed);
    // The lighter picture for where the one of the plan's size cannot be made: the plan drawn at size with
    // its sub-zones at that scale, made now and not kept (a picture of the screen's size is made in a
    // moment). Nothing when even that cannot be made, which is logged.
    static QImage PictureAt(const TvirtualZoneObject& plan, const TAlarmed& alarmed, const QSize& size);
    // The kept picture, nothing while it is not made.
    static std::optional<QImage> Made(const TvirtualZoneObject& plan, const TAlarmed& alarmed);
    // Has the picture made on the maker's thread, and with a valid screen size also its copy at that
    // size, as the plan view draws it; done runs on the GUI thread once they are kept (at once when the
    // picture is), unless context is gone by then, with made false when the picture could not be made
    // (logged; nothing kept, the next ask tries again). Asked again while it is being made, it is made
    // once, and each context is told once. Made before the pictures made ahead of need.
    static void MakeAhead(const TvirtualZoneObject& plan, const TAlarmed& alarmed, const QSize& screen,
        const QObject* context, std::function<void(bool made)> done);
    // Has each plan's picture at rest made ahead, at the size screenOf tells, as far as the kept
    // pictures leave room for the pictures of alarms: plans without a picture or sub-zones need none.
    static void MakeAtRestAhead(const QList<TvirtualZoneObject*>& plans,
        const std::function<QSize(const TvirtualZoneObject&)>& screenOf);
    // Returns once nothing is being made (pictures made meanwhile are kept on the next turn of the
    // event loop).
    static void WaitForMaking();
};
