/*
 * Keeps the objects that compiled widget records name by number and hands them back by that
 * number. KCompiledData passes adds, streaming and the lookup of texts, pens, fonts and colours to
 * a storage chosen at construction: one finds or adds equal objects, the other fills its lists
 * from the stream. Brushes, pixmaps, icons and byte arrays go another way: the compile storage
 * registers them in ImageCollection, and the getters read them there without asking the storage.
 * Export and import must keep the same section order. Two process-wide caches, separate from the
 * pools, serve getIcon().
 */
#include "kcompileddata.h"

#include "imagecollection.h"
#include "kdatastream.h"
#include "kicon.h"

#include <QFile>
#include <QFontInfo>
#include <QIODevice>
#include <QMap>
#include <QtDebug>

#include <algorithm>

namespace {

// Linear search with the type's own operator==, so what counts as a duplicate is decided by that
// operator. Returns the stored index, or -1 when no entry is equal.
template<typename T>
int indexOfEqual(const QList<QPair<int, T>> &entries, const T &object)
{
    for (const auto &entry : entries) {
        if (entry.second == object)
            return entry.first;
    }
    return -1;
}

// Callers search for an equal object first; nothing here checks for duplicates. Entries are not
// removed anywhere, so `next` stays equal to the list size and the indices run from 0 without
// gaps, which writeSection() relies on.
template<typename T>
int appendEntry(QList<QPair<int, T>> &entries, int &next, const T &object)
{
    entries.append(qMakePair(next, object));
    return next++;
}

// As appendEntry() numbers from 0 upwards, the entry at position 5 carries index 5 and is found
// without a search. An index outside the list gives a default-constructed object.
template<typename T>
T objectAt(const QList<QPair<int, T>> &entries, int index)
{
    // Every kind but the texts is kept in index order.
    if (index >= 0 && index < entries.size() && entries.at(index).first == index)
        return entries.at(index).second;
    for (const auto &entry : entries) {
        if (entry.first == index)
            return entry.second;
    }
    return T();
}

// One section of the pool stream: the count, then the objects in index order.
template<typename T>
void writeSection(KDataStream &stream, const QList<QPair<int, T>> &entries, const T &empty)
{
    // The reader knows an object only by its place in the list, so entries are put back in index
    // order before writing. If "b" is added first and "a" second, the sorted text list holds (1,
    // "a"), (0, "b"), but the stream must carry "b", "a" for index 0 to mean "b" again.
    QList<T> ordered;
    ordered.reserve(entries.size());
    for (int i = 0; i < entries.size(); ++i)
        ordered.append(empty);
    for (const auto &entry : entries) {
        if (entry.first >= 0 && entry.first < ordered.size())
            ordered[entry.first] = entry.second;
    }
    // The bytes written are taken as the difference of two device positions; a stream without a
    // device reports 0.
    QIODevice *device = stream.stream()->device();
    const qint64 start = device ? device->pos() : 0;
    stream << ordered;
    // The size lines help to see which kind makes a compiled project big.
    qDebug() << (device ? device->pos() - start : 0);
}

// Stored and looked-up icons must both be rendered here, with the same mode and state, or their
// comparison would mean nothing. QIcon may return a pixmap smaller than the size asked for.
QPixmap renderedPixmap(const QIcon &icon, int width, int height)
{
    return icon.pixmap(QSize(width, height), QIcon::Normal, QIcon::Off);
}

// Keeps an index inside the range of its own kind. Without it, byte array index 10000 would become
// key 20000, the first pixmap, and pixmap index -1 would become key 19999, in the byte array
// range.
bool isCollectionIndex(int index)
{
    return index >= 0 && index < KCompiledData::KeyRange;
}

// One rendering of a scalable icon, found again by the source icon's cache key together with the
// size.
struct ScalableIconEntry
{
    qint64 cacheKey;
    int width;
    int height;
    QIcon rendered;
};

QList<ScalableIconEntry> &scalableIconCache()
{
    static QList<ScalableIconEntry> cache;
    return cache;
}

QMap<QString, QIcon> &resourceIconMap()
{
    static QMap<QString, QIcon> map;
    return map;
}

} // namespace

