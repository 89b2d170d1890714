#pragma once
// Sends one alarm mail to one receiver on a thread of its own. Failures are
// silent for the operator; the event itself is listed and journalled by its caller.
//
// Security: TLS 1.2 or newer with peer and host verification; the stored choice maps None to plain
// SMTP, StartTLS to the STARTTLS command and every other value to TLS from the first byte. The
// password is deciphered only for the login and never written anywhere.
#include "model/services/email_settings.h"
#include "model/services/thread_base.h"

#include <QString>

struct TSendResult {
    bool Ok = false;
    QString Error; // why it failed; never holds the password
};

class TEmailSender : public TVantorThreadBase {
    Q_OBJECT

public:
    // A sender for one mail; it keeps its own copy of the settings, so the panel's list may be
    // replaced meanwhile. Post() is the usual way in: it keeps the sender until it has ended.
    TEmailSender(const TEmailSettings& emailSettings, const QString& body);
    ~TEmailSender() override;

    // Creates and starts a sender (one per receiver and event). The sender is owned here and freed
    // by a later Post() or by WaitAll() once it has ended, whichever thread posted it (worker
    // threads have no event loop to free it on).
    static void Post(const TEmailSettings& emailSettings, const QString& body);

    // Waits up to timeoutMs for the posted senders to end and frees the ended ones; true when none
    // is left running. Called at shut-down.
    static bool WaitAll(int timeoutMs);

    // Sends one mail now, on the calling thread. Nothing is attempted when the host is empty; an
    // unsafe address or header is refused before any connection is made.
    static TSendResult Send(const TEmailSettings& settings, const QString& subject, const QString& body);

    // Senders started and not yet ended.
    static int ActiveCount();

    // The setting naming an optional CA file for servers with a private certificate.
    static const QString KeyCaFile;

protected:
    void Execute() override;
    void HandleException(const QString& errorLine) override;

private:
    TEmailSettings FEmailSettings;
    QString FMessage;
};
