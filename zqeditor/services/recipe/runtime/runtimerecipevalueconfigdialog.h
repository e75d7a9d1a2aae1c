#ifndef RUNTIMERECIPEVALUECONFIGDIALOG_H
#define RUNTIMERECIPEVALUECONFIGDIALOG_H

#include <QPointer>
#include <QSize>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QVBoxLayout;
class RecipeRuntimeProcessor;
class RecipeService;
class RecipeValueTable;

// The recipe management window of the "RcpManage" action: a group chosen
// in a combo box shows in a recipe value table, with its page, edit and
// device buttons. A new table is made for a new group and after a delete
// or an import. Each edit is stored as it is made; "OK" and "Cancel" close
// the window.
class RuntimeRecipeValueConfigDialog : public QWidget
{
    Q_OBJECT

public:
    RuntimeRecipeValueConfigDialog(RecipeService *service, RecipeRuntimeProcessor *processor, QSize panelSize,
                                   QWidget *parent = nullptr);

    RecipeValueTable *table() const { return m_table; }
    QComboBox *groupBox() const { return m_groups; }

private:
    void constructTableContent();
    void addButton(QHBoxLayout *row, const QString &name, const QString &text, void (RuntimeRecipeValueConfigDialog::*slot)());
    void deleteRecipes();
    void importRecipes();
    void page(bool (RecipeValueTable::*step)(bool &));

    QPointer<RecipeService> m_service;
    RecipeRuntimeProcessor *m_processor;
    QSize m_panelSize;
    QComboBox *m_groups;
    QVBoxLayout *m_layout;
    RecipeValueTable *m_table = nullptr;
};

#endif // RUNTIMERECIPEVALUECONFIGDIALOG_H
