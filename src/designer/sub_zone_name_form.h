#pragma once
// The small dialog that names a sub-zone just drawn: a name field with OK and Cancel. OK closes only with
// a name; Enter in the field is OK and Escape is Cancel. The field starts empty at every showing.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TSubZoneNameForm : public QDialog {
    Q_OBJECT

public:
    explicit TSubZoneNameForm(QWidget* parent = nullptr);

    // The name given (empty after Cancel).
    QString SubZoneName() const;

    void FormShow();
    // OK: closes with Accepted only when the field holds a name.
    void SetNameBtnClick();

    QLabel* SubZoneNameLabel = nullptr;
    QLineEdit* SubZoneNameEdit = nullptr;
    QPushButton* SetNameBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
