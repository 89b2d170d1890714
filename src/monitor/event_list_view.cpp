#include "monitor/event_list_view.h"

#include "model/services/thread_base.h"
#include "model/services/vantor_log.h"
#include "monitor/event_list_model.h"
#include "monitor/event_row_face.h"
#include "records/event_log_item.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

TEventListView::TEventListView(
    TEventListModel& model, QScrollArea* scroll, QPushButton* confirmAll, TEventListViewHost host)
    : QWidget(scroll)
    , FModel(model)
    , FScroll(scroll)
    , FConfirmAll(confirmAll)
    , FHost(std::move(host))
{
    setObjectName(QStringLiteral("EventScrollBoxContents"));
    setCursor(Qt::PointingHandCursor);
    // Motions without a button tell the list where the operator aims.
    setMouseTracking(true);
    // Each face paints its whole band; what lies below the last row is the column's own background.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The scroll box asks the column's height for its width (rows wrap their texts).
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (FScroll) {
        FScroll->setWidgetResizable(true);
        FScroll->setWidget(this);
        // The pointer leaving the list lets it catch up at once; the scroll bar is the list's too.
        FScroll->installEventFilter(this);
        FScroll->verticalScrollBar()->setMouseTracking(true);
        FScroll->verticalScrollBar()->installEventFilter(this);
    }
    FCatchUp.setInterval(CatchUpIntervalMs);
    connect(&FCatchUp, &QTimer::timeout, this, [this] { CatchUp(); });
    TEventListHooks& hooks = FModel.Hooks();
    hooks.RowAdded = [this](TeventLogItem* row) { RowAdded(row); };
    hooks.RowRemoved = [this](TeventLogItem* row) { RowRemoved(row); };
    hooks.RowsReset = [this] { RowsReset(); };
    hooks.PendingChanged = [this](bool pending) {
        if (FConfirmAll && !FConfirmingAll)
            FConfirmAll->setEnabled(pending);
    };
    if (FConfirmAll) {
        FConfirmAll->setEnabled(FModel.AnyPending());
        connect(FConfirmAll, &QPushButton::clicked, this, [this] {
            try {
                ConfirmAll_BtnClick();
            } catch (...) {
                TVantorLog::Caught("TEventListView: Confirm all");
            }
        });
    }
    for (const auto& row : FModel.Rows())
        RowAdded(row.get());
}

TEventListView::~TEventListView()
{
    TEventListHooks& hooks = FModel.Hooks();
    hooks.RowAdded = nullptr;
    hooks.RowRemoved = nullptr;
    hooks.RowsReset = nullptr;
    hooks.PendingChanged = nullptr;
    // The faces detach from their rows as they go.
    FFaces.clear();
}

int TEventListView::IndexOf(const TeventLogItem* row) const
{
    if (!row)
        return -1;
    const auto it = std::find_if(
        FFaces.cbegin(), FFaces.cend(), [row](const auto& face) { return face->Row() == row; });
    return it == FFaces.cend() ? -1 : static_cast<int>(it - FFaces.cbegin());
}

const TEventRowFace* TEventListView::FaceOf(const TeventLogItem* row) const
{
    const int index = IndexOf(row);
    return index < 0 ? nullptr : FFaces[static_cast<std::size_t>(index)].get();
}

int TEventListView::ShownRows() const
{
    return static_cast<int>(FFaces.size());
}

int TEventListView::TopOf(int index) const
{
    int top = 0;
    for (int i = 0; i < index && i < ShownRows(); ++i)
        top += FHeights[static_cast<std::size_t>(i)];
    return top;
}

QRect TEventListView::RowRect(const TeventLogItem* row) const
{
    const int index = IndexOf(row);
    if (index < 0)
        return QRect();
    return QRect(0, TopOf(index), width(), FHeights[static_cast<std::size_t>(index)]);
}

TeventLogItem* TEventListView::RowAt(const QPoint& at) const
{
    if (at.y() < 0 || at.x() < 0 || at.x() >= width())
        return nullptr;
    int top = 0;
    for (std::size_t i = 0; i < FFaces.size(); ++i) {
        top += FHeights[i];
        if (at.y() < top)
            return FFaces[i]->Row();
    }
    return nullptr;
}

QSize TEventListView::sizeHint() const
{
    return QSize(0, TopOf(ShownRows()));
}

int TEventListView::heightForWidth(int width) const
{
    if (width == this->width())
        return TopOf(ShownRows());
    int height = 0;
    for (const auto& face : FFaces)
        height += face->Height(width, font());
    return height;
}

void TEventListView::Remeasure()
{
    bool changed = false;
    for (std::size_t i = 0; i < FFaces.size(); ++i) {
        const int height = FFaces[i]->Height(width(), font());
        changed = changed || height != FHeights[i];
        FHeights[i] = height;
    }
    if (changed) {
        ColumnChanged();
        update();
    }
}

