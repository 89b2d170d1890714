#include "fire_link/fire_event_row.h"

#include "records/event_log_item.h"
#include "records/event_type_manager.h"

namespace {

const QString Separator = QStringLiteral(": ");

QString labelText(const QString& label)
{
    // An empty label stays empty rather than becoming a lone ": ".
    return label.isEmpty() ? QString() : label + Separator;
}

} // namespace

std::unique_ptr<TeventLogItem> TFireEventRow::Make() const
{
    // The event type id is looked up from EventKey each time a row is made.
    auto row = std::make_unique<TeventLogItem>(nullptr, BothLogs, TEventTypeManager::GetEventId(EventKey));
    const auto line = [this](int i, QString& label, QString& value) {
        if (i < Labels.size())
            label = labelText(Labels.at(i));
        if (i < Values.size())
            value = Values.at(i);
    };
    QString l, v;
    line(0, l, v);
    row->SetLine2L(l);
    row->SetLine2R(v);
    // Cleared between lines so that a shorter list does not carry the previous line's text into
    // the next one.
    l.clear();
    v.clear();
    line(1, l, v);
    row->SetLine3L(l);
    row->SetLine3R(v);
    l.clear();
    v.clear();
    line(2, l, v);
    row->SetLine4L(l);
    row->SetLine4R(v);
    row->SetTextColor(TextColor);
    row->SetEventState(EventState);
    row->SetEventDevice(EventDevice);
    row->SetEventZone(EventZone);
    row->SetEventPanel(EventPanel);
    row->SetTextSize(12.0f);
    row->SetBothLogs(BothLogs);
    row->Setsensor(Sensor);
    return row;
}
