/*
 * Records the requests that reach the message box hook and picks the answer given back. The
 * handler and the accessors share one static state and lock its mutex around their use of it.
 * Nothing is recorded until install() has set the handler; clear() drops the requests and the
 * chosen answer but leaves the handler in place.
 */
#include "messageboxrecorder.h"

#include <QMutex>

namespace {

struct RecorderState
{
    QMutex lock;
    QList<MessageBoxHook::Request> requests;
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
};

RecorderState &state()
{
    static RecorderState s;
    return s;
}

} // namespace

void MessageBoxRecorder::install()
{
    MessageBoxHook::setHandler([](const MessageBoxHook::Request &request) {
        QMutexLocker locker(&state().lock);
        state().requests.append(request);
        return state().answer != QMessageBox::NoButton ? state().answer
                                                       : MessageBoxHook::unattendedAnswer(request);
    });
}

QList<MessageBoxHook::Request> MessageBoxRecorder::requests()
{
    QMutexLocker locker(&state().lock);
    return state().requests;
}

QStringList MessageBoxRecorder::texts()
{
    QStringList texts;
    // Loops over the copy requests() returned, with the lock already released. Holding the lock
    // here too would deadlock, as this QMutex is not recursive.
    for (const MessageBoxHook::Request &request : requests())
        texts.append(request.text);
    return texts;
}

bool MessageBoxRecorder::wasShown(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    for (const MessageBoxHook::Request &request : requests()) {
        if (request.icon == icon && request.title == title && (text.isNull() || request.text == text))
            return true;
    }
    return false;
}

void MessageBoxRecorder::clear()
{
    QMutexLocker locker(&state().lock);
    state().requests.clear();
    state().answer = QMessageBox::NoButton;
}

void MessageBoxRecorder::setAnswer(QMessageBox::StandardButton answer)
{
    QMutexLocker locker(&state().lock);
    state().answer = answer;
}