void TEventListView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Texts wrap at the new width; a new height alone changes no row.
    if (event->size().width() != event->oldSize().width())
        Remeasure();
}

void TEventListView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Remeasure();
}

QSize TEventListView::minimumSizeHint() const
{
    return sizeHint();
}

void TEventListView::ColumnChanged()
{
    // The scroll box gives the column its new height once per turn of the event loop, however many
    // rows came or went.
    updateGeometry();
}

void TEventListView::RepaintFrom(int index)
{
    // Everything from that band down moved or changed; Qt draws only the part of it in view.
    if (index >= 0)
        update(QRect(0, TopOf(index), width(), height()));
}

std::unique_ptr<TEventRowFace> TEventListView::MakeFace(TeventLogItem* row)
{
    return std::make_unique<TEventRowFace>(row, [this](const TEventRowFace* face) {
        const int index = IndexOf(face->Row());
        if (index < 0)
            return;
        // A text that now needs more lines, or fewer, moves the rows below.
        int& height = FHeights[static_cast<std::size_t>(index)];
        const int now = face->Height(width(), font());
        if (now != height) {
            const int anchor = AnchorIndex();
            const int delta = now - height;
            height = now;
            RepaintFrom(index);
            ColumnChanged();
            if (anchor > index)
                ShiftView(delta);
        } else {
            update(QRect(0, TopOf(index), width(), height));
        }
    });
}

int TEventListView::PlaceOf(const TeventLogItem* row) const
{
    // The faces follow the listed rows' order: a row that came back into the list goes before the face
    // of the first row listed after it. A new row is the last.
    const auto& rows = FModel.Rows();
    if (!rows.empty() && rows.back().get() == row)
        return ShownRows();
    std::size_t face = 0;
    for (const auto& listed : rows) {
        if (listed.get() == row)
            break;
        if (face < FFaces.size() && FFaces[face]->Row() == listed.get())
            ++face;
    }
    return static_cast<int>(face);
}

void TEventListView::RowAdded(TeventLogItem* row)
{
    if (!row || !row->BothLogs() || IndexOf(row) >= 0)
        return;
    const int place = PlaceOf(row);
    const bool newest = place == ShownRows();
    // A row added below the last moves none on the screen; one that came back into the list goes among
    // them.
    const int anchor = newest ? -1 : AnchorIndex();
    FFaces.insert(FFaces.begin() + place, MakeFace(row));
    FHeights.insert(
        FHeights.begin() + place, FFaces[static_cast<std::size_t>(place)]->Height(width(), font()));
    RepaintFrom(place);
    ColumnChanged();
    if (anchor >= place)
        ShiftView(FHeights[static_cast<std::size_t>(place)]);
    if (OnRowShown)
        OnRowShown(row);
    // The newest row comes into view once the scroll box has given the column its new height; a row
    // that came back into the list leaves the column where the operator has it.
    if (newest)
        QueueScrollToNewest();
}

void TEventListView::QueueScrollToNewest()
{
    FScrollPending = true;
    if (FScroll && !FScrollQueued) {
        FScrollQueued = true;
        // Two turns of the event loop later: each turn takes the window system's input after the events
        // posted before it, so a pointer that came onto the list before the row came is taken (and holds
        // the list) before the list decides to move.
        QTimer::singleShot(0, this, [this] {
            QTimer::singleShot(0, this, [this] {
                FScrollQueued = false;
                CatchUp();
            });
        });
    }
}

void TEventListView::CatchUp()
{
    if (!FScrollPending || !FScroll) {
        FCatchUp.stop();
        return;
    }
    if (KeepsItsPlace()) {
        if (!FCatchUp.isActive())
            FCatchUp.start();
        return;
    }
    FCatchUp.stop();
    FScrollPending = false;
    TakeNewHeight();
    QScrollBar* bar = FScroll->verticalScrollBar();
    bar->setValue(bar->maximum());
}

bool TEventListView::MayKeepItsPlace() const
{
    // A window that is minimised or not shown shows no row under the pointer.
    const QWidget* top = window();
    return FScroll && isVisible() && !top->isMinimized() && top->windowHandle()
        && top->windowHandle()->isExposed();
}

bool TEventListView::KeepsItsPlace() const
{
    if (!MayKeepItsPlace())
        return false;
    // A left button down on a row waits for its release on the same row, the scroll bar's handle is where
    // the operator drags it, and input held back by a wait was given to the list as it stood.
    if ((FPressed && (QGuiApplication::mouseButtons() & Qt::LeftButton))
        || FScroll->verticalScrollBar()->isSliderDown() || TVantorThreadBase::HoldsUserInput())
        return true;
    // The pointer moved over the list a moment ago: the operator aims at a row. A pointer at rest does
    // not keep new alarms out of view.
    return FPointer && FAimed.isValid() && FAimed.elapsed() < FAimHoldMs;
}

