#ifndef RECIPERUNTIMETABLECACHE_H
#define RECIPERUNTIMETABLECACHE_H

#include "ktablemodelinterface.h"

#include <QList>
#include <QMap>
#include <QStringList>

// The rows a recipe table shows of one group: a row per recipe, in row
// order, with its row number and its name in the current language. It
// announces every change of the names with rowCountChanged().
class RecipeRuntimeTableCache : public KTableModelInterface
{
    Q_OBJECT

public:
    RecipeRuntimeTableCache();
    // Copies the names and heads; connections stay with the original.
    RecipeRuntimeTableCache(const RecipeRuntimeTableCache &other);
    RecipeRuntimeTableCache &operator=(const RecipeRuntimeTableCache &other);

    bool updateContent(const QStringList &names);

    int rowCount() override { return m_names.size(); }
    int columnCount() override { return m_heads.size(); }
    QList<QString> headStrings() override { return m_heads; }
    QString dataAt(int row, int column) override;
    QString detailAt(int row) override { return m_names.value(row); }

private:
    QStringList m_names;
    QStringList m_heads;
};

// The recipe table models, one per group, made on first request and kept
// at the same address while the cache lives.
class RecipeRuntimeCache
{
public:
    // Null while the group has no model.
    KTableModelInterface *recipeTableModel(int group);
    // Makes the group's model when it has none and gives it the names.
    void initData(int group, const QStringList &names);
    // The models of these groups that exist take the groups' names anew;
    // a group that lost all its recipes keeps the names it showed.
    void dataChanged(const QList<int> &groups);

private:
    QMap<int, RecipeRuntimeTableCache> m_models;
};

#endif // RECIPERUNTIMETABLECACHE_H
