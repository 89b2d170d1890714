/*
 * Builds a Vostrel panel's communicator from a DOM node and writes it back as XML. The constructor
 * reads the five dialer options, then the phone number, voice dialer and UDL parts in that order,
 * each through the search functions the object holds; a part it cannot find stops construction
 * with an EVantorError. SaveVostrelCommunicatorNode takes the reverse path and writes every part
 * under fixed "VOSTREL_" element IDs, so a saved record reads back through the constructor when
 * the prefix is "VOSTREL".
 */
#include "model/vostrel/vostrel_communicator.h"

#include "model/services/project_record.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"

#include <QDomElement>

#include <exception>

TVostrelCommunicator::TVostrelCommunicator(const QDomNode& CommNode, const SearchProperty& pSearchProperty,
    const SearchNode& pSearchNode, const QString& prefix, TProgramMode mode)
    : ID(QUuid::createUuid())
    , FSearchProperty(pSearchProperty)
    , FSearchNode(pSearchNode)
    , FPrefix(prefix)
{
    // Every failure leaves the constructor as EVantorError: one raised here is raised again with
    // its message, and any other std::exception, from a part constructor or a search, becomes one
    // carrying its what() text decoded with the local 8-bit codec.
    try {
        const QDomElement properties = CommNode.firstChildElement(QStringLiteral("PROPERTIES"));
        // Without a PROPERTIES child the five options stay empty and ID stays the fresh UUID, but
        // the three parts below are still required.
        if (!properties.isNull()) {
            bool ok = false;
            const QUuid stored = TValueText::TryTextToGuid(
                FSearchProperty(properties, QStringLiteral("COMMUNICATOR_ID")), &ok);
            if (ok)
                ID = stored;
            DialPort = FSearchProperty(properties, QStringLiteral("DIALEROPT"));
            CommAtt = FSearchProperty(properties, QStringLiteral("COMMATT"));
            TMPeriod = FSearchProperty(properties, QStringLiteral("TMPERIOD"));
            TMStartTime = FSearchProperty(properties, QStringLiteral("TMSTARTTIME"));
            AlarmDelay = FSearchProperty(properties, QStringLiteral("ALARMDELAY"));
        }

        // The parts are searched from CommNode by prefix; prefix "VOSTREL", for example, looks for
        // "VOSTREL_PHONENUMBER_SETTINGS". Each missing part throws before the next is looked for,
        // so only the first missing one is reported.
        const QDomElement phoneNode
            = FSearchNode(CommNode, FPrefix + QStringLiteral("_PHONENUMBER_SETTINGS"));
        if (phoneNode.isNull())
            throw EVantorError(QStringLiteral("ERROR: Could not find PhoneNumberSettingsNode"));
        PhoneNumberSettings = std::make_unique<TVostrelPhoneNumberSettings>(phoneNode, FSearchProperty);

        const QDomElement dialerNode = FSearchNode(CommNode, FPrefix + QStringLiteral("_VOICEDIALER"));
        if (dialerNode.isNull())
            throw EVantorError(QStringLiteral("ERROR: Could not find VoiceDialerNode"));
        VoiceDialer = std::make_unique<TVostrelVoiceDialer>(dialerNode, FSearchProperty);

        const QDomElement udlNode = FSearchNode(CommNode, FPrefix + QStringLiteral("_UDLSETTINGS"));
        if (udlNode.isNull())
            throw EVantorError(QStringLiteral("ERROR: Could not find UDL Settings"));
        // Only the UDL settings receive the program mode; the other two parts are read the same
        // way in every mode.
        UDLSettings = std::make_unique<TVostrelUDLSettings>(udlNode, FSearchProperty, mode);
    } catch (const EVantorError& e) {
        throw EVantorError(e.Message());
    } catch (const std::exception& e) {
        throw EVantorError(QString::fromLocal8Bit(e.what()));
    }
}

