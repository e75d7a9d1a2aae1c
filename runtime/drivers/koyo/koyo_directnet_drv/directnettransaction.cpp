/*
 * Runs one DirectNET read or write step by step over the channel, each step starting only when the
 * one before it succeeded. Both directions open with the enquiry and a header the slave must
 * acknowledge, then move a single data block and finish with EOT. The helpers return false after
 * storing a text in the shared error member, so a chain of calls stops at the first failure and
 * keeps its reason. A success does not clear that text, so it is meaningful only after a failure.
 */
#include "directnettransaction.h"

#include "abstractdeviceinterface.h"
#include "directnetframe.h"

DirectNetTransaction::DirectNetTransaction(AbstractDeviceInterface *channel)
    : m_channel(channel)
    , m_station(channel->getStationId())
{
}

QByteArray DirectNetTransaction::read(char dataType, int address, int bytes)
{
    char answer = 0;
    if (!enquire() || !send(DirectNetPackReadRequestCmd(m_station, dataType, address, bytes))
        || !receiveAnswer(answer, QStringLiteral("PLC no ack")))
        return QByteArray();
    // Without an ACK no data block will follow, so the transaction is closed here instead of
    // waiting for one.
    if (answer != DirectNet::ACK) {
        closeAndFail(answer, QStringLiteral("failed to send reading command(NAK)"));
        return QByteArray();
    }
    QByteArray block;
    if (!receive(DirectNetGetReadRspLen(bytes), block, QStringLiteral("PLC no response")))
        return QByteArray();
    if (!DirectNetValidateCheckSum(block)) {
        // EOT goes out before the text is set, so that an error from sending it cannot replace
        // "checksum error".
        sendByte(DirectNet::EOT);
        fail(QStringLiteral("checksum error"));
        return QByteArray();
    }
    // The slave ends its transfer with EOT once the block is acknowledged, and the master's own
    // EOT then closes the transaction. The data are handed out only after this whole exchange.
    if (!sendByte(DirectNet::ACK) || !receiveAnswer(answer, QStringLiteral("PLC no EOT")))
        return QByteArray();
    if (answer != DirectNet::EOT) {
        fail(QStringLiteral("invalid response"));
        return QByteArray();
    }
    if (!sendByte(DirectNet::EOT))
        return QByteArray();
    return block.mid(DirectNet::ReadReplyDataOffset, bytes);
}

bool DirectNetTransaction::write(char dataType, int address, const QByteArray &data)
{
    char answer = 0;
    if (!enquire() || !send(DirectNetPackWriteRequestCmd(m_station, dataType, address, data.size()))
        || !receiveAnswer(answer, QStringLiteral("PLC no ack")))
        return false;
    if (answer != DirectNet::ACK)
        return closeAndFail(answer, QStringLiteral("failed to send writing request(NAK)"));
    if (!send(DirectNetPackWriteDataCmd(data)) || !receiveAnswer(answer, QStringLiteral("PLC no ack")))
        return false;
    // The header and the data block are acknowledged separately, and the differing NAK texts tell
    // which of them the slave turned down.
    if (answer != DirectNet::ACK)
        return closeAndFail(answer, QStringLiteral("failed to send writing data(NAK)"));
    return sendByte(DirectNet::EOT);
}

bool DirectNetTransaction::fail(const QString &text)
{
    m_error = text;
    return false;
}

bool DirectNetTransaction::closeAndFail(char answer, const QString &onNak)
{
    // The result of this send is ignored: the failure to report is the slave's answer, and fail()
    // overwrites whatever text the send left.
    sendByte(DirectNet::EOT);
    return fail(answer == DirectNet::NAK ? onNak : QStringLiteral("invalid response"));
}

bool DirectNetTransaction::send(const QByteArray &bytes)
{
    // The copy provides a writable buffer for the channel. A short write counts as a failure.
    QByteArray frame = bytes;
    if (m_channel->write(frame.data(), frame.size()) == frame.size())
        return true;
    return fail(m_channel->getLastError());
}

bool DirectNetTransaction::sendByte(char byte)
{
    return send(QByteArray(1, byte));
}

bool DirectNetTransaction::receive(int count, QByteArray &bytes, const QString &onNone)
{
    bytes = QByteArray(count, '\0');
    const int received = m_channel->read(bytes.data(), count);
    if (received == count)
        return true;
    // Zero and negative results both count as no reply.
    return fail(received <= 0 ? onNone : QStringLiteral("packet loss"));
}

bool DirectNetTransaction::enquire()
{
    QByteArray answer;
    if (!send(DirectNetPackInitRequestCmd(m_station))
        || !receive(DirectNet::EnquiryLength, answer, QStringLiteral("PLC no response")))
        return false;
    if (answer.at(0) != DirectNet::EnquiryMark)
        return fail(QStringLiteral("invalid response"));
    // The slave echoes the station with its offset, so station 1 must come back as 0x21. Reading
    // the byte as unsigned keeps stations from 0x60 up, sent as 0x80 and above, from comparing as
    // negative.
    if (static_cast<unsigned char>(answer.at(1)) != m_station + DirectNet::StationOffset)
        return fail(QStringLiteral("invalid station id from PLC"));
    if (answer.at(2) == DirectNet::NAK)
        return fail(QStringLiteral("failed to init request(NAK)"));
    if (answer.at(2) != DirectNet::ACK)
        return fail(QStringLiteral("invalid response"));
    return true;
}

bool DirectNetTransaction::receiveAnswer(char &answer, const QString &onNone)
{
    QByteArray byte;
    if (!receive(1, byte, onNone))
        return false;
    answer = byte.at(0);
    return true;
}
