/*
 * A modal dialog that asks for a sub-zone name. OK and Enter in the field both run
 * SetNameBtnClick, which accepts only non-empty text. Cancel rejects. Every showing retranslates
 * the captions, clears the field and focuses it. SubZoneName returns the text only while the
 * dialog's result is Accepted.
 */
#include "designer/sub_zone_name_form.h"

#include "shell/caption_translator.h"
#include "shell/style_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSubZoneNameForm::TSubZoneNameForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SubZoneNameForm"));
    setModal(true);
    resize(313, 113);
    // Captions are set by key here, and their texts are applied in FormShow on each showing.
    TCaptionTranslator::SetKey(this, QStringLiteral("tooltip_new_subzone"));
    auto* column = new QVBoxLayout(this);
    SubZoneNameLabel = new QLabel(this);
    SubZoneNameLabel->setObjectName(QStringLiteral("SubZoneNameLabel"));
    TCaptionTranslator::SetKey(SubZoneNameLabel, QStringLiteral("dialog_subzone_subzone"));
    column->addWidget(SubZoneNameLabel);
    SubZoneNameEdit = new QLineEdit(this);
    SubZoneNameEdit->setObjectName(QStringLiteral("SubZoneNameEdit"));
    column->addWidget(SubZoneNameEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SetNameBtn = new QPushButton(this);
    SetNameBtn->setObjectName(QStringLiteral("SetNameBtn"));
    TCaptionTranslator::SetKey(SetNameBtn, QStringLiteral("cmd_button_ok"));
    TStyleSwitch::SetStyleLookup(SetNameBtn, QStringLiteral("buttonstylegreen"));
    // Enter in the field goes through the field's own signal below, never as the dialog's default.
    SetNameBtn->setAutoDefault(false);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    TCaptionTranslator::SetKey(CancelBtn, QStringLiteral("cmd_button_cancel"));
    TStyleSwitch::SetStyleLookup(CancelBtn, QStringLiteral("buttonstylered"));
    // Neither button becomes the dialog's default when it takes the focus, so Enter reaches only
    // the field's returnPressed.
    CancelBtn->setAutoDefault(false);
    buttons->addWidget(SetNameBtn);
    buttons->addWidget(CancelBtn);
    column->addLayout(buttons);

    connect(SetNameBtn, &QPushButton::clicked, this, &TSubZoneNameForm::SetNameBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(SubZoneNameEdit, &QLineEdit::returnPressed, this, &TSubZoneNameForm::SetNameBtnClick);
}

QString TSubZoneNameForm::SubZoneName() const
{
    // After a later Cancel on the same dialog the result is Rejected, so an older name is not
    // returned.
    return result() == QDialog::Accepted ? SubZoneNameEdit->text() : QString();
}

void TSubZoneNameForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs after the base handler, so the field is cleared and focused on every showing,
    // not only the first.
    FormShow();
}

void TSubZoneNameForm::FormShow()
{
    TCaptionTranslator::Apply(this);
    SubZoneNameEdit->clear();
    SubZoneNameEdit->setFocus();
}

void TSubZoneNameForm::SetNameBtnClick()
{
    // Empty text leaves the dialog open with no message. Text of spaces only is not empty here and
    // is accepted.
    if (!SubZoneNameEdit->text().isEmpty())
        accept();
}
