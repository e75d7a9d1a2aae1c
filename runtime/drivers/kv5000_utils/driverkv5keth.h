#ifndef DRIVERKV5KETH_H
#define DRIVERKV5KETH_H

#include "driverbase.h"
#include "kvcommandwriter.h"
#include "kvreplyreader.h"

#include <memory>

// Keyence KV-5000 over Ethernet, host link on TCP port 8501. Bit devices
// (R, MR, LR, CR, B, VB) read and write as bits, packed eight to a byte;
// timer and counter contacts (T, C, CTC) read from their triples and are
// set or reset one by one; word devices (DM, EM, FM, ZF, W, TM, Z, CM, VM
// and the channels of the bit devices) as 16-bit words low byte first;
// AT, TC, TS, CC, CS and the high-speed counters CTH, CTC (current value)
// and PCTC (set value) as 32-bit values low byte first. One RDS or WRS per
// request; reads are tried 1 + the station's retries times, writes once.
// The connection opens when a request finds it closed and closes after a
// transport failure or a reply the driver cannot read; an error answer
// ("E1") leaves it open. Requests the model does not serve fail before
// anything is sent.
class DriverKV5kEth : public DriverBase
{
    Q_OBJECT

public:
    DriverKV5kEth();
    // A later model: its own format tables.
    explicit DriverKV5kEth(const KVDeviceNoDataFormatMapFactory &factory);
    ~DriverKV5kEth() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    struct Device;

    QByteArray readBits(AbstractDeviceInterface *channel, const QString &address, int count);
    QByteArray readValues(AbstractDeviceInterface *channel, const QString &address, int size);
    // One RDS and its reply in `form`; false with the error set. The bit
    // exchange prints the bit format of the prefix, the others its data format.
    bool exchangeRead(AbstractDeviceInterface *channel, const Device &device, int count, KvReplyForm form);
    // A reply the read cannot use: the error set, the connection closed.
    QByteArray invalidRead(AbstractDeviceInterface *channel, const QString &address);
    // A read not served: see refuse().
    QByteArray refusedRead(const QString &address, const char *reason);
    bool writeBits(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data, int count);
    bool writeContacts(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data, int count);
    bool writeValues(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data);
    // The send's outcome judged; on success the reply to the write judged.
    bool finishWrite(AbstractDeviceInterface *channel, const QString &address, KvCommandWriter::Outcome sent);
    bool checkWriteReply(AbstractDeviceInterface *channel, const QString &address);
    // A request this driver does not serve: the error set, nothing sent,
    // no further attempt. False, for returning.
    bool refuse(const QString &request, const char *reason);
    // The error of the controller's error reply to `request`; false.
    bool failErrorReply(const QString &request);

    std::unique_ptr<KvCommandWriter> m_writer;
    std::unique_ptr<KvReplyReader> m_reader;
};

#endif // DRIVERKV5KETH_H
