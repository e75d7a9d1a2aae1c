/*
 * Opens a pseudo-terminal pair, links its terminal side below a given root, and writes scanned
 * codes into the master side, where they come out as serial input.
 */
#include "fakescanner.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

FakeScanner::FakeScanner()
{
    // Raw from the start: a code sent before the runtime opens the line
    // must not be changed by the terminal's line discipline.
    termios raw {};
    cfmakeraw(&raw);
    char name[256] = {};
    if (::openpty(&m_master, &m_terminal, name, &raw, nullptr) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        // With both at -1, isOpen() is false and the destructor closes nothing.
        m_master = m_terminal = -1;
        return;
    }
    m_devicePath = QString::fromLocal8Bit(name);
}

FakeScanner::~FakeScanner()
{
    for (const QString &link : qAsConst(m_links))
        QFile::remove(link);
    if (m_terminal >= 0)
        ::close(m_terminal);
    if (m_master >= 0)
        ::close(m_master);
}

bool FakeScanner::linkBelow(const QString &rootDir, const QString &name) const
{
    const QDir dev(rootDir + QStringLiteral("/dev"));
    // An existing entry of that name makes the link fail. It is then not remembered below, so the
    // destructor leaves it alone.
    if (!dev.mkpath(QStringLiteral(".")) || !QFile::link(m_devicePath, dev.filePath(name)))
        return false;
    m_links << dev.filePath(name);
    return true;
}

bool FakeScanner::scan(const QByteArray &code)
{
    const QByteArray line = code + '\r';
    // A partial write counts as a failure too.
    return isOpen() && ::write(m_master, line.constData(), size_t(line.size())) == line.size();
}
