/*
 * Runs the inbox dialog: the left side composes a message to the users checked in a list, and the
 * right side lists the logged user's received messages with a read envelope and previews the one
 * clicked. Each showing restyles and retranslates the dialog, rebuilds the receivers and reloads
 * the messages from the session's database. FMessages holds the loaded list, and grid rows match
 * it by index. Clicking an unread row marks it read in the store, reloads the list and reselects
 * the row by ID. Store failures are logged and leave the dialog usable.
 */
#include "monitor/inbox_form.h"

#include "model/services/vantor_log.h"
#include "monitor/form_host.h"
#include "monitor/user_session.h"
#include "records/date_texts.h"
#include "records/stored_date.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Receiver entry colours (ARGB) by level and look; maintenance users take the list's own blue. Each keeps
// a contrast of at least 4.5:1 to the list's background and to the dialog's grey around it.
constexpr QRgb AdministratorLight = 0xFFB22222;
constexpr QRgb AdministratorDark = 0xFFFFFFE0;
constexpr QRgb NormalLight = 0xFF1F5F8B;
constexpr QRgb NormalDark = 0xFFAFD2FB;
constexpr QRgb ListColourLight = 0xFF2A4FB5;
constexpr QRgb ListColourDark = 0xFF8AA8F5;

// An envelope drawn in a 32 x 32 square: the flap closed (a V across the front) or open (a triangle
// standing above it).
QIcon envelope(bool open)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    // Closed: the body runs from y 8 to 26 and the V tip lies at y 19, two below the centre at 17.
    // Open: the body drops to y 13 to 29 so that the raised flap can peak at y 3.
    const QRectF body(3, open ? 13 : 8, 26, open ? 16 : 18);
    p.setBrush(open ? QColor(0xF5, 0xF0, 0xE1) : QColor(0xE8, 0xD9, 0xA8));
    p.drawRect(body);
    QPainterPath flap;
    if (open) {
        flap.moveTo(body.topLeft());
        flap.lineTo(body.center().x(), 3);
        flap.lineTo(body.topRight());
        p.drawPath(flap);
        // These two lines draw the inner V of the open envelope, meeting at the body centre (16,
        // 21).
        p.drawLine(body.topLeft(), QPointF(body.center().x(), body.center().y()));
        p.drawLine(body.topRight(), QPointF(body.center().x(), body.center().y()));
    } else {
        flap.moveTo(body.topLeft());
        flap.lineTo(body.center().x(), body.center().y() + 2);
        flap.lineTo(body.topRight());
        p.drawPath(flap);
    }
    return QIcon(pixmap);
}

} // namespace

QIcon TinboxForm::OpenEnvelope()
{
    // The icon is built once on first use and shared by every later call; the first call needs a
    // running Qt GUI application because it paints a QPixmap.
    static const QIcon icon = envelope(true);
    return icon;
}

QIcon TinboxForm::ClosedEnvelope()
{
    static const QIcon icon = envelope(false);
    return icon;
}

