#ifndef LOADDATADIALOG_H
#define LOADDATADIALOG_H

#include <QDialog>
#include <QList>
#include <QMap>

class QComboBox;
class RecipeServiceInterfaceForWidget;

// Asks for a recipe group (among the given ones) and a recipe of it.
class LoadDataDialog : public QDialog
{
    Q_OBJECT

public:
    LoadDataDialog(const QList<int> &groupIds, const QMap<int, QString> &groupNames,
                   RecipeServiceInterfaceForWidget *recipes, QWidget *parent = nullptr);

    // Builds the rows and lists the first group's recipes.
    void init();

    QComboBox *groupBox() const { return m_groupBox; }
    QComboBox *itemBox() const { return m_itemBox; }
    // The chosen group's id, -1 for none.
    int groupId() const;
    // The chosen recipe's position in its group, -1 for none.
    int recipePosition() const;

public slots:
    void slotGroupChanged(int index);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QList<int> m_groupIds;
    QMap<int, QString> m_groupNames;
    RecipeServiceInterfaceForWidget *m_recipes;
    QComboBox *m_groupBox = nullptr;
    QComboBox *m_itemBox = nullptr;
};

#endif // LOADDATADIALOG_H