void TVostrelCommunicator::SaveVostrelCommunicatorNode(
    QXmlStreamWriter& writer, const TVostrelCommunicator& communicator, const QString& name)
{
    const TVostrelCommunicator& c = communicator;
    // The outer element's ID attribute is the given name, not the communicator's ID; the GUID goes
    // into the COMMUNICATOR_ID property instead.
    writer.writeStartElement(name);
    writer.writeAttribute(QStringLiteral("ID"), name);

    writer.writeStartElement(QStringLiteral("PROPERTIES"));
    TProjectRecord::WriteProperty(writer, QStringLiteral("COMMUNICATOR_ID"), TValueText::GuidToText(c.ID));
    TProjectRecord::WriteProperty(writer, QStringLiteral("DIALEROPT"), c.DialPort);
    TProjectRecord::WriteProperty(writer, QStringLiteral("COMMATT"), c.CommAtt);
    TProjectRecord::WriteProperty(writer, QStringLiteral("TMPERIOD"), c.TMPeriod);
    TProjectRecord::WriteProperty(writer, QStringLiteral("TMSTARTTIME"), c.TMStartTime);
    TProjectRecord::WriteProperty(writer, QStringLiteral("ALARMDELAY"), c.AlarmDelay);
    writer.writeEndElement();

    // The ELEMENTS wrapper is written even with no phone numbers, so the part is present but empty
    // rather than missing, which the constructor would reject.
    writer.writeStartElement(QStringLiteral("VOSTREL_PHONENUMBER_SETTINGS"));
    writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("VOSTREL_PHONENUMBER_SETTINGS"));
    writer.writeStartElement(QStringLiteral("ELEMENTS"));
    if (c.PhoneNumberSettings) {
        // Entries are numbered from 1 in list order, so the second number gets the element ID
        // "VOSTREL_PHONENUMER2".
        int n = 0;
        for (const auto& number : c.PhoneNumberSettings->PhoneNumberList) {
            ++n;
            // Element name and ID spelling are the file format's.
            writer.writeStartElement(QStringLiteral("VOSTREL_PHONENUMER"));
            writer.writeAttribute(
                QStringLiteral("ID"), QStringLiteral("VOSTREL_PHONENUMER") + QString::number(n));
            TProjectRecord::WriteProperty(writer, QStringLiteral("NUMBER"), number->Number);
            TProjectRecord::WriteProperty(writer, QStringLiteral("PROTOCOL"), number->Protocol);
            TProjectRecord::WriteProperty(writer, QStringLiteral("MSGTYPES"), number->MsgTypes);
            TProjectRecord::WriteProperty(writer, QStringLiteral("CAREAS1"), number->Careas1);
            TProjectRecord::WriteProperty(writer, QStringLiteral("CAREAS2"), number->Careas2);
            writer.writeEndElement();
        }
    }
    writer.writeEndElement(); // ELEMENTS
    writer.writeEndElement(); // VOSTREL_PHONENUMBER_SETTINGS

    // The voice dialer's properties sit directly under this element with no PROPERTIES wrapper,
    // unlike the UDL part below.
    writer.writeStartElement(QStringLiteral("VOSTREL_VOICEDIALER"));
    writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("VOSTREL_VOICEDIALER"));
    if (c.VoiceDialer) {
        const TVostrelVoiceDialer& d = *c.VoiceDialer;
        TProjectRecord::WriteProperty(writer, QStringLiteral("VOICEDIALEROPT"), d.VoiceDialeRopt);
        TProjectRecord::WriteProperty(writer, QStringLiteral("VD_REPS"), d.VD_Reps);
        TProjectRecord::WriteProperty(writer, QStringLiteral("VD_ATTEMPTS"), d.VD_Attempts);
        TProjectRecord::WriteProperty(writer, QStringLiteral("VD_LANGUAGE"), d.VD_Language);
        // Each group's property IDs carry its 1-based position: group 2 gives "VD_NUMBER2",
        // "VD_PROTOCOL_2", "VD_MSGTYPES_2", "VD_AREAS_2_1" and "VD_AREAS_2_2".
        int n = 0;
        for (const auto& group : d.VD_Groups) {
            const QString num = QString::number(++n);
            TProjectRecord::WriteProperty(writer, QStringLiteral("VD_NUMBER") + num, group->VD_Number);
            TProjectRecord::WriteProperty(writer, QStringLiteral("VD_PROTOCOL_") + num, group->VD_Protocol);
            TProjectRecord::WriteProperty(writer, QStringLiteral("VD_MSGTYPES_") + num, group->VD_MSGTypes);
            TProjectRecord::WriteProperty(
                writer, QStringLiteral("VD_AREAS_") + num + QStringLiteral("_1"), group->VD_AREAS1);
            TProjectRecord::WriteProperty(
                writer, QStringLiteral("VD_AREAS_") + num + QStringLiteral("_2"), group->VD_AREAS2);
        }
    }
    writer.writeEndElement(); // VOSTREL_VOICEDIALER

    writer.writeStartElement(QStringLiteral("VOSTREL_UDLSETTINGS"));
    writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("VOSTREL_UDLSETTINGS"));
    writer.writeStartElement(QStringLiteral("PROPERTIES"));
    if (c.UDLSettings) {
        const TVostrelUDLSettings& u = *c.UDLSettings;
        TProjectRecord::WriteProperty(writer, QStringLiteral("CALLBACKNUMBER"), u.CallBackNumber);
        TProjectRecord::WriteProperty(writer, QStringLiteral("PCID"), u.PCID);
        TProjectRecord::WriteProperty(writer, QStringLiteral("PANELID"), u.PanelID);
        TProjectRecord::WriteProperty(writer, QStringLiteral("RADIOCODE"), u.RadioCode);
        TProjectRecord::WriteProperty(writer, QStringLiteral("OPTIONS"), u.UDLOptions);
        TProjectRecord::WriteProperty(writer, QStringLiteral("INRNUM"), u.InrNum);
    }
    writer.writeEndElement(); // PROPERTIES
    writer.writeEndElement(); // VOSTREL_UDLSETTINGS

    // Closes the element opened with the given name; every element started above has already been
    // ended by this point.
    writer.writeEndElement();
}
