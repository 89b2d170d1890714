/*
 * A modal picker of one sub-zone from a plan. Each row stores its sub-zone's address under a
 * custom role. FormShow refills the rows and resets the choice. SelectButtonClick reads the
 * selected row's address into SubZone and ID and accepts. ForgetRemoved runs when objects are
 * about to be freed: it drops a choice pointing at them, and when any row points at them it
 * empties the list and rejects.
 */
#include "designer/sub_zone_selection_form.h"

#include "designer/site_removal.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "shell/caption_translator.h"
#include "shell/style_switch.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The role that carries each row's sub-zone address, stored as void*.
constexpr int SubZoneRole = Qt::UserRole + 1;
}

TSubZoneSelectionForm::TSubZoneSelectionForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SubZoneSelectionForm"));
    setModal(true);
    resize(245, 211);
    // The title comes from the "Select Area" caption key.
    TCaptionTranslator::SetKey(this, QStringLiteral("Select Area"));
    auto* column = new QVBoxLayout(this);
    ZonesTreeView = new QTreeWidget(this);
    ZonesTreeView->setObjectName(QStringLiteral("ZonesTreeView"));
    ZonesTreeView->setHeaderHidden(true);
    ZonesTreeView->setRootIsDecorated(false);
    TStyleSwitch::SetStyleLookup(ZonesTreeView, QStringLiteral("treeviewitemstyle"));
    column->addWidget(ZonesTreeView, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SelectButton = new QPushButton(this);
    SelectButton->setObjectName(QStringLiteral("SelectButton"));
    TCaptionTranslator::SetKey(SelectButton, QStringLiteral("cmd_button_ok"));
    TStyleSwitch::SetStyleLookup(SelectButton, QStringLiteral("buttonstylegreen"));
    CancelButton = new QPushButton(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    TCaptionTranslator::SetKey(CancelButton, QStringLiteral("cmd_button_cancel"));
    TStyleSwitch::SetStyleLookup(CancelButton, QStringLiteral("buttonstylered"));
    buttons->addWidget(SelectButton);
    buttons->addWidget(CancelButton);
    column->addLayout(buttons);

    connect(SelectButton, &QPushButton::clicked, this, &TSubZoneSelectionForm::SelectButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click on a row chooses it.
    connect(ZonesTreeView, &QTreeWidget::itemDoubleClicked, this, &TSubZoneSelectionForm::SelectButtonClick);
    // What is highlighted is what OK takes: the row the keys or the mouse move to is the row chosen, and
    // OK waits for one.
    ZonesTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(ZonesTreeView, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem* current) {
        if (current)
            current->setSelected(true);
    });
    // OK is enabled exactly while a row is selected.
    connect(ZonesTreeView, &QTreeWidget::itemSelectionChanged, this,
        [this] { SelectButton->setEnabled(!ZonesTreeView->selectedItems().isEmpty()); });
}

void TSubZoneSelectionForm::FormShow(TvirtualZoneObject& plan)
{
    TCaptionTranslator::Apply(this);
    // The previous choice is dropped, so a Cancel after this showing leaves ID null and SubZone
    // null.
    ID = QUuid();
    SubZone = nullptr;
    ZonesTreeView->clear();
    for (const auto& sub : plan.SubZonesList) {
        // One row per entry of SubZonesList, in its order: the row text is the name, and the
        // address goes under SubZoneRole.
        auto* row = new QTreeWidgetItem(ZonesTreeView, { sub->Name() });
        row->setData(0, SubZoneRole, QVariant::fromValue(static_cast<void*>(sub.get())));
    }
    // No row stands out before the installer picks one (the list would otherwise make its first row
    // current as it takes the focus, highlighted but not chosen).
    ZonesTreeView->setCurrentItem(nullptr);
    ZonesTreeView->clearSelection();
    // Set directly, because clearing an already empty selection may not emit itemSelectionChanged.
    SelectButton->setEnabled(false);
}

void TSubZoneSelectionForm::ForgetRemoved(const TRemovedObjects& gone)
{
    bool listed = false;
    // Stops at the first row whose stored address is in gone.
    for (int i = 0; i < ZonesTreeView->topLevelItemCount() && !listed; ++i)
        listed = gone.Contains(ZonesTreeView->topLevelItem(i)->data(0, SubZoneRole).value<void*>());
    // The choice is dropped when its own sub-zone goes, even if no listed row does.
    if (gone.Contains(SubZone) || listed) {
        ID = QUuid();
        SubZone = nullptr;
    }
    // With no listed row affected, the rows and the open dialog are left as they are.
    if (!listed)
        return;
    // The whole list is cleared rather than one row, since every row holds a raw address. An open
    // dialog then ends as Rejected with no choice.
    ZonesTreeView->clear();
    SelectButton->setEnabled(false);
    if (isVisible())
        reject();
}

void TSubZoneSelectionForm::SelectButtonClick()
{
    const QList<QTreeWidgetItem*> chosen = ZonesTreeView->selectedItems();
    // Nothing selected means nothing happens, for OK and for double-click alike.
    if (chosen.isEmpty())
        return;
    // Single selection means at most one row is selected. A null stored address gives a null
    // SubZone and a null ID.
    SubZone = static_cast<TVirtualZoneSubObject*>(chosen.first()->data(0, SubZoneRole).value<void*>());
    ID = SubZone ? SubZone->ID : QUuid();
    accept();
}
