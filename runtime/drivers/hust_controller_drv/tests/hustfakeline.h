#ifndef HUSTFAKELINE_H
#define HUSTFAKELINE_H

#include "testchannel.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QPair>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringList>

// A HUST controller as a device channel, for tests of the driver's parts
// without a line: it takes the frames the driver writes, keeps double words
// and, after a read-list frame, streams one data reply after another (made
// as the reader reads) until a stop frame. Its faults are switched on by
// the test. Every member is safe from any thread.
class HustFakeLine : public TestChannel
{
public:
    HustFakeLine();

    // Faults.
    void setSilent(bool silent);
    // The H codes of the first replies after the next read-list frame; the
    // controller's own count goes on after them. A code the driver took
    // before stands for a reply of the old stream.
    void setHCodesAfterNextReadList(const QList<quint32> &codes);
    // Bytes the stream carries before each reply's DC2.
    void setGarbage(const QByteArray &bytes);
    // The value field of the key at this position is cut to 5 digits.
    void setShortField(int position);
    // The line never falls quiet: bytes always wait to be read.
    void setChatty(bool chatty);
    // A flush finds the stream inside a reply, as a controller that goes on
    // sending while the line is flushed: each flush lands `step` bytes
    // further into a reply than the one before (0: at a reply's start).
    void setFlushLandsMidReply(int step);
    // The channel takes only this many bytes of each frame (-1: all).
    void setWriteLimit(int bytes);

    // Program requests are answered with these texts (current, all).
    void setPrograms(const QByteArray &current, const QByteArray &all);
    // Program replies are cut after this many bytes (-1: whole).
    void setProgramCut(int bytes);
    // Each program reply carries a line of its own: no two agree.
    void setProgramsVary(bool vary);
    int programRequests() const;
    // The program transfer frames taken (announce, body, burn), with the
    // milliseconds since the line was made.
    QList<QPair<QByteArray, qint64>> transferFrames() const;

    void setValue(int dword, quint32 value);
    quint32 value(int dword) const;

    // Every frame written whole, one per write call.
    QList<QByteArray> writes() const;
    // The frames between DC2 and DC4 as received, in order.
    QList<QByteArray> frames() const;
    int readListFrames() const;
    int stopFrames() const;
    QStringList lastKeys() const;
    int emptyReads() const;
    bool streaming() const;
    void clearLog();

    int read(char *buf, int len) override;
    int write(char *buf, int len) override;
    bool query(IoCtlCode code, QVariant &value) override;
    bool configure(IoCtlCode code, QVariant value) override;
    bool isSupportBlockRW() override { return false; }
    int getTimeout() override { return 2; }
    int getRetryTimes() override { return m_retries; }

    void setRetryTimes(int retries) { m_retries = retries; }

private:
    void take(const QByteArray &frame);
    QByteArray programReply(bool all);
    QByteArray reply();

    mutable QMutex m_lock;
    QHash<int, quint32> m_memory;
    QList<QByteArray> m_writes;
    QList<QByteArray> m_frames;
    QByteArray m_received;
    QByteArray m_pending;
    QStringList m_keys;
    bool m_streaming = false;
    bool m_silent = false;
    bool m_chatty = false;
    int m_flushStep = 0;
    int m_flushPhase = 0;
    QList<quint32> m_nextCodes;
    QList<quint32> m_codes;
    QByteArray m_garbage;
    int m_shortField = -1;
    int m_writeLimit = -1;
    quint32 m_hCode = 0x100;
    int m_readLists = 0;
    int m_stops = 0;
    int m_emptyReads = 0;
    int m_retries = 0;
    QByteArray m_currentProgram = "O0001\nG0 X0\nM30";
    QByteArray m_allPrograms = "O0001\nG0 X0\nM30\nO0002\nG1 Z5\nM30";
    int m_programCut = -1;
    bool m_programsVary = false;
    int m_programRequests = 0;
    QList<QPair<QByteArray, qint64>> m_transferFrames;
    QElapsedTimer m_clock;
};

#endif // HUSTFAKELINE_H
