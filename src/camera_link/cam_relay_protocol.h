#pragma once
// The text exchange with the camera relay, apart from any socket: request lines and replies as the link
// writes and reads them, the camera fields that may go into a request, and the form of a request fit for
// a log line, its secrets masked.
//
// A request is one line, "cmd:" + verb + ":" + argument + "~" (or "cmd:shutdown~"), ended by CR LF. A
// reply is read up to and including its first "~", carriage returns dropped; it holds two fields split at
// ":", the outcome ("ok" or "error") and the camera's state text.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// A reply as the link keeps it.
struct TCamRelayReply {
    // The reply without its "~" (the thread's FRelayResponse).
    QString Text;
    // The reply split at ":", the "~" taken out of the second field (the thread's splitDyn).
    QStringList Fields;

    QString Outcome() const { return Fields.value(0); }
    QString State() const { return Fields.value(1); }
    bool IsEmpty() const { return Text.isEmpty() && Fields.isEmpty(); }
};

// A form in which a secret may stand in a text, as MaskText looks for it: its UTF-8, blanks and control
// characters as " ".
struct TCamSecretForm {
    QByteArray Bytes;
    // A short secret: hidden only where it stands as a word of its own.
    bool WholeWord = false;
};
using TCamSecretForms = std::vector<TCamSecretForm>;

class TCamRelayProtocol {
public:
    TCamRelayProtocol() = delete;

    static const QString VerbCreate; // "create"
    static const QString VerbCreateDirect; // "create-direct": create from a direct URL
    static const QString VerbStop;
    static const QString VerbFocus;
    static const QString VerbStatus;
    static const QString VerbShutdown;
    static const QString OutcomeOk; // "ok"
    static const QString OutcomeError; // "error"

    // "cmd:" + verb + ":" + argument + "~" + CR LF, in ASCII.
    static QByteArray Request(const QString& verb, const QString& argument);
    // "cmd:shutdown~" + CR LF.
    static QByteArray ShutdownRequest();
    // The request line without its line end, as text.
    static QString RequestText(const QString& verb, const QString& argument);
    // The relay's 8-bit text: ASCII characters as they are, every other character "?".
    static QByteArray ToAscii(const QString& text);
    // Adds the characters of one read to the growing reply text, up to and including the first "~";
    // carriage returns are dropped. Returns whether the reply is complete (text ends with "~").
    static bool AppendReply(QString& text, const QByteArray& read);
    // The reply kept from a complete reply text (with its "~").
    static TCamRelayReply ParseReply(const QString& text);

    // ---- camera fields ----
    // A name, user or password the protocol can carry: none of ":", "|", "~", CR, LF or NUL (each would
    // split the request, the relay's fields or the window report that names the camera).
    static bool IsSafeField(const QString& text);
    // A stream address the protocol can carry: it may hold ":" but none of "~", CR, LF or NUL.
    static bool IsSafeUrl(const QString& url);
    // Whether a stream address may carry a secret: its log form hides part of it.
    static bool HasUrlCredentials(const QString& url);
    // The form in which an address may reach a log: no user part or password of it, or of any address
    // inside it, in any form. Percent-encoding is undone first; then everything up to the last "@" is
    // replaced by "***" (a stream scheme in front is kept; nothing after it is kept either when it
    // follows a query or parameter), and so is everything from the first query, fragment or parameter
    // ("?", "#", "=", "&", ";") or ":" of the path, and a port that is not a number. The host, a numeric
    // port and the path before any of these stay.
    static QString MaskUrl(const QString& url);
    // The secrets of a camera, for MaskText: its user and its password; of its address (percent-encoding
    // undone) the user part and password, every value of its query, fragment and parameters (the items
    // after "?", "#", "&" or ";", each from its first "=" on, or whole without one) and a port that is
    // not a number, so all MaskUrl hides, and the same of any address inside such a value; and of each
    // user with his password (the fields', an address's user part), "user:password" as HTTP Basic
    // authentication sends it: Base64 of its UTF-8, Latin-1 or ASCII bytes, in the standard or URL-safe
    // alphabet, with or without its "=" padding. Empty ones left out, each once.
    static QStringList CameraSecrets(const QString& user, const QString& password, const QString& url);
    // The fields of a create request's argument (a camera's relay address) split at ":": string ID, name,
    // user, password, then the URL, which may hold ":" itself; of a create-direct request's argument:
    // string ID, name, then the URL.
    static constexpr int AddressUserField = 2;
    static constexpr int AddressPasswordField = 3;
    static constexpr int AddressUrlField = 4;
    static constexpr int DirectAddressUrlField = 2;
    // The secrets of a create request's argument (fields as above): CameraSecrets of its user, password
    // and URL.
    static QStringList AddressSecrets(const QString& address, bool directUrl);
    // A free text (a relay's reply) fit for a log line, in one line.
    // First every known secret (the cameras' users and passwords) goes, each occurrence replaced by
    // "***" and the rest of the text left as it is: the secret as it was given, as the relay received it
    // (ASCII, "?" for any other character) and as UTF-8 read byte by byte, with its blanks and control
    // characters as any blank or as "?", and any of these percent-encoded (in part or whole, once or
    // more, either case of hex digits). A secret of MinInWordSecretLength characters or more goes
    // wherever it stands, inside a word too ("auth=S3crQz9w,"); a shorter one only where it stands as a
    // word of its own (no letter or digit right before or after it), so that a user "a" costs no other
    // "a" of the line.
    // Then the addresses: one may hold blanks (a password "S3cr Qz9w"), so it is not masked word by
    // word: a text with an "@" (percent-encoded or not) is masked whole as MaskUrl masks an address, so
    // everything up to its last "@" is hidden; otherwise everything from the first word that may begin
    // an address or a secret ("://", "=", "?") on is masked as one address. A text with neither stays as
    // it is.
    static QString MaskText(const QString& text, const QStringList& secrets = {});
    // The same with the forms of the secrets built beforehand: a caller that masks many texts with the
    // same secrets builds them once.
    static QString MaskText(const QString& text, const TCamSecretForms& forms);
    // The forms MaskText looks for (see above), each once.
    static TCamSecretForms SecretForms(const QStringList& secrets);
    static constexpr int MinInWordSecretLength = 4;
    // The create argument fit for a log line: string ID, name, user and password ("***" each when set)
    // and the masked URL joined by ":" (string ID, name and masked URL for a direct URL).
    static QString MaskedAddress(const QString& stringID, const QString& name, const QString& user,
        const QString& password, const QString& url, bool directUrl);
};
