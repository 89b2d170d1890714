#include "shell/about_box.h"

#include "shell/caption_translator.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAbtForm::TAbtForm(QWidget* parent)
    : QDialog(parent)
    , FVersion(new QLabel(this))
{
    setObjectName(QStringLiteral("TAbtForm"));
    setWindowTitle(QStringLiteral("Morvick Vantor"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QStringLiteral("Morvick Vantor"), this);
    name->setTextFormat(Qt::PlainText);
    QFont big = name->font();
    big.setPixelSize(24);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    FVersion->setObjectName(QStringLiteral("versionLabel"));
    FVersion->setTextFormat(Qt::PlainText);
    FVersion->setAlignment(Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    TCaptionTranslator::SetKey(buttons->button(QDialogButtonBox::Ok), QStringLiteral("cmd_button_ok"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(name);
    layout->addWidget(FVersion);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

void TAbtForm::SetVersion(const QString& version)
{
    FVersion->setText(version);
}

QString TAbtForm::Version() const
{
    return FVersion->text();
}