// Binary search, valid only while m_texts stays sorted by this same comparison. The result equals
// the list size when the text sorts after all entries, so callers must check it before reading
// there.
int KCompiledDataPrivate::textPosition(const QString &text) const
{
    const auto it = std::lower_bound(m_texts.cbegin(), m_texts.cend(), text,
                                     [](const QPair<int, QString> &entry, const QString &t) {
                                         return QString::compare(entry.second, t) < 0;
                                     });
    return int(it - m_texts.cbegin());
}

int KCompiledDataPrivate::getIndex(const QString &text) const
{
    const int position = textPosition(text);
    if (position < m_texts.size() && m_texts.at(position).second == text)
        return m_texts.at(position).first;
    return -1;
}

int KCompiledDataPrivate::addObject(const QString &text)
{
    // The position serves twice: it shows whether the text is already there, and if not, it is
    // where the insertion keeps the list sorted. The index comes from the counter and not from the
    // position, so indices given out earlier stay valid when later texts move entries along.
    const int position = textPosition(text);
    if (position < m_texts.size() && m_texts.at(position).second == text)
        return m_texts.at(position).first;
    m_texts.insert(position, qMakePair(m_nextText, text));
    return m_nextText++;
}

int KCompiledDataPrivate::getIndex(const KBrush &brush) const
{
    return indexOfEqual(m_brushes, brush);
}

int KCompiledDataPrivate::addObject(const KBrush &brush)
{
    const int found = indexOfEqual(m_brushes, brush);
    if (found >= 0)
        return found;
    const int index = appendEntry(m_brushes, m_nextBrush, brush);
    KBrush stored = brush;
    // The brush is registered under its offset key, index 2 as key 30002, because getKBrush()
    // looks in the collection and the pool stream carries no brushes.
    ImageCollection::addKBrush(index + KCompiledData::BrushKey, stored);
    return index;
}

int KCompiledDataPrivate::getIndex(const KPen &pen) const
{
    return indexOfEqual(m_pens, pen);
}

int KCompiledDataPrivate::addObject(const KPen &pen)
{
    const int found = indexOfEqual(m_pens, pen);
    return found >= 0 ? found : appendEntry(m_pens, m_nextPen, pen);
}

// The size is part of an icon's identity here: a rendering at 16x16 does not match an entry made
// for 32x32, even from the same source icon.
bool KCompiledDataPrivate::iconMatches(const IconEntry &entry, const QIcon &rendered, int width,
                                       int height) const
{
    if (entry.width != width || entry.height != height)
        return false;
    if (entry.rendered.cacheKey() == rendered.cacheKey())
        return true;
    // Equal pixmap cache keys mean that both icons hand out the same pixmap data, which settles
    // the match without comparing pixels.
    const QSize size(entry.width, entry.height);
    return renderedPixmap(entry.rendered, size.width(), size.height()).cacheKey()
        == renderedPixmap(rendered, size.width(), size.height()).cacheKey();
}

int KCompiledDataPrivate::getIndex(const QIcon &icon, int width, int height) const
{
    const QIcon rendered(renderedPixmap(icon, width, height));
    for (const IconEntry &entry : m_icons) {
        if (iconMatches(entry, rendered, width, height))
            return entry.index;
    }
    return -1;
}

int KCompiledDataPrivate::addObject(const QIcon &icon, int width, int height)
{
    const QPixmap pixmap = renderedPixmap(icon, width, height);
    const QIcon rendered(pixmap);
    const QImage image = pixmap.toImage();
    // Separately loaded icons have different cache keys even when they look the same, so the
    // pixels are compared as well. The size test comes first because it is cheap.
    for (const IconEntry &entry : m_icons) {
        if (iconMatches(entry, rendered, width, height)
            || (entry.image.size() == image.size() && entry.image == image))
            return entry.index;
    }
    const int index = m_nextIcon++;
    m_icons.append({index, rendered, image, width, height});
    // The collection receives the icon as it was passed in; the rendering and its image stay in
    // m_icons for later comparisons only.
    QIcon stored = icon;
    ImageCollection::addQIcon(index + KCompiledData::IconKey, stored);
    return index;
}

int KCompiledDataPrivate::getIndex(const QFont &font) const
{
    return indexOfEqual(m_fonts, font);
}

int KCompiledDataPrivate::addObject(const QFont &font)
{
    const int found = indexOfEqual(m_fonts, font);
    return found >= 0 ? found : appendEntry(m_fonts, m_nextFont, font);
}

