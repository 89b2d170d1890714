#pragma once
// The voice dialer of a Vostrel panel's communicator: its options and always eight groups.
#include "model/services/search_functions.h"
#include "model/vostrel/voice_dialer_group.h"

#include <QDomNode>
#include <QString>

#include <memory>
#include <vector>

class TVostrelVoiceDialer {
public:
    static constexpr int GroupCount = 8;

    // Reads the options and the eight groups from pNode; keeps the values, not the node.
    TVostrelVoiceDialer(const QDomNode& pNode, const SearchProperty& pSearchProperty);

    QString VoiceDialeRopt;
    QString VD_Reps;
    QString VD_Attempts;
    QString VD_Language;
    std::vector<std::unique_ptr<TVoiceDialerGroup>> VD_Groups;

private:
    SearchProperty FSearchProperty;
};
