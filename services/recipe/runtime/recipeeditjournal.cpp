/*
 * Records what an edit does to recipes, so that it can be kept or taken back. Each (group, recipe)
 * pair has an entry with the state before the edit and the state the edit left. aboutToChange()
 * comes before a change and changed() after it, while valueEntered() reports a single value
 * already stored; each of them writes the journal to its file. undo() puts back only what still
 * reads as the edit left it, and keep() forgets entries and file. A file left by an edit that was
 * neither kept nor undone is taken back by rollBackUnconfirmed().
 */
#include "recipeeditjournal.h"

#include "kvaluereader.h"
#include "recipedatacache.h"
#include "recipeservice.h"

#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

// The order here is the file format: operator>> below must read the same four parts in the same
// order.
QDataStream &operator<<(QDataStream &out, const RecipeEditJournal::RecipeState &state)
{
    return out << state.exists << qint32(state.position) << state.names << state.values;
}

namespace {

// Qt's list form, its count bounded by the bytes left before it sizes the
// list: the file may be damaged. `minimumSize` is the least an element takes.
template<typename T, typename ReadElement>
void readBounded(QDataStream &in, QList<T> &list, int minimumSize, ReadElement readElement)
{
    list.clear();
    quint32 count = 0;
    in >> count;
    // With a minimum of 4 bytes, a count of 1000 is accepted only if 4000 bytes are left.
    // Otherwise the stream is marked corrupt, which also stops the reads that follow.
    if (!KValueReader::countFits(in, count, minimumSize)) {
        in.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        T element;
        readElement(in, element);
        list.append(element);
    }
}

template<typename T>
void readPlain(QDataStream &in, T &value)
{
    in >> value;
}

// An int takes four bytes, and a QString at least its four-byte length.
constexpr int NumberOrTextSize = 4;
// A type and the null flag.
constexpr int VariantSize = 5;

} // namespace

QDataStream &operator>>(QDataStream &in, RecipeEditJournal::RecipeState &state)
{
    qint32 position = -1;
    in >> state.exists >> position;
    readBounded(in, state.names, NumberOrTextSize, readPlain<QString>);
    readBounded(in, state.values, VariantSize, [](QDataStream &stream, QVariant &value) {
        KValueReader::read(stream, value);
    });
    state.position = position;
    return in;
}

RecipeEditJournal::RecipeEditJournal(RecipeService *service)
    : m_service(service)
{
}

// The place in the id list is also the index into each name list: with ids 4, 7, 9, recipe 7 has
// position 1 and its names are entry 1 of each language's list. A recipe that is not in the list
// has position -1 and neither names nor values.
RecipeEditJournal::RecipeState RecipeEditJournal::stateOf(int group, int recipe) const
{
    RecipeState state;
    if (!m_service)
        return state;
    state.position = m_service->getRecipeItemIDList(group).indexOf(recipe);
    state.exists = state.position >= 0;
    if (!state.exists)
        return state;
    for (int language = 0; language < RecipeDataCache::getLocalCount(); ++language)
        state.names << m_service->getRecipeItemListDataCache(language, group).value(state.position);
    m_service->getRecipeVariantList(group, recipe, state.values);
    return state;
}

// The first call for a recipe takes its present state as both before and after. Later calls return
// the same entry, so the state before stays that of the start, however many changes follow.
RecipeEditJournal::Entry &RecipeEditJournal::entryFor(int group, int recipe)
{
    const Key key(group, recipe);
    if (!m_entries.contains(key)) {
        const RecipeState now = stateOf(group, recipe);
        m_entries.insert(key, Entry{now, now});
    }
    if (!m_groups.contains(group))
        m_groups << group;
    return m_entries[key];
}

// Has to run before the change: it reads the old state from the service and puts it on disk, so
// that an edit cut short can still be taken back.
void RecipeEditJournal::aboutToChange(int group, const QList<int> &recipes)
{
    for (int recipe : recipes)
        entryFor(group, recipe);
    save();
}

// A recipe not announced before is one the edit made.
void RecipeEditJournal::changed(int group, const QList<int> &recipes)
{
    for (int recipe : recipes) {
        const Key key(group, recipe);
        // An empty state before means the recipe did not exist, so undo() will delete it.
        if (!m_entries.contains(key))
            m_entries.insert(key, Entry{RecipeState(), RecipeState()});
        if (!m_groups.contains(group))
            m_groups << group;
        // Read back from the service, so the change must be stored by now; a deleted recipe gets a
        // state that does not exist.
        m_entries[key].after = stateOf(group, recipe);
    }
    save();
}

