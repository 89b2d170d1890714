/*
 * Writes a panel's user list as one element holding a numbered "VOSTREL_USER" record per user. The
 * records follow the list order, and the properties follow a fixed order. The areas and
 * remote-control buttons are written as numbered series, one property per list entry.
 */
#include "model/vostrel/vostrel_user.h"

#include "model/services/common_strings_helper.h"
#include "model/services/project_record.h"

void TVostrelUser::SaveVostrelUsersNode(
    QXmlStreamWriter& writer, const TVostrelUserList& users, const QString& name)
{
    writer.writeStartElement(name);
    writer.writeAttribute(QStringLiteral("ID"), name);
    // Numbering starts at 1, so the first user's record ID is "VOSTREL_USER_1".
    int n = 0;
    for (const auto& user : users) {
        ++n;
        writer.writeStartElement(QStringLiteral("VOSTREL_USER"));
        writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("VOSTREL_USER_") + QString::number(n));
        TProjectRecord::WriteProperty(writer, QStringLiteral("CODESIZE"), user->CodeSize());
        TProjectRecord::WriteProperty(writer, QStringLiteral("CODE"), user->Code);
        TProjectRecord::WriteProperty(writer, QStringLiteral("PROXYCODE"), user->ProxyCode);
        TProjectRecord::WriteProperty(writer, QStringLiteral("ATTRIBUTES"), user->Attributes);
        // One property per area, numbered from 1: a list of two areas writes "AREAS1" and
        // "AREAS2", and an empty list writes none.
        for (int k = 0; k < user->Areas.size(); ++k)
            TProjectRecord::WriteProperty(
                writer, QStringLiteral("AREAS") + QString::number(k + 1), user->Areas.at(k));
        // Only the name passes through ToUtf8; the codes are written as they are held.
        TProjectRecord::WriteProperty(
            writer, QStringLiteral("NAME"), TCommonStringsHelper::ToUtf8(user->Name));
        TProjectRecord::WriteProperty(writer, QStringLiteral("PROXYATTR"), user->ProxyAttr);
        TProjectRecord::WriteProperty(writer, QStringLiteral("TIMESLOT"), user->TimeSlot);
        // Buttons are numbered in the same way, so three buttons give "RCFUNCTIONBUTTON1" to
        // "RCFUNCTIONBUTTON3".
        for (int k = 0; k < user->RcFunctionButtons.size(); ++k)
            TProjectRecord::WriteProperty(writer, QStringLiteral("RCFUNCTIONBUTTON") + QString::number(k + 1),
                user->RcFunctionButtons.at(k));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}
