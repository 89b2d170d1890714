#pragma once
// The connection pane of an intruder panel (both families keep the same fields): its address, port, name
// and PC ID, with Save and Cancel. Enter in a field saves (in the name field only when it is not empty).
// The PC ID is a panel secret: typed blind, never filled back into its field, and an empty field keeps
// it. The values are checked whole before any of them is stored. GUI thread only.
#include "designer/property_validation.h"
#include "designer/settings_pane.h"

#include <QLineEdit>

#include <functional>

class QPushButton;

class TPanelConnectionPane : public TSettingsPane {
public:
    // The object names of the pane and its widgets.
    struct TNames {
        const char* Pane;
        const char* IP;
        const char* Port;
        const char* Name;
        const char* PCID;
        const char* PCIDLabel;
        const char* Save;
        const char* Cancel;
    };

    TPanelConnectionPane(const TNames& names, QWidget* parent);

    // Fills the fields from panel; the PC ID field is left empty.
    template <class TPanel> void Fill(const TPanel& panel);
    // Stores the fields into panel, all of them or none: false, with refused told the language key of the
    // refused field's message and that field, when one is refused (or there is no panel).
    template <class TPanel>
    bool Store(TPanel* panel, const std::function<void(const QString& key, QLineEdit* field)>& refused);

    QLineEdit* IP = nullptr;
    QLineEdit* Port = nullptr;
    QLineEdit* Name = nullptr;
    QLineEdit* PCID = nullptr;
    QPushButton* Save = nullptr;
    QPushButton* Cancel = nullptr;
};

template <class TPanel> void TPanelConnectionPane::Fill(const TPanel& panel)
{
    // The PC ID is a secret: never shown again, an empty field keeps it.
    PCID->clear();
    Name->setText(panel.PanelName);
    IP->setText(panel.IP);
    Port->setText(TPropertyValidation::PortText(panel.Port));
}

template <class TPanel>
bool TPanelConnectionPane::Store(
    TPanel* panel, const std::function<void(const QString& key, QLineEdit* field)>& refused)
{
    if (!panel)
        return false;
    // Every field is checked first: a refused one leaves the panel as it was.
    const QString address = IP->text();
    if (!address.isEmpty() && TPropertyValidation::IPAddressInvalid(address)) {
        refused(QStringLiteral("text_wrong_ip"), IP);
        return false;
    }
    const auto number = TPropertyValidation::ParsePort(Port->text());
    if (!number) {
        refused(QStringLiteral("text_wrong_port"), Port);
        return false;
    }
    if (!TPropertyValidation::PCIDValid(PCID->text())) {
        refused(QStringLiteral("text_wrong_pcid"), PCID);
        return false;
    }
    if (!Name->text().isEmpty())
        panel->PanelName = Name->text();
    panel->Port = *number;
    panel->IP = address;
    if (!PCID->text().isEmpty())
        panel->PCID = PCID->text();
    PCID->clear();
    return true;
}
