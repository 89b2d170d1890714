#pragma once
// A Vostrel panel's time slots with its holiday table, as read from an export or a panel file.
#include "model/services/search_functions.h"
#include "model/vostrel/vostrel_hollidays.h"
#include "model/vostrel/vostrel_time_slot_settings.h"

#include <QDomNode>
#include <QXmlStreamWriter>

#include <memory>

class TVostrelTimeSlots {
public:
    // Holidays first, then the slots; either node may be null (an empty table or list). Raises the
    // part's own error text when a part fails.
    TVostrelTimeSlots(const QDomNode& HollyNode, const QDomNode& TimeSlotSettingsNode,
        const SearchProperty& FsearchProperty);

    std::unique_ptr<TVostrelHollidays> VostrelHollidays;
    std::unique_ptr<TVostrelTimeSlotSettings> VostrelTimeSlotSettings;

    // Writes <name ID="name"> with "VOSTREL_TIMESLOT_SETTINGS" and "VOSTREL_HOLIDAYS".
    static void SaveVostrelTimeSlotsNode(
        QXmlStreamWriter& writer, const TVostrelTimeSlots& timeSlots, const QString& name);
};
