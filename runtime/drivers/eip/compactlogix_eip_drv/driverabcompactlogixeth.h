#ifndef DRIVERABCOMPACTLOGIXETH_H
#define DRIVERABCOMPACTLOGIXETH_H

#include "logixdriver.h"

#include <QRegularExpression>

// Logix controllers in a backplane (CompactLogix, ControlLogix) by tag name
// over EtherNet/IP: whole values (DINT0:Speed), array elements
// (REAL0:Grid[1,2]), bits of a value or element (DINT0:Flags.3) and strings
// of a given length (STRING0:Msg.DATA/20). The project's "=[n,m]" rows
// define arrays kept whole by the worker; its "_CPUSLOT:" row names the
// CPU's slot, the route of the connection.
class DriverABCompactLogixEth : public LogixDriver
{
    Q_OBJECT

public:
    explicit DriverABCompactLogixEth(QObject *parent = nullptr);

    // A size list "3,4": every dimension from 0, each of two elements or more.
    static bool arrayDefFromStr(const QString &text, LgxArrayDef &def);
    unsigned char cpuSlot() const { return m_slot; }

protected:
    bool parseArrayDefinition(const QString &row, QString &name, LgxArrayDef &def) const override;
    void rowsLoaded(unsigned char cpuSlot) override { m_slot = cpuSlot; }
    std::unique_ptr<EipWorker> createWorker(const QString &ip, quint16 port, unsigned long timeoutMs) override;
    QByteArray readData(const CommunicatorCommand &command) override;
    bool writeData(const CommunicatorCommand &command, const QByteArray &data) override;
    void addSessionEntries(const CommunicatorCommand &command, QSet<QString> &keys,
                           QList<LgxReadCmd> &list) const override;

private:
    struct BitAddress
    {
        QString prefix;
        QString nameBeforeBit; // as written
        int bit = 0;
        // The element the bit lies in, when it lies in one.
        bool inElement = false;
        LogixArrayElement element;
    };
    struct StringAddress
    {
        QString name;
        int length = 0;
    };

    bool matchBit(const QString &address, BitAddress &bit) const;
    bool matchString(const QString &address, StringAddress &text) const;
    QByteArray readBits(const CommunicatorCommand &command, const BitAddress &bit);
    // The characters the string's LEN member covers, the rest zero; all of
    // them when the tag has no LEN the controller knows.
    QByteArray readString(const StringAddress &text);

    const QRegularExpression m_arrayDefinition;
    const QRegularExpression m_bit;
    const QRegularExpression m_string;
    unsigned char m_slot = 0;
};

#endif // DRIVERABCOMPACTLOGIXETH_H
