#pragma once
// One user of a Vostrel panel as the panel export gives it. The code and proximity code are panel
// secrets: nothing logs or shows them.
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

#include <memory>
#include <vector>

class TVostrelUser;
using TVostrelUserList = std::vector<std::unique_ptr<TVostrelUser>>;

class TVostrelUser {
public:
    explicit TVostrelUser(const QString& PCodeSize)
        : FCodeSize(PCodeSize)
    {
    }

    const QString& CodeSize() const { return FCodeSize; }
    QString Code;
    QString ProxyCode;
    QString Attributes;
    QStringList Areas;
    QString Name;
    QString ProxyAttr;
    QString TimeSlot;
    QStringList RcFunctionButtons;

    // Writes <name ID="name"> holding one "VOSTREL_USER" record per user (ID "VOSTREL_USER_" + n).
    static void SaveVostrelUsersNode(
        QXmlStreamWriter& writer, const TVostrelUserList& users, const QString& name);

private:
    QString FCodeSize;
};
