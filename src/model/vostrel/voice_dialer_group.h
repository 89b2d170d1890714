#pragma once
// One of the eight groups of a Vostrel panel's voice dialer.
#include <QString>

class TVoiceDialerGroup {
public:
    TVoiceDialerGroup(const QString& pVD_Number, const QString& pVD_Protocol, const QString& pVD_MSGTypes,
        const QString& pVD_AREAS1, const QString& pVD_AREAS2)
        : VD_Number(pVD_Number)
        , VD_Protocol(pVD_Protocol)
        , VD_MSGTypes(pVD_MSGTypes)
        , VD_AREAS1(pVD_AREAS1)
        , VD_AREAS2(pVD_AREAS2)
    {
    }

    QString VD_Number;
    QString VD_Protocol;
    QString VD_MSGTypes;
    QString VD_AREAS1;
    QString VD_AREAS2;
};
