#ifndef EDITORTAGDATABASE_H
#define EDITORTAGDATABASE_H

#include "tempappdir.h"

#include <QString>
#include <QStringList>

class TagSystem;

// The tag database as the editor opens it: a fresh file "tags" in the
// database folder of a temporary application folder, on a tag database
// made without a project key. Dropped with the object.
class EditorTagDatabase
{
public:
    EditorTagDatabase();
    ~EditorTagDatabase();

    TagSystem *tags() const { return m_tags; }
    bool isValid() const { return m_tags != nullptr; }

    // The columns of the tag named `name` as texts, in table order, id left
    // out; empty when no tag or more than one has that name.
    QStringList row(const QString &name) const;
    int count(const QString &name) const;
    // Runs a statement on the tag database; false when it fails.
    bool exec(const QString &statement) const;

private:
    TempAppDir m_app;
    TagSystem *m_tags = nullptr;
};

#endif // EDITORTAGDATABASE_H
