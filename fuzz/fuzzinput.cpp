#include "fuzzinput.h"

#include "apppaths.h"
#include "messageboxhook.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

FuzzInput::FuzzInput(const uint8_t *data, size_t size)
    : m_bytes(reinterpret_cast<const char *>(data), int(size))
{
}

uint8_t FuzzInput::takeByte()
{
    return atEnd() ? 0 : uint8_t(m_bytes.at(m_at++));
}

uint16_t FuzzInput::takeWord()
{
    const uint16_t high = takeByte();
    return uint16_t(high << 8 | takeByte());
}

QByteArray FuzzInput::take(int count)
{
    const QByteArray bytes = m_bytes.mid(m_at, count);
    m_at += bytes.size();
    return bytes;
}

QByteArray FuzzInput::rest()
{
    return take(m_bytes.size() - m_at);
}

namespace {

// Readers log what they refuse; at thousands of inputs a second that is
// only noise. Fatal messages still end the run.
void dropMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

void ensureFuzzApplication()
{
    if (QCoreApplication::instance())
        return;
    qInstallMessageHandler(dropMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics (the SQL drivers among them) go
    // first at exit, and an application torn down after them crashes.
    new QApplication(argc, argv);
    // Nobody answers a box here: each one takes its unattended answer.
    MessageBoxHook::setHandler(&MessageBoxHook::unattendedAnswer);
}

QDir fuzzApplicationDir(const QString &folder)
{
    static QTemporaryDir appDir;
    static const bool set = [] {
        AppPaths::setApplicationDir(appDir.path());
        return appDir.isValid();
    }();
    const QDir dir(appDir.path());
    if (!set || !dir.mkpath(folder))
        __builtin_trap();
    return dir;
}

void writeFuzzFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        __builtin_trap();
}
