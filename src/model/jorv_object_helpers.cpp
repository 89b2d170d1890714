/*
 * Fills shadow copies of intruder areas from their source areas and brings a copy's flags up to
 * its source's. The two copy functions convert any failure into an EVantorError with a fixed
 * prefix. CopyAreaStates lets failures through unwrapped.
 */
#include "model/jorv_object_helpers.h"

#include "model/kelto_area.h"
#include "model/vantor_error.h"
#include "model/vostrel_area.h"

#include <exception>

void TJorvObjectHelpers::CopyVostrelArea(TVostrelArea& A, TVostrelArea& B)
{
    try {
        // Registration comes first, so if a later step raises, A already lists B's ShadowID.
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
        // B sets its indicator picture from A's indicator name, not from A's image.
        B.SetImageIndicatorResourceByName(A.Circle());
        B.IndexPosition = A.IndexPosition;
        // The copy's tree row takes the source's popup and styling from the view, which finds them by ID.
        B.PanelID = A.PanelID;
        B.SetisAssignedToPlan(A.isAssignedToPlan());
    } catch (const EVantorError& e) {
        throw EVantorError(QStringLiteral("Error Copy Area ") + e.Message());
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error Copy Area ") + QString::fromLocal8Bit(e.what()));
    }
}

void TJorvObjectHelpers::CopyAreaStates(const TVostrelArea& A, TVostrelArea& B)
{
    // Eight status flags and four alarm flags are copied by index, in ascending order.
    for (int i = 0; i < 8; ++i)
        B.SetStatusFlag(i, A.StatusFlag(i));
    for (int i = 0; i < 4; ++i)
        B.SetAlarmFlag(i, A.AlarmFlag(i));
    B.SetisActiveTamper(A.isActiveTamper());
    B.SetisMemory(A.isMemory());
    B.SetisAssignedToPlan(A.isAssignedToPlan());
}

void TJorvObjectHelpers::CopyKeltoArea(TKeltoArea& A, TKeltoArea& B)
{
    try {
        B.ID = A.ID;
        B.Name = A.Name;
        B.HasItems = A.HasItems;
        // Raises when B owns a zone list. The ID and Name already copied then stay on B, and the
        // error carries the Kelto prefix.
        B.ShareKeltoZones(A);
        B.Caption = A.Caption;
        B.SetCircle(A.Circle());
        B.indexPosition = A.indexPosition;
        // The copy's tree row takes the source's popup and styling from the view, which finds them by ID.
        B.PanelID = A.PanelID;
        B.SetisAssignedToPlan(A.isAssignedToPlan());
    } catch (const EVantorError& e) {
        throw EVantorError(QStringLiteral("Error Copy Kelto area ") + e.Message());
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error Copy Kelto area ") + QString::fromLocal8Bit(e.what()));
    }
}
