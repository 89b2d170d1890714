#pragma once
// One status message of a panel or an item: an already translated text with the priority of the state it
// reports and the colour it is shown in.
#include "model/live/event_priority.h"

#include <QString>

#include <cstdint>

class TPanelMsgObj {
public:
    // An empty message: no text, priority None, colour 0.
    TPanelMsgObj() = default;
    // color 0 asks for the colour of the priority; any other value (opaque black too) is kept as given.
    TPanelMsgObj(const QString& SMsg, TEventPriority priority, std::uint32_t color);

    // The colour of a priority: Attention forest green, Fault maroon, Alarm firebrick, else opaque black.
    static std::uint32_t PriorityColor(TEventPriority priority);

    const QString& Msg() const { return Fmsg; }
    void SetMsg(const QString& value) { Fmsg = value; }
    TEventPriority PriorityLevel() const { return FPriorityLevel; }
    void SetPriorityLevel(TEventPriority value) { FPriorityLevel = value; }
    std::uint32_t TextColor() const { return FTextColor; }
    void SetTextColor(std::uint32_t value) { FTextColor = value; }
    // True when the message reports a present state, false when the object is not in use.
    bool Status() const { return Fstatus; }
    void SetStatus(bool value) { Fstatus = value; }
    // A case number the decoder sets for its caller; 0 when not set.
    std::int32_t VostrelPAnelStatusREsult() const { return FresCase; }
    void SetVostrelPAnelStatusREsult(std::int32_t value) { FresCase = value; }

    bool operator==(const TPanelMsgObj&) const = default;

private:
    QString Fmsg;
    TEventPriority FPriorityLevel = TEventPriority::None;
    std::uint32_t FTextColor = 0;
    bool Fstatus = false;
    std::int32_t FresCase = 0;
};
