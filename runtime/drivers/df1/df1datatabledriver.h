#ifndef DF1DATATABLEDRIVER_H
#define DF1DATATABLEDRIVER_H

#include "df1address.h"
#include "df1driver.h"

#include <QByteArray>
#include <QString>

class CommunicatorCommand;

// What the MicroLogix and PLC-5 drivers share on top of the link layer:
// the attempt loop of every read and write, the choice by data type and
// address form, and the reads of words, floats and bits with what is taken
// out of timer, counter and control elements. A driver adds its read
// command, its writes, which word a plain timer, counter or control
// address means, and the byte order of its floats.
//
// Values travel as the controller's data table holds them: words
// little-endian, bits as bit arrays (bit k at bit k % 8 of byte k / 8).
class Df1DataTableDriver : public Df1Driver
{
    Q_OBJECT

public:
    // A read of data type 4 (and any other type without a form here)
    // gives an empty value at once, without traffic.
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
               const QByteArray &data) override;

protected:
    // What both drivers answer about themselves but their name: RS-232 on
    // "COM2" at 19200 8N1, 500 ms, 3 retries, station 1, no delay, and the
    // timer words or mnemonic bits one request carries as block sizes.
    static DriverIdentity serialIdentity(const char *name);

    // `plainElementWord`: the word of a timer, counter or control element
    // that a plain word address (T4:2) reads: 0 the control word, 2 ACC/POS.
    Df1DataTableDriver(const DriverIdentity &identity, int plainElementWord, QObject *parent = nullptr);

    // The driver's read command: `size` bytes from the element, one exchange.
    virtual QByteArray readRegion(AbstractDeviceInterface *channel, const QString &text, const Df1Address &address,
                                  int size) = 0;
    // Writes of data types 1, 2, 3 and 5 (floats already in the
    // controller's order) and of bits.
    virtual bool writeBytes(AbstractDeviceInterface *channel, const QString &text, const QByteArray &data) = 0;
    virtual bool writeBit(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                          const QByteArray &data) = 0;
    // Float bytes read, in the panel's order; float bytes to write, in the
    // controller's. Both as they stand by default.
    virtual QByteArray floatsFromController(const QByteArray &floats) const { return floats; }
    virtual QByteArray floatsToController(const QByteArray &floats) const { return floats; }

    QByteArray readWords(AbstractDeviceInterface *channel, const QString &text, int words);
    QByteArray readFloats(AbstractDeviceInterface *channel, const QString &text, int floats);
    QByteArray readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command);

    // The sub-element a name gives; false with "invalid address:" and the
    // text for a name that names none.
    bool subElementOf(const QString &text, const QByteArray &name, unsigned char &subElement);
    // The mnemonic's bit in the control word; false with "invalid address:"
    // and the text for a file or name without one.
    bool mnemonicBitOf(const QString &text, const Df1Address &address, int &bit);

    bool failWith(const QString &error);
    static bool isFloatAddress(const QString &text);

    Df1AddressForms m_forms;

private:
    QByteArray readCommand(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    bool writeCommand(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);
    QByteArray readElementBits(AbstractDeviceInterface *channel, const QString &text, const Df1Address &address,
                               int word, int count);
    QByteArray readMnemonicBits(AbstractDeviceInterface *channel, const QString &text, const Df1Address &address,
                                int count);

    const int m_plainElementWord;
};

#endif // DF1DATATABLEDRIVER_H
