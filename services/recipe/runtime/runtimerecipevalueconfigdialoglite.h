#ifndef RUNTIMERECIPEVALUECONFIGDIALOGLITE_H
#define RUNTIMERECIPEVALUECONFIGDIALOGLITE_H

#include "krecipeselector.h"
#include "recipeeditdialog.h"

#include <QMap>
#include <QPointer>
#include <QTableWidget>
#include <QVariant>

class QGroupBox;
class QPushButton;
class QVBoxLayout;

// The small recipe dialog of one group ("RcpManageLite"): a recipe
// selector and a two-column table of the chosen recipe's field names and
// values. A value press opens the keypad; the recipe can be deleted (after
// a confirmation), read from or written to the device. OK keeps the
// changes and Cancel takes them back (RecipeEditDialog).
//
// In writer mode ("RcpWriter") only the selector, "Write to PLC" and
// "Cancel" show: nothing is changed there.
class RuntimeRecipeValueConfigDialogLite : public RecipeEditDialog
{
    Q_OBJECT

public:
    RuntimeRecipeValueConfigDialogLite(RecipeService *service, RecipeRuntimeProcessor *processor, int groupId,
                                       bool writerMode, QWidget *parent = nullptr);

    KRecipeSelector *selector() const { return m_selector; }
    QTableWidget *valueTable() const { return m_table; }
    int recipeId() const { return m_recipeId; }

signals:
    void on_pushButtonReadPLC_clickedSignal(int rcpGrpID, int rcpID, bool updateObserver, bool useDBTransaction);
    void on_pushButtonWritePLC_clickedSignal(int rcpGrpID, int rcpID);

private:
    void setupUi();
    void setRecipeSelector();
    void createRecipeGroupTable(int rcpGrpID, int rcpID);
    void itemPressedSlot(QTableWidgetItem *item);
    void updateRcpDataSlot(int rcpGrpID, int rcpID, int rcpFieldRowID);
    void setValueText(int row, const QVariant &stored);
    void deleteRecipe();
    void writeToPLC();
    void writeToPLCResult(int rcpGrpID, int rcpID, const QString &report);
    void readFromPLC();
    void readFromPLCResult(int rcpGrpID, int rcpID, bool result);
    void connectReaderWriter();
    void setControlsEnabled(bool enabled);
    void showMessage(const QString &text);

    int m_groupId;
    bool m_writerMode;
    int m_recipeId = -1;
    int m_languageIndex = -1;
    bool m_readerWriterConnected = false;
    bool m_reading = false;
    bool m_writing = false;
    QMap<int, QMap<int, QVariant>> m_fields;
    QPointer<KRecipeSelector> m_selector;
    QPointer<QTableWidget> m_table;

    QVBoxLayout *m_layout = nullptr;
    QGroupBox *m_selectorBox = nullptr;
    QGroupBox *m_valueBox = nullptr;
    QWidget *m_tableHolder = nullptr;
    QPushButton *m_ok = nullptr, *m_cancel = nullptr, *m_delete = nullptr, *m_write = nullptr, *m_read = nullptr;
};

#endif // RUNTIMERECIPEVALUECONFIGDIALOGLITE_H
