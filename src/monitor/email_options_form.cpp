/*
 * A dialog for choosing, per panel and mail receiver, which of eight event classes are mailed.
 * showEvent fills the receivers from the mail_receiver table and the panels from the fire, Vostrel
 * and Kelto panel lists, and ShowSelection then loads the stored choice for the selected pair into
 * the check boxes. SaveClick stores the ticked classes, reloads the panel's settings list and
 * hands that one shared list to the matching panel in each family. The FFilling flag stops combo
 * box changes made during filling from loading a selection before both lists are complete.
 */
#include "monitor/email_options_form.h"

#include "model/fire/panel_object.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/services/vantor_error.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "monitor/form_host.h"
#include "records/open_scope.h"
#include "records/panel_receiver_store.h"
#include "records/vantor_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <memory>

namespace {

// The order of the check boxes: box i stands for event type i + 1, so the first key labels type 1.
const char* const ClassKeys[] = { "label_email_options_prealarm", "label_email_options_alarm",
    "label_email_options_fire", "label_email_options_fault", "label_email_options_error",
    "label_email_options_disabled", "label_email_options_reset", "label_email_options_evacuate" };

// Falls back to the key itself when the host has no translation for it.
QString Translated(const TFormHost& host, const QString& key)
{
    const QString text = host.translateMessage(key);
    return text.isEmpty() ? key : text;
}

} // namespace

