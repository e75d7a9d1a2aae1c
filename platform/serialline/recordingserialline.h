#ifndef RECORDINGSERIALLINE_H
#define RECORDINGSERIALLINE_H

#include "serialline.h"

#include <QHash>
#include <QList>
#include <QMutex>

// A serial line for tests: records every call and answers what the test
// prescribes, so the channel's use of the panel-only controls can be
// checked on any machine.
class RecordingSerialLine : public SerialLine
{
public:
    enum Operation { LowLatency, Rs485Flags, UartBaudRate };

    struct Call
    {
        Operation operation;
        int target;      // the descriptor, or the UART index for UartBaudRate
        unsigned value;  // the RS-485 flags or the baud rate; 0 for LowLatency

        bool operator==(const Call &other) const
        {
            return operation == other.operation && target == other.target && value == other.value;
        }
    };

    QString portPath(int portNumber) const override;
    bool isX86Panel() const override;
    int enableLowLatency(int fd) override;
    int setRs485Flags(int fd, unsigned flags) override;
    int setUartBaudRate(int portIndex, int baud) override;

    void setPortPath(int portNumber, const QString &path);
    void setX86Panel(bool x86);
    // The system error number that calls of `operation` answer from now on.
    void setResult(Operation operation, int error);

    QList<Call> calls() const;
    QList<Call> calls(Operation operation) const;
    void clearCalls();

private:
    int record(Operation operation, int target, unsigned value);

    mutable QMutex m_mutex;
    QHash<int, QString> m_portPaths;
    bool m_x86Panel = false;
    QHash<int, int> m_results;
    QList<Call> m_calls;
};

#endif // RECORDINGSERIALLINE_H
