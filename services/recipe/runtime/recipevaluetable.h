#ifndef RECIPEVALUETABLE_H
#define RECIPEVALUETABLE_H

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QTableWidget>
#include <QVariant>
#include <QVariantMap>

class RecipeRuntimeProcessor;
class RecipeService;

// The recipes of one group at run time: a check box, the name and one
// column per field for each recipe, paged to suit the panel. Cells are made
// only when their page first shows. Names are typed on the character
// keyboard, values on the keypad of the tag bound to their field (which
// refuses an entry outside that tag's limits); the last row appends a
// recipe. The checked recipes are deleted, written to or read from the
// device, or exported. All data goes through the recipe service.
class RecipeValueTable : public QTableWidget
{
    Q_OBJECT

public:
    RecipeValueTable(RecipeService *service, RecipeRuntimeProcessor *processor, int groupId, int languageCount,
                     QWidget *parent, int languageIndex, QSize panelSize, bool readOnly = false,
                     const QString &filter = QString(), int horizontalPage = 0, int verticalPage = 0);
    ~RecipeValueTable() override;

    // Rows and field columns per page for a panel size.
    static QSize pageSizeFor(QSize panelSize);

    int currentRecipeGroupID() const { return m_groupId; }
    int totalVerticalPages() const { return m_totalVerticalPages; }
    int totalHorizontalPages() const { return m_totalHorizontalPages; }
    int currentVerticalPage() const { return m_verticalPage; }
    int currentHorizontalPage() const { return m_horizontalPage; }
    int datRowPerPage() const { return m_rowsPerPage; }
    int fieldColumnsPerPage() const { return m_columnsPerPage; }

    void constructPage(int verticalPage, int horizontalPage);
    void hidePage(int verticalPage, int horizontalPage);
    bool leftPage(bool &more);
    bool rightPage(bool &more);
    bool upPage(bool &more);
    bool downPage(bool &more);

    // The recipe id of a table row; -1 for the append row.
    int recipeIdOfRow(int row) const;

signals:
    void selectedItem();
    void tableRowChange();
    void insertData();
    void updateData();
    void error();
    void readFromPLCSignal(int rcpGrpID, int rcpID, bool updateObserver, bool useDBTransaction);
    void writeToPLCSignal(int rcpGrpID, int rcpID);
    void selectedItemSignal();
    // Around each change the table makes to the recipes of its group: the
    // recipes it may change, then those it changed or made.
    void recipesAboutToChange(int rcpGrpID, const QList<int> &rcpIDs);
    void recipesChanged(int rcpGrpID, const QList<int> &rcpIDs);

public slots:
    void selectAll(bool select);
    int selectedRowCount() const;
    void ModifyRecipeNameInRuntime(QVariantMap *infoMap);
    void appendRecipeItemInRuntime(QVariantMap *infoMap);
    void insertRecipeItemInRuntime();
    void insertRecipeItemInRuntime(QVariantMap *infoMap);
    int deleteSelectedRecipeItem();
    void writeToPLC();
    void readFromPLC();
    void readFromPLCResult(int rcpGrpID, int rcpID, bool result);
    void exportData();
    bool importData(bool &noSelectFile);
    void updateRcpDataSlot(int rcpGrpID, int rcpID, int rcpFieldRowID);

private slots:
    void itemPressedSlot(QTableWidgetItem *item);
    void clickedCheckSlot(int row, int column);

private:
    enum InputKind { Rename = 0, Append = 1, Insert = 2 };

    void setPageSize();
    void setDataCache();
    void setDataModel();
    void constructTableWidget(bool constructCurrentPage);
    void constructRowCell(int row, int startCol, int colCnt);
    void setValueCell(int row, int column);
    QVariant recipeValue(int row, int field) const;
    int boundTagOfField(int field) const;
    int recipeTagOfField(int field) const;
    void resetRowIndex();
    // Page rows [first, end) and field columns [first, end) of the table.
    void pageRows(int verticalPage, int &first, int &end) const;
    void pageColumns(int horizontalPage, int &first, int &end) const;
    void showAppendRow();

    void setInputRecipeType(int kind);
    void disconnectInput(int kind);
    void requestText(const QVariantMap &info);
    void requestValue(int row, int field);
    int checkedRow() const;
    QList<class QCheckBox *> checkBoxes() const;
    int newRecipeId() const;
    void showMessageBox(const QString &title, const QString &text);
    void connectReaderWriter();
    void switchTransferControlsOff();
    void switchTransferControlsBackOn();
    void writeToPLCResult(int rcpGrpID, int rcpID, const QString &report);

    QPointer<RecipeService> m_service;
    RecipeRuntimeProcessor *m_processor;
    int m_groupId;
    int m_languageCount;
    int m_languageIndex;
    QSize m_panelSize;
    bool m_readOnly;
    QString m_filter;
    QStringList m_names;
    QList<int> m_ids;
    QMap<int, QMap<int, QVariant>> m_fields;
    bool m_selectAll = false;
    bool m_hasData = false;
    int m_totalVerticalPages = 1;
    int m_totalHorizontalPages = 1;
    int m_verticalPage;
    int m_horizontalPage;
    int m_rowsPerPage = 7;
    int m_columnsPerPage = 5;
    bool m_readerConnected = false;
    int m_writingRecipe = -1;  // the recipe of the write in flight
    // The dialog's controls disabled while a transfer runs, and which were on.
    QList<QPointer<QWidget>> m_switchedOff;
};

#endif // RECIPEVALUETABLE_H
