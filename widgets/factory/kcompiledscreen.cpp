/*
 * Writes the screen, information and pool files of a compiled project and reads them back, each
 * behind a file head that the readers check before they use the rest. All writers share one
 * helper, which replaces a file only once its whole body went out. The loader works in two steps:
 * open() takes the head and the screen's record and leaves the stream at the first control, and
 * build() reads on from there to the end. So build() needs a successful open() before it, and the
 * controls can be read once per open().
 */
#include "kcompiledscreen.h"

#include "kcompileddata.h"
#include "kcompilefile.h"
#include "kdatastream.h"
#include "kfilehead.h"
#include "kwidgetfactory.h"
#include "recordlimits.h"

#include <QSaveFile>
#include <QWidget>

namespace {

// toData() writes this mark and fromData() compares with it; changing it would turn the
// sub-screens of files already compiled into main screens.
const QString subScreenMark = QStringLiteral("sub");

// Reads a compiled file's head; false for a head of another kind of file.
bool readValidHead(KDataStream &stream)
{
    KFileHead head;
    stream >> head;
    return KFileHead::validationFile(head);
}

bool writeFile(const QString &path, const std::function<void(KDataStream &)> &writeBody)
{
    // QSaveFile collects the data in a temporary file that commit() renames over the target. A
    // return without commit() discards it, so a failed write leaves the previous file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    KDataStream stream(&file, KDataStream::Write);
    KFileHead::writeFileHead(stream);
    writeBody(stream);
    return stream.status() == QDataStream::Ok && file.commit();
}

} // namespace

KCompiledScreenData KScreenRecord::toData() const
{
    KCompiledScreenData data;
    data.number = id;
    data.text = name;
    data.firstRect = geometry;
    // HexArgb keeps the alpha channel: an opaque #123456 is stored as "#ff123456", which QColor
    // parses back to the same colour.
    data.texts[0] = background.name(QColor::HexArgb);
    data.texts[1] = subScreen ? subScreenMark : QString();
    return data;
}

KScreenRecord KScreenRecord::fromData(const KCompiledScreenData &data)
{
    KScreenRecord record;
    record.id = data.number;
    record.name = data.text;
    record.geometry = data.firstRect;
    record.background = QColor(data.texts[0]);
    record.subScreen = data.texts[1] == subScreenMark;
    return record;
}

bool KCompiledScreenFile::write(const KScreenRecord &screen, const std::function<void(KDataStream &)> &writeControls)
{
    return writeFile(KCompileFile::screenFileName(screen.id), [&](KDataStream &stream) {
        stream << screen.toData();
        writeControls(stream);
    });
}

bool KCompiledScreenFile::writeInformation(int startScreen, const QHash<int, QString> &names)
{
    KScreenInfoData info;
    info.first = startScreen;
    info.second = names.size();
    info.table = names;
    return writeFile(KCompileFile::screenInfoFileName(true), [&](KDataStream &stream) { stream << info; });
}

namespace {
QString objectPoolFileName(bool compileSide)
{
    return KCompileFile::screensPath(compileSide).absoluteFilePath(QStringLiteral("objects"));
}
} // namespace

bool KCompiledScreenFile::writeObjectPool(KCompiledData &pool)
{
    return writeFile(objectPoolFileName(true), [&](KDataStream &stream) { pool.streamExport(stream); });
}

bool KCompiledScreenFile::readObjectPool(KCompiledData &pool)
{
    QFile file(objectPoolFileName(false));
    // Tested apart from open(), so that a missing pool counts as success while one that exists but
    // cannot be opened is an error.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    KDataStream stream(&file, KDataStream::Read);
    if (!readValidHead(stream))
        return false;
    pool.streamImport(stream);
    return stream.status() == QDataStream::Ok;
}

bool KCompiledScreenFile::readInformation(int &startScreen, QHash<int, QString> &names)
{
    QFile file(KCompileFile::screenInfoFileName(false));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    KDataStream stream(&file, KDataStream::Read);
    if (!readValidHead(stream))
        return false;
    KScreenInfoData info;
    stream >> info;
    if (stream.status() != QDataStream::Ok)
        return false;
    // Assigned only after the status check: a failed read leaves the caller's values as they were.
    startScreen = info.first;
    names = info.table;
    return true;
}

KCompiledScreenLoader::KCompiledScreenLoader() = default;
KCompiledScreenLoader::~KCompiledScreenLoader() = default;

bool KCompiledScreenLoader::open(int id)
{
    // The stream works on m_file, so it goes before the file is closed and renamed. It also stays
    // null when the open below fails, which is how build() knows there is nothing to read.
    m_stream.reset();
    m_file.close();
    m_file.setFileName(KCompileFile::screenFileName(id));
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("No compiled screen %1").arg(id);
        return false;
    }
    m_stream = std::make_unique<KDataStream>(&m_file, KDataStream::Read);
    const bool validHead = readValidHead(*m_stream);
    KCompiledScreenData data;
    *m_stream >> data;
    // A screen larger than any panel would take gigabytes to paint.
    if (!validHead || m_stream->status() != QDataStream::Ok
        || !RecordLimits::holdsGeometry(data.firstRect)) {
        m_error = QStringLiteral("Compiled screen %1 is damaged").arg(id);
        m_stream.reset();
        return false;
    }
    m_record = KScreenRecord::fromData(data);
    return true;
}

bool KCompiledScreenLoader::build(QWidget *screen, QMap<QString, QObject *> &objects, KWidgetExtraSetting &extra)
{
    if (!m_stream)
        return false;
    screen->setObjectName(m_record.name);
    objects.insert(m_record.name, screen);
    // Guards from an earlier build() belong to that screen's widgets and must not be matched
    // against this map.
    m_seen.clear();
    bool known = true;
    while (known && !m_stream->atEnd()) {
        known = KWidgetFactory::createControl(*m_stream, objects, extra);
        forgetDeleted(objects);
    }
    // A file cut short ends inside a control's record.
    if (m_stream->status() != QDataStream::Ok) {
        // Tested before `known`, because createControl() returns false for a damaged record too;
        // only with the status still Ok does false mean an unknown class.
        m_error = QStringLiteral("Compiled screen %1 is damaged").arg(m_record.id);
        return false;
    }
    if (!known) {
        m_error = QStringLiteral("Screen \"%1\" stopped at an unknown control").arg(m_record.name);
        return false;
    }
    return true;
}

// The first call after a control arrives stores its pointer with a QPointer guard; a later call
// that finds the guard null drops the entry. A guard can only be set on a living object, so this
// must run after each control, before the next one looks up its parent in the map.
void KCompiledScreenLoader::forgetDeleted(QMap<QString, QObject *> &objects)
{
    for (auto entry = objects.begin(); entry != objects.end();) {
        auto seen = m_seen.find(entry.key());
        if (seen == m_seen.end() || seen->first != entry.value()) {
            // New, or a later control of the same name: alive as it came.
            m_seen.insert(entry.key(), {entry.value(), entry.value()});
            ++entry;
        } else if (seen->second.isNull()) {
            m_seen.erase(seen);
            entry = objects.erase(entry);
        } else {
            ++entry;
        }
    }
}
