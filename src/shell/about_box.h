#pragma once
// The about box both programs show modally: the product's name, the version text it is given, the
// maker's texts and its support mail address, which opens the mail program when clicked. The maker's
// texts and the address are configuration (the shared settings' "about" group).
#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

class QFrame;
class QLabel;

class TAbtForm : public QDialog {
    Q_OBJECT

public:
    static const QString KeyMaker; // "about/maker"
    static const QString KeyAddress; // "about/address"
    static const QString KeyPhone; // "about/phone"
    static const QString KeySupportMail; // "about/supportMail"
    static const QString KeyRights; // "about/rights"

    explicit TAbtForm(QWidget* parent = nullptr);

    void SetVersion(const QString& version);
    QString Version() const;

    // The support address as shown, and the link its click opens.
    QString SupportMail() const;
    // A "mailto:" link to one plain address; an empty link for anything else (blanks, line breaks, a
    // second address, a query of its own), so that a configured text never adds headers or recipients.
    static QUrl MailUrl(const QString& address);

    // A left click on the address: opens MailUrl through the desktop (once per click).
    void EmailLabelClick();
    // Where the link goes; the desktop's mail program by default (tests record it instead).
    void SetUrlOpener(std::function<bool(const QUrl&)> opener) { FOpenUrl = std::move(opener); }

    QFrame* AnimPanel() const { return FAnimPanel; }
    QLabel* EmailLabel() const { return FEmailLabel; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* FAnimPanel;
    QLabel* FVersion;
    QLabel* FEmailLabel;
    std::function<bool(const QUrl&)> FOpenUrl;
};
