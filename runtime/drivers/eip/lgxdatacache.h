#ifndef LGXDATACACHE_H
#define LGXDATACACHE_H

// The small value types a Logix driver and its EtherNet/IP worker share:
// the worker's thread-safe store of tag values, one entry of the list of
// tags the driver asks the worker to keep fresh, and the dimensions of an
// array tag as the project defines it.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <mutex>

// One tag the worker keeps fresh, with the number of elements it reads.
struct LgxReadCmd
{
    LgxReadCmd() = default;
    LgxReadCmd(const QString &tag, int count)
        : tag(tag)
        , count(count)
    {
    }

    QString tag;
    int count = 0;
};

// Up to three dimensions, each from its first to its last index.
struct LgxArrayDef
{
    static constexpr int maxDimensions = 3;

    // Elements of the whole array: 0 when it is not one (no dimension, or a
    // dimension without elements), and 0 rather than a wrapped number when
    // the product does not fit an int.
    int size() const;

    int dimensionCount = 0;
    int first[maxDimensions] = {0, 0, 0};
    int last[maxDimensions] = {0, 0, 0};
};

// Tag values by "<tag>_<count>": the same tag read with another element
// count is another value. The worker thread refreshes and reads it, the
// driver's poll thread reads it; every operation takes the lock once and
// calls nothing outside while it holds it. Values leave as private copies,
// so no caller shares storage with an entry another thread may replace.
class LgxDataCache
{
public:
    static QString keyFrom(const QString &tag, int count);

    void insert(const QString &key, const QByteArray &value);
    // A copy of the whole value; false, `value` untouched, on a miss.
    bool value(const QString &key, QByteArray &value) const;
    // value.size() bytes from `offset` on, for an element run of an array
    // kept whole; a stored value too short for the range is a miss, never a
    // partial copy.
    bool value(const QString &key, QByteArray &value, int offset) const;
    bool hasKey(const QString &key) const;
    // The failure of the tag's read (the controller's refusal, or no
    // answer), in `text`, kept until a value of the key replaces it: the
    // tag is not asked again between refreshes. It drops the key's value,
    // which the controller no longer gives.
    void refuse(const QString &key, const QString &text);
    // A copy of the refusal's text; false, `text` untouched, without one.
    bool refusal(const QString &key, QString &text) const;
    void clear();

private:
    // std::mutex rather than QMutex: its lock is one ThreadSanitizer sees.
    mutable std::mutex m_lock;
    QHash<QString, QByteArray> m_values;
    QHash<QString, QString> m_refusals;
};

#endif // LGXDATACACHE_H
