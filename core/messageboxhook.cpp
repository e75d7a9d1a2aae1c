/*
 * Sends each message box request to an installed handler or, without one, to showDefault. The four
 * convenience calls differ only in their icon: they fill a Request through showWithIcon and end in
 * show(). showDefault opens a modal box in the GUI thread, while in other threads it logs the text
 * and takes unattendedAnswer. The handler is the one piece of shared state, guarded by a mutex
 * because show() may be called from any thread.
 */
#include "messageboxhook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMutex>
#include <QThread>
#include <QtDebug>

namespace {

// A local static is built on first use, so the lock also works for calls made during static
// initialization.
QMutex &handlerLock()
{
    static QMutex lock;
    return lock;
}

// Touch this only while holding handlerLock(). An empty function stands for the default behaviour.
MessageBoxHook::Handler &currentHandler()
{
    static MessageBoxHook::Handler handler;
    return handler;
}

bool inGuiThread()
{
    // The cast gives null without an application object and also for a plain QCoreApplication, so
    // a program without widgets counts as having no GUI thread.
    return qobject_cast<QApplication *>(QCoreApplication::instance())
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

QMessageBox::StandardButton MessageBoxHook::showDefault(const Request &request)
{
    if (!inGuiThread()) {
        qWarning().noquote() << "Message box" << request.title << ":" << request.text;
        return MessageBoxHook::unattendedAnswer(request);
    }
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    if (!request.fontFamily.isEmpty())
        box.setFont(QFont(request.fontFamily));
    for (auto text = request.buttonTexts.cbegin(); text != request.buttonTexts.cend(); ++text) {
        // button() gives null for a button the box does not offer, so a text for such a button is
        // skipped.
        if (QAbstractButton *button = box.button(text.key()))
            button->setText(text.value());
    }
    // Blocks in a nested event loop until the box is answered. With standard buttons, exec()
    // returns the value of the one chosen.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

namespace {

QMessageBox::StandardButton showWithIcon(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                         const QString &text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton)
{
    MessageBoxHook::Request request;
    request.icon = icon;
    request.parent = parent;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    return MessageBoxHook::show(request);
}

} // namespace

QMessageBox::StandardButton MessageBoxHook::show(const Request &request)
{
    // The handler is copied under the lock and called after it is released. The mutex is not
    // recursive, so a handler that itself calls show() or setHandler() would otherwise deadlock,
    // and other threads would wait as long as a box is open. A handler replaced meanwhile may
    // therefore still be running.
    Handler handler;
    {
        QMutexLocker locker(&handlerLock());
        handler = currentHandler();
    }
    return handler ? handler(request) : showDefault(request);
}

QMessageBox::StandardButton MessageBoxHook::information(QWidget *parent, const QString &title, const QString &text,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton defaultButton)
{
    return showWithIcon(QMessageBox::Information, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton MessageBoxHook::warning(QWidget *parent, const QString &title, const QString &text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    return showWithIcon(QMessageBox::Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton MessageBoxHook::critical(QWidget *parent, const QString &title, const QString &text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    return showWithIcon(QMessageBox::Critical, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton MessageBoxHook::question(QWidget *parent, const QString &title, const QString &text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    return showWithIcon(QMessageBox::Question, parent, title, text, buttons, defaultButton);
}

// Swaps under a single lock, so the handler returned is exactly the one replaced and can be passed
// back in to restore it.
MessageBoxHook::Handler MessageBoxHook::setHandler(Handler handler)
{
    QMutexLocker locker(&handlerLock());
    Handler previous = currentHandler();
    currentHandler() = std::move(handler);
    return previous;
}

QMessageBox::StandardButton MessageBoxHook::unattendedAnswer(const Request &request)
{
    // An explicit default wins without a check that it is among the buttons.
    if (request.defaultButton != QMessageBox::NoButton)
        return request.defaultButton;
    // Yes | No without a default gives Yes. Save | Discard matches nothing in the list and gives
    // NoButton.
    for (QMessageBox::StandardButton button : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Cancel, QMessageBox::No}) {
        if (request.buttons.testFlag(button))
            return button;
    }
    return QMessageBox::NoButton;
}
