#include "filtertools.h"
#include "messageboxhook.h"
#include "tagsystem.h"

#include <QRegExp>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace {

// A row the editor inserts; the columns left out take the values of a
// fresh tag (scan_time 1, addition, default_value and user_log 0, no comment).
struct NewTagRow
{
    QString name;
    int access;
    int linkId;
    int dataType;
    QString address;
    int scale;
};

bool insertTagRow(const QSqlDatabase &db, const NewTagRow &row, QString &error)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("insert into %1 (name, access, connector_id, data_type, address, scan_time, scale,"
                                 " addition, default_value, user_log, user_log_comment)"
                                 " values (?, ?, ?, ?, ?, 1, ?, 0, 0, 0, '')")
                      .arg(CUSTOM_TAG_TABLE));
    query.addBindValue(row.name);
    query.addBindValue(row.access);
    query.addBindValue(row.linkId);
    query.addBindValue(row.dataType);
    query.addBindValue(row.address);
    query.addBindValue(row.scale);
    if (query.exec())
        return true;
    error = query.lastError().text();
    return false;
}

// Matches `name` alone or followed by a hyphen and a number ("Motor",
// "Motor-2"); the name matches literally, whatever characters it holds.
QRegExp numberedNamePattern(const QString &name)
{
    return QRegExp(QLatin1Char('^') + QRegExp::escape(name) + QStringLiteral("(-(\\d+))?$"), Qt::CaseSensitive);
}

// The highest number among the names taken by `name`: 0 for the name
// itself, -1 when neither it nor a numbered form is taken.
qlonglong highestNumberTaken(const QStringList &names, const QString &name)
{
    QRegExp pattern = numberedNamePattern(name);
    qlonglong highest = -1;
    for (const QString &taken : names) {
        if (pattern.exactMatch(taken))
            highest = qMax(highest, pattern.cap(2).isEmpty() ? 0 : pattern.cap(2).toLongLong());
    }
    return highest;
}

QStringList similarNames(const QStringList &names, const QString &text)
{
    if (text.isEmpty())
        return {};
    return names.filter(QRegExp(FilterTools::makefuzzypattern(text), Qt::CaseInsensitive, QRegExp::RegExp));
}

} // namespace

bool TagSystem::addTag(const QString &name, const QString &address, int linkId, int dataType, int scale)
{
    if (!isNewTag(name))
        return false;
    QString error;
    if (!insertTagRow(database(), {name, 0, linkId, dataType, address, scale}, error)) {
        MessageBoxHook::warning(nullptr, tr("Error"), tr("Insert tag error."));
        return false;
    }
    refreshTagNames();
    return true;
}

bool TagSystem::modifyTag(const QString &name, const QString &address, int linkId, int dataType, int scale)
{
    if (name.isEmpty())
        return false;
    // A tag that could not be added cannot be modified either.
    if (isNewTag(name) && !addTag(name, address, linkId, dataType, scale))
        return false;

    QSqlQuery query(database());
    query.prepare(QStringLiteral("update %1 set access = 1, connector_id = ?, data_type = ?, address = ?,"
                                 " scan_time = 1, scale = ?, addition = 0, default_value = 0, user_log = 0,"
                                 " user_log_comment = '' where name = ?")
                      .arg(CUSTOM_TAG_TABLE));
    query.addBindValue(linkId);
    query.addBindValue(dataType);
    query.addBindValue(address);
    query.addBindValue(scale);
    query.addBindValue(name);
    if (!query.exec()) {
        MessageBoxHook::warning(nullptr, tr("Modify tag error"), query.lastError().text());
        return false;
    }
    refreshTagNames();
    return true;
}

void TagSystem::addDafaultTag(const QString &name)
{
    if (isNewTag(name)) {
        QString error;
        if (!insertTagRow(database(), {name, 0, 0, TagDataType::Int8, QString(), 1}, error))
            MessageBoxHook::warning(nullptr, tr("Error"), tr("Insert tag error."));
    }
    refreshTagNames();
}

void TagSystem::setTagNameById(const QString &name, int id)
{
    // A name taken alone or in a numbered form stays with its tags.
    if (highestNumberTaken(m_tagNames, name) != -1)
        return;
    const QString statement = QStringLiteral("update %1 set name = ? where id = ?").arg(CUSTOM_TAG_TABLE);
    QSqlQuery query(database());
    query.prepare(statement);
    query.addBindValue(name);
    query.addBindValue(id);
    if (!query.exec())
        qDebug() << statement << query.lastError().text();
    refreshTagNames();
}

QList<int> TagSystem::addTags(int id, const QPair<QString, CommunicatorCommand> &pattern, int count)
{
    const QString tagName = getTagNameById(id);
    if (tagName.isEmpty())
        return {id};
    const bool ownName = pattern.first.isNull();
    const QString baseName = ownName ? tagName : pattern.first;
    if (baseName.isEmpty())
        return {};
    const QString address = ownName ? QString() : pattern.second.address;
    const int scale = ownName ? 1 : pattern.second.length;
    const int linkId = getCommunicatorID(id);
    const int dataType = getDataTypeByID(id);

    // Copies take the base name while it is free, then the numbered forms
    // after the highest number taken.
    qlonglong number = highestNumberTaken(m_tagNames, baseName);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        ++number;
        const QString name = number == 0 ? baseName : QStringLiteral("%1-%2").arg(baseName).arg(number);
        QString error;
        if (!insertTagRow(database(), {name, 1, linkId, dataType, address, scale}, error))
            qDebug() << "Add Tag error : " << error;
        names << name;
    }

    QList<int> ids;
    for (const QString &name : qAsConst(names))
        ids << getIdByTagName(name);
    refreshTagNames();
    return ids;
}

QList<int> TagSystem::addTags(int id, int count)
{
    return addTags(id, qMakePair(QString(), CommunicatorCommand::defaultCommand()), count);
}

QStringList TagSystem::getSimilarTagNames(const QString &text) const
{
    return similarNames(m_tagNames, text);
}

QStringList TagSystem::getInternalSimilarTagNames(const QString &text) const
{
    return similarNames(getInternalTagNames(), text);
}

QList<int> TagSystem::findSimilarTagName(const QString &text) const
{
    QSet<int> ids;
    for (const QString &name : getSimilarTagNames(text)) {
        const int id = getIdByTagName(name);
        if (id != -1)
            ids.insert(id);
    }
    return ids.values();
}

bool TagSystem::isStringSimilar(const QString &a, const QString &b, float threshold, int n, Qt::CaseSensitivity cs)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString padding(qMax(0, n - 1), QLatin1Char(' '));
    const QString paddedA = padding + a + padding;
    const QString paddedB = padding + b + padding;

    int matches = 0;
    for (int i = 0; i <= paddedA.size() - n; ++i) {
        if (paddedB.indexOf(paddedA.mid(i, n), 0, cs) != -1)
            ++matches;
    }
    // Divided by the n-gram count of the shorter text, so a longer `a` can
    // score above 100.
    const int divisor = (paddedB.size() <= paddedA.size() ? paddedB.size() : paddedA.size()) - n + 1;
    return 100.0f * float(matches) / float(divisor) > threshold;
}
