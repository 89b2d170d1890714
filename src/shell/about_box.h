#pragma once
// The about box both programs show modally: the product's name and the version text it is given.
#include <QDialog>
#include <QString>

class QLabel;

class TAbtForm : public QDialog {
    Q_OBJECT

public:
    explicit TAbtForm(QWidget* parent = nullptr);

    void SetVersion(const QString& version);
    QString Version() const;

private:
    QLabel* FVersion;
};
