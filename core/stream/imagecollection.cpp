/*
 * Pools items under integer indexes and finds them again, in memory or in the compiled image file.
 * Asking for an index searches the nested collections of one lazily made server object; asking for
 * an item notes the index if references are being recorded, then searches those collections or, at
 * run time, the file. The file path goes from index to offset through a table loaded on first use,
 * then to the payload through the mapping if there is one, else by opening the file. The state is
 * shared by all callers and has no lock; drop() resets it.
 */
#include "imagecollection.h"

#include "boundedimage.h"
#include "kcompilefile.h"
#include "kdatastream.h"
#include "kfilehead.h"
#include "kvaluereader.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

#include <cstring>

// The collections of the in-memory side; position 0 of every list is the
// current collection, older ones follow, newest first.
class ImageCollectionData
{
public:
    // Each list starts with one empty collection, because the code below calls first() without
    // checking.
    ImageCollectionData() { newCollection(); }

    void newCollection()
    {
        m_pixmaps.prepend({});
        m_images.prepend({});
        m_icons.prepend({});
        m_byteArrays.prepend({});
        m_brushes.prepend({});
    }

    // The last collection is emptied rather than removed, so that first() stays valid. m_serial is
    // not wound back, so the indexes of an ended collection are not handed out again.
    void endCollection()
    {
        // The five lists grow and shrink together, so the length of one stands for all.
        if (m_pixmaps.size() > 1) {
            m_pixmaps.removeFirst();
            m_images.removeFirst();
            m_icons.removeFirst();
            m_byteArrays.removeFirst();
            m_brushes.removeFirst();
        } else {
            m_pixmaps.first().clear();
            m_images.first().clear();
            m_icons.first().clear();
            m_byteArrays.first().clear();
            m_brushes.first().clear();
        }
    }

    // The last index handed out, shared by all five kinds: a new pixmap may get 1 and the next new
    // icon 2.
    int m_serial = 0;
    // Stops only the calls that hand out indexes; lookups and direct adds work while blocked.
    bool m_blocked = true;
    QList<QMap<int, QPixmap>> m_pixmaps;
    QList<QMap<int, QImage>> m_images;
    QList<QMap<int, QIcon>> m_icons;
    QList<QMap<int, QByteArray>> m_byteArrays;
    QList<QMap<int, KBrush>> m_brushes;
};

namespace {

constexpr int RuntimeCacheSize = 10;

ImageCollection *m_server = nullptr;
bool m_refproc = false;
// One set for all kinds: a recorded 5 keeps a pixmap 5 as well as a brush 5.
QSet<int> m_refpool;

// What the run-time side has read of the compiled image file.
QHash<quint32, quint32> _img_offset_table;
// Where the data area starts, the point the table's offsets count from; -1 until the table is
// loaded.
int _img_start_pos = -1;
// Both caches keep the most recently used entry at the front.
QList<QPair<int, KBrush>> runtime_kbrush_cache;
QList<QPair<int, QIcon>> runtime_qicon_cache;
// Must live as long as g_byte is used, since destroying a QFile removes its mappings.
QFile *g_file = nullptr;
bool g_isCached = false;
uchar *g_byte = nullptr;

void reportOpenFailure(const QFile &file)
{
    qDebug() << "Open" << file.fileName() << "error, error code =" << file.error();
}

bool isRuntime()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Only the presence of the property counts; even a value of false selects the run-time side.
    // Without an application object the in-memory side is used.
    return app && app->property("wxr_env").isValid();
}

bool samePixmap(const QPixmap &a, const QPixmap &b)
{
    // Equal keys mean shared pixel data and settle it cheaply; otherwise both pixmaps are
    // converted and compared pixel by pixel.
    return a.cacheKey() == b.cacheKey() || a.toImage() == b.toImage();
}

bool sameIcon(const QIcon &a, const QIcon &b)
{
    // QIcon has no equality operator, so only copies of the same icon match; two icons built
    // separately from one picture get two indexes.
    return a.cacheKey() == b.cacheKey();
}

