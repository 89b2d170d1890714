#pragma once
// The mail selection form: which event classes of which panel are mailed to which receiver. The
// receivers come from the database, the panels from the loaded site (fire, then Vostrel, then Kelto);
// both lists keep the receiver's id and the panel's GUID with each entry, so a choice is always found by
// its id and never by reading back the text shown. A save stores the ticked classes and gives the panel
// its new mail selection list at once, so running links mail by the new choice.
#include "model/services/email_settings.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QUuid>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TFormHost;
class TMasterObject;

class TEmailOptionsFrm : public QDialog {
    Q_OBJECT
public:
    // Roles under which the entries keep the receiver's id and the panel's GUID.
    static constexpr int IdRole = Qt::UserRole + 1;

    // db: the window's connection (opened for each piece of work); master: the loaded site (none: no
    // panels). settings: the SMTP account in force, which the form leaves as it is.
    TEmailOptionsFrm(TFormHost& host, QSqlDatabase& db, TMasterObject* master, TEmailSettings& settings,
        QWidget* parent = nullptr);

    // Shown when not empty (for example that the SMTP login is not encrypted).
    void SetWarning(const QString& text);
    // Empties the boxes and fills both lists (what showing the form does).
    void FillLists();
    // The selection of the chosen receiver for the chosen panel, ticked in the boxes.
    void ShowSelection();
    // Stores the ticked classes for the chosen receiver and panel; true when stored.
    bool SaveClick();
    bool Saved() const { return FSaved; }

    QUuid CurrentPanelId() const;
    int CurrentReceiverId() const;
    // The box of a class (PreAlarm to Evacuate).
    QCheckBox* ClassBox(TEventType type) const;

    QComboBox* PanelComboBox = nullptr;
    QComboBox* ReceiversComboBox = nullptr;
    QLabel* WarningLabel = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillReceivers();
    void FillPanels();
    QList<TEventType> TickedClasses() const;

    TFormHost& FHost;
    QSqlDatabase& FDb;
    TMasterObject* FMaster;
    TEmailSettings& FSettings;
    std::array<QCheckBox*, 8> FBoxes {};
    bool FSaved = false;
    bool FFilling = false;
};
