#pragma once
// The inbox: short messages to other users of the monitor (checked in the receiver list) and the logged
// user's newest messages in a grid, an open envelope for a read one, a closed one for an unread one.
// Selecting a message shows its text and marks it read. Names and texts are shown as plain text.
#include "records/inbox_store.h"

#include <QDialog>
#include <QIcon>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QFrame;
class TFormHost;
class TUserSession;

class TinboxForm : public QDialog {
    Q_OBJECT

public:
    // Grid columns.
    enum Column { ColFrom, ColRecieved, ColMessage, ColRead, ColumnCount };

    TinboxForm(TFormHost& host, TUserSession& session, QWidget* parent = nullptr);

    // The messages the grid shows, newest first.
    const TMsgInfo& messages() const { return FMessages; }

    void SendClick();
    void cancelBtnClick();
    void CloseBtnClick();
    // A click on the receiver entry at that row toggles its check.
    void UserListBoxClick(int row);
    // A click on the grid row: shows the message, and marks it read when it is not.
    void Grid1Click(int row);
    // Reloads the logged user's messages into the grid.
    void LoadMessages();

    // The two pictures of the "Read" column.
    static QIcon OpenEnvelope();
    static QIcon ClosedEnvelope();
    // Role under which a receiver entry keeps its user's id, and a grid row its message's id.
    static constexpr int IdRole = Qt::UserRole + 1;

    QFrame* Panel1 = nullptr;
    QListWidget* UserListBox = nullptr;
    QPlainTextEdit* SendMSg_memo = nullptr;
    QPushButton* Send = nullptr;
    QPushButton* cancelBtn = nullptr;
    QTableWidget* Grid1 = nullptr;
    QPlainTextEdit* Prevmsg_memo = nullptr;
    QPushButton* CloseBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Translate();
    void FillReceivers();
    void FillGrid();

    TFormHost& FHost;
    TUserSession& FSession;
    TMsgInfo FMessages;
};
