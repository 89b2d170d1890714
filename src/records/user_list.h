#pragma once
// One account of the users table as the programs keep it in their user lists. The password is not
// part of it: logins are checked against the stored hash (TUserStore::CheckPassword).
#include <QObject>
#include <QString>
#include <QtGlobal>

// users.userlevel
constexpr qint32 UserLevelAdministrator = 0;
constexpr qint32 UserLevelNormal = 1;
constexpr qint32 UserLevelMaintenance = 2;

struct TUserList {
    QString username;
    QString RealName;
    qint32 userLevel = UserLevelNormal;
    qint32 ID = 0; // users.id
    QObject* listBox = nullptr; // the list entry that shows the user in a form; not owned
};
