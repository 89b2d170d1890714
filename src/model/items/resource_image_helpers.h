#pragma once
// The picture helper of both programs: how embedded pictures and icon files are read (one placeholder,
// one set of rules), the monitor's process-wide picture cache (each picture decoded once), the icon size
// of plan items and the rule that turns an event priority into the picture an item shows. Thread-safe:
// the link threads ask for pictures too.
#include "model/live/event_priority.h"
#include "model/live/item_kind.h"
#include "model/live/live_state.h"

#include <QImage>
#include <QString>

#include <cstdint>

class TResourceImageHelpers {
public:
    TResourceImageHelpers() = delete;

    // ---- reading pictures: the one set of rules both programs use ----

    // The embedded picture of that name, read anew: letter case ignored, a ".png" after the name
    // allowed. A name the program does not hold raises EVantorError.
    static QImage ReadEmbeddedPicture(const QString& name);
    // The picture file path + "/" + imgName + "." + imageType (relative to the working folder, "\" in
    // path read as "/"), read anew. A missing file, or a name that would leave the folder ("/", "\" or
    // ".."), gives the placeholder "unknown_img"; a file that cannot be decoded raises EVantorError with
    // the reader's message.
    static QImage ReadPictureFile(const QString& path, const QString& imgName, const QString& imageType);

    // The same, through the monitor's process-wide cache. The cache key of an embedded picture is the
    // name as given; a missing file is cached as the placeholder under the file's key, so the disk is
    // asked once; a failure caches nothing.
    static QImage loadImageFromResource(const QString& res_name);
    static QImage loadImageFromFile(const QString& path, const QString& imgName, const QString& imageType);
    // Holder width x imgSize / 100, rounded to the nearest whole number, halves to even.
    static float calcImageSize(double holderWidth, int imgSize);

    // How many pictures were decoded (or drawn) so far; a cache hit decodes nothing.
    static int DecodeCount();

    // The picture an indicator shows: a cached state picture, or a picture of the item class's icon list
    // (a null image when the list does not hold it). Views call it on the GUI thread.
    static QImage IndicatorPicture(TItemKind kind, const TLiveIndicator& indicator);

    // ---- the picture of a priority ----

    // What the rule asks for one priority and one item, before anything is applied.
    struct TPriorityRule {
        enum class TAction : std::uint8_t {
            Nothing,
            Picture, // the cached state picture Name (skipped when already shown)
            Icon, // the picture Name of the item's icon list
            PictureThenName, // the state picture Picture, then Name recorded as the picture name
            Fallback, // the fallback (TStatePicture::Green): the item cannot show what the priority asks
        };
        TAction Change = TAction::Nothing;
        QString Name; // what ChangeIndicatorByPriority shows or records
        QString Picture; // PictureThenName only
        bool ExtractSetsName = false; // ExtractIndicatorByPriority writes ExtractName
        QString ExtractName;
        bool SetOverlay = false; // State := AlarmState
        bool ClearOverlay = false; // State := NormalState when in AlarmState
        bool Song = false; // the alarm sound
    };
    // The rule of the priority for an item of that kind and type text. A type text that is not a number
    // raises EConvertError where the rule reads it (the routines below take their failure path on it).
    static TPriorityRule RuleFor(TEventPriority priority, TItemKind kind, const QString& zoneType);
    // Whether the item is to be selected and clicked before its picture changes.
    static bool ShouldSelect(const TLiveValues& values, bool shouldClick);

    // Shows the embedded picture resName as the item's indicator, unless the item already records that
    // name. Raises "Error Error changing Bitmap " + the cause.
    static void ChangeIndicatorResource(const QString& resName, TLiveState* obj);
    // Applies the picture of the priority to the item's live state, with the selection request, the
    // overlay and the alarm sound the rule asks for. A failure falls back to the green circle.
    static void ChangeIndicatorByPriority(TEventPriority priority, TLiveState* obj, bool shouldClick);
    // Puts the picture name of the priority into name for the caller to post, and carries out the
    // selection request, the overlay change and the sound at once (the live state is safe to write from
    // any thread). Never raises.
    static void ExtractIndicatorByPriority(
        TEventPriority priority, TLiveState* obj, bool shouldClick, QString& name);
    // Asks the views to select the item in its tree and, but for panels, to run its click handler.
    // False for no item, a plan or an item of no supervised kind.
    static bool SelectAndClick(TLiveState* obj);
};