// The value is stored already: the state before is today's with the bytes
// that were replaced.
void RecipeEditJournal::valueEntered(int group, int recipe, int field, const QByteArray &before,
                                     const QByteArray &after)
{
    // Asked before entryFor(), which would add the entry and make the answer always true.
    const bool known = m_entries.contains(Key(group, recipe));
    Entry &entry = entryFor(group, recipe);
    if (field < 0 || field >= entry.after.values.size())
        return;
    // Say a value goes from 10 to 12 in a recipe not seen before: entryFor() reads 12 into both
    // states, and this sets the one before to 10. If it then goes to 15, the entry is known, so
    // before stays 10 and only after becomes 15.
    if (!known && field < entry.before.values.size())
        entry.before.values[field] = before;
    entry.after.values[field] = after;
    save();
}

// Goes by the net result: a value changed and changed back counts as no change, and so does a
// recipe made and deleted again. Positions are not compared.
bool RecipeEditJournal::isEmpty() const
{
    return std::all_of(m_entries.cbegin(), m_entries.cend(), [](const Entry &entry) {
        return entry.before.exists == entry.after.exists && entry.before.names == entry.after.names
               && entry.before.values == entry.after.values;
    });
}

QList<int> RecipeEditJournal::groups() const
{
    return m_groups;
}

// Removing the file is what confirms the edit; as long as it exists, rollBackUnconfirmed() would
// undo the changes.
void RecipeEditJournal::keep()
{
    m_entries.clear();
    m_groups.clear();
    if (m_service)
        QFile::remove(filePath(m_service));
}

QString RecipeEditJournal::filePath(RecipeService *service)
{
    return QFileInfo(service->getRecipeDatabase().databaseName()).absolutePath()
           + QStringLiteral("/recipeeditjournal");
}

// The whole journal in one file, replaced at each change: a cut leaves the
// journal before or after the change, never half of it.
void RecipeEditJournal::save() const
{
    if (!m_service)
        return;
    // QSaveFile writes beside the target and replaces it only in commit(); if anything fails
    // before that, the previous journal stays.
    QSaveFile file(filePath(m_service));
    bool saved = file.open(QIODevice::WriteOnly);
    if (saved) {
        QDataStream out(&file);
        // The version is fixed, and read() sets the same one, so the format does not follow the Qt
        // in use.
        out.setVersion(QDataStream::Qt_5_15);
        out << m_groups << qint32(m_entries.size());
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            out << qint32(it.key().first) << qint32(it.key().second) << it.value().before << it.value().after;
        saved = out.status() == QDataStream::Ok && file.commit();
    }
    // A failed write is only logged: the entries in memory still serve undo(), but the file lacks
    // this change.
    if (!saved)
        qWarning() << "RecipeEditJournal: cannot write" << file.fileName() << file.errorString();
}

bool RecipeEditJournal::load()
{
    QFile file(filePath(m_service));
    return file.open(QIODevice::ReadOnly) && read(file);
}

bool RecipeEditJournal::read(QIODevice &device)
{
    QDataStream in(&device);
    in.setVersion(QDataStream::Qt_5_15);
    qint32 count = 0;
    readBounded(in, m_groups, NumberOrTextSize, readPlain<int>);
    in >> count;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        qint32 group = 0;
        qint32 recipe = 0;
        Entry entry;
        in >> group >> recipe >> entry.before >> entry.after;
        // Only entries read completely are taken: if the data breaks off in the third, the first
        // two are kept and the result is false.
        if (in.status() == QDataStream::Ok)
            m_entries.insert(Key(group, recipe), entry);
    }
    return in.status() == QDataStream::Ok;
}

// True when there is nothing to take back. It must not run while a dialog is being edited, since
// that dialog's journal is the same file and would be undone too.
bool RecipeEditJournal::rollBackUnconfirmed(RecipeService *service)
{
    if (!service || !QFileInfo::exists(filePath(service)))
        return true;
    RecipeEditJournal journal(service);
    if (!journal.load())
        qWarning() << "RecipeEditJournal: the journal" << filePath(service) << "is damaged; what it holds is undone";
    qDebug() << "RecipeEditJournal: the unconfirmed changes of a recipe dialog are taken back";
    // Runs even after a failed load(), on the entries that could be read.
    return journal.undo();
}

