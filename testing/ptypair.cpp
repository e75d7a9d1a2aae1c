/*
 * Runs socat, reads the names of its two ptys from its log, opens both and hands out links to
 * them. start() must succeed before the sides or linkBelow() are of use.
 */
#include "ptypair.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

PtyPair::PtyPair()
    : m_socat(QStringLiteral("socat"), {"-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"})
{
    // socat logs this after both "PTY is" lines, so start() finds both names in the output.
    m_socat.setReadyLine(QRegularExpression("starting data transfer loop"), QProcess::StandardError);
}

PtyPair::~PtyPair()
{
    for (const QString &link : qAsConst(m_linksBelow))
        QFile::remove(link);
    m_links.removeAll();
    closeHeldPtys();
}

void PtyPair::closeHeldPtys()
{
    for (int held : qAsConst(m_held))
        ::close(held);
    m_held.clear();
}

bool PtyPair::start()
{
    if (!m_socat.start())
        return false;
    auto names = QRegularExpression("PTY is (\\S+)")
                     .globalMatch(QString::fromLocal8Bit(m_socat.output(QProcess::StandardError)));
    QStringList ptys;
    // On a repeated start the old links go before the descriptors that reserve their ptys' names.
    m_links.removeAll();
    closeHeldPtys();
    while (names.hasNext())
        ptys << names.next().captured(1);
    for (const QString &pty : qAsConst(ptys)) {
        const int held = ::open(QFile::encodeName(pty).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (held < 0)
            return false;
        m_held << held;
    }
    m_ptys = m_links.links(ptys, QStringLiteral("pty"));
    // PtyLinks marks a failed link by an empty string, so two entries alone do not prove success.
    return m_ptys.size() == 2 && !m_ptys.contains(QString());
}

bool PtyPair::linkBelow(const QString &rootDir, const QString &name) const
{
    const QDir dev(rootDir + QStringLiteral("/dev"));
    if (!dev.mkpath(QStringLiteral(".")) || !QFile::link(masterSide(), dev.filePath(name)))
        return false;
    m_linksBelow << dev.filePath(name);
    return true;
}
