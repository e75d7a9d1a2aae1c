/*
 * Joins a pty pair to a raw descriptor on its device end; start() comes before any traffic.
 */
#include "ptyline.h"

PtyLine::PtyLine()
    : m_pair(std::make_unique<PtyPair>())
{
}

PtyLine::~PtyLine() = default;

bool PtyLine::start()
{
    if (!m_pair->start()) {
        m_error = QStringLiteral("socat: ") + m_pair->lastError();
        return false;
    }
    // A copy, so runtimeSide() still answers after cut().
    m_runtimeSide = m_pair->masterSide();
    if (!m_device.open(m_pair->slaveSide())) {
        m_error = QStringLiteral("cannot open ") + m_pair->slaveSide();
        return false;
    }
    return true;
}

QString PtyLine::runtimeSide() const
{
    return m_runtimeSide;
}

bool PtyLine::linkBelow(const QString &rootDir, const QString &name) const
{
    return m_pair && m_pair->linkBelow(rootDir, name);
}

void PtyLine::cut()
{
    m_device.close();
    // The pair is null from here on: linkBelow() returns false, and start() must not follow.
    m_pair.reset();
}
