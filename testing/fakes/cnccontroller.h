#ifndef CNCCONTROLLER_H
#define CNCCONTROLLER_H

#include "nulldriver.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QStringList>

// A CNC controller as its driver answers the code editor: the program
// exchange ("Code2CtrlCmd" takes a program into the program buffer,
// "ReadCode" gives the program back) and the control word at "CTRL", whose
// bits tell the panel that a program was written (0x10000), that a read
// failed (0x100) and that a program can be read (0x1). Any other address
// is a plain register of the bytes last written. A program longer than the
// buffer is refused.
//
// The Q_INVOKABLE operations let tests steer the controller when link
// control has loaded it as a plug-in. Any thread.
class CncController : public QObject, public NullDriver
{
    Q_OBJECT
    Q_INTERFACES(DriverInterface)

public:
    static constexpr int ProgramBufferSize = 65535;
    static constexpr quint32 ProgramReadable = 0x1;
    static constexpr quint32 ReadFailed = 0x100;
    static constexpr quint32 WriteDone = 0x10000;

    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
               const QByteArray &data) override;
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    DriverSetting *getDefaultDriverSetting() override;
    int getBlockAccessSize() override { return 125; }
    int getBitBlockAccessSize() override { return 2000; }
    bool hasError() override;
    QString getLastError() override;
    QObject *getThisObject() override { return this; }

    // The program the panel last wrote.
    Q_INVOKABLE QByteArray program() const;
    // Puts a program into the buffer and tells the panel it can read it.
    Q_INVOKABLE void offerProgram(const QByteArray &program);
    // Tells the panel that reading the program failed.
    Q_INVOKABLE void reportReadFailure();
    Q_INVOKABLE quint32 controlWord() const;
    Q_INVOKABLE void setValue(const QString &address, const QByteArray &bytes);
    Q_INVOKABLE QByteArray value(const QString &address) const;
    // "write <address>" and "read <address>" for each program access.
    Q_INVOKABLE QStringList log() const;

private:
    void raise(quint32 bits);

    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_registers;
    QByteArray m_program;
    QStringList m_log;
    QString m_lastError;
};

#endif // CNCCONTROLLER_H
