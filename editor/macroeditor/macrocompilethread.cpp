#include "macrocompilethread.h"
#include "functionpool.h"
#include "macrocompiletools.h"
#include "macrotagdirectory.h"
#include "messageboxhook.h"
#include "mflua.h"
#include "tagsystem.h"

#include <QDebug>
#include <QMutexLocker>

MacroCompileThread *MacroCompileThread::m_instance = nullptr;

MacroCompileThread::MacroCompileThread(QObject *parent)
    : QThread(parent)
{
}

MacroCompileThread::~MacroCompileThread()
{
    if (isRunning())
        threadExit();
}

MacroCompileThread *MacroCompileThread::getInstance()
{
    if (!m_instance)
        m_instance = new MacroCompileThread;
    return m_instance;
}

void MacroCompileThread::pushWork(const QString &name)
{
    pushWork(name, MacroCompileSession::customMacrosOf(*kmacro::FunctionPool::getInstance()));
}

void MacroCompileThread::pushWork(const QString &name, const MacroCompileSession::CustomMacros &customMacros)
{
    QMutexLocker locker(&m_compileMutex);
    m_workList.append({name, customMacros, TagSystem::instance()});
}

void MacroCompileThread::processOne()
{
    m_processFlag = true;
}

void MacroCompileThread::terminateOne()
{
    kmacro::MFLua::lua_force_exit();
}

void MacroCompileThread::threadExit()
{
    m_exitFlag = true;
    kmacro::MFLua::lua_force_exit();
    wait();
    // Work left behind holds the tag database of its time, which may be
    // gone before the thread is started again.
    QMutexLocker locker(&m_compileMutex);
    m_workList.clear();
    m_processFlag = false;
}

bool MacroCompileThread::threadStart()
{
    if (isRunning())
        return true;
    m_exitFlag = false;
    m_processFlag = false;
    start(QThread::LowestPriority);
    for (int check = 0; check < StartChecks; ++check) {
        if (isRunning())
            return true;
        qDebug() << "compile thread not running";
        QThread::msleep(StartCheckIntervalMs);
    }
    terminate();
    wait();
    MessageBoxHook::critical(nullptr, tr("Oops"), tr("Compile thread can not be created!"));
    return false;
}

QByteArray MacroCompileThread::bytecode() const
{
    QMutexLocker locker(&m_compileMutex);
    return m_bytecode;
}

int MacroCompileThread::errorLine() const
{
    QMutexLocker locker(&m_compileMutex);
    return m_errorLine;
}

QString MacroCompileThread::errorMessage() const
{
    QMutexLocker locker(&m_compileMutex);
    return m_errorMessage;
}

void MacroCompileThread::run()
{
    qDebug() << "macro compile thread started";
    for (;;) {
        QThread::msleep(PollIntervalMs);
        if (m_exitFlag) {
            qDebug() << "macro compile thread ended";
            return;
        }
        WorkItem item;
        if (!takeWork(item))
            continue;
        compile(item);
        emit compileCompleted(item.name);
    }
}

bool MacroCompileThread::takeWork(WorkItem &item)
{
    QMutexLocker locker(&m_compileMutex);
    // The request is used up as its item is taken, not once it is
    // compiled: a request made meanwhile is for the next item.
    if (m_workList.isEmpty() || !m_processFlag.exchange(false))
        return false;
    m_bytecode.clear();
    item = m_workList.takeFirst();
    return true;
}

void MacroCompileThread::compile(WorkItem &item)
{
    const TagDatabaseDirectory projectTags(item.projectTags);
    // The compiler's class-wide state is read here, inside the session, so
    // that the GUI thread never touches it while another compile may run.
    MacroCompileSession session(item.customMacros, &projectTags);
    const QByteArray bytecode = MacroCompileTools::test_compile(item.name);
    // A syntax check keeps no carry data: the dump only empties it.
    MacroCompileTools::dumpCarryData();
    QMutexLocker locker(&m_compileMutex);
    m_bytecode = bytecode;
    m_errorLine = MacroCompileTools::g_last_error_line;
    m_errorMessage = MacroCompileTools::g_last_error_msg;
}
