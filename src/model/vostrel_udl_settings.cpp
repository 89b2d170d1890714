#include "model/vostrel_udl_settings.h"

#include "model/vantor_error.h"

#include <QStringList>

namespace {

// Eight hexadecimal digits to a dotted IPv4 address; any other length gives the empty text.
QString HexToIP(const QString& tmp)
{
    // In the monitor, a PANELID that is not exactly eight characters long becomes the empty text
    // rather than an error.
    if (tmp.size() != 8)
        return QString();
    QStringList parts;
    for (int i = 0; i < 8; i += 2) {
        bool ok = false;
        const uint v = tmp.mid(i, 2).toUInt(&ok, 16);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(tmp.mid(i, 2)));
        parts << QString::number(v);
    }
    return parts.join(QLatin1Char('.'));
}

} // namespace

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
    // The conversion comes after every read, so the designer keeps the raw hexadecimal text.
    if (mode == TProgramMode::Monitor)
        PanelID = HexToIP(PanelID);
}
