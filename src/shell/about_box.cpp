/*
 * Builds the modal about box: a panel inside the dialog holds centred plain-text labels for the
 * product name, version, maker texts and support address, and an OK button. The maker texts and
 * the address come from the shared settings, each with a fallback; the address and phone lines
 * appear only when they are set. A click on the address label is caught by the dialog's event
 * filter, which checks the text through MailUrl and hands the resulting mailto link to the
 * replaceable opener. Each time the box is shown, the panel fades in while it grows to the form's
 * width.
 */
#include "shell/about_box.h"

#include "model/services/vantor_log.h"
#include "model/services/vantor_settings.h"
#include "shell/caption_translator.h"
#include "shell/form_fade.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

// Keys into the shared settings. They are read only in the constructor, so a changed value shows
// in the next box made, not in one already open.
const QString TAbtForm::KeyMaker = QStringLiteral("about/maker");
const QString TAbtForm::KeyAddress = QStringLiteral("about/address");
const QString TAbtForm::KeyPhone = QStringLiteral("about/phone");
const QString TAbtForm::KeySupportMail = QStringLiteral("about/supportMail");
const QString TAbtForm::KeyRights = QStringLiteral("about/rights");

namespace {

QLabel* plainLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Configured texts are shown as they are, never as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The key's value as text, or fallback when the settings hold none.
QString setting(const QString& key, const QString& fallback)
{
    return TVantorSettings::Value(key, fallback).toString();
}

} // namespace

// The opener starts as the desktop's URL handler; SetUrlOpener can replace it before any click.
TAbtForm::TAbtForm(QWidget* parent)
    : QDialog(parent)
    , FAnimPanel(new QFrame(this))
    , FVersion(nullptr)
    , FEmailLabel(nullptr)
    , FOpenUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("TAbtForm"));
    setWindowTitle(QStringLiteral("Morvick Vantor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    FAnimPanel->setObjectName(QStringLiteral("AnimPanel"));
    outer->addWidget(FAnimPanel);

    auto* layout = new QVBoxLayout(FAnimPanel);
    auto* name = plainLabel(QStringLiteral("Morvick Vantor"), QStringLiteral("programName"), FAnimPanel);
    QFont big = name->font();
    big.setPixelSize(24);
    big.setBold(true);
    name->setFont(big);
    FVersion = plainLabel(QString(), QStringLiteral("versionLabel"), FAnimPanel);
    // The version label starts empty until SetVersion fills it, and it is the only label aligned
    // to the right.
    FVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(name);
    layout->addWidget(FVersion);
    layout->addWidget(
        plainLabel(setting(KeyMaker, QStringLiteral("Morvick")), QStringLiteral("makerLabel"), FAnimPanel));
    // An empty or unset address or phone adds no label at all, so the box shows no blank line in
    // its place.
    for (const auto& [key, labelName] : { std::pair { KeyAddress, QStringLiteral("addressLabel") },
             std::pair { KeyPhone, QStringLiteral("phoneLabel") } }) {
        const QString text = setting(key, QString());
        if (!text.isEmpty())
            layout->addWidget(plainLabel(text, labelName, FAnimPanel));
    }
    // The only clickable label: the filter installed on it below routes its mouse releases to
    // eventFilter.
    FEmailLabel = plainLabel(setting(KeySupportMail, QStringLiteral("support@morvick.example")),
        QStringLiteral("EmailLabel"), FAnimPanel);
    QFont underlined = FEmailLabel->font();
    underlined.setUnderline(true);
    FEmailLabel->setFont(underlined);
    FEmailLabel->setCursor(Qt::PointingHandCursor);
    FEmailLabel->installEventFilter(this);
    layout->addWidget(FEmailLabel);
    // A configured notice shows as it is written; the program's own in the language shown.
    auto* rights = plainLabel(setting(KeyRights, QString()), QStringLiteral("rightsLabel"), FAnimPanel);
    if (rights->text().isEmpty())
        TCaptionTranslator::SetKey(rights, QStringLiteral("label_about_rights"));
    layout->addWidget(rights);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, FAnimPanel);
    TCaptionTranslator::SetKey(buttons->button(QDialogButtonBox::Ok), QStringLiteral("cmd_button_ok"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(472);
}

void TAbtForm::SetVersion(const QString& version)
{
    FVersion->setText(version);
}

QString TAbtForm::Version() const
{
    return FVersion->text();
}

QString TAbtForm::SupportMail() const
{
    // Returns the text as shown, so the configured value (or the fallback) is exactly what MailUrl
    // checks.
    return FEmailLabel->text();
}

QUrl TAbtForm::MailUrl(const QString& address)
{
    // One address: a local part and a domain, nothing that a mail program would read as more.
    static const QRegularExpression plain(
        QStringLiteral(R"(^[A-Za-z0-9.!#$%&'*+/=^_`{|}~-]+@[A-Za-z0-9.-]+$)"));
    if (!plain.match(address).hasMatch())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    // An address that passes the pattern but still yields an invalid URL is treated like one that
    // did not pass.
    return url.isValid() ? url : QUrl();
}

void TAbtForm::EmailLabelClick()
{
    const QUrl url = MailUrl(SupportMail());
    // An empty link means MailUrl refused the text, so nothing is opened and only a warning is
    // logged.
    if (url.isEmpty()) {
        TVantorLog::Warning("TAbtForm", QStringLiteral("the support address is not one plain address"));
        return;
    }
    // An unset opener makes the click do nothing; an opener that returns false is logged.
    if (FOpenUrl && !FOpenUrl(url))
        TVantorLog::Warning("TAbtForm", QStringLiteral("no mail program took the support address"));
}

bool TAbtForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only a release counts, and only inside the label, so a press that is dragged off the label
    // opens nothing. Every button's release on the label is swallowed, not only the left one's.
    if (watched == FEmailLabel && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && FEmailLabel->rect().contains(mouse->position().toPoint()))
            EmailLabelClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAbtForm::showEvent(QShowEvent* event)
{
    // Runs on every show, so reopening the same box plays the fade again, using the form's width
    // at that moment.
    QDialog::showEvent(event);
    // The panel comes in after a short pause: it fades in while it grows to the form's width.
    TFormFade::FadeIn(FAnimPanel, width(), 500, 200);
}