// Pixmaps are kept and compared as images because QPixmap has no comparison by content. Two
// pixmaps loaded separately with equal pixels therefore share one index.
int KCompiledDataPrivate::getIndex(const QPixmap &pixmap) const
{
    return indexOfEqual(m_pixmaps, pixmap.toImage());
}

int KCompiledDataPrivate::addObject(const QPixmap &pixmap)
{
    const int found = indexOfEqual(m_pixmaps, pixmap.toImage());
    if (found >= 0)
        return found;
    const int index = appendEntry(m_pixmaps, m_nextPixmap, pixmap.toImage());
    QPixmap stored = pixmap;
    ImageCollection::addQPixmap(index + KCompiledData::PixmapKey, stored);
    return index;
}

int KCompiledDataPrivate::getIndex(const QByteArray &data) const
{
    return indexOfEqual(m_byteArrays, data);
}

int KCompiledDataPrivate::addObject(const QByteArray &data)
{
    const int found = indexOfEqual(m_byteArrays, data);
    if (found >= 0)
        return found;
    const int index = appendEntry(m_byteArrays, m_nextByteArray, data);
    QByteArray stored = data;
    ImageCollection::addQByteArray(index + KCompiledData::ByteArrayKey, stored);
    return index;
}

int KCompiledDataPrivate::getIndex(const QColor &color) const
{
    return indexOfEqual(m_colors, color);
}

int KCompiledDataPrivate::addObject(const QColor &color)
{
    const int found = indexOfEqual(m_colors, color);
    return found >= 0 ? found : appendEntry(m_colors, m_nextColor, color);
}

QString KCompiledDataPrivate::text(int index) const
{
    // The list is sorted by text and not by index, so finding an index takes a full scan.
    for (const auto &entry : m_texts) {
        if (entry.first == index)
            return entry.second;
    }
    return QString();
}

KPen KCompiledDataPrivate::pen(int index) const
{
    return objectAt(m_pens, index);
}

QFont KCompiledDataPrivate::font(int index) const
{
    return objectAt(m_fonts, index);
}

QColor KCompiledDataPrivate::color(int index) const
{
    return objectAt(m_colors, index);
}

void KCompiledDataPrivate::compileStreamExport(KDataStream &stream)
{
    writeSection(stream, m_texts, QString());
    writeSection(stream, m_pens, KPen());
    // This changes the stored fonts themselves, so font() answers with pixel sizes from here on. A
    // 12 point font on a 96 dpi screen, for example, becomes 16 pixels.
    for (auto &entry : m_fonts)
        entry.second.setPixelSize(QFontInfo(entry.second).pixelSize());
    writeSection(stream, m_fonts, QFont());
    writeSection(stream, m_colors, QColor());
}

QStringList KCompiledDataPrivate::sortedTexts() const
{
    QStringList texts;
    for (const auto &entry : m_texts)
        texts.append(entry.second);
    return texts;
}

void KCompiledDataPrivateRuntime::compileStreamImport(KDataStream &stream)
{
    // The order must be that of compileStreamExport(): the sections carry no tag of their kind, so
    // swapping two would read one kind's bytes as another.
    stream >> m_texts >> m_pens >> m_fonts >> m_colors;
}

int KCompiledDataPrivateRuntime::refuseAdd()
{
    qWarning("KCompiledData: objects added to the panel's pool get no index; "
             "compile with a pool of the compile storage");
    return -1;
}

KCompiledData::KCompiledData(Storage storage)
    : m_storage(storage)
{
    // The storage is fixed for the life of the pool.
    if (storage == CompileStorage)
        d.reset(new KCompiledDataPrivate);
    else
        d.reset(new KCompiledDataPrivateRuntime);
}

KCompiledData::~KCompiledData() = default;

KCompiledData *KCompiledData::getInstance()
{
    static KCompiledData *instance = new KCompiledData(RuntimeStorage);
    return instance;
}

namespace {
// A plain pointer that owns nothing: whoever installs a pool must set null again before destroying
// it. While it is null, compileInstance() falls back to the panel's pool, where each add returns
// -1.
KCompiledData *g_compileInstance = nullptr;
}

