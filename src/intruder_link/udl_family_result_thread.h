#pragma once
// What the result threads of both intruder families share: the executor they take the replies of and
// the panel they decode for. TExecutor is the family's executor (Panel(), GetFirstReply()), TPanel its
// panel (ID, PanelName, IP, Port, Live(), EmailSettings()).
#include "intruder_link/udl_result_thread.h"

#include <QStringList>

#include <algorithm>
#include <utility>
#include <variant>

template <class TExecutor, class TPanel> class TUDLFamilyResultThread : public TUDLResultThread {
protected:
    TUDLFamilyResultThread(const QString& family, TMasterObject* pMaster, TExecutor* pExecutor,
        TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
        : TUDLResultThread(family, pMaster, pExecutor, sink, timings)
        , FExecutor(pExecutor)
        , FPanel(pExecutor->Panel())
    {
    }

    std::unique_ptr<TUDLBulkReply> NextReply(int waitMs) override
    {
        return FExecutor->GetFirstReply(waitMs, [this] { return Terminated(); });
    }
    QUuid PanelId() const override { return FPanel->ID; }
    QString PanelName() const override { return FPanel->PanelName; }
    QString PanelIP() const override { return FPanel->IP; }
    std::uint16_t PanelPort() const override { return FPanel->Port; }
    TLiveState& PanelLive() const override { return FPanel->Live(); }
    TEmailSettingsListPtr PanelEmailSettings() const override { return FPanel->EmailSettings(); }

    // The objects of kind T among the matches of one position: the copies of one zone, output or siren
    // that the panel's areas list (a zone in several areas) and the plans show. The copy in use (IsSet)
    // comes first, then the others as listed: the first that takes a change reports it (TCopyRun).
    template <class T, class TRefs> static QList<T*> CopiesInOrder(const TRefs& matches)
    {
        QList<T*> copies;
        for (const auto& ref : matches)
            if (T* const* item = std::get_if<T*>(&ref); item && *item)
                copies << *item;
        std::stable_partition(copies.begin(), copies.end(), [](const T* item) { return item->IsSet; });
        return copies;
    }
    // A change of one position as its copies take it: one copy makes its rows, sounds and mails (Reports
    // says whether that is still to come), the others follow with their pictures only.
    struct TCopyRun {
        bool Reported = false;
        // Every plan that shows a copy, each once, in the copies' order: the plans an alarm mail names.
        QString Plans;
        // True for the copy that reports the change (the first to take it), false for the others.
        bool Reports() { return !std::exchange(Reported, true); }
    };
    template <class T> TCopyRun CopyRun(const QList<T*>& copies) const
    {
        QStringList plans;
        for (const T* copy : copies) {
            const QString name = GetVirtualZoneNameById(copy->VZoneID);
            if (!name.isEmpty() && !plans.contains(name))
                plans << name;
        }
        return { false, plans.join(QStringLiteral(", ")) };
    }

    TExecutor* const FExecutor;
    TPanel* const FPanel;
};
