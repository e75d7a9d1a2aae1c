#ifndef DRIVERFX5UBUILTINETH_H
#define DRIVERFX5UBUILTINETH_H

#include "driverbase.h"

#include <QByteArray>
#include <QRegularExpression>

class AbstractDeviceInterface;

// FX5U CPUs through their built-in Ethernet port: SLMP 3E frames in binary
// on TCP, port 2000 by default. Bits and bit runs are batch reads and
// writes in bit units; bytes, words, double words and byte blocks in word
// units, except the long counters and long index registers (LCN, LZ),
// which are random reads and writes of double words, and a module's buffer
// memory (U<module>\G<address>), read and written through the module
// access form. Bits are handed over packed, least significant bit first;
// words and double words low byte first.
//
// The driver opens a closed connection before each attempt and closes it
// after a failed send, a short reply, a wrong head or an impossible length;
// an end code other than 0 and data of the wrong size keep it. A command
// beyond what one request or reply carries, an address whose number does
// not convert ("SS10" parses to S and "S10"), or a device number beyond the
// three bytes of the frame, is refused before anything is sent.
class DriverFx5uBuiltinEth : public DriverBase
{
    Q_OBJECT

public:
    DriverFx5uBuiltinEth();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    // A device address; `module` set for module buffer memory, where
    // `number` is the buffer-memory address.
    struct Target
    {
        QByteArray name;
        unsigned char code = 0;
        quint32 number = 0;
        quint32 module = 0;
        bool isModule = false;
        bool isDoubleWord = false;
    };

    // The target of an address; false, with the error set, for a number the
    // frame cannot carry.
    bool targetOf(const CommunicatorCommand &command, bool writing, Target &target);
    // Whether the numbers of `count` double-word items from the target's
    // fit the frame; false with the error set.
    bool reaches(const Target &target, int count);

    // One transaction each; empty or false with the error set.
    QByteArray readBits(AbstractDeviceInterface *channel, const Target &target, int points);
    QByteArray readWords(AbstractDeviceInterface *channel, const Target &target, int words);
    QByteArray readDWords(AbstractDeviceInterface *channel, const Target &target, int count);
    QByteArray readModAccessDev(AbstractDeviceInterface *channel, const Target &target, int words);
    bool writeData(AbstractDeviceInterface *channel, const QByteArray &request);

    // Sends the request and receives the reply into the receive buffer;
    // a read's reply must carry data.
    bool exchange(AbstractDeviceInterface *channel, const QByteArray &request, bool isRead);
    // The reply's data when its end code is 0 and it holds `expected` bytes.
    QByteArray takeData(int expected);
    // False, with the end code as the error, for a refusal.
    bool checkEndCode();

    const QRegularExpression m_moduleAddress;
    QByteArray m_reply;
};

#endif // DRIVERFX5UBUILTINETH_H