KCompiledData *KCompiledData::compileInstance()
{
    return g_compileInstance ? g_compileInstance : getInstance();
}

void KCompiledData::setCompileInstance(KCompiledData *pool)
{
    g_compileInstance = pool;
}

// Equal objects passed twice get the same index from the compile storage, so callers need not look
// for duplicates themselves.
int KCompiledData::getObjId(const QString &text) { return d->addObject(text); }
int KCompiledData::getObjId(const KBrush &brush) { return d->addObject(brush); }
int KCompiledData::getObjId(const KPen &pen) { return d->addObject(pen); }
int KCompiledData::getObjId(const QIcon &icon, int width, int height) { return d->addObject(icon, width, height); }
int KCompiledData::getObjId(const QFont &font) { return d->addObject(font); }
int KCompiledData::getObjId(const QByteArray &data) { return d->addObject(data); }
int KCompiledData::getObjId(const QColor &color) { return d->addObject(color); }
int KCompiledData::getObjId(const QPixmap &pixmap) { return d->addObject(pixmap); }

QString KCompiledData::getString(int index) const { return d->text(index); }
KPen KCompiledData::getKPen(int index) const { return d->pen(index); }
QFont KCompiledData::getQFont(int index) const { return d->font(index); }
QColor KCompiledData::getQColor(int index) const { return d->color(index); }

// This getter and the three below check the range and then ask ImageCollection, so their answers
// do not depend on which storage the pool has.
KBrush KCompiledData::getKBrush(int index) const
{
    return isCollectionIndex(index) ? ImageCollection::getIndexedKBrush(index + BrushKey) : KBrush();
}

QPixmap KCompiledData::getQPixmap(int index) const
{
    return isCollectionIndex(index) ? ImageCollection::getIndexedPixmap(index + PixmapKey) : QPixmap();
}

QIcon KCompiledData::getQIcon(int index) const
{
    return isCollectionIndex(index) ? ImageCollection::getIndexedIcon(index + IconKey) : QIcon();
}

QByteArray KCompiledData::getQByteArray(int index) const
{
    return isCollectionIndex(index) ? ImageCollection::getIndexedByteArray(index + ByteArrayKey)
                                    : QByteArray();
}

void KCompiledData::streamExport(KDataStream &stream)
{
    d->compileStreamExport(stream);
}

void KCompiledData::streamImport(KDataStream &stream)
{
    d->compileStreamImport(stream);
}

QIcon KCompiledData::getIcon(const QIcon &icon, int width, int height)
{
    if (icon.isNull())
        return icon;
    // An icon that lists at least one size in any of the eight mode and state pairs counts as a
    // bitmap and is rendered on each call; one that lists none is treated as scalable and goes
    // through the cache.
    bool bitmap = false;
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (QIcon::State state : {QIcon::On, QIcon::Off})
            bitmap = bitmap || !icon.availableSizes(mode, state).isEmpty();
    }
    if (bitmap)
        return QIcon(renderedPixmap(icon, width, height));

    QList<ScalableIconEntry> &cache = scalableIconCache();
    for (const ScalableIconEntry &entry : cache) {
        if (entry.cacheKey == icon.cacheKey() && entry.width == width && entry.height == height)
            return entry.rendered;
    }
    const QIcon rendered(renderedPixmap(icon, width, height));
    // New renderings go to the front, so the search meets the latest ones first. The list grows by
    // one for each new icon and size until clear().
    cache.prepend({icon.cacheKey(), width, height, rendered});
    return rendered;
}

QIcon KCompiledData::getIcon(const KIcon &icon, int width, int height)
{
    const QString name = icon.getName();
    if (!name.startsWith(QLatin1String(":/")) || !QFile::exists(name))
        return getIcon(icon.getIcon(), width, height);
    // Keeping one QIcon per resource name keeps its cache key the same between calls, and that key
    // is what the scalable cache searches by. A freshly loaded icon would bring a new key and miss
    // each time. The lookup inserts a null icon for a new name, which the next step fills.
    QIcon &known = resourceIconMap()[name];
    if (known.isNull())
        known = icon.getIcon();
    return getIcon(known, width, height);
}

void KCompiledData::clear()
{
    // Icons already handed out stay usable, since QIcon shares its data by reference count.
    scalableIconCache().clear();
    resourceIconMap().clear();
}
