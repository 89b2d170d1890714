#include "model/services/typed_ahead_keys.h"

#include "model/services/vantor_log.h"

#include <QGuiApplication>
// The one place where Qt hands a window system's key to a window, before it drops a key for a window that
// a modal window blocks.
#include <QtGui/qpa/qwindowsysteminterface_p.h>

namespace {

// The innermost live TTypedAheadKeys (GUI thread only).
TTypedAheadKeys* current = nullptr;

// Passes every window system event on as Qt does, a key for a blocked window turned to the window that
// takes typed-ahead keys first.
class TKeyTurn : public QWindowSystemEventHandler {
public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Key) {
            auto* key = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
            const QWindow* meant = key->nullWindow() ? QGuiApplication::focusWindow() : key->window.data();
            if (QWindow* receiver = TTypedAheadKeys::ReceiverFor(meant)) {
                key->window = receiver;
                key->flags &= ~QWindowSystemInterfacePrivate::WindowSystemEvent::NullWindow;
            }
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }
};

TKeyTurn turn;

} // namespace

TTypedAheadKeys::TTypedAheadKeys(QWindow* target)
    : FTarget(target)
    , FOuter(current)
{
    current = this;
    if (FOuter == nullptr) {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&turn);
        if (QWindowSystemInterfacePrivate::eventHandler != &turn)
            TVantorLog::Warning("TTypedAheadKeys",
                QStringLiteral("another handler takes the window system's events: keys typed ahead may be "
                               "lost"));
    }
}

TTypedAheadKeys::~TTypedAheadKeys()
{
    // Scopes end innermost first; one that ends out of turn takes only itself out.
    for (TTypedAheadKeys** link = &current; *link != nullptr; link = &(*link)->FOuter)
        if (*link == this) {
            *link = FOuter;
            break;
        }
    if (current == nullptr)
        QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(&turn);
}

QWindow* TTypedAheadKeys::ReceiverFor(const QWindow* window)
{
    if (current == nullptr || current->FTarget.isNull() || window == nullptr || window == current->FTarget)
        return nullptr;
    return BlockedByModalWindow(window) ? current->FTarget.data() : nullptr;
}

bool TTypedAheadKeys::BlockedByModalWindow(const QWindow* window)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    if (modal == nullptr || modal == window)
        return false;
    // A window the modal window brought up (a box over the box) is not blocked.
    for (const QWindow* w = window; w != nullptr; w = w->transientParent())
        if (w == modal)
            return false;
    if (modal->modality() == Qt::ApplicationModal)
        return true;
    for (const QWindow* w = modal->transientParent(); w != nullptr; w = w->transientParent())
        if (w == window)
            return true;
    return false;
}