bool sameImage(const QImage &a, const QImage &b)
{
    return a == b;
}

bool sameByteArray(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && a == b;
}

bool sameBrush(const KBrush &a, const KBrush &b)
{
    return a == b;
}

// The index of an equal item in the oldest collection that holds one, else
// a new index; the item is (re)stored under it in the current collection.
template<typename T, typename Equal>
int pooledIndex(ImageCollectionData *data, QList<QMap<int, T>> &collections, const T &item, Equal equal)
{
    int index = -1;
    for (const QMap<int, T> &collection : qAsConst(collections)) {
        for (auto it = collection.cbegin(); it != collection.cend(); ++it) {
            if (equal(it.value(), item)) {
                index = it.key();
                // Leaves only the inner loop, so a match in an older collection still overrides
                // this one: an item held as 7 in the current collection and as 3 in an older one
                // yields 3.
                break;
            }
        }
    }
    // The first index handed out is 1, which lets indexedItem() treat 0 and below as no item.
    if (index == -1)
        index = ++data->m_serial;
    // Also done for a match in an older collection, so the current collection holds every item
    // pooled while it was current.
    collections.first().insert(index, item);
    return index;
}

template<typename T>
T indexedItem(const QList<QMap<int, T>> &collections, int index)
{
    if (index <= 0)
        return T();
    // Runs from newest to oldest, so an entry in the current collection hides an older one under
    // the same index.
    for (const QMap<int, T> &collection : collections) {
        const auto it = collection.constFind(index);
        if (it != collection.cend())
            return it.value();
    }
    return T();
}

template<typename T>
void replaceCurrent(ImageCollectionData *data, QList<QMap<int, T>> &collections, const QMap<int, T> &collection)
{
    collections.first() = collection;
    int largest = -1;
    if (!collection.isEmpty())
        largest = collection.lastKey();
    // Keeps new indexes above the loaded ones: with m_serial at 5, keys 2 and 9 raise it to 9 and
    // the next new item gets 10, while keys 2 and 3 leave it at 5. The -1 of an empty map never
    // wins.
    data->m_serial = qMax(data->m_serial, largest);
}

template<typename T>
void prune(QMap<int, T> &collection)
{
    // erase() already returns the following entry, so the iterator is advanced only when an entry
    // is kept.
    for (auto it = collection.begin(); it != collection.end();) {
        if (m_refpool.contains(it.key()))
            ++it;
        else
            it = collection.erase(it);
    }
}

void recordReference(int index)
{
    // The index is noted before the lookup, whether or not an item is found under it.
    if (m_refproc)
        m_refpool.insert(index);
}

// Loads the index table of the compiled image file once; false when the file
// cannot be opened or its head is not valid.
bool loadOffsetTable()
{
    QFile file(KCompileFile::pixmapFileName(false));
    if (!file.open(QIODevice::ReadOnly)) {
        reportOpenFailure(file);
        return false;
    }
    KDataStream stream(&file, KDataStream::Read);
    KFileHead head;
    // The head comes first in the file and must be consumed before the table can be read.
    stream >> head;
    if (!KFileHead::validationFile(head)) {
        qDebug() << "File" << file.fileName() << "head validation error. ";
        return false;
    }
    QHash<int, int> table;
    stream >> table;
    // A repeated index keeps the pair read last, which iteration meets first.
    _img_offset_table.clear();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (!_img_offset_table.contains(quint32(it.key())))
            _img_offset_table.insert(quint32(it.key()), quint32(it.value()));
    }
    // With the table read, the file stands at the first record.
    _img_start_pos = int(file.pos());
    return true;
}

