#ifndef KRESOURCE_H
#define KRESOURCE_H

#include <QByteArray>
#include <QString>
#include <QVariant>

// The editor's persistent store: texts and byte objects under text ids, in
// the table "ZQEDITOR_RESOURCE_TABLE (id TEXT, value BLOB)" of the SQLite
// file "pirel.res" in the application folder. All state lives in the
// database of the connection "ZQEDITOR_APPLICATION_DB"; the one instance is
// used from the thread that made it.
class KResource final
{
public:
    static const QString ConnectionName;
    static const QString TableName;
    static const QString FileName;
    static const QString LocaleId;

    static KResource *getInstance();
    // Closes the store and forgets its connection, so that the next
    // getInstance() opens the file of the application folder as it is then.
    static void dropInstance();

    // The value of the first row of id as the database gives it (text for
    // setValue() rows, bytes for setObjectData() rows); invalid if none.
    virtual QVariant getValue(const QString &id);
    // Stores the text form of value under id; a null value deletes the rows
    // of id. False only for a null value with nothing to delete.
    virtual bool setValue(const QString &id, QVariant value);
    // The bytes of the first row of id; a null array if none.
    virtual QByteArray getObjectData(const QString &id);
    // As setValue(), for bytes: a null array deletes, an empty one is stored.
    virtual bool setObjectData(const QString &id, QByteArray &data);
    // Renames the rows of currentId. False when currentId has no rows, and
    // when newId has rows of its own: two ids' rows are never merged.
    virtual bool setObjectKey(const QString &currentId, const QString &newId);
    // The stored locale, else the system locale's name (as en_US).
    virtual QString applicationLocale();
    // Stores locale unless it is already the application locale.
    virtual bool setApplicationLocale(QString &locale);

    ~KResource();

private:
    KResource();
    bool hasRows(const QString &id);
    bool store(const QString &id, bool remove, const QVariant &stored);
    QVariant firstValue(const QString &id);

    static KResource *m_instance;
};

#endif // KRESOURCE_H
