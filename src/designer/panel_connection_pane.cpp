/*
 * Lays the connection fields out in a two-column grid: each caption on an even row with its edit
 * below it, Save and Cancel on row 4, and a stretch on row 5 holding everything at the top. Enter
 * in a field clicks Save, so it runs what a mouse click on Save runs.
 */
#include "designer/panel_connection_pane.h"

#include "shell/caption_translator.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TPanelConnectionPane::TPanelConnectionPane(const TNames& names, QWidget* parent)
    : TSettingsPane(names.Pane, parent)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(Caption(this, "panel_settings_ip"), 0, 0);
    IP = Edit(this, names.IP);
    // The pattern only limits the characters typed; Store checks the whole address.
    KeepOnly(IP, "[0-9.]*");
    grid->addWidget(IP, 1, 0);
    grid->addWidget(Caption(this, "panel_settings_port"), 0, 1);
    Port = Edit(this, names.Port);
    KeepOnly(Port, "[0-9]*");
    grid->addWidget(Port, 1, 1);
    grid->addWidget(Caption(this, "panel_settings_name"), 2, 0);
    Name = Edit(this, names.Name);
    grid->addWidget(Name, 3, 0);
    // Only the PC ID caption gets an object name of its own, names.PCIDLabel.
    grid->addWidget(Caption(this, "panel_settings_pcid", names.PCIDLabel), 2, 1);
    PCID = Edit(this, names.PCID);
    // The PC ID is a panel secret: typed blind, never read back into the field; empty keeps it.
    KeepOnly(PCID, "[0-9]{0,4}");
    PCID->setMaxLength(4);
    PCID->setEchoMode(QLineEdit::Password);
    TCaptionTranslator::SetKey(PCID, QStringLiteral("pcid_unchanged"));
    grid->addWidget(PCID, 3, 1);
    Save = Button(this, names.Save, "Save");
    Cancel = Button(this, names.Cancel, "Cancel");
    grid->addWidget(Save, 4, 0);
    grid->addWidget(Cancel, 4, 1);
    grid->setRowStretch(5, 1);
    for (QLineEdit* field : { IP, Port, PCID })
        connect(field, &QLineEdit::returnPressed, Save, &QPushButton::click);
    connect(Name, &QLineEdit::returnPressed, this, [this] {
        if (!Name->text().isEmpty())
            Save->click();
    });
}