// The payload of the record at file position p; empty when the record does
// not lie wholly inside the file (a damaged or truncated file).
QByteArray readRecord(quint32 p, bool useMapping, bool reportOpen)
{
    qint32 length = 0;
    if (useMapping && g_isCached) {
        // The sums are done in 64 bits, so a large p or length cannot wrap past the check. In a
        // file of 100 bytes a record at 90 has its payload from 94: a length of 6 is accepted, 7
        // is refused.
        const qint64 size = g_file->size();
        if (qint64(p) + qint64(sizeof length) > size)
            return QByteArray();
        // Records follow each other without padding, so the length may be unaligned and is copied
        // rather than read through a pointer.
        std::memcpy(&length, g_byte + p, sizeof length);
        if (length <= 0 || qint64(p) + qint64(sizeof length) + length > size)
            return QByteArray();
        // Makes a deep copy, so the payload stays valid after drop() removes the mapping.
        return QByteArray(reinterpret_cast<const char *>(g_byte + p + sizeof length), length);
    }

    QFile file(KCompileFile::pixmapFileName(false));
    if (!file.open(QIODevice::ReadOnly)) {
        if (reportOpen)
            reportOpenFailure(file);
        return QByteArray();
    }
    if (!file.seek(p) || file.read(reinterpret_cast<char *>(&length), sizeof length) != qint64(sizeof length))
        return QByteArray();
    // The position is now just past the length field, so the difference is what the file can still
    // supply. Checking first keeps a damaged length from causing a huge allocation.
    if (length <= 0 || length > file.size() - file.pos())
        return QByteArray();
    return file.read(length);
}

// The payload stored under an index, or an empty array.
QByteArray payloadOf(int index, bool useMapping, bool reportOpen)
{
    const quint32 offset = ImageCollection::getOffsetByIndex(index);
    // 0 can stand for no record because records lie behind the head and the table.
    if (offset == 0)
        return QByteArray();
    return readRecord(offset, useMapping, reportOpen);
}

template<typename T, typename Decode>
T cachedRuntimeItem(QList<QPair<int, T>> &cache, int index, Decode decode)
{
    for (int i = 0; i < cache.size(); ++i) {
        if (cache.at(i).first == index) {
            // Moving the hit to the front is what makes the entry at the back the one unused for
            // longest.
            cache.move(i, 0);
            return cache.first().second;
        }
    }
    const QByteArray payload = payloadOf(index, true, false);
    // A miss is not cached, so the same index is looked up in the file again next time.
    if (payload.isEmpty())
        return T();
    const T item = decode(payload);
    cache.prepend(qMakePair(index, item));
    // An eleventh entry pushes out the one at the back.
    if (cache.size() > RuntimeCacheSize)
        cache.removeLast();
    return item;
}

} // namespace

ImageCollection::ImageCollection()
    : m_data(new ImageCollectionData)
{
}

ImageCollection::~ImageCollection()
{
    delete m_data;
}

ImageCollectionData *ImageCollection::data()
{
    // After drop() the next call arrives here and starts a new pool, blocked and with one empty
    // collection.
    if (!m_server)
        m_server = new ImageCollection;
    return m_server->m_data;
}

void ImageCollection::newCollection()
{
    data()->newCollection();
}

void ImageCollection::endCollection()
{
    data()->endCollection();
}

void ImageCollection::blockCollection(bool blocked)
{
    data()->m_blocked = blocked;
}

int ImageCollection::getPixmapIndex(QPixmap &pixmap)
{
    ImageCollectionData *d = data();
    if (d->m_blocked || pixmap.isNull())
        return -1;
    return pooledIndex(d, d->m_pixmaps, pixmap, samePixmap);
}

int ImageCollection::getImageIndex(QImage &image)
{
    ImageCollectionData *d = data();
    if (d->m_blocked || image.isNull())
        return -1;
    return pooledIndex(d, d->m_images, image, sameImage);
}

int ImageCollection::getIconIndex(QIcon &icon)
{
    ImageCollectionData *d = data();
    if (d->m_blocked || icon.isNull())
        return -1;
    return pooledIndex(d, d->m_icons, icon, sameIcon);
}

