#pragma once
// The remote-link (UDL) settings of a Vostrel panel's communicator.
#include "model/services/program_mode.h"
#include "model/services/search_functions.h"

#include <QDomNode>
#include <QString>

class TVostrelUDLSettings {
public:
    // Reads "CALLBACKNUMBER", "PCID", "PANELID", "RADIOCODE", "OPTIONS", "INRNUM". The monitor turns the
    // panel ID into dotted address form (empty unless it has eight hexadecimal digits) and, as it never
    // uses it, does not keep the PC ID, a panel secret. Keeps the values, not the node.
    TVostrelUDLSettings(const QDomNode& pNode, const SearchProperty& pSearchProperty,
        TProgramMode mode = TProgramMode::Designer);

    QString CallBackNumber;
    QString PCID;
    QString PanelID;
    QString RadioCode;
    QString UDLOptions;
    QString InrNum;

private:
    SearchProperty FSearchProperty;
};
