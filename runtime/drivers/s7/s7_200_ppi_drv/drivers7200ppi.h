#ifndef DRIVERS7200PPI_H
#define DRIVERS7200PPI_H

#include "driverbase.h"

#include <QByteArray>
#include <QString>

#include <vector>

class CommunicatorCommand;
struct S7_200_PPI_Timer;

// S7-200 controllers over PPI on a serial line, the panel the only master
// at station address 0. V (VB, VW, VD), I, Q, M, SM, S, AIW and AQW in
// bits, bytes, words and double words, timers T and counters C (a 16-bit
// value each, or their status bits) and high-speed counters HC (32 bits).
//
// Every command is one request per attempt (a bit write of more values
// than one frame carries: several), 1 + the station's retries attempts.
// An attempt sends the request, takes the controller's acknowledgement,
// polls once and takes the reply; whatever fails in it (no answer, a
// refusal, a reply from another station, a damaged or cut frame, a reply
// to another request) delivers nothing.
class DriverS7_200_PPI : public DriverBase
{
    Q_OBJECT

public:
    DriverS7_200_PPI();

    // Discards what the line holds.
    bool initialize(AbstractDeviceInterface *channel) override;
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &value) override;

    // The link layer.
    // The pause in front of every frame, 12 ms.
    void delayBeforeReq();
    int getSourceAddr(AbstractDeviceInterface *channel);
    // The checks of the controller's answers in the receive buffer; each
    // sets the error and answers false when the answer is refused.
    bool checkSC(const unsigned char *buf, int received);
    bool checkMinSD2Rsp(const unsigned char *buf, int received, unsigned char own, unsigned char station);
    bool checkSD2ReadWriteRsp(const unsigned char *buf, int received, int expected);
    // Always sets the error: the refusal's reason, or why it is no refusal.
    void processSD1NAK(const unsigned char *buf, int received, unsigned char own, unsigned char station);

    // One request and its reply: the reply PDU, empty with the error set
    // on a failure.
    QByteArray exchange(AbstractDeviceInterface *channel, const QByteArray &request);

    // One attempt of each kind of access.
    QByteArray readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    QByteArray readBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    QByteArray readWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    QByteArray readDWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    bool writeBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &value);
    bool writeWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &value);
    bool writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &value);
    bool defaultWriteBytes(AbstractDeviceInterface *channel, const QByteArray &prefix, unsigned int byteAddress,
                           const QByteArray &value);

    // The reference of the last request built.
    unsigned short pduReference() const { return m_pduRef; }

private:
    void traceFailure();
    // Fails with `text`: a refusal of the address when `code` (an item's
    // return code, or the reply's error class and code) is one, the
    // controller's failure otherwise.
    void failItem(int code, const QString &text);
    // The texts of a byte-range read that differ between the members.
    struct RangeTexts
    {
        QString headerRejected;
        QString noData;
    };

    // Reads `size` bytes from the command's address: a byte range in the
    // prefix's unit, or objects of 2 (timers, counters) or 4 bytes
    // (high-speed counters) each.
    QByteArray readRange(AbstractDeviceInterface *channel, const CommunicatorCommand &command, int size,
                         const RangeTexts &texts);
    QByteArray readObjectBits(AbstractDeviceInterface *channel, const QByteArray &prefix, unsigned int number,
                              int count);
    QByteArray readByteBits(AbstractDeviceInterface *channel, const QByteArray &prefix, unsigned int byte,
                            unsigned int bit, int count);
    // The timers or counters of a read reply's body; false with the error set.
    bool decodeRecords(const QByteArray &prefix, const QByteArray &body, std::vector<S7_200_PPI_Timer> &records);
    // Whether the reply PDU of a write tells success; false with the error set.
    bool writeAcknowledged(const QByteArray &pdu);
    bool writeObjects(AbstractDeviceInterface *channel, const QByteArray &prefix, unsigned int number,
                      const QByteArray &values);
    bool writeBitFrame(AbstractDeviceInterface *channel, const QByteArray &prefix, unsigned int firstBit,
                       const QByteArray &values);
    // The reply header of the last request: its parameter part on, or
    // empty with the error set (`rejected` when the header is not one).
    QByteArray replyBody(const QByteArray &pdu, const QString &rejected);
    // The number of the command's address; false with "invalid address"
    // when it is past the address field.
    bool numberOf(const QByteArray &prefix, const QString &address, unsigned int &number);
    // Sets the error "can not write data to" the address; false.
    bool unwritable(const QString &address);
    // numberOf for a write: HC and AIW are not written.
    bool writableNumberOf(const QByteArray &prefix, const QString &address, unsigned int &number);
    // The byte and bit of a bit address; false with "invalid address".
    bool bitAddressOf(const QString &address, unsigned int &byte, unsigned int &bit);
    unsigned char station(AbstractDeviceInterface *channel) const;
    // Sends a frame after the pause; the receive buffer zeroed for the answer.
    void send(AbstractDeviceInterface *channel, const QByteArray &frame);
    int receive(AbstractDeviceInterface *channel, int offset, int count);
    const unsigned char *buffer() const { return reinterpret_cast<const unsigned char *>(m_buffer.constData()); }

    unsigned short m_pduRef = 0;
    QByteArray m_buffer;
};

// The value of a word or double-word write fitted to its command: cut to,
// or padded with zero bytes up to, 2 or 4 bytes an element; the value of
// any other command as it is.
QByteArray DriverS7_200_PPIGetSafeData(const CommunicatorCommand &command, const QByteArray &value);

#endif // DRIVERS7200PPI_H