TinboxForm::TinboxForm(TFormHost& host, TUserSession& session, QWidget* parent)
    : QDialog(parent)
    , FHost(host)
    , FSession(session)
{
    setObjectName(QStringLiteral("TinboxForm"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    outer->addWidget(Panel1);
    auto* layout = new QHBoxLayout(Panel1);

    auto* sending = new QVBoxLayout;
    UserListBox = new QListWidget(Panel1);
    UserListBox->setObjectName(QStringLiteral("UserListBox"));
    UserListBox->setCursor(Qt::PointingHandCursor);
    SendMSg_memo = new QPlainTextEdit(Panel1);
    SendMSg_memo->setObjectName(QStringLiteral("SendMSg_memo"));
    auto* sendButtons = new QHBoxLayout;
    Send = new QPushButton(Panel1);
    Send->setObjectName(QStringLiteral("Send"));
    cancelBtn = new QPushButton(Panel1);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    sendButtons->addStretch();
    sendButtons->addWidget(Send);
    sendButtons->addWidget(cancelBtn);
    // The receiver list and the compose text share the left column equally. The right column gets
    // stretch 2 against 1, and the grid is twice as tall as the preview.
    sending->addWidget(UserListBox, 1);
    sending->addWidget(SendMSg_memo, 1);
    sending->addLayout(sendButtons);
    layout->addLayout(sending, 1);

    auto* reading = new QVBoxLayout;
    Grid1 = new QTableWidget(0, ColumnCount, Panel1);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->verticalHeader()->hide();
    Grid1->horizontalHeader()->setStretchLastSection(false);
    Grid1->horizontalHeader()->setSectionResizeMode(ColMessage, QHeaderView::Stretch);
    // The other columns take what their texts need, so that the message keeps the room that is left.
    for (const int column : { int(ColFrom), int(ColRecieved), int(ColRead) })
        Grid1->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    Prevmsg_memo = new QPlainTextEdit(Panel1);
    Prevmsg_memo->setObjectName(QStringLiteral("Prevmsg_memo"));
    Prevmsg_memo->setReadOnly(true);
    CloseBtn = new QPushButton(Panel1);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    reading->addWidget(Grid1, 2);
    reading->addWidget(Prevmsg_memo, 1);
    reading->addWidget(CloseBtn, 0, Qt::AlignRight);
    layout->addLayout(reading, 2);

    // Auto-default is turned off so that Enter does not press one of these buttons through the
    // dialog's default-button handling.
    for (QPushButton* b : { Send, cancelBtn, CloseBtn })
        b->setAutoDefault(false);
    // Translate runs again on every show, so the captions follow a language change made after
    // construction.
    Translate();

    connect(Send, &QPushButton::clicked, this, &TinboxForm::SendClick);
    connect(cancelBtn, &QPushButton::clicked, this, &TinboxForm::cancelBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TinboxForm::CloseBtnClick);
    connect(UserListBox, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { UserListBoxClick(UserListBox->row(item)); });
    connect(Grid1, &QTableWidget::cellClicked, this, [this](int row, int) { Grid1Click(row); });
}

void TinboxForm::Translate()
{
    Send->setText(FHost.Caption(QStringLiteral("Send")));
    cancelBtn->setText(FHost.Caption(QStringLiteral("Cancel")));
    CloseBtn->setText(FHost.Caption(QStringLiteral("Close")));
    Grid1->setHorizontalHeaderLabels(
        { FHost.Caption(QStringLiteral("From")), FHost.Caption(QStringLiteral("Recieved")),
            FHost.Caption(QStringLiteral("Message")), FHost.Caption(QStringLiteral("Read")) });
}

void TinboxForm::showEvent(QShowEvent* event)
{
    // Everything is refilled on each show, because users, messages or the logged user may have
    // changed while the dialog was closed.
    FHost.ApplyStyle(this);
    Translate();
    FillReceivers();
    LoadMessages();
    QDialog::showEvent(event);
}

void TinboxForm::FillReceivers()
{
    UserListBox->clear();
    const bool dark = FHost.DarkStyle();
    for (const TUserList& user : FSession.userList()) {
        // The logged user never appears as a receiver; with nobody logged in, every user is
        // listed.
        if (FSession.LoggedIn() && user.ID == FSession.loggedUser().ID)
            continue;
        // Shown with a check box that a click anywhere on the entry toggles (not the box alone, which
        // would toggle it twice).
        auto* item = new QListWidgetItem(user.username, UserListBox);
        item->setFlags(Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        // The user ID stored under IdRole is what SendClick collects from the checked entries.
        item->setData(IdRole, user.ID);
        QFont font = item->font();
        font.setPointSize(12);
        item->setFont(font);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QRgb colour = dark ? ListColourDark : ListColourLight;
        if (user.userLevel == UserLevelAdministrator)
            colour = dark ? AdministratorDark : AdministratorLight;
        else if (user.userLevel == UserLevelNormal)
            colour = dark ? NormalDark : NormalLight;
        item->setForeground(QColor::fromRgba(colour));
    }
}

void TinboxForm::UserListBoxClick(int row)
{
    QListWidgetItem* item = UserListBox->item(row);
    if (!item)
        return;
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TinboxForm::LoadMessages()
{
    // FMessages is cleared first, so with nobody logged in, or after a failed load, the grid ends
    // up empty.
    FMessages.clear();
    if (FSession.LoggedIn()) {
        try {
            FMessages = TInboxStore::LoadInbox(FSession.Database(), FSession.loggedUser().ID);
        } catch (const std::exception&) {
            // An unreadable inbox shows empty.
            TVantorLog::Caught("TinboxForm: loading messages");
        }
    }
    FillGrid();
}

void TinboxForm::FillGrid()
{
    // Setting zero rows first discards every old item before the grid is sized to the new list.
    Grid1->setRowCount(0);
    Grid1->setRowCount(static_cast<int>(FMessages.size()));
    for (int r = 0; r < FMessages.size(); ++r) {
        const Tmessageinfo& m = FMessages[r];
        auto* from = new QTableWidgetItem(m.From);
        // The message ID is stored on the From cell under IdRole.
        from->setData(IdRole, m.id);
        Grid1->setItem(r, ColFrom, from);
        Grid1->setItem(
            r, ColRecieved, new QTableWidgetItem(TDateTexts::DateTime(TStoredDate::ToDateTime(m.Tstamp))));
        Grid1->setItem(r, ColMessage, new QTableWidgetItem(m.mess));
        auto* read = new QTableWidgetItem;
        // readed 0 means unread and shows the closed envelope; any other value shows it open.
        read->setIcon(m.readed == 0 ? ClosedEnvelope() : OpenEnvelope());
        Grid1->setItem(r, ColRead, read);
    }
}

void TinboxForm::Grid1Click(int row)
{
    // Rejects row indexes outside FMessages, for instance -1.
    if (row < 0 || row >= FMessages.size())
        return;
    Tmessageinfo& m = FMessages[row];
    Prevmsg_memo->setPlainText(m.mess);
    // The preview shows even for read messages or with nobody logged in; only the read mark needs
    // an unread message and a logged user.
    if (m.readed != 0 || !FSession.LoggedIn())
        return;
    m.readed = 1;
    // The ID is copied now because LoadMessages clears FMessages, and m would then refer to a
    // destroyed element.
    const qint64 id = m.id;
    try {
        TInboxStore::MarkRead(FSession.Database(), id, FSession.loggedUser().ID);
    } catch (const std::exception&) {
        TVantorLog::Caught("TinboxForm: marking a message read");
    }
    // The reload refreshes the envelopes from the store. The row with the same ID is then selected
    // again, since setRowCount(0) drops the selection and the message may sit in another row.
    LoadMessages();
    for (int r = 0; r < FMessages.size(); ++r) {
        if (FMessages[r].id == id)
            Grid1->selectRow(r);
    }
}

void TinboxForm::SendClick()
{
    const QString text = SendMSg_memo->toPlainText();
    // An empty text is refused with the error box before any login check.
    if (text.isEmpty()) {
        FHost.ShowCustomErrorMessage(
            FHost.Text(QStringLiteral("label_user_message_is_empty"), QStringLiteral("Message is empty")));
        return;
    }
    if (!FSession.LoggedIn())
        return;
    // The receivers are the IDs of the checked entries; the list may be empty and is still passed
    // to SendMessage.
    QList<qint32> receivers;
    for (int r = 0; r < UserListBox->count(); ++r) {
        const QListWidgetItem* item = UserListBox->item(r);
        if (item->checkState() == Qt::Checked)
            receivers.append(item->data(IdRole).toInt());
    }
    try {
        TInboxStore::SendMessage(FSession.Database(), FSession.loggedUser().username, receivers, text);
    } catch (const std::exception&) {
        TVantorLog::Caught("TinboxForm: sending a message");
    }
    // This also runs after a failed send: the text is cleared and every receiver unchecked.
    cancelBtnClick();
}

void TinboxForm::cancelBtnClick()
{
    SendMSg_memo->clear();
    // Rebuilding the list is what unchecks every receiver.
    FillReceivers();
}

void TinboxForm::CloseBtnClick()
{
    Prevmsg_memo->clear();
    cancelBtnClick();
    // Closes with the Rejected result, with the preview and the compose side already cleared.
    QDialog::done(QDialog::Rejected);
}
