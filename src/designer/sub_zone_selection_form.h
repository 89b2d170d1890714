#pragma once
// The dialog that asks which sub-zone of the shown plan an item goes into: one row per sub-zone, in the
// plan's order, with OK and Cancel. It opens with no row highlighted and OK off; the row highlighted
// (clicked, or moved to with the keys) is the one chosen, and OK closes with it in SubZone and ID.
// Cancel leaves them empty.
#include <QDialog>
#include <QUuid>

class QPushButton;
class QTreeWidget;
class TRemovedObjects;
class TvirtualZoneObject;
class TVirtualZoneSubObject;

class TSubZoneSelectionForm : public QDialog {
    Q_OBJECT

public:
    explicit TSubZoneSelectionForm(QWidget* parent = nullptr);

    // Lists the plan's sub-zones and forgets the last choice (the showing of the form).
    void FormShow(TvirtualZoneObject& plan);
    void SelectButtonClick();
    // gone's objects are about to be freed: a choice among them is forgotten, and the form, when it lists
    // one of them, closes as Cancel does.
    void ForgetRemoved(const TRemovedObjects& gone);

    // The choice: none until OK with a row chosen.
    QUuid ID;
    TVirtualZoneSubObject* SubZone = nullptr;

    QTreeWidget* ZonesTreeView = nullptr;
    QPushButton* SelectButton = nullptr;
    QPushButton* CancelButton = nullptr;
};
