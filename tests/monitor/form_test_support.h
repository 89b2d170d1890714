#pragma once
// What the dialog tests share: a main window stand-in that records what the dialogs ask of it, a sound
// requester that records the sounds, accounts with quick hashes, and keys typed into a widget.
#include "monitor/form_host.h"
#include "monitor/user_session.h"

#include "model/services/sound_requester.h"
#include "records/password_hash.h"
#include "records/scoped_connection.h"
#include "records/vantor_database.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMap>
#include <QSqlQuery>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vantor::test {

class TFakeFormHost : public TFormHost {
public:
    QString translateMessage(const QString& key) const override { return Texts.value(key); }
    int ShowCustomErrorMessage(const QString& text) override
    {
        Errors << text;
        return mrOk;
    }
    int ShowCustomQuotationMessage(const QString& text) override
    {
        Questions << text;
        return Answers.isEmpty() ? mrNo : Answers.takeFirst();
    }
    bool DarkStyle() const override { return Dark; }
    void ApplyStyle(QWidget*) override { ++Styled; }
    void AddToLog(std::unique_ptr<TeventLogItem> row) override { Rows.push_back(std::move(row)); }
    void LoggedUserChanged(const TUserList& user, bool mayAdministrate) override
    {
        LoggedUsers << user;
        MayAdministrate << mayAdministrate;
    }
    void OpenInbox() override { ++InboxOpened; }
    void QuitProgram() override { ++Quits; }

    QMap<QString, QString> Texts;
    QStringList Errors;
    QStringList Questions;
    QList<int> Answers; // answers to the next questions; No once they are used up
    bool Dark = true;
    int Styled = 0;
    std::vector<std::unique_ptr<TeventLogItem>> Rows;
    QList<TUserList> LoggedUsers;
    QList<bool> MayAdministrate;
    int InboxOpened = 0;
    int Quits = 0;
};

class TSoundRecorder : public TSoundRequester {
public:
    TSoundRecorder() { SetCurrent(this); }
    ~TSoundRecorder() override { SetCurrent(nullptr); }
    void PlaySong(int songN, const QString&) override { Songs << songN; }
    void StopSound() override { }
    QList<int> Songs;
};

// The main window's connection on the test's database, with the tables, and the user session on it.
class TMonitorFixture : public ::testing::Test {
protected:
    void SetUp() override { TVantorDatabase::create_db(Connection.Database(), TProgramMode::Monitor); }

    // An account with a quick hash (the stored iteration count is what the check uses).
    qint32 AddUser(const QString& name, const QString& password, qint32 level)
    {
        QSqlQuery q(Connection.Database());
        TVantorDatabase::Exec(q, "INSERT INTO users (username, userpass, userlevel) VALUES (?, ?, ?)",
            { name, TPasswordHash::Make(password, 1000), level });
        const qint32 id = q.lastInsertId().toInt();
        Session->getALlusers();
        return id;
    }
    int IndexOf(const QString& name) const
    {
        for (int i = 0; i < Session->userList().size(); ++i)
            if (Session->userList()[i].username == name)
                return i;
        return -1;
    }
    void LogIn(const QString& name) { Session->SetLoggedUser(IndexOf(name)); }

    TScopedConnection Connection { QStringLiteral("main-window") };
    std::unique_ptr<TUserSession> Session = std::make_unique<TUserSession>(Connection.Database());
    TFakeFormHost Host;
};

inline void PressKey(
    QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &release);
}

// Types the characters one by one, as the keyboard would.
inline void TypeText(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        PressKey(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

} // namespace vantor::test