void TEventListView::Aimed(const QPoint& global)
{
    FPointer = global;
    FAimed.start();
}

std::optional<QPoint> TEventListView::Pointer() const
{
    // Motions that a wait holds back have not reached the list yet; the newest of them is where the
    // pointer is.
    if (const std::optional<QPoint> held = TVantorThreadBase::HeldPointer())
        return held;
    return FPointer;
}

int TEventListView::AnchorIndex() const
{
    if (FFaces.empty() || !KeepsItsPlace())
        return -1;
    const QWidget* view = FScroll->viewport();
    // The column's top lies above the view by the scroll offset.
    int y = -pos().y();
    if (const std::optional<QPoint> pointer = Pointer()) {
        const QPoint inView = view->mapFromGlobal(*pointer);
        if (view->rect().contains(inView))
            y += inView.y();
    }
    int top = 0;
    for (std::size_t i = 0; i < FFaces.size(); ++i) {
        top += FHeights[i];
        if (y < top)
            return static_cast<int>(i);
    }
    return ShownRows();
}

void TEventListView::ShiftView(int delta)
{
    if (!FScroll || delta == 0)
        return;
    // Taken before the column's new height: the scroll box clamps its offset to the new range at once.
    QScrollBar* bar = FScroll->verticalScrollBar();
    const int target = std::max(0, bar->value() + delta);
    TakeNewHeight();
    bar->setValue(target);
}

void TEventListView::TakeNewHeight()
{
    // The scroll box would give the column its new height on the next turn of the event loop, and a
    // press taken before that must find the rows where they were: it is given now.
    if (FScroll)
        resize(width(), std::max(TopOf(ShownRows()), FScroll->viewport()->height()));
}

bool TEventListView::eventFilter(QObject* watched, QEvent* event)
{
    if (FScroll && watched == FScroll->verticalScrollBar()) {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::Enter:
            if (event->isSinglePointEvent())
                Aimed(static_cast<QSinglePointEvent*>(event)->globalPosition().toPoint());
            break;
        case QEvent::MouseButtonRelease:
            // The handle let go: the newest row may come.
            if (FScrollPending)
                QTimer::singleShot(0, this, [this] { CatchUp(); });
            break;
        default:
            break;
        }
    } else if (watched == FScroll && event->type() == QEvent::Leave) {
        FPointer.reset();
        if (FScrollPending)
            QTimer::singleShot(0, this, [this] { CatchUp(); });
    }
    return QWidget::eventFilter(watched, event);
}

void TEventListView::RowsReset()
{
    FPressed = nullptr;
    FScrollPending = false;
    FFaces.clear();
    FHeights.clear();
    FFaces.reserve(FModel.Rows().size());
    FHeights.reserve(FModel.Rows().size());
    for (const auto& row : FModel.Rows()) {
        if (!row->BothLogs())
            continue;
        FFaces.push_back(MakeFace(row.get()));
        FHeights.push_back(FFaces.back()->Height(width(), font()));
        if (OnRowShown)
            OnRowShown(row.get());
    }
    update();
    ColumnChanged();
    if (FScroll)
        FScroll->verticalScrollBar()->setValue(0);
}

void TEventListView::RowRemoved(TeventLogItem* row)
{
    const int index = IndexOf(row);
    if (index < 0)
        return;
    if (FPressed == row)
        FPressed = nullptr;
    const int anchor = AnchorIndex();
    const int height = FHeights[static_cast<std::size_t>(index)];
    RepaintFrom(index);
    FFaces.erase(FFaces.begin() + index);
    FHeights.erase(FHeights.begin() + index);
    ColumnChanged();
    // Rows below a row that leaves move up, unless the row under the pointer lies below it: then those
    // above it move down, as far as the view can move.
    if (anchor > index)
        ShiftView(-height);
}

void TEventListView::NotePainted()
{
    // The view's band of the column is what reaches the screen with this paint.
    FPaintedOnce = true;
    FPainted.clear();
    if (!FScroll)
        return;
    const int offset = -pos().y();
    const int viewHeight = FScroll->viewport()->height();
    int top = 0;
    for (std::size_t i = 0; i < FFaces.size() && top < offset + viewHeight; ++i) {
        const int height = FHeights[i];
        if (top + height > offset)
            FPainted.push_back({ FFaces[i]->Row()->ID(), top - offset, height });
        top += height;
    }
}

