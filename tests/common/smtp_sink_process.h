#pragma once
// The loopback SMTP server of tools/ (smtp_sink.py on Debian's python3-aiosmtpd) as a child process of a
// test: plain SMTP on the port it printed when ready; each mail it takes is a JSON file in its folder.
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vantor::test {

class SmtpSinkProcess {
public:
    // folder: where its mails go (made when missing); arguments: any more of the server's options.
    explicit SmtpSinkProcess(const QString& folder, const QStringList& arguments = {});
    ~SmtpSinkProcess();
    SmtpSinkProcess(const SmtpSinkProcess&) = delete;
    SmtpSinkProcess& operator=(const SmtpSinkProcess&) = delete;

    // 0 when the server did not come up.
    int Port() const { return FPort; }
    // "rcpt_tos", "body", ... of each mail taken so far, in arrival order.
    QList<QJsonObject> Mails() const;
    // What the server wrote to its error output so far (why it did not come up).
    QString Errors();

private:
    QString FOut;
    QProcess FProcess;
    int FPort = 0;
};

} // namespace vantor::test
