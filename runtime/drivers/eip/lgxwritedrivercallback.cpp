/*
 * Holds the latest write command received on a pipe until it is cleared, and decodes the fields
 * both write forms share, so a caller checks hasDriverWriteCmd, parses, then clears.
 */
#include "lgxwritedrivercallback.h"

#include "lgxpipefields.h"

LgxWriteDriverCallback::LgxWriteDriverCallback(int writeFieldCount)
    : m_writeFieldCount(writeFieldCount)
{
}

LgxWriteDriverCallback::~LgxWriteDriverCallback() = default;

void LgxWriteDriverCallback::serverPipeOnReceiveDriverWriteCmd(int pipe)
{
    saveDriverCmd(m_pendingWrite, pipe, m_writeFieldCount);
}

bool LgxWriteDriverCallback::hasDriverWriteCmd() const
{
    return !m_pendingWrite.isEmpty();
}

void LgxWriteDriverCallback::clearDriverWriteCmd()
{
    m_pendingWrite.clear();
}

bool LgxWriteDriverCallback::parseWriteHead(int &pipe, quint16 &tid, QString &tag, _LGX_Data_Type &type,
                                            QByteArray &data) const
{
    const QStringList &fields = m_pendingWrite;
    // The field count is checked first, so the fixed positions read below exist. A false return
    // may leave pipe and tid already set.
    if (fields.size() != m_writeFieldCount || !LgxPipeField::parseDecimal(fields.at(0), pipe)
        || !LgxPipeField::parseTid(fields.at(1), tid) || !LgxPipeField::parseType(fields.at(3), type))
        return false;
    tag = fields.at(2);
    // fromHex skips characters that are not hexadecimal, so a field without any digit decodes to
    // nothing and the command is refused.
    data = QByteArray::fromHex(fields.at(4).toLatin1());
    return !data.isEmpty();
}
