/*
 * Reads one time slot for each child of "ELEMENTS", in document order, and keeps them as owned
 * objects. Each slot's four texts pass through the working fields before the slot is built from
 * them.
 */
#include "model/vostrel/vostrel_time_slot_settings.h"

#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"

#include <QDomElement>

#include <exception>

TVostrelTimeSlotSettings::TVostrelTimeSlotSettings(
    const QDomNode& SettingsNode, const SearchProperty& FsearchProperty)
    : FSearchProperty(FsearchProperty)
{
    try {
        const QDomElement elements = SettingsNode.firstChildElement(QStringLiteral("ELEMENTS"));
        for (QDomElement slot = elements.firstChildElement(); !slot.isNull();
             slot = slot.nextSiblingElement()) {
            // The working fields are overwritten for each slot, so after the loop they hold the
            // last slot's texts.
            FBeginTime = FSearchProperty(slot, QStringLiteral("BEGINTIME"));
            FEndTime = FSearchProperty(slot, QStringLiteral("ENDTIME"));
            FWeekDays = FSearchProperty(slot, QStringLiteral("WEEKDAYS"));
            // The export key is "ENABLEHOLIDAYS"; the field keeps its own spelling.
            FEnableHollidays = FSearchProperty(slot, QStringLiteral("ENABLEHOLIDAYS"));
            VostrelTimeSlotList.push_back(
                std::make_unique<TVostrelTimeSlot>(FBeginTime, FEndTime, FWeekDays, FEnableHollidays));
        }
    } catch (const std::exception&) {
        // The message raised names no cause: the cause is logged here.
        TVantorLog::Caught("TVostrelTimeSlotSettings");
        // Slots already pushed are destroyed together with the object that failed to construct.
        throw EVantorError(QStringLiteral("Error creating Vostrel TimeSlotSettings!"));
    }
}
