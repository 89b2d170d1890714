#pragma once
// The communicator of a Vostrel panel: dialer options, phone numbers, voice dialer and remote-link
// settings, as read from an export or a panel file.
#include "model/services/program_mode.h"
#include "model/services/search_functions.h"
#include "model/vostrel/vostrel_phone_number_settings.h"
#include "model/vostrel/vostrel_udl_settings.h"
#include "model/vostrel/vostrel_voice_dialer.h"

#include <QDomNode>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <memory>

class TVostrelCommunicator {
public:
    // Reads the five options from the node's "PROPERTIES" child and finds its three parts below the node
    // by the IDs prefix + "_PHONENUMBER_SETTINGS", "_VOICEDIALER" and "_UDLSETTINGS". A missing part
    // raises EVantorError "ERROR: Could not find PhoneNumberSettingsNode", "ERROR: Could not find
    // VoiceDialerNode" or "ERROR: Could not find UDL Settings"; any other failure raises EVantorError
    // with its own message. A "COMMUNICATOR_ID" written by this program is taken back as ID, so a saved
    // project saves again unchanged; without one the communicator gets a new ID.
    TVostrelCommunicator(const QDomNode& CommNode, const SearchProperty& pSearchProperty,
        const SearchNode& pSearchNode, const QString& prefix, TProgramMode mode = TProgramMode::Designer);

    QUuid ID;
    std::unique_ptr<TVostrelPhoneNumberSettings> PhoneNumberSettings;
    std::unique_ptr<TVostrelVoiceDialer> VoiceDialer;
    std::unique_ptr<TVostrelUDLSettings> UDLSettings;
    QString DialPort;
    QString CommAtt;
    QString TMPeriod;
    QString TMStartTime;
    QString AlarmDelay;

    const QString& Prefix() const { return FPrefix; }

    // Writes <name ID="name"> with "PROPERTIES", "VOSTREL_PHONENUMBER_SETTINGS", "VOSTREL_VOICEDIALER"
    // and "VOSTREL_UDLSETTINGS". A part the record lacks is written empty.
    static void SaveVostrelCommunicatorNode(
        QXmlStreamWriter& writer, const TVostrelCommunicator& communicator, const QString& name);

private:
    SearchProperty FSearchProperty;
    SearchNode FSearchNode;
    QString FPrefix;
};
