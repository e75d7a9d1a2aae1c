#ifndef TRENDRECORDBUFFER_H
#define TRENDRECORDBUFFER_H

#include "abstractdataloggerservice.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QVector>

class KXYTrendCurve;

// The time of one buffered record; seconds 0 means not decoded yet.
struct TrendTimeStamp
{
    quint32 seconds = 0;
    qint32 milliseconds = 0;

    bool isDecoded() const { return seconds != 0; }
    // The time in seconds as the plot places it.
    double at(bool highPrecision) const { return highPrecision ? seconds + milliseconds / 1000.0 : double(seconds); }
};

// A PC trend's copy of the records of one data-logger group: the raw
// records as the logger gave them, one time stamp per record and one
// sample per record in every curve (curves without a column get 0, so
// every curve holds as many samples as there are stamps). Raw record i
// belongs to stamp i; records that arrive live carry no raw record, so raw
// records cover the oldest stamps only. Stamps are decoded from their raw
// record when first needed. The first loaded index is the log index of the
// oldest buffered record: trimming moves it with the records it drops, so
// older records are always read from the right place.
// GUI thread only.
class TrendRecordBuffer
{
public:
    // At most this many records are read at load time and per history step.
    static constexpr int LoadCount = 200;
    // Records beyond the group's limit are dropped only from this many on.
    static constexpr int TrimSurplus = 100;
    // A begin time reloads the whole log when more than this many are missing.
    static constexpr int ReloadGap = 100;

    // `curves` is the trend's own list; it must outlive the buffer.
    explicit TrendRecordBuffer(const QList<KXYTrendCurve *> &curves);

    void setService(AbstractDataLoggerService *service) { m_service = service; }
    AbstractDataLoggerService *service() const { return m_service; }
    void setGroup(int group) { m_group = group; }
    int group() const { return m_group; }
    // A service holds the group.
    bool groupValid() const;

    // Reads the group's records, the newest `kept` of a log longer than
    // LoadCount, and decodes those the display window is likely to show.
    // False when nothing was loaded.
    bool loadNewest(int displayWindow, int kept = LoadCount);
    // Decodes buffered record `index` when it is not yet decoded.
    void decode(int index);
    // The buffered records worth drawing for the window [begin, begin +
    // window]: one beyond each edge; -1, -1 with nothing buffered.
    void interpretRange(quint32 begin, int window, int &from, int &to);

    // A live record: its stamp and samples, no raw record.
    void append(const QByteArray &record);
    // A stamp with one sample per curve (simulation).
    void appendSamples(const TrendTimeStamp &stamp, const QVector<int> &samples);
    // Drops the oldest records once the group's limit is passed by
    // TrimSurplus or more; returns how many went.
    int trim();

    // Background history: `depth` older records are to be read, a step at a time.
    void startHistory(int depth) { m_remainingHistory = depth; }
    bool historyDue() const { return m_remainingHistory > 0 && m_firstLoaded > 0; }
    // Reads up to LoadCount records older than the oldest buffered one.
    void loadHistoryStep();
    // Reads up to `count` older records for a view moved back; false, after
    // a debug line naming `operation`, when the log no longer starts where
    // the buffer does.
    bool loadOlder(int count, const char *operation);

    // Whether the log holds more than ReloadGap records the buffer lacks.
    bool needsReload();
    // Replaces the buffer by the whole log of the group; false when the
    // logger gave nothing.
    bool reload(int displayWindow);
    void clear();

    const QVector<TrendTimeStamp> &stamps() const { return m_stamps; }
    // Of the decoded records `from` to `to`, those worth drawing across
    // clock steps (PlotPainting::samplesAcrossSteps): shown[i - from] tells
    // whether record i is drawn, joined[i - from] whether a line comes from
    // the record before it.
    void drawnAcrossSteps(int from, int to, QVector<bool> &shown, QVector<bool> &joined) const;
    int rawCount() const { return m_raw.size(); }
    int firstLoadedIndex() const { return m_firstLoaded; }
    int remainingHistory() const { return m_remainingHistory; }
    bool highPrecision() const { return m_highPrecision; }

private:
    QVector<int> samplesOf(const QByteArray &record);
    // Stamps undecoded and samples 0 for every raw record.
    void resetToRaw();
    // Decodes the newest records and those the window will likely show; false
    // when the two newest carry the same time.
    bool predecode(int displayWindow);
    // Records of the log from `from` to `to` - 1, decoded, put in front.
    void prependRange(int from, int to);

    const QList<KXYTrendCurve *> &m_curves;
    QPointer<AbstractDataLoggerService> m_service;
    int m_group = -1;
    QList<QByteArray> m_raw;
    QVector<TrendTimeStamp> m_stamps;
    int m_firstLoaded = 0;
    int m_remainingHistory = 0;
    bool m_highPrecision = false;
};

#endif // TRENDRECORDBUFFER_H
