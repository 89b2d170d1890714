#include "model/plans/jorv_object_helpers.h"

#include "model/kelto/kelto_area.h"
#include "model/services/vantor_error.h"
#include "model/vostrel/vostrel_area.h"

#include <exception>

void TJorvObjectHelpers::CopyVostrelArea(TVostrelArea& A, TVostrelArea& B)
{
    try {
        A.ShadowChildrenIDs.insert(B.ShadowID, B.VzoneID);
        B.ID = A.ID;
        B.AccLen = A.AccLen;
        B.DblKnockTime = A.DblKnockTime;
        B.AutoArmNoMov = A.AutoArmNoMov;
        B.PostPoneAlarm = A.PostPoneAlarm;
        B.ExitTime = A.ExitTime;
        B.EntryTime = A.EntryTime;
        B.BellTime = A.BellTime;
        B.ACCCode = A.ACCCode;
        B.Attr1 = A.Attr1;
        B.Attr2 = A.Attr2;
        B.Panics = A.Panics;
        B.Name = A.Name;
        B.BellDellay = A.BellDellay;
        B.TimeSlot = A.TimeSlot;
        B.HasItems = A.HasItems;
        B.Caption = A.Caption;
        B.IndexPosition = A.IndexPosition;
        // The copy's tree row takes the source's popup and styling from the view, which finds them by ID.
        B.PanelID = A.PanelID;
        // The copy shows its source's live state itself: flags, priority and indicator follow the source
        // on every plan without being copied again.
        B.ShareLiveState(A);
    } catch (const EVantorError& e) {
        throw EVantorError(QStringLiteral("Error Copy Area ") + e.Message());
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error Copy Area ") + QString::fromLocal8Bit(e.what()));
    }
}

void TJorvObjectHelpers::CopyAreaStates(const TVostrelArea& A, TVostrelArea& B)
{
    // A filled copy already shares A's state; one that does not yet is brought up to A's flags.
    if (B.SharesLiveState(A))
        return;
    const TLiveValues a = A.Live().Values();
    B.Live().Update([&a](TLiveValues& b) {
        for (int i = 0; i < 8; ++i)
            b.SetStatusFlag(i, a.StatusFlag(i));
        for (int i = 0; i < 4; ++i)
            b.SetAlarmFlag(i, a.AlarmFlag(i));
        b.Flags.ActiveTamper = a.Flags.ActiveTamper;
        b.Flags.Memory = a.Flags.Memory;
        b.Flags.AssignedToPlan = a.Flags.AssignedToPlan;
    });
}

void TJorvObjectHelpers::CopyKeltoArea(TKeltoArea& A, TKeltoArea& B)
{
    try {
        B.ID = A.ID;
        B.Name = A.Name;
        B.HasItems = A.HasItems;
        B.ShareKeltoZones(A);
        B.Caption = A.Caption;
        B.indexPosition = A.indexPosition;
        // The copy's tree row takes the source's popup and styling from the view, which finds them by ID.
        B.PanelID = A.PanelID;
        // The copy shows its source's live state itself (flags, priority, indicator).
        B.ShareLiveState(A);
    } catch (const EVantorError& e) {
        throw EVantorError(QStringLiteral("Error Copy Kelto area ") + e.Message());
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error Copy Kelto area ") + QString::fromLocal8Bit(e.what()));
    }
}