int ImageCollection::getByteArrayIndex(QByteArray &array)
{
    ImageCollectionData *d = data();
    // Tests for null, not for empty: an empty array that is not null does get an index.
    if (d->m_blocked || array.isNull())
        return -1;
    return pooledIndex(d, d->m_byteArrays, array, sameByteArray);
}

int ImageCollection::getKBrushIndex(KBrush &brush)
{
    ImageCollectionData *d = data();
    // Unlike the other kinds, a brush is not tested for being null.
    if (d->m_blocked)
        return -1;
    return pooledIndex(d, d->m_brushes, brush, sameBrush);
}

QPixmap ImageCollection::getIndexedPixmap(int index)
{
    recordReference(index);
    if (isRuntime())
        return getIndexedPixmapRuntime(index);
    return indexedItem(data()->m_pixmaps, index);
}

QImage ImageCollection::getIndexedImage(int index)
{
    recordReference(index);
    if (isRuntime())
        return getIndexedImageRuntime(index);
    return indexedItem(data()->m_images, index);
}

QIcon ImageCollection::getIndexedIcon(int index)
{
    recordReference(index);
    if (isRuntime())
        return getIndexedIconRuntime(index);
    return indexedItem(data()->m_icons, index);
}

QByteArray ImageCollection::getIndexedByteArray(int index)
{
    recordReference(index);
    if (isRuntime())
        return getIndexedByteArrayRuntime(index);
    return indexedItem(data()->m_byteArrays, index);
}

KBrush ImageCollection::getIndexedKBrush(int index)
{
    recordReference(index);
    if (isRuntime())
        return getIndexedKBrushRuntime(index);
    return indexedItem(data()->m_brushes, index);
}

QPixmap ImageCollection::getIndexedPixmapRuntime(int index)
{
    const QByteArray payload = payloadOf(index, true, false);
    // The format must stay the one ImageCompiler saves pixmaps and images in.
    return payload.isEmpty() ? QPixmap() : BoundedImage::pixmapFromData(payload, "PNG");
}

QImage ImageCollection::getIndexedImageRuntime(int index)
{
    const QByteArray payload = payloadOf(index, true, true);
    return payload.isEmpty() ? QImage() : BoundedImage::fromData(payload, "PNG");
}

QIcon ImageCollection::getIndexedIconRuntime(int index)
{
    return cachedRuntimeItem(runtime_qicon_cache, index, [](const QByteArray &payload) {
        QDataStream stream(payload);
        // Must equal the version ImageCompiler sets when it writes an icon, or the payload is
        // parsed wrongly.
        stream.setVersion(QDataStream::Qt_4_8);
        QIcon icon;
        KValueReader::read(stream, icon);
        return icon;
    });
}

QByteArray ImageCollection::getIndexedByteArrayRuntime(int index)
{
    // Opens the file for each call, even when it is mapped.
    return payloadOf(index, false, true);
}

KBrush ImageCollection::getIndexedKBrushRuntime(int index)
{
    return cachedRuntimeItem(runtime_kbrush_cache, index, [](const QByteArray &payload) {
        KDataStream stream(payload);
        KBrush brush;
        stream >> brush;
        return brush;
    });
}

void ImageCollection::addQPixmap(int index, QPixmap &pixmap)
{
    // Neither the block nor the search for an equal item applies here; an item already under this
    // index in the current collection is replaced.
    data()->m_pixmaps.first().insert(index, pixmap);
}

void ImageCollection::addQIcon(int index, QIcon &icon)
{
    data()->m_icons.first().insert(index, icon);
}

void ImageCollection::addQByteArray(int index, QByteArray &array)
{
    data()->m_byteArrays.first().insert(index, array);
}

void ImageCollection::addKBrush(int index, KBrush &brush)
{
    data()->m_brushes.first().insert(index, brush);
}

QMap<int, QPixmap> ImageCollection::getCollectionPixmap()
{
    // The caller gets a map of its own; changing it does not change the pool.
    return data()->m_pixmaps.first();
}

