/*
 * Runs a chooser on the GUI thread for a caller on another thread and brings the path back through
 * a Choice that both sides hold by shared_ptr. choose queues showDialogSlot and sleeps on the
 * condition; the slot stores the path, sets done and wakes it. A caller already on the GUI thread
 * runs the chooser directly, since waiting there would block the event loop that has to show the
 * dialog.
 */
#include "dialogwrapper.h"

#include "filesysservice.h"

#include <QApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>
#include <QtDebug>

// What the waiting caller and the wrapper on the GUI thread share; either
// may be gone first.
struct dialogWrapper::Choice
{
    QMutex mutex;
    QWaitCondition made;
    bool done = false;
    bool abandoned = false;
    QString path;
};

dialogWrapper::dialogWrapper(Chooser chooser, std::shared_ptr<Choice> choice)
    : m_chooser(std::move(chooser))
    , m_choice(std::move(choice))
{
}

QString dialogWrapper::choose(const Chooser &chooser, const GiveUp &givenUp)
{
    QThread *gui = QCoreApplication::instance() ? QCoreApplication::instance()->thread() : QThread::currentThread();
    if (gui == QThread::currentThread())
        return traced(chooser());
    if (givenUp())
        return QString();
    auto choice = std::make_shared<Choice>();
    auto *wrapper = new dialogWrapper(chooser, choice);
    // The queued slot and the later deleteLater both run in the event loop of the thread the
    // object lives in, and the calling thread may have none.
    wrapper->moveToThread(gui);
    QMetaObject::invokeMethod(wrapper, "showDialogSlot", Qt::QueuedConnection);

    QMutexLocker lock(&choice->mutex);
    // The flag covers a dialog that ended before this wait began; the loop covers timeouts and
    // spurious wakeups.
    while (!choice->done) {
        if (givenUp()) {
            choice->abandoned = true;
            qDebug() << "label printer: the file dialog is no longer waited for";
            return QString();
        }
        // Waiting releases the mutex, so the slot can store its result meanwhile.
        choice->made.wait(&choice->mutex, GiveUpCheckMs);
    }
    return choice->path;
}

QString dialogWrapper::importDialog()
{
    // A runtime without screen (the host's console mode) has no operator to ask.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qDebug() << "label printer: no screen to show the file dialog on";
        return QString();
    }
    QString path;
    FileSysService::instance()->importDataDialogInEmbeddedLinux(QString(), path);
    return path;
}

// The chooser runs without the mutex, so the waiting caller can still wake and give up while the
// dialog is open.
void dialogWrapper::showDialogSlot()
{
    // A caller that gave up before the dialog came up wants none.
    if (!isAbandoned())
        m_path = traced(m_chooser());
    QMutexLocker lock(&m_choice->mutex);
    m_choice->path = m_path;
    m_choice->done = true;
    m_choice->made.wakeAll();
    lock.unlock();
    deleteLater();
}

bool dialogWrapper::isAbandoned() const
{
    QMutexLocker lock(&m_choice->mutex);
    return m_choice->abandoned;
}

QString dialogWrapper::traced(const QString &path)
{
    qDebug().noquote() << "label printer: selected file" << ('"' + path + '"');
    return path;
}
