#ifndef DRIVERBARCODE_H
#define DRIVERBARCODE_H

#include "driverbase.h"

#include <QByteArray>

class CommunicatorCommand;

// A barcode reader on an RS-232 line. Its links get no poll thread: link
// control hands them to the serial input service, whose thread reads the
// driver. A read answers the latest code, ended by a carriage return, among
// the bytes that arrived since the last read; bytes after that code's end
// are dropped. For input without a carriage return an address "S>" plus one
// character and a count n answers its last n bytes ("S>NULL" none). No code
// is longer than its last CodeBytes bytes. An address that is no "S>" form
// is refused, the line untouched.
class DriverBarcode : public DriverBase
{
    Q_OBJECT

public:
    static constexpr int CodeBytes = 150;
    static constexpr char CodeEnd = '\r';

    DriverBarcode();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    bool validation(const QString &text) override;

    // The code that the bytes of one read give for `address`; empty when
    // they give none.
    static QByteArray latestCode(const QByteArray &collected, const QString &address);

    // The last code answered.
    QByteArray lastCode() const { return m_code; }

private:
    // Clears the error; true for an "S>" address, else refuses it.
    bool isReaderAddress(const QString &address);
    // What the line brings until it is quiet for one time-out, as far as a
    // code can need it: the last CodeBytes bytes.
    static QByteArray collect(AbstractDeviceInterface *channel, bool &anyByte);

    QByteArray m_code;
};

#endif // DRIVERBARCODE_H