TEmailOptionsFrm::TEmailOptionsFrm(
    TFormHost& host, QSqlDatabase& db, TMasterObject* master, TEmailSettings& settings, QWidget* parent)
    : QDialog(parent)
    , FHost(host)
    , FDb(db)
    , FMaster(master)
    , FSettings(settings)
{
    setObjectName(QStringLiteral("TEmailOptionsFrm"));
    setFixedSize(467, 280);
    auto* layout = new QVBoxLayout(this);
    auto* panelsLabel = new QLabel(Translated(host, QStringLiteral("label_panels")), this);
    panelsLabel->setObjectName(QStringLiteral("PanelsLabel"));
    layout->addWidget(panelsLabel);
    PanelComboBox = new QComboBox(this);
    PanelComboBox->setObjectName(QStringLiteral("PanelComboBox"));
    layout->addWidget(PanelComboBox);
    auto* receiversLabel = new QLabel(Translated(host, QStringLiteral("label_available_receivers")), this);
    receiversLabel->setObjectName(QStringLiteral("AvailableReceiversLabel"));
    layout->addWidget(receiversLabel);
    ReceiversComboBox = new QComboBox(this);
    ReceiversComboBox->setObjectName(QStringLiteral("ReceiversComboBox"));
    layout->addWidget(ReceiversComboBox);
    auto* grid = new QGridLayout;
    // Eight boxes in two rows of four: i / 4 gives the row and i % 4 the column, so box 5 lands in
    // row 1, column 1.
    for (int i = 0; i < 8; ++i) {
        FBoxes[i] = new QCheckBox(Translated(host, QString::fromLatin1(ClassKeys[i])), this);
        grid->addWidget(FBoxes[i], i / 4, i % 4);
    }
    layout->addLayout(grid);
    WarningLabel = new QLabel(this);
    WarningLabel->setTextFormat(Qt::PlainText);
    WarningLabel->setWordWrap(true);
    WarningLabel->hide();
    layout->addWidget(WarningLabel);
    auto* buttons = new QHBoxLayout;
    SaveButton = new QPushButton(Translated(host, QStringLiteral("Save")), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    CancelButton = new QPushButton(Translated(host, QStringLiteral("Close")), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addStretch();
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    // Either combo box reloads the check boxes when it changes; while FillLists runs, FFilling
    // makes these calls return early.
    connect(ReceiversComboBox, &QComboBox::currentIndexChanged, this, [this] { ShowSelection(); });
    connect(PanelComboBox, &QComboBox::currentIndexChanged, this, [this] { ShowSelection(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveClick(); });
    // Cancel clears FSaved before rejecting, so an earlier save in the same showing is no longer
    // reported.
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        FSaved = false;
        reject();
    });
}

void TEmailOptionsFrm::SetWarning(const QString& text)
{
    WarningLabel->setText(text);
    WarningLabel->setVisible(!text.isEmpty());
}

void TEmailOptionsFrm::showEvent(QShowEvent* event)
{
    FHost.ApplyStyle(this);
    FillLists();
    QDialog::showEvent(event);
}

QCheckBox* TEmailOptionsFrm::ClassBox(TEventType type) const
{
    // Event types 1 to 8 map to boxes 0 to 7; any other value gives null.
    const int i = int(type) - 1;
    return i >= 0 && i < 8 ? FBoxes[i] : nullptr;
}

void TEmailOptionsFrm::FillLists()
{
    FFilling = true;
    // The boxes are cleared first because ShowSelection changes nothing until both a panel and a
    // receiver are selected.
    for (QCheckBox* box : FBoxes)
        box->setChecked(false);
    FillReceivers();
    FillPanels();
    FFilling = false;
    ShowSelection();
}

void TEmailOptionsFrm::FillReceivers()
{
    ReceiversComboBox->clear();
    try {
        TOpenScope open(FDb);
        QSqlQuery q(FDb);
        // Each item shows "name / email" and carries the receiver id as its data, in id order.
        TVantorDatabase::Exec(q, QStringLiteral("SELECT id, name, email FROM mail_receiver ORDER BY id"), {});
        while (q.next())
            ReceiversComboBox->addItem(
                q.value(1).toString() + QStringLiteral(" / ") + q.value(2).toString(), q.value(0).toInt());
    } catch (const std::exception& e) {
        // Rows read before the failure stay in the list; the error text follows the translated
        // label after a '\r'.
        FHost.ShowCustomErrorMessage(FHost.translateMessage(QStringLiteral("label_load_from_db_failed"))
            + QLatin1Char('\r') + ErrorMessage(e));
    }
    // No receiver is preselected, so the boxes stay unticked until the user picks one.
    ReceiversComboBox->setCurrentIndex(-1);
}

void TEmailOptionsFrm::FillPanels()
{
    PanelComboBox->clear();
    if (!FMaster)
        return;
    // Each panel item carries the panel GUID as its data, which CurrentPanelId reads back.
    const auto add = [this](const QString& name, const QString& address, const QUuid& id) {
        PanelComboBox->addItem(name + QStringLiteral(" / ") + address, id);
    };
    for (const TPanelObject* panel : FMaster->Panels())
        add(panel->Name(), panel->IP(), panel->ID());
    if (TVostrelMaster* vostrel = FMaster->VostrelMaster())
        for (const TVostrelPanel* panel : vostrel->VostrelPanels())
            add(panel->PanelName, panel->IP, panel->ID);
    if (TKeltoMaster* kelto = FMaster->KeltoMaster())
        for (const TKeltoPanel* panel : kelto->KeltoPanels())
            add(panel->PanelName, panel->IP, panel->ID);
    // The first panel is preselected whenever there is one.
    if (PanelComboBox->count() > 0)
        PanelComboBox->setCurrentIndex(0);
}

QUuid TEmailOptionsFrm::CurrentPanelId() const
{
    return PanelComboBox->currentIndex() < 0 ? QUuid() : PanelComboBox->currentData().toUuid();
}

int TEmailOptionsFrm::CurrentReceiverId() const
{
    return ReceiversComboBox->currentIndex() < 0 ? -1 : ReceiversComboBox->currentData().toInt();
}

void TEmailOptionsFrm::ShowSelection()
{
    if (FFilling)
        return;
    const QUuid panel = CurrentPanelId();
    const int receiver = CurrentReceiverId();
    // Receiver ids below 1 count as no receiver, and the boxes keep their current state.
    if (panel.isNull() || receiver < 1)
        return;
    QString failure;
    const TEmailSettings selection
        = TPanelReceiverStore::LoadEmailSelectionPerPanelAndUser(FDb, panel, receiver, &failure);
    // A load failure is reported, but the boxes are still set from whatever selection was
    // returned.
    if (!failure.isEmpty())
        FHost.ShowCustomErrorMessage(FHost.translateMessage(QStringLiteral("label_load_from_db_failed"))
            + QLatin1Char('\r') + failure);
    for (int i = 0; i < 8; ++i)
        FBoxes[i]->setChecked(selection.HasEvent(TEventType(i + 1)));
}

QList<TEventType> TEmailOptionsFrm::TickedClasses() const
{
    QList<TEventType> events;
    for (int i = 0; i < 8; ++i)
        if (FBoxes[i]->isChecked())
            events << TEventType(i + 1);
    return events;
}

bool TEmailOptionsFrm::SaveClick()
{
    const QUuid panel = CurrentPanelId();
    const int receiver = CurrentReceiverId();
    // A missing panel or receiver saves nothing and returns false before the database is touched.
    if (panel.isNull() || ReceiversComboBox->currentIndex() < 0)
        return false;
    try {
        TPanelReceiverStore::StoreSelection(FDb, receiver, panel, TickedClasses());
    } catch (const std::exception& e) {
        FHost.ShowCustomErrorMessage(FHost.translateMessage(QStringLiteral("label_save_to_db_failed"))
            + QLatin1Char('\r') + ErrorMessage(e));
        return false;
    }
    // Every panel with that GUID (the first of each family) mails by the new choice from now on.
    QString failure;
    // One shared const list goes to each matching panel, so all of them refer to the same
    // settings.
    auto list = std::make_shared<const TEmailSettingsList>(
        TPanelReceiverStore::LoadEmailSelectionPerPanel(FDb, panel, &failure));
    if (!failure.isEmpty())
        FHost.ShowCustomErrorMessage(FHost.translateMessage(QStringLiteral("label_load_from_db_failed"))
            + QLatin1Char('\r') + failure);
    if (FMaster) {
        if (TPanelObject* fire = FMaster->FindPanelByID(panel))
            fire->SetEmailSettings(list);
        if (TVostrelMaster* vostrel = FMaster->VostrelMaster())
            for (TVostrelPanel* p : vostrel->VostrelPanels())
                if (p->ID == panel) {
                    p->SetEmailSettings(list);
                    break;
                }
        if (TKeltoMaster* kelto = FMaster->KeltoMaster())
            for (TKeltoPanel* p : kelto->KeltoPanels())
                if (p->ID == panel) {
                    p->SetEmailSettings(list);
                    break;
                }
    }
    // FSaved is set only once the store succeeded; a failure reloading the list afterwards still
    // counts as saved.
    FSaved = true;
    return true;
}
