#ifndef LGXWRITEDRIVERCALLBACK_H
#define LGXWRITEDRIVERCALLBACK_H

// The worker's end of the pipes for a worker that writes: it also keeps
// the pending write command, a line of a fixed number of fields (a newer
// one replaces it), for the worker thread to take. The two Logix forms
// share its first five fields: pipe, TID, tag, type and data.

#include "cipplcdrivercallback.h"

class LgxWriteDriverCallback : public CipPlcDriverCallback
{
public:
    explicit LgxWriteDriverCallback(int writeFieldCount);
    ~LgxWriteDriverCallback() override;

    void serverPipeOnReceiveDriverWriteCmd(int pipe) override;
    bool hasDriverWriteCmd() const override;
    void clearDriverWriteCmd() override;

protected:
    // The pending write's shared fields; true when all parsed and the data
    // holds at least one byte.
    bool parseWriteHead(int &pipe, quint16 &tid, QString &tag, _LGX_Data_Type &type, QByteArray &data) const;
    const QStringList &pendingWrite() const { return m_pendingWrite; }

private:
    const int m_writeFieldCount;
    QStringList m_pendingWrite;
};

#endif // LGXWRITEDRIVERCALLBACK_H
