/*
 * Holds a panel's holiday table and time slot list, both built from export nodes through one
 * search function, and writes the two back as a single element. The saved layout is one element
 * holding "VOSTREL_TIMESLOT_SETTINGS", then "VOSTREL_HOLIDAYS". Each has an "ELEMENTS" child with
 * one numbered slot record or one record per holiday key.
 */
#include "model/vostrel/vostrel_time_slots.h"

#include "model/services/project_record.h"

// Members are initialised in declaration order, so the holidays are read before the slots; if the
// slots fail, the holidays already made are destroyed.
TVostrelTimeSlots::TVostrelTimeSlots(
    const QDomNode& HollyNode, const QDomNode& TimeSlotSettingsNode, const SearchProperty& FsearchProperty)
    : VostrelHollidays(std::make_unique<TVostrelHollidays>(HollyNode, FsearchProperty))
    , VostrelTimeSlotSettings(
          std::make_unique<TVostrelTimeSlotSettings>(TimeSlotSettingsNode, FsearchProperty))
{
}

void TVostrelTimeSlots::SaveVostrelTimeSlotsNode(
    QXmlStreamWriter& writer, const TVostrelTimeSlots& timeSlots, const QString& name)
{
    writer.writeStartElement(name);
    // The ID attribute repeats the element name given by the caller.
    writer.writeAttribute(QStringLiteral("ID"), name);

    writer.writeStartElement(QStringLiteral("VOSTREL_TIMESLOT_SETTINGS"));
    writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("VOSTREL_TIMESLOT_SETTINGS"));
    writer.writeStartElement(QStringLiteral("ELEMENTS"));
    writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("VOSTREL_TIMESLOTS"));
    // A null part still writes its wrapper and an empty "ELEMENTS", so the saved layout stays the
    // same.
    if (timeSlots.VostrelTimeSlotSettings) {
        // Slot IDs are numbered from 1 in list order: the third slot gets "VOSTREL_TIMSESLOT_3".
        int n = 0;
        for (const auto& slot : timeSlots.VostrelTimeSlotSettings->VostrelTimeSlotList) {
            ++n;
            writer.writeStartElement(QStringLiteral("VOSTREL_TIMESLOT"));
            // The ID's spelling is the file format's.
            writer.writeAttribute(
                QStringLiteral("ID"), QStringLiteral("VOSTREL_TIMSESLOT_") + QString::number(n));
            TProjectRecord::WriteProperty(writer, QStringLiteral("BEGINTIME"), slot->BeginTime);
            TProjectRecord::WriteProperty(writer, QStringLiteral("ENDTIME"), slot->EndTime);
            TProjectRecord::WriteProperty(writer, QStringLiteral("WEEKDAYS"), slot->WeekDays);
            TProjectRecord::WriteProperty(writer, QStringLiteral("ENABLEHOLIDAYS"), slot->EnableHollidays);
            writer.writeEndElement();
        }
    }
    writer.writeEndElement(); // ELEMENTS
    writer.writeEndElement(); // VOSTREL_TIMESLOT_SETTINGS

    writer.writeStartElement(QStringLiteral("VOSTREL_HOLIDAYS"));
    writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("VOSTREL_HOLIDAYS"));
    // This "ELEMENTS" has no ID attribute, unlike the slot list's "ELEMENTS".
    writer.writeStartElement(QStringLiteral("ELEMENTS"));
    if (timeSlots.VostrelHollidays) {
        // QMap iterates in ascending key order, so the holiday records are written sorted by key
        // text, not in the order they were read.
        const QMap<QString, QString>& months = timeSlots.VostrelHollidays->Months;
        for (auto it = months.cbegin(); it != months.cend(); ++it) {
            // Each key becomes part of an element name, so the key must be valid inside an XML
            // name.
            const QString element = QStringLiteral("VOSTREL_") + it.key();
            writer.writeStartElement(element);
            writer.writeAttribute(QStringLiteral("ID"), element);
            TProjectRecord::WriteProperty(writer, QStringLiteral("DAYS"), it.value());
            writer.writeEndElement();
        }
    }
    writer.writeEndElement(); // ELEMENTS
    writer.writeEndElement(); // VOSTREL_HOLIDAYS

    writer.writeEndElement();
}