TeventLogItem* TEventListView::RowShownAt(const QPoint& global) const
{
    if (!FPaintedOnce || !FScroll)
        return RowAt(mapFromGlobal(global));
    const QPoint at = FScroll->viewport()->mapFromGlobal(global);
    if (at.x() < 0 || at.x() >= width())
        return nullptr;
    for (const TPaintedRow& painted : FPainted)
        if (at.y() >= painted.Top && at.y() < painted.Top + painted.Height) {
            TeventLogItem* row = FModel.Find(painted.Id);
            return IndexOf(row) >= 0 ? row : nullptr;
        }
    return nullptr;
}

void TEventListView::paintEvent(QPaintEvent* event)
{
    NotePainted();
    if (FFaces.empty())
        return;
    QPainter painter(this);
    const QRect dirty = event->rect();
    int top = 0;
    for (std::size_t i = 0; i < FFaces.size() && top <= dirty.bottom(); ++i) {
        const int height = FHeights[i];
        if (top + height > dirty.top())
            FFaces[i]->Paint(painter, QRect(0, top, width(), height), font());
        top += height;
    }
}

void TEventListView::mousePressEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    Aimed(global);
    TeventLogItem* row = RowShownAt(global);
    if (event->button() == Qt::RightButton) {
        event->accept();
        FPressed = nullptr;
        if (row)
            RowRightDown(row);
        return;
    }
    FPressed = event->button() == Qt::LeftButton ? row : nullptr;
    QWidget::mousePressEvent(event);
}

void TEventListView::mouseReleaseEvent(QMouseEvent* event)
{
    const TeventLogItem* pressed = FPressed;
    FPressed = nullptr;
    QWidget::mouseReleaseEvent(event);
    if (FScrollPending)
        QTimer::singleShot(0, this, [this] { CatchUp(); });
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    TeventLogItem* row = RowShownAt(event->globalPosition().toPoint());
    if (row && row == pressed)
        RowClick(row);
}

void TEventListView::mouseMoveEvent(QMouseEvent* event)
{
    Aimed(event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TEventListView::enterEvent(QEnterEvent* event)
{
    Aimed(event->globalPosition().toPoint());
    QWidget::enterEvent(event);
}

void TEventListView::wheelEvent(QWheelEvent* event)
{
    // Reading older rows with the wheel is aiming too; the scroll box turns the wheel into a scroll.
    Aimed(event->globalPosition().toPoint());
    QWidget::wheelEvent(event);
}

QString TEventListView::ConfirmQuestion() const
{
    const QString text = FHost.Translate ? FHost.Translate(QStringLiteral("txt_confirm")) : QString();
    return text.isEmpty() ? QStringLiteral("Are you sure?") : text;
}

QString TEventListView::ConfirmQuestion(const TeventLogItem& row) const
{
    // The operator reads what Yes confirms: the event's time, panel, device and state, as its row has them.
    QStringList lines { (row.DateLabelText().trimmed() + u' ' + row.TimeLabelText().trimmed()).trimmed() };
    for (const QString& line :
        { row.Line2L() + row.Line2R(), row.Line3L() + row.Line3R(), row.Line4L() + row.Line4R() })
        lines << line.trimmed();
    lines.removeAll(QString());
    return lines.isEmpty() ? ConfirmQuestion()
                           : ConfirmQuestion() + QStringLiteral("\n\n") + lines.join(u'\n');
}

void TEventListView::RowClick(TeventLogItem* row)
{
    if (row && FModel.Contains(row))
        FModel.RowClicked(row);
}

void TEventListView::RowRightDown(TeventLogItem* row)
{
    if (!row || !FModel.Contains(row))
        return;
    const QString question = ConfirmQuestion(*row);
    // The box runs an event loop: rows come and go meanwhile, and a full list may let this one go (its
    // address may even be taken by a new row). It is found again by its own ID.
    const QUuid id = row->ID();
    if ((row->sensor() || !row->ItemID().isNull()) && FHost.ShowRowSensor)
        FHost.ShowRowSensor(row);
    if (FHost.Ask && !FHost.Ask(question))
        return;
    TeventLogItem* still = FModel.Find(id);
    if (!still)
        return;
    FModel.Confirm(still, FHost.UserName ? FHost.UserName() : QString());
}

void TEventListView::ConfirmAll_BtnClick()
{
    if (FConfirmingAll || FModel.Rows().empty())
        return;
    if (FHost.Ask && !FHost.Ask(ConfirmQuestion()))
        return;
    FConfirmingAll = true;
    if (FConfirmAll)
        FConfirmAll->setEnabled(false);
    const QString user = FHost.UserName ? FHost.UserName() : QString();
    FModel.ConfirmAll(user, [] { TVantorThreadBase::ServeEventsHoldingInput(); });
    FConfirmingAll = false;
    if (FConfirmAll)
        FConfirmAll->setEnabled(FModel.AnyPending());
}
