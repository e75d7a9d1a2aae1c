#ifndef RECIPETAGMANAGER_H
#define RECIPETAGMANAGER_H

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

class RecipeService;

// The names and ids under which the tag database knows recipe values:
// a recipe tag "R>g_f" for every field (g the group's position, f the
// field's position in the group), "R>g" for every group, and the row
// tags "R>g_fIr" that screens ask for. Each field and row tag borrows the
// type and length of its connected tag.
//
// The editor computes the recipe tag map from the cached definitions and
// drops row tags whose field is gone; the panel runtime reads the map the
// compile step stored in "recipe.db" and takes the row tags as stored.
class RecipeTagManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int FirstRowTagId = 50001;

    RecipeTagManager(QObject *parent, RecipeService *service);

public slots:
    // The recipe tag map as a data stream: names, then connections.
    QByteArray exportRecipeTagMap();
    void importRecipeTagMap(QByteArray &setting);
    void setRecipeTagMap(bool reset, QMap<int, QString> &rcpTagAddrs, QMap<int, int> &rcpTagConnectTagIDMap);
    // -1 for a name not of the form "R>...I..." or whose field tag is unknown.
    void addRecipeRowTag(QString rcpRowAddr, int &newid);
    void setRecipeRowTagMap(bool reset, QMap<int, QString> &rcpRowTagAddrs, QMap<int, int> &rcpRowTagConnectTagIDMap);

private:
    // The recipe tag id named `name`, -1 when none.
    int recipeTagIdOf(const QString &name) const;
    static QString fieldTagNameOf(const QString &rowTagName);
    void rebuildFromDefinitions();
    void dropStaleRowTags();

    RecipeService *m_service;
    QMap<int, QString> m_tagNames;
    QMap<int, int> m_tagConnections;
    QMap<int, QString> m_rowTagNames;
    QMap<int, int> m_rowTagConnections;
};

#endif // RECIPETAGMANAGER_H
