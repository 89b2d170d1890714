#pragma once
// The state-picture updates the panel links post to the monitor (message 1027): a text "kind:GUID:picture"
// that names the kind of item, the item's GUID and the picture it is to show. Reading the text is one
// pure step; applying it finds the items of that kind and GUID in the site on the GUI thread and sets
// their indicator, which every view of them then redraws. Texts that name no item change nothing.
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class TMasterObject;

struct TIndicatorUpdate {
    QString Text;
    QStringList Parts;
    QString Kind;
    QUuid ID;
    QString Picture;
    // The picture is one of the program's state pictures (its name holds "_circle"); otherwise it is
    // taken from the item class's icon list.
    bool Resource = false;

    // The update a text asks for; none, with the reason in problem, when the text has not exactly three
    // parts, a part is empty, or the second part is not a GUID.
    static std::optional<TIndicatorUpdate> Parse(const QString& text, QString* problem = nullptr);

    // The kinds an update may name.
    static bool KnownKind(const QString& kind);

    // Sets the picture of every item of the kind with that GUID that the sites tree (or, for "panel", the
    // panels tree) shows; kinds that take state pictures only ignore a picture of an icon list. Returns how
    // many items took it. GUI thread.
    static int Apply(TMasterObject& master, const TIndicatorUpdate& update);
};
