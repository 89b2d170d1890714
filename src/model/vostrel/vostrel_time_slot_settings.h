#pragma once
// The time slot list of a Vostrel panel: one slot per child of the settings node's "ELEMENTS" element.
#include "model/services/search_functions.h"
#include "model/vostrel/vostrel_time_slot.h"

#include <QDomNode>

#include <memory>
#include <vector>

class TVostrelTimeSlotSettings {
public:
    // A null node, or one without an "ELEMENTS" child, gives an empty list. A failure while reading
    // raises EVantorError "Error creating Vostrel TimeSlotSettings!".
    TVostrelTimeSlotSettings(const QDomNode& SettingsNode, const SearchProperty& FsearchProperty);

    std::vector<std::unique_ptr<TVostrelTimeSlot>> VostrelTimeSlotList;

private:
    // Working texts of the slot being read.
    QString FBeginTime;
    QString FEndTime;
    QString FWeekDays;
    QString FEnableHollidays;
    SearchProperty FSearchProperty;
};