QMap<int, QImage> ImageCollection::getCollectionImage()
{
    return data()->m_images.first();
}

QMap<int, QIcon> ImageCollection::getCollectionIcon()
{
    return data()->m_icons.first();
}

QMap<int, QByteArray> ImageCollection::getCollectionByteArray()
{
    return data()->m_byteArrays.first();
}

QMap<int, KBrush> ImageCollection::getCollectionKBrush()
{
    return data()->m_brushes.first();
}

void ImageCollection::setCurrentPixmapCollection(QMap<int, QPixmap> &collection)
{
    ImageCollectionData *d = data();
    replaceCurrent(d, d->m_pixmaps, collection);
}

void ImageCollection::setCurrentImageCollection(QMap<int, QImage> &collection)
{
    ImageCollectionData *d = data();
    replaceCurrent(d, d->m_images, collection);
}

void ImageCollection::setCurrentIconCollection(QMap<int, QIcon> &collection)
{
    ImageCollectionData *d = data();
    replaceCurrent(d, d->m_icons, collection);
}

void ImageCollection::setCurrentByteArrayCollection(QMap<int, QByteArray> &collection)
{
    ImageCollectionData *d = data();
    replaceCurrent(d, d->m_byteArrays, collection);
}

void ImageCollection::setCurrentKBrushCollection(QMap<int, KBrush> &collection)
{
    ImageCollectionData *d = data();
    replaceCurrent(d, d->m_brushes, collection);
}

// Call this first, then read every item still in use, then removeUnreferencedIndex(), and
// endReferenceIndex() last.
void ImageCollection::beginReferenceIndex()
{
    m_refproc = true;
    m_refpool.clear();
}

void ImageCollection::endReferenceIndex()
{
    m_refproc = false;
    // Discards what was recorded. Pruning after this point would find no index referenced and
    // empty the current collection.
    m_refpool.clear();
}

void ImageCollection::removeUnreferencedIndex()
{
    // Only the current collection is pruned; older ones keep their items.
    ImageCollectionData *d = data();
    prune(d->m_pixmaps.first());
    prune(d->m_images.first());
    prune(d->m_icons.first());
    prune(d->m_byteArrays.first());
    prune(d->m_brushes.first());
}

bool ImageCollection::initCache()
{
    if (g_isCached)
        return true;
    // An earlier attempt that found an empty file or could not map it leaves its QFile behind.
    delete g_file;
    g_file = new QFile(KCompileFile::pixmapFileName(false));
    if (!g_file->open(QIODevice::ReadOnly)) {
        reportOpenFailure(*g_file);
        delete g_file;
        g_file = nullptr;
        return false;
    }
    if (g_file->size() <= 0)
        return false;
    g_byte = g_file->map(0, g_file->size());
    // If mapping fails the flag stays false, and readRecord() goes on opening the file for each
    // record.
    g_isCached = g_byte != nullptr;
    return g_isCached;
}

quint32 ImageCollection::getOffsetByIndex(int index)
{
    // A table without entries counts as not loaded, so it is read again on each call.
    if ((_img_offset_table.isEmpty() || _img_start_pos == -1) && !loadOffsetTable())
        return 0;
    const auto it = _img_offset_table.constFind(quint32(index));
    if (it == _img_offset_table.cend())
        return 0;
    // Turns the relative offset into a file position: offset 40 with the data area at 120 gives
    // 160.
    return it.value() + quint32(_img_start_pos);
}

void ImageCollection::drop()
{
    delete m_server;
    m_server = nullptr;
    m_refproc = false;
    m_refpool.clear();
    _img_offset_table.clear();
    _img_start_pos = -1;
    runtime_kbrush_cache.clear();
    runtime_qicon_cache.clear();
    // Destroying the file also unmaps it, so g_byte and g_isCached must be reset along with it.
    delete g_file;
    g_file = nullptr;
    g_isCached = false;
    g_byte = nullptr;
}
