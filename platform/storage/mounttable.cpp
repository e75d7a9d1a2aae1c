/*
 * Turns the kernel's mount table into entries. read() hands each line to parseLine(), which splits
 * it at the blanks before unescaped() restores the blanks inside names; lines it refuses are
 * skipped. isReadOnly() then searches such entries by folder.
 */
#include "mounttable.h"

#include "rootfolder.h"

#include <QFile>

namespace {

QString unescaped(const QByteArray &field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            // For "\040" the digits 040 give 32, a space, and i moves past all four bytes. A
            // cut-off "\04" at the end, or 777 (511, too large for a byte), stays as written.
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code < 256) {
                bytes.append(char(code));
                i += 3;
                continue;
            }
        }
        bytes.append(field.at(i));
    }
    return QFile::decodeName(bytes);
}

} // namespace

bool MountTable::parseLine(const QByteArray &line, Entry *entry)
{
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 2 || fields.at(0).isEmpty())
        return false;
    entry->device = unescaped(fields.at(0));
    entry->folder = unescaped(fields.at(1));
    entry->options = fields.size() > 3 ? QString::fromLatin1(fields.at(3)).split(QLatin1Char(',')) : QStringList();
    return true;
}

bool MountTable::isReadOnly(const QList<Entry> &entries, const QString &folder)
{
    // Searched from the end, as a later mount on the same folder covers the earlier ones.
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        if (entry->folder == folder)
            return entry->isReadOnly();
    }
    return false;
}

bool MountTable::read(QList<Entry> *entries)
{
    entries->clear();
    QFile table(RootFolder::path(QStringLiteral("/proc/self/mounts")));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // The kernel's file reports no size: read it line by line to the end.
    while (!table.atEnd()) {
        Entry entry;
        if (parseLine(table.readLine(), &entry))
            entries->append(entry);
    }
    return true;
}
