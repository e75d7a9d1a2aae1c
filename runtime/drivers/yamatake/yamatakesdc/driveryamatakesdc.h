#ifndef DRIVERYAMATAKESDC_H
#define DRIVERYAMATAKESDC_H

#include "cplline.h"
#include "driverbase.h"
#include "sdcaddress.h"
#include "sdcvaluetable.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include "communicatorcommand.h"

// Yamatake SDC controllers on an RS-485 line, in CPL frames (cplframes.h):
// words of the RAMH/ROMH areas in hexadecimal frames (RD, WD), of RAM/ROM
// in decimal ones (RS, WS) (sdcaddress.h), bits inside those words, a bit
// write being a read-modify-write of its words.
//
// While a session runs, the single-word addresses of its commands are read
// with random reads (RU, 28 words a frame) at most once a refresh period,
// on demand of a word or bit read, into a value table that the reads of
// those words are answered from. Every entry of the table, written words
// included, is served for one refresh period only; after that the word is
// read from the controller again. A random read the controller answers
// with an error end code (one of its words it refuses) is followed, in the
// same refresh, by a read of each of its words on its own: the others get
// their values, and a refused one fails its reads with that answer until
// the next refresh, without asking the controller again. A refused word is
// left out of the random reads and read on its own once a refresh, until
// the controller answers it. A random read left unanswered, or answered
// malformed, is followed by its words' reads on their own alike, so that
// one word the controller leaves unanswered fails alone: that word is left
// out of the refreshes and asked by its own reads, once each (not again by
// the read that ran the refresh that just asked it), until it gets an
// answer. A refresh, whatever its outcome, runs at most once a refresh
// period: a controller that answers nothing costs one time-out a period
// there (its words' reads stop at the first one left unanswered while
// nothing answered), not one before every read.
//
// The session's words are those of the link's default station (the
// channel's station when the driver is initialized, else at its first
// call): the value table is read from it and answers its reads alone, so
// that another station on the line never gets its values.
//
// A read is tried 1 + the station's retries times; a write once. Bytes,
// double words and texts are refused with "Wrong Data Type"; other types
// give nothing and no error. Only stations 0 to 127 are addressed.
class DriverYamatakeSdc : public DriverBase
{
    Q_OBJECT

public:
    static constexpr qint64 RefreshPeriodMs = 1000;
    static constexpr int RandomReadWords = 28;
    static constexpr int ReceiveBufferSize = 420;

    DriverYamatakeSdc();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    bool initialize(AbstractDeviceInterface *channel) override;
    bool validation(const QString &text) override;
    bool isSupportSessionCommand() override;
    void setSessionCommand(QList<CommunicatorCommand> commands) override;
    void clearSessionCommand() override;

    // The keys the random reads cover, sorted.
    QStringList randomReadKeys() const { return m_randomReadKeys; }

private:
    QByteArray readOnce(const CommunicatorCommand &command);
    // `count` words from the word `address` names, from the value table
    // while it holds them fresh.
    QByteArray readWords(const QString &address, int count);
    bool writeWords(const QString &address, const QByteArray &data);
    QByteArray readBits(const CommunicatorCommand &command);
    bool writeBits(const CommunicatorCommand &command, const QByteArray &bits);
    // The number of words that hold a bit command's bits.
    static int wordsOfBits(const CommunicatorCommand &command);

    // The run of `count` words from `address`, in as many frames as the
    // receive buffer needs; empty with the error set on a failure.
    QByteArray readRun(const SdcAddress &address, int count);
    QByteArray readFrame(const SdcAddress &address, int offset, int count);

    void useChannel(AbstractDeviceInterface *channel);
    // Whether the call is for the station the value table is kept for.
    bool onSessionStation() const;
    // The words a refresh run now left unanswered, with why.
    using Unanswered = QHash<QString, QString>;
    Unanswered refreshIfDue();
    // Whether the last refresh ran no longer than a refresh period ago.
    bool refreshedLately() const;
    Unanswered refreshValueTable();
    // Reads the words of `keys` one by one into the value table, a word the
    // controller refuses into the refusals, one it leaves unanswered into
    // `unanswered`; false when the controller answered nothing of the
    // refresh (`answered`) up to a word it left unanswered.
    bool refreshWordsAlone(const QStringList &keys, bool &answered, Unanswered &unanswered);

    // Sends `command` to the channel's station and receives a reply that
    // is whole, of that station, with the right checksum and the normal end
    // code; false, with the error set, otherwise.
    bool exchange(const QByteArray &command);
    // The reply's data words, `count` of them; false, with the error set,
    // when it holds others.
    bool takeWords(bool hexadecimal, int count, QByteArray &words);
    void failIncomplete();

    AbstractDeviceInterface *m_channel = nullptr;
    int m_sessionStation = -1;
    CplLine m_line{ReceiveBufferSize};
    QStringList m_randomReadKeys;
    SdcValueTable m_values{RefreshPeriodMs};
    // The controller's answers to the words it refused, by key, until it
    // answers them.
    QHash<QString, QString> m_refusals;
    // The words left unanswered, by key: out of the refreshes until their
    // own read gets an answer.
    QSet<QString> m_unanswered;
    bool m_refreshed = false;
    qint64 m_lastRefreshMs = 0;
};

#endif // DRIVERYAMATAKESDC_H
