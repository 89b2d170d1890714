/*
 * Reads a voice dialer's four options and then its numbered groups from one node. Each group's
 * five texts are found under keys built from the group number, and the group is appended as an
 * owned object. The loop runs GroupCount times whatever the node holds.
 */
#include "model/vostrel/vostrel_voice_dialer.h"

TVostrelVoiceDialer::TVostrelVoiceDialer(const QDomNode& pNode, const SearchProperty& pSearchProperty)
    : FSearchProperty(pSearchProperty)
{
    VoiceDialeRopt = FSearchProperty(pNode, QStringLiteral("VOICEDIALEROPT"));
    VD_Reps = FSearchProperty(pNode, QStringLiteral("VD_REPS"));
    VD_Attempts = FSearchProperty(pNode, QStringLiteral("VD_ATTEMPTS"));
    VD_Language = FSearchProperty(pNode, QStringLiteral("VD_LANGUAGE"));
    // Groups are appended in order 1 to 8, so group n sits at index n - 1 of VD_Groups.
    for (int n = 1; n <= GroupCount; ++n) {
        const QString num = QString::number(n);
        // "VD_NUMBER" takes its group number without a separator, unlike the other four.
        const QString number = FSearchProperty(pNode, QStringLiteral("VD_NUMBER") + num);
        const QString protocol = FSearchProperty(pNode, QStringLiteral("VD_PROTOCOL_") + num);
        const QString msgTypes = FSearchProperty(pNode, QStringLiteral("VD_MSGTYPES_") + num);
        // For n = 3 the keys are "VD_NUMBER3", "VD_PROTOCOL_3", "VD_MSGTYPES_3", "VD_AREAS_3_1"
        // and "VD_AREAS_3_2".
        const QString areas1
            = FSearchProperty(pNode, QStringLiteral("VD_AREAS_") + num + QStringLiteral("_1"));
        const QString areas2
            = FSearchProperty(pNode, QStringLiteral("VD_AREAS_") + num + QStringLiteral("_2"));
        VD_Groups.push_back(std::make_unique<TVoiceDialerGroup>(number, protocol, msgTypes, areas1, areas2));
    }
}
