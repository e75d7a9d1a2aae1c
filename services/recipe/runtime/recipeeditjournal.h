#ifndef RECIPEEDITJOURNAL_H
#define RECIPEEDITJOURNAL_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class QDataStream;
class QIODevice;
class RecipeService;

// What a recipe dialog changed, so that its Cancel can take back exactly
// that. The dialog's edits are stored at once through the service (the
// database and its caches stay in step, the screens and the device see
// them), and the journal keeps, per recipe the dialog touched, the state
// before its first edit and the state its last edit left.
//
// Undoing puts back only what still is as the dialog left it: a value, a
// name, a recipe that another writer (a macro, a read from the device, a
// recipe tag) changed meanwhile keeps that writer's change. Nothing holds
// a transaction or a lock while the dialog is open, so the other writers
// never wait for the operator.
//
// The journal is kept in a file beside the recipe database from the first
// change until OK or Cancel: edits a power cut left unconfirmed are taken
// back at the next start (rollBackUnconfirmed).
class RecipeEditJournal
{
public:
    explicit RecipeEditJournal(RecipeService *service);

    // Around an edit of the dialog: the recipes it may change (those that
    // do not exist yet need not be named) and, once done, those it changed
    // or made.
    void aboutToChange(int group, const QList<int> &recipes);
    void changed(int group, const QList<int> &recipes);
    // A value typed for a field of a recipe, with the bytes it replaced.
    void valueEntered(int group, int recipe, int field, const QByteArray &before, const QByteArray &after);

    bool isEmpty() const;
    // The groups with a change, in the order of their first change.
    QList<int> groups() const;

    // OK: the changes stay.
    void keep();
    // Cancel: the dialog's changes that nobody overwrote are taken back;
    // false when a statement failed (what could be undone is undone).
    bool undo();

    // At start: undoes the journal a dialog left in its file, if any, and
    // removes the file; false when a statement failed.
    static bool rollBackUnconfirmed(RecipeService *service);

    // Takes a journal as its file holds it; false when the bytes are
    // damaged (the entries read before the damage are kept).
    bool read(QIODevice &device);
    // The journal's file beside the service's recipe database.
    static QString filePath(RecipeService *service);

private:
    struct RecipeState
    {
        bool exists = false;
        int position = -1;
        QStringList names;  // per language
        QList<QVariant> values;
    };
    struct Entry
    {
        RecipeState before;
        RecipeState after;
    };
    using Key = QPair<int, int>;  // group, recipe

    friend QDataStream &operator<<(QDataStream &out, const RecipeState &state);
    friend QDataStream &operator>>(QDataStream &in, RecipeState &state);

    RecipeState stateOf(int group, int recipe) const;
    void save() const;
    bool load();
    Entry &entryFor(int group, int recipe);
    bool undoGroup(int group);
    bool restoreRecipe(int group, int recipe, const Entry &entry);

    QPointer<RecipeService> m_service;
    QMap<Key, Entry> m_entries;
    QList<int> m_groups;
};

#endif // RECIPEEDITJOURNAL_H
