#ifndef DRIVERABMICRO800ETH_H
#define DRIVERABMICRO800ETH_H

#include "logixdriver.h"

#include <QRegularExpression>

// Micro800 controllers by tag name over EtherNet/IP: array elements
// (DINT0:Counts[3]) and whole values; any other text is the whole value of
// the name after its first "0:". The project's "[first..last]" rows define
// arrays kept whole by the worker. No route: the controller is the target.
class DriverABMicro800Eth : public LogixDriver
{
    Q_OBJECT

public:
    explicit DriverABMicro800Eth(QObject *parent = nullptr);

    // A range list "1..10,0..3": up to three dimensions, each first..last.
    static bool arrayDefFromStr(const QString &text, LgxArrayDef &def);
    // The upper-cased name after the first "0:", empty without one.
    static QString parseVarName(const QString &text);

protected:
    bool parseArrayDefinition(const QString &row, QString &name, LgxArrayDef &def) const override;
    std::unique_ptr<EipWorker> createWorker(const QString &ip, quint16 port, unsigned long timeoutMs) override;
    QByteArray readData(const CommunicatorCommand &command) override;
    bool writeData(const CommunicatorCommand &command, const QByteArray &data) override;
    void addSessionEntries(const CommunicatorCommand &command, QSet<QString> &keys,
                           QList<LgxReadCmd> &list) const override;

private:
    const QRegularExpression m_arrayDefinition;
};

#endif // DRIVERABMICRO800ETH_H
