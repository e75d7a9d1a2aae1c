#ifndef RECIPESTREAM_H
#define RECIPESTREAM_H

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// The plain Qt data streams of the recipe blobs (static data, recipe tag
// map, row-tag map, group name map): Qt 4.8 stream forms, no header. The
// bytes come from a file, so the reader checks every count against the
// bytes left before it sizes anything, and reads variants through the
// bounded value reader; a damaged blob reads as empty containers.
namespace RecipeStream {

class Writer
{
public:
    Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    template<typename T>
    Writer &operator<<(const T &value)
    {
        m_stream << value;
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    QDataStream m_stream;
};

class Reader
{
public:
    explicit Reader(const QByteArray &bytes);
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    template<typename T>
    Reader &operator>>(T &value)
    {
        read(value);
        return *this;
    }
    bool ok() const { return m_stream.status() == QDataStream::Ok; }

private:
    void read(int &value) { m_stream >> value; }
    void read(QString &value) { m_stream >> value; }
    void read(QByteArray &value) { m_stream >> value; }
    void read(QVariant &value);
    void read(QStringList &list) { readList(list); }
    void read(QList<int> &list) { readList(list); }

    template<typename T>
    void readList(QList<T> &list)
    {
        list.clear();
        quint32 count = 0;
        m_stream >> count;
        if (!countFits(count))
            return;
        for (quint32 i = 0; i < count && ok(); ++i) {
            T value;
            read(value);
            list.append(value);
        }
        if (!ok())
            list.clear();
    }

    template<typename Key, typename T>
    void read(QMap<Key, T> &map)
    {
        map.clear();
        quint32 count = 0;
        m_stream >> count;
        if (!countFits(count))
            return;
        for (quint32 i = 0; i < count && ok(); ++i) {
            Key key;
            T value;
            read(key);
            read(value);
            map.insert(key, value);
        }
        if (!ok())
            map.clear();
    }

    // Every element takes at least four bytes.
    bool countFits(quint32 count);

    QDataStream m_stream;
};

// The recipe blob of one group: names per language (language -> group ->
// names, parallel to the ids), then the recipe ids.
QByteArray recipeBlob(const QMap<int, QMap<int, QStringList>> &names, const QList<int> &ids);

} // namespace RecipeStream

#endif // RECIPESTREAM_H
