#ifndef RUNTIMERECIPEVALUECONFIGDIALOG_H
#define RUNTIMERECIPEVALUECONFIGDIALOG_H

#include "recipeeditdialog.h"
#include "recipevaluetable.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class RecipeRuntimeProcessor;
class RecipeService;

// The full-screen "Recipe Management" window of the "RcpManage" action:
// a group chosen in a combo box and filtered by name shows in a recipe
// value table, paged, with its edit and device buttons.
//
// OK keeps the changes and Cancel takes them back (RecipeEditDialog). In
// view mode the table is read-only and nothing can be deleted, inserted,
// imported or exported, or written to or read from the device.
class RuntimeRecipeValueConfigDialog : public RecipeEditDialog
{
    Q_OBJECT

public:
    RuntimeRecipeValueConfigDialog(RecipeService *service, RecipeRuntimeProcessor *processor, QSize panelSize,
                                   bool editMode, QWidget *parent = nullptr);

    RecipeValueTable *table() const { return m_table; }
    bool editMode() const { return m_editMode; }

public slots:
    void setLabelRecipeGroupNum();

private:
    void setupUi();
    QSpinBox *addPageSpinBox(const char *name);
    void setComboBoxRecipeGroupNameSelect();
    void constructTableContent(const QString &filter, int horizontalPage, int verticalPage);
    void rebuildTable(const QString &filter, int horizontalPage = 0, int verticalPage = 0);
    void selectedItemSlot();
    void setPageSetting();
    void setPageWidgetStaticSetting(int totalHorizontal, int totalVertical, int currentHorizontal, int currentVertical);
    void turnPage(bool (RecipeValueTable::*step)(bool &), QPushButton *forward, QPushButton *back, bool vertical);
    void setCurrentPageIndex(QSpinBox *box, int page);
    void deleteRecipes();
    void importRecipes();

    QPointer<RecipeValueTable> m_table;
    QSize m_panelSize;
    bool m_editMode;

    QGroupBox *m_groupBox = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QComboBox *m_groups = nullptr;
    QLineEdit *m_filter = nullptr;
    QWidget *m_exportImport = nullptr;
    QWidget *m_okCancel = nullptr;
    QHBoxLayout *m_tableRow = nullptr;
    QCheckBox *m_selectAll = nullptr;
    QLabel *m_recipeCount = nullptr;
    QSpinBox *m_horizontalPage = nullptr;
    QSpinBox *m_verticalPage = nullptr;
    QPushButton *m_export = nullptr, *m_import = nullptr, *m_left = nullptr, *m_right = nullptr;
    QPushButton *m_delete = nullptr, *m_write = nullptr, *m_insert = nullptr, *m_read = nullptr;
    QPushButton *m_down = nullptr, *m_up = nullptr, *m_cancel = nullptr, *m_ok = nullptr;
};

#endif // RUNTIMERECIPEVALUECONFIGDIALOG_H
