/*
 * Reads a communicator's remote-link settings from one node as plain texts. The program mode
 * decides two things: whether the PC ID is kept, and whether the panel ID is converted to address
 * form.
 */
#include "model/vostrel/vostrel_udl_settings.h"

#include "model/services/string_helpers.h"

TVostrelUDLSettings::TVostrelUDLSettings(
    const QDomNode& pNode, const SearchProperty& pSearchProperty, TProgramMode mode)
    : FSearchProperty(pSearchProperty)
{
    CallBackNumber = FSearchProperty(pNode, QStringLiteral("CALLBACKNUMBER"));
    // The PC ID is always looked up, but it is stored only in the branch below.
    const QString pcId = FSearchProperty(pNode, QStringLiteral("PCID"));
    if (mode == TProgramMode::Designer)
        PCID = pcId;
    PanelID = FSearchProperty(pNode, QStringLiteral("PANELID"));
    RadioCode = FSearchProperty(pNode, QStringLiteral("RADIOCODE"));
    UDLOptions = FSearchProperty(pNode, QStringLiteral("OPTIONS"));
    InrNum = FSearchProperty(pNode, QStringLiteral("INRNUM"));
    // The conversion runs after the raw text has been read, so the monitor's PanelID is replaced,
    // not read twice.
    if (mode == TProgramMode::Monitor)
        PanelID = TJorvStringHelpers::HexToIP(PanelID);
}
