#pragma once
// State pictures of the monitor: the process-wide picture cache (embedded pictures and icon files,
// each decoded once), the icon size of plan items and the rule that turns an event priority into the
// picture an item shows. Thread-safe: the link threads ask for pictures too.
#include "model/event_priority.h"
#include "model/indicator_target.h"

#include <QImage>
#include <QString>

#include <functional>

class TResourceImageHelpers {
public:
    TResourceImageHelpers() = delete;

    // The cached embedded picture of that name (letter case ignored when looking it up; the cache key
    // is the name as given). An unknown name raises EVantorError and caches nothing.
    static QImage loadImageFromResource(const QString& res_name);
    // The cached picture of the file path + "/" + imgName + "." + imageType. A missing or undecodable
    // file gives the "unknown_img" placeholder, cached under the file's key so the disk is asked once.
    static QImage loadImageFromFile(const QString& path, const QString& imgName, const QString& imageType);
    // Holder width x imgSize / 100, rounded to the nearest whole number, halves to even.
    static float calcImageSize(double holderWidth, int imgSize);

    // How many pictures were decoded (or drawn) so far; a cache hit decodes nothing.
    static int DecodeCount();

    // ---- the picture of a priority ----

    // What the rule asks for one priority and one item, before anything is applied.
    struct TPriorityRule {
        enum class TAction : std::uint8_t {
            Nothing,
            Picture, // the cached state picture Name (skipped when already shown)
            Icon, // the picture Name of the item's icon list
            PictureThenName, // the state picture Picture, then Name recorded as the picture name
            Fallback, // the fallback ("green_circle"): the item cannot show what the priority asks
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
    // The rule of the priority for that item. A zone type text that is not a number raises
    // EConvertError (the routines below take their failure path on it).
    static TPriorityRule RuleFor(TEventPriority priority, const TIndicatorTarget& obj);
    // Whether the item is to be selected and clicked before its picture changes.
    static bool ShouldSelect(const TIndicatorTarget& obj, bool shouldClick);

    // Shows the embedded picture resName as obj's indicator, unless obj already records that name.
    // Raises "Error Error changing Bitmap " + the cause.
    static void ChangeIndicatorResource(const QString& resName, TIndicatorTarget* obj);
    // Applies the picture of the priority to obj (GUI thread). A failure falls back to "green_circle".
    static void ChangeIndicatorByPriority(TEventPriority priority, TIndicatorTarget* obj, bool shouldClick);
    // Puts the picture name of the priority into name, for a worker thread to post to the GUI thread.
    // The selection and overlay changes are carried out on the GUI thread. Never raises.
    static void ExtractIndicatorByPriority(
        TEventPriority priority, TIndicatorTarget* obj, bool shouldClick, QString& name);
    // Selects the item in its tree and runs its click handler, through the handler the program
    // registered. False for no item, a plan or an unknown kind. Raises "Error Message: " + the cause.
    static bool SelectAndClick(TIndicatorTarget* obj);

    // The program's tree: select the item, and run its click handler when click is set.
    using TSelectHandler = std::function<void(TIndicatorTarget& obj, bool click)>;
    static void SetSelectHandler(TSelectHandler handler);
};