bool RecipeEditJournal::undo()
{
    bool undone = true;
    if (m_service) {
        // No other writer comes between the look at a recipe and its undo.
        const RecipeDataCache::Lock lock = m_service->dataCache()->lock();
        // The call stands before `undone`, so that a failure in one group does not keep the others
        // from being undone.
        for (int group : qAsConst(m_groups))
            undone = undoGroup(group) && undone;
    }
    // Done whether or not everything went back: an undo is tried once, and the result only tells
    // how it went.
    keep();
    return undone && m_service;
}

// Deletes recipes the edit made, puts back those it deleted and restores those it changed. In each
// case the recipe must still be there or gone as the edit left it; one that another writer has
// since deleted or brought back matches no case and is left alone.
bool RecipeEditJournal::undoGroup(int group)
{
    QList<int> made;
    QList<QPair<int, int>> removed;  // position before, recipe
    bool undone = true;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it.key().first != group)
            continue;
        const int recipe = it.key().second;
        const Entry &entry = it.value();
        const bool existsNow = m_service->getRecipeItemIDList(group).contains(recipe);
        if (!entry.before.exists && entry.after.exists && existsNow)
            made << recipe;
        else if (entry.before.exists && !entry.after.exists && !existsNow)
            removed << qMakePair(entry.before.position, recipe);
        else if (entry.before.exists && entry.after.exists && existsNow)
            undone = restoreRecipe(group, recipe, entry) && undone;
    }
    if (!made.isEmpty())
        undone = m_service->deleteRecipeValueTableRows(group, made) && m_service->deleteRecipeItemsRuntime(group, made)
                 && undone;
    // In their old order, each at its old place as far as the list allows.
    std::sort(removed.begin(), removed.end());
    // Ascending positions matter. If 2 and 3 were deleted from 1, 2, 3, 4, the list is now 1, 4:
    // recipe 2 goes to position 1, then 3 to position 2, and the old order is back. The other way
    // round, 3 would land behind 4 and the result would be 1, 2, 4, 3.
    for (const auto &positionAndRecipe : qAsConst(removed)) {
        const int recipe = positionAndRecipe.second;
        // The reference is to a part of a temporary entry, which the language keeps alive to the
        // end of this pass.
        const RecipeState &before = m_entries.value(Key(group, recipe)).before;
        QList<int> ids = m_service->getRecipeItemIDList(group);
        // The list may be shorter than it was, so the old position is capped at its end.
        int position = qMin(positionAndRecipe.first, ids.size());
        ids.insert(position, recipe);
        // The item is made with the name of language 0; the other names, the value row and the
        // values follow. The first failure skips the rest for this recipe, but the next one is
        // still tried.
        bool back = m_service->insertRecipeItemRuntime(group, position, ids, before.names.value(0));
        for (int language = 1; back && language < before.names.size(); ++language)
            back = m_service->updateRecipeItemRuntime(group, recipe, language, before.names.at(language));
        back = back && m_service->appendRecipeValueTableRow(group, recipe, true, false)
               && m_service->updateRecipeValueTable(group, recipe, before.values, m_service->getFieldIDList(group), true);
        undone = back && undone;
    }
    return undone;
}

// Names and values that still read as the dialog left them.
bool RecipeEditJournal::restoreRecipe(int group, int recipe, const Entry &entry)
{
    const RecipeState now = stateOf(group, recipe);
    bool undone = true;
    for (int language = 0; language < now.names.size(); ++language) {
        const QString left = entry.after.names.value(language);
        const QString old = entry.before.names.value(language);
        // If the edit turned A into B, A comes back only while the name is still B; a C written by
        // someone else stays.
        if (now.names.at(language) == left && left != old)
            undone = m_service->updateRecipeItemRuntime(group, recipe, language, old) && undone;
    }
    QList<QVariant> values = now.values;
    for (int field = 0; field < values.size(); ++field) {
        const QVariant left = entry.after.values.value(field);
        const QVariant old = entry.before.values.value(field);
        // value() gives an invalid QVariant where the old state has no such field, and that must
        // not replace a real value.
        if (values.at(field) == left && left != old && old.isValid())
            values[field] = old;
    }
    // The fields go back in one write, with the present values of those left alone, and nothing is
    // written if none differs.
    if (values != now.values)
        undone = m_service->updateRecipeValueTable(group, recipe, values, m_service->getFieldIDList(group), true)
                 && undone;
    return undone;
}
