#include "model/vostrel/vostrel_udl_settings.h"

#include "model/services/string_helpers.h"

TVostrelUDLSettings::TVostrelUDLSettings(const QDomNode& pNode, const SearchProperty& pSearchProperty,
                                         TProgramMode mode)
    : FSearchProperty(pSearchProperty), FNode(pNode)
{
    CallBackNumber = FSearchProperty(FNode, QStringLiteral("CALLBACKNUMBER"));
    const QString pcId = FSearchProperty(FNode, QStringLiteral("PCID"));
    if (mode == TProgramMode::Designer)
        PCID = pcId;
    PanelID = FSearchProperty(FNode, QStringLiteral("PANELID"));
    RadioCode = FSearchProperty(FNode, QStringLiteral("RADIOCODE"));
    UDLOptions = FSearchProperty(FNode, QStringLiteral("OPTIONS"));
    InrNum = FSearchProperty(FNode, QStringLiteral("INRNUM"));
    if (mode == TProgramMode::Monitor)
        PanelID = TJorvStringHelpers::HexToIP(PanelID);
}
