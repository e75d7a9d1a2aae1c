#ifndef TRENDWIDGETTESTING_H
#define TRENDWIDGETTESTING_H

#include "armrecords.h"
#include "emptyserviceregistry.h"
#include "kcontrolbaseobject.h"
#include "kdatastream.h"
#include "kxycurve.h"
#include "writtenactions.h"

#include <QByteArray>
#include <QRect>
#include <QtEndian>

#include <cstring>

// A registry that hands out one data-logger service; registered while it lives.
class LoggerRegistry : public EmptyServiceRegistry
{
public:
    explicit LoggerRegistry(AbstractDataLoggerService *logger)
        : m_logger(logger)
    {
    }

    AbstractDataLoggerService *dataloggerService() override { return m_logger; }

private:
    AbstractDataLoggerService *m_logger;
};

// One curve of a compiled trend.
struct CurveSettings
{
    int column = -1;
    int hideTag = -1;
    int outputTag = -1;
    QString name;
};

// What a compiled trend record holds, spelled byte by byte at the offsets
// of the 288-byte record: the plot 600 wide, so that one second of a
// 60 s window is 10 pixels.
struct TrendSettings
{
    bool markers = false;
    int group = 0;
    int tagId = -1;
    QRect geometry{0, 0, 700, 300};
    QRect plot{50, 20, 600, 240};
    QRect timeAxis{50, 260, 600, 30};
    int window = 60;
    int historyDepth = 0;
    // Values 0 to 1000 over the plot's height.
    double m22 = -0.24;
    double dy = 260;
    QList<CurveSettings> curves{CurveSettings{0}, CurveSettings{1}};
};

// The "WriteDataRead" actions among those a trend emitted; its reads left out.
inline QList<WrittenActions::Write> tagWrites(const QSignalSpy &spy)
{
    QList<WrittenActions::Write> found;
    for (const QList<QVariant> &call : spy) {
        const KACTION_PACKDATA package = call.at(0).value<KACTION_PACKDATA>();
        for (auto it = package.cbegin(); it != package.cend(); ++it) {
            if (!it.key().contains(QLatin1String(":WriteDataRead:")))
                continue;
            WrittenActions::Write write;
            KActionIOAccessParameterHelper::unpackWriteDataKActionMap(it.value(), write.command, write.bytes,
                                                                      write.link);
            found << write;
        }
    }
    return found;
}

namespace TrendBytes {

inline void putInt(QByteArray &bytes, int offset, qint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

inline void putDouble(QByteArray &bytes, int offset, double value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

inline void putRect(QByteArray &bytes, int offset, const QRect &rect)
{
    putInt(bytes, offset, rect.x());
    putInt(bytes, offset + 4, rect.y());
    putInt(bytes, offset + 8, rect.width());
    putInt(bytes, offset + 12, rect.height());
}

// The common record of every control (104 bytes), at `geometry`.
inline void putControlHead(QByteArray &bytes, int offset, const QRect &geometry)
{
    armKControlBaseObject common;
    common.head.x = geometry.x();
    common.head.y = geometry.y();
    common.head.width = geometry.width();
    common.head.height = geometry.height();
    bytes.replace(offset, 104, recordBytes(common));
}

// The record alone.
inline QByteArray record(const TrendSettings &settings)
{
    QByteArray bytes(288, '\0');
    bytes[0] = char(settings.markers);
    putInt(bytes, 4, settings.group);
    putInt(bytes, 8, -1); // no cursor label
    putInt(bytes, 12, settings.tagId);
    // m13, m23, m33, m11, m12, m21, m22, dx, dy
    const double transform[9] = {0, 0, 1, 1, 0, 0, settings.m22, 0, settings.dy};
    for (int i = 0; i < 9; ++i)
        putDouble(bytes, 16 + 8 * i, transform[i]);
    putInt(bytes, 96, settings.curves.size());
    for (int offset : {100, 104, 108, 112, 132, 148, 152, 156})
        putInt(bytes, offset, -1);
    putRect(bytes, 116, settings.timeAxis);
    putInt(bytes, 136, settings.window);
    putInt(bytes, 140, 10);
    putInt(bytes, 144, 2);
    putRect(bytes, 160, settings.plot);
    putControlHead(bytes, 176, settings.geometry);
    putInt(bytes, 280, settings.historyDepth);
    return bytes;
}

// The record and its curves as a compiled screen streams them.
inline void write(KDataStream &stream, const TrendSettings &settings)
{
    const QByteArray raw = record(settings);
    stream.stream()->writeRawData(raw.constData(), raw.size());
    for (const CurveSettings &curve : settings.curves) {
        KXYTrendCurve written(0);
        written.tagId = curve.hideTag;
        written.visibleTagId = curve.outputTag;
        written.elementIndex = curve.column;
        written.name = curve.name;
        written.widgetStreamExport(stream);
    }
}

inline QByteArray compiled(const TrendSettings &settings)
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    write(stream, settings);
    return bytes;
}

// A group trend: the trend, then the data-log ids and the switch tag.
inline QByteArray compiledGroupTrend(const TrendSettings &settings, const QList<int> &dataLogIds, int switchTag)
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    write(stream, settings);
    QDataStream &out = *stream.stream();
    out << qint32(dataLogIds.size());
    for (int id : dataLogIds)
        out << qint32(id);
    out << qint32(switchTag);
    return bytes;
}

} // namespace TrendBytes

#endif // TRENDWIDGETTESTING_H
