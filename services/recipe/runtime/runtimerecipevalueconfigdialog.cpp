/*
 * Shows the recipes of one group in a table the size of the panel, with controls for filtering,
 * paging, editing, transfer and import or export. The table does the work on recipes; the dialog
 * passes clicks to it and listens to its signals to keep the count, page controls, buttons and
 * journal in step. A change of group or filter, a deletion or an import replaces the table with a
 * new one, so nothing may rely on the old table afterwards. View mode makes the table read-only
 * and keeps the operation buttons off. Code that sets a control whose signal would rebuild the
 * table or turn a page blocks that signal first.
 */
#include "runtimerecipevalueconfigdialog.h"

#include "abstracti18nengine.h"
#include "heightdelegate.h"
#include "messageboxhook.h"
#include "reciperuntimeprocessor.h"
#include "recipeservice.h"
#include "recipevaluetable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Changes a copy of the widget's font and sets it back, so family and weight stay as they were.
void setPointSize(QWidget *widget, int size)
{
    QFont font = widget->font();
    font.setPointSize(size);
    widget->setFont(font);
}

} // namespace

RuntimeRecipeValueConfigDialog::RuntimeRecipeValueConfigDialog(RecipeService *service,
                                                               RecipeRuntimeProcessor *processor, QSize panelSize,
                                                               bool editMode, QWidget *parent)
    : RecipeEditDialog(service, processor, parent)
    , m_panelSize(panelSize)
    , m_editMode(editMode)
{
    // Comes first: the size test below measures the finished rows, and the later calls fill the
    // widgets made here.
    setupUi();
    // A narrow upright panel, or one narrower than the usual rows, gives
    // export/import and OK/Cancel rows of their own.
    const bool upright = panelSize.width() <= 480 && panelSize.width() < panelSize.height();
    if (upright || minimumSizeHint().width() > panelSize.width()) {
        // Each container leaves the layout it was put in by setupUi(). Index 1 places export and
        // import directly under the top row; OK and Cancel go to the end.
        m_rows->insertWidget(1, m_exportImport);
        m_rows->addWidget(m_okCancel);
    }
    setGeometry(0, 0, panelSize.width(), panelSize.height());
    // The groups must be listed before the table is built, as constructTableContent() takes the
    // group from the current entry. Signals are blocked while listing, so the explicit call is
    // what builds the first table.
    setComboBoxRecipeGroupNameSelect();
    constructTableContent(QString(), 0, 0);
    setWindowFlags(Qt::FramelessWindowHint);
    beepOnPress({m_insert, m_cancel, m_delete, m_export, m_import, m_ok, m_read, m_write, m_groups, m_filter, m_left,
                 m_right, m_up, m_down, m_horizontalPage, m_verticalPage});
}

// The box has no arrows of its own, since the page buttons beside it do the stepping. Its range
// and suffix come from setPageSetting() once a table exists.
QSpinBox *RuntimeRecipeValueConfigDialog::addPageSpinBox(const char *name)
{
    auto *box = new QSpinBox(this);
    box->setObjectName(QLatin1String(name));
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setFrame(true);
    return box;
}

void RuntimeRecipeValueConfigDialog::setupUi()
{
    setObjectName(QStringLiteral("RuntimeRecipeValueConfigDialog"));
    resize(800, 480);
    setMaximumSize(2000, 2000);
    setWindowIcon(QIcon(QStringLiteral(":/service/image/recipe.png")));
    setWindowTitle(tr("Recipe Management"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    // The dialog is the panel's size, also where its rows need more.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    m_groupBox = new QGroupBox(QStringLiteral("%1 (%2)").arg(tr("Edit Recipe Value"),
                                                             m_editMode ? tr("Edit Mode") : tr("View Mode")),
                               this);
    m_groupBox->setObjectName(QStringLiteral("groupBox"));
    outer->addWidget(m_groupBox);
    m_rows = new QVBoxLayout(m_groupBox);
    m_rows->setObjectName(QStringLiteral("verticalLayout_2"));

    // Group, filter, export and import.
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_3"));
    auto *groupLabel = new QLabel(tr("Recipe Group"), this);
    groupLabel->setObjectName(QStringLiteral("labelRecipeName"));
    top->addWidget(groupLabel);
    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("comboBoxRecipeGroupNameSelect"));
    m_groups->setMinimumSize(150, 40);
    setPointSize(m_groups, 15);
    // The combo box is made the delegate's parent because setItemDelegate() does not take
    // ownership.
    m_groups->setItemDelegate(new HeightDelegate(m_groups));
    top->addWidget(m_groups);
    top->addItem(rowSpacer());
    // Item 2 is the spacer after the label and the combo box, so spare width falls between the
    // group and the filter.
    top->setStretch(2, 1);
    auto *filterLabel = new QLabel(tr("Filter"), this);
    filterLabel->setObjectName(QStringLiteral("labelFilter"));
    top->addWidget(filterLabel);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("lineEditRcpNameFilter"));
    m_filter->setMinimumHeight(37);
    setPointSize(m_filter, 15);
    top->addWidget(m_filter);
    // Both buttons sit in a widget of their own so that the constructor can move them to another
    // row in one step.
    m_exportImport = new QWidget(this);
    m_exportImport->setObjectName(QStringLiteral("containerExportImport"));
    auto *files = new QHBoxLayout(m_exportImport);
    files->setObjectName(QStringLiteral("horizontalLayout_2"));
    files->setSpacing(0);
    files->setContentsMargins(0, 0, 0, 0);
    files->addItem(rowSpacer());
    m_export = addButton(files, "pushButtonExport", tr("Export"));
    m_import = addButton(files, "pushButtonImport", tr("Import"));
    for (QPushButton *button : {m_export, m_import}) {
        button->setMinimumHeight(40);
        button->setMaximumHeight(50);
    }
    top->addWidget(m_exportImport);

    // The table and the horizontal page controls.
    auto *tableOuter = new QHBoxLayout;
    tableOuter->setObjectName(QStringLiteral("horizontalLayoutRecipeTableOutter"));
    // Stays empty here; constructTableContent() adds each new table to it, and deleting a table
    // takes it out again.
    m_tableRow = new QHBoxLayout;
    m_tableRow->setObjectName(QStringLiteral("horizontalLayoutRecipeTable"));
    tableOuter->addLayout(m_tableRow, 1);
    auto *columnPages = new QVBoxLayout;
    columnPages->setObjectName(QStringLiteral("verticalLayout"));
    m_left = addButton(columnPages, "pushButtonLeftPage", QStringLiteral("←"));
    m_horizontalPage = addPageSpinBox("spinBoxHPageIndex");
    columnPages->addWidget(m_horizontalPage);
    m_right = addButton(columnPages, "pushButtonRightPage", QStringLiteral("→"));
    for (QPushButton *button : {m_left, m_right})
        button->setMaximumSize(40, 40);
    tableOuter->addLayout(columnPages);

    // Selection and the number of recipes.
    auto *selection = new QHBoxLayout;
    selection->setObjectName(QStringLiteral("horizontalLayoutRecipeTable_2"));
    m_selectAll = new QCheckBox(tr("Select / Deselect All"), this);
    m_selectAll->setObjectName(QStringLiteral("checkBoxSelectAll"));
    selection->addWidget(m_selectAll);
    auto *countLabel = new QLabel(tr("Recipe Number :  "), this);
    countLabel->setObjectName(QStringLiteral("labelRecipeGroupNumDesc"));
    countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    countLabel->setMargin(4);
    // The label takes the spare width and aligns right, which keeps its text next to the number.
    selection->addWidget(countLabel, 1);
    m_recipeCount = new QLabel(this);
    m_recipeCount->setObjectName(QStringLiteral("labelRecipeGroupNum"));
    selection->addWidget(m_recipeCount);

    // Edits, device, row pages, Cancel and OK.
    auto *bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout_5"));
    m_delete = addButton(bottom, "pushButtonDelete", tr("Delete"));
    bottom->addItem(rowSpacer());
    m_write = addButton(bottom, "pushButtonWritePLC", tr("Write to PLC"));
    m_write->setMinimumWidth(110);
    bottom->addItem(rowSpacer());
    m_insert = addButton(bottom, "pushButtonInsert", tr("Insert"));
    bottom->addItem(rowSpacer());
    m_read = addButton(bottom, "pushButtonReadPLC", tr("Read from PLC"));
    m_read->setMinimumWidth(120);
    bottom->addItem(rowSpacer());
    for (QPushButton *button : {m_delete, m_write, m_insert, m_read})
        button->setMaximumHeight(50);
    // Holds the row page controls as well as Cancel and OK, so they move together when the
    // constructor gives them a separate row.
    m_okCancel = new QWidget(this);
    m_okCancel->setObjectName(QStringLiteral("containerOkCancel"));
    auto *closing = new QHBoxLayout(m_okCancel);
    closing->setObjectName(QStringLiteral("horizontalLayout_4"));
    closing->setSpacing(1);
    closing->setContentsMargins(1, 1, 1, 1);
    closing->addItem(rowSpacer());
    m_down = addButton(closing, "pushButtonDownPage", QStringLiteral("↓"));
    m_verticalPage = addPageSpinBox("spinBoxVPageIndex");
    closing->addWidget(m_verticalPage);
    m_up = addButton(closing, "pushButtonUpPage", QStringLiteral("↑"));
    closing->addItem(rowSpacer());
    m_cancel = addButton(closing, "pushButtonCancel", tr("Cancel"));
    m_ok = addButton(closing, "pushButtonOK", tr("OK"));
    for (QPushButton *button : {m_down, m_up})
        button->setMaximumSize(40, 50);
    for (QPushButton *button : {m_cancel, m_ok})
        button->setFixedHeight(50);
    bottom->addWidget(m_okCancel);

    // Height is shared 1 : 8 : 2, while the selection row, with stretch 0, keeps to its own need.
    // With 440 pixels to share, the top row gets 40, the table 320 and the bottom row 80, as far
    // as their size limits allow.
    m_rows->addLayout(top, 1);
    m_rows->addLayout(tableOuter, 8);
    m_rows->addLayout(selection, 0);
    m_rows->addLayout(bottom, 2);
    // The buttons grow with the panel's rows.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    // These wait for a table: selectedItemSlot() switches the operations and setPageSetting() the
    // page buttons. Import needs no checked recipe, so it depends on the mode alone.
    for (QPushButton *button : {m_export, m_left, m_delete, m_write, m_insert, m_read, m_up})
        button->setEnabled(false);
    m_import->setEnabled(m_editMode);
    for (QPushButton *button : {m_left, m_right, m_down, m_up})
        button->setAutoRepeat(true);

    // Another group starts without a filter, and the empty string also clears the filter box.
    connect(m_groups, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        m_selectAll->setChecked(false);
        rebuildTable(QString());
    });
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &filter) { rebuildTable(filter); });
    // Uses clicked, which setChecked() does not emit, so unchecking the box from code leaves the
    // rows of the table alone.
    connect(m_selectAll, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_table)
            m_table->selectAll(checked);
    });
    // Insert, write, read and export use m_table without a test. They rely on their buttons being
    // on only while a table with a checked recipe exists.
    connect(m_insert, &QPushButton::clicked, this, [this] { m_table->insertRecipeItemInRuntime(); });
    connect(m_delete, &QPushButton::clicked, this, &RuntimeRecipeValueConfigDialog::deleteRecipes);
    connect(m_write, &QPushButton::clicked, this, [this] { m_table->writeToPLC(); });
    connect(m_read, &QPushButton::clicked, this, [this] { m_table->readFromPLC(); });
    connect(m_export, &QPushButton::clicked, this, [this] { m_table->exportData(); });
    connect(m_import, &QPushButton::clicked, this, &RuntimeRecipeValueConfigDialog::importRecipes);
    connect(m_ok, &QPushButton::clicked, this, [this] { finish(true); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(false); });
    connect(m_down, &QPushButton::clicked, this, [this] { turnPage(&RecipeValueTable::downPage, m_down, m_up, true); });
    connect(m_up, &QPushButton::clicked, this, [this] { turnPage(&RecipeValueTable::upPage, m_up, m_down, true); });
    connect(m_right, &QPushButton::clicked, this,
            [this] { turnPage(&RecipeValueTable::rightPage, m_right, m_left, false); });
    connect(m_left, &QPushButton::clicked, this,
            [this] { turnPage(&RecipeValueTable::leftPage, m_left, m_right, false); });
    // valueChanged also fires for setValue() and for a range that moves the value, hence the
    // blockers wherever code sets these boxes. It fires while typing too: entering 1 and then 2 in
    // an emptied box shows page 1 before page 12, if both are in range.
    for (QSpinBox *box : {m_horizontalPage, m_verticalPage})
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this, [this, box](int page) { setCurrentPageIndex(box, page); });
}

void RuntimeRecipeValueConfigDialog::setComboBoxRecipeGroupNameSelect()
{
    // clear() and the first addItem() change the current index, which would otherwise rebuild the
    // table from here.
    const QSignalBlocker blocker(m_groups);
    m_groups->clear();
    if (!m_service)
        return;
    const int language = AbstractI18NEngine::findCurrentLocaleIndex(this);
    // The name is only for display; the group id travels as item data and is what
    // constructTableContent() reads back.
    for (int group : m_service->getRecipeGroupIDList())
        m_groups->addItem(m_service->getRecipeGroupDisplayNameDataCache(language, group), group);
}

void RuntimeRecipeValueConfigDialog::rebuildTable(const QString &filter, int horizontalPage, int verticalPage)
{
    // Deleting the table also ends its connections and discards its check marks. Do not call this
    // from a slot run by the table's own signals, as the sender would be destroyed while still
    // emitting.
    delete m_table;
    constructTableContent(filter, horizontalPage, verticalPage);
}

void RuntimeRecipeValueConfigDialog::constructTableContent(const QString &filter, int horizontalPage, int verticalPage)
{
    // Callers pass an empty filter to reset it, so the box must be emptied to match. Unblocked,
    // clear() would emit textChanged and rebuild the table a second time. A filter that is not
    // empty comes from the box itself.
    if (filter.isEmpty()) {
        const QSignalBlocker blocker(m_filter);
        m_filter->clear();
    }
    // With no service or no group there is nothing to show, and no new table is made.
    if (!m_service || m_groups->currentIndex() < 0)
        return;
    const int group = m_groups->currentData().toInt();
    m_table = new RecipeValueTable(m_service, m_processor, group, AbstractI18NEngine::getInstance()->supportLocaleCount(),
                                   this, AbstractI18NEngine::findCurrentLocaleIndex(this), m_panelSize, !m_editMode,
                                   filter, horizontalPage, verticalPage);
    m_table->setObjectName(QStringLiteral("recipeValueTable"));
    setPageSetting();
    connect(m_table, &RecipeValueTable::selectedItem, this, &RuntimeRecipeValueConfigDialog::selectedItemSlot);
    connect(m_table, &RecipeValueTable::selectedItemSignal, this, &RuntimeRecipeValueConfigDialog::selectedItemSlot);
    connect(m_table, &RecipeValueTable::tableRowChange, this, &RuntimeRecipeValueConfigDialog::setLabelRecipeGroupNum);
    connect(m_table, &RecipeValueTable::insertData, this, &RuntimeRecipeValueConfigDialog::setPageSetting);
    // Rebuilding the table does not switch OK on again, so an error in one table still counts
    // after the group or filter changes.
    connect(m_table, &RecipeValueTable::error, m_ok, [this] { m_ok->setEnabled(false); });
    // The call has to be direct: a queued one would reach the journal only after the table had
    // already changed the recipes.
    connect(m_table, &RecipeValueTable::recipesAboutToChange, this,
            [this](int group, const QList<int> &recipes) { journal().aboutToChange(group, recipes); });
    connect(m_table, &RecipeValueTable::recipesChanged, this,
            [this](int group, const QList<int> &recipes) { journal().changed(group, recipes); });
    m_tableRow->addWidget(m_table);
    // A new table starts with its own rows and check marks, so the count and the buttons are
    // worked out afresh.
    setLabelRecipeGroupNum();
    selectedItemSlot();
}

void RuntimeRecipeValueConfigDialog::setLabelRecipeGroupNum()
{
    // The append row is not a recipe: 6 rows count as 5. qMax keeps a table without rows from
    // giving -1.
    m_recipeCount->setText(QString::number(m_table ? qMax(0, m_table->rowCount() - 1) : 0));
}

// Which operations the checked recipes allow. View mode changes nothing.
void RuntimeRecipeValueConfigDialog::selectedItemSlot()
{
    const int selected = m_table ? m_table->selectedRowCount() : 0;
    m_export->setEnabled(m_editMode && selected > 0);
    // Insert, read and write act on a single recipe. With three checked, only export and delete
    // are on.
    m_insert->setEnabled(m_editMode && selected == 1);
    m_read->setEnabled(m_editMode && selected == 1);
    m_write->setEnabled(m_editMode && selected == 1);
    m_delete->setEnabled(m_editMode && selected > 0);
}

void RuntimeRecipeValueConfigDialog::setPageSetting()
{
    if (!m_table)
        return;
    const int totalHorizontal = m_table->totalHorizontalPages();
    const int totalVertical = m_table->totalVerticalPages();
    setPageWidgetStaticSetting(totalHorizontal, totalVertical, m_table->currentHorizontalPage(),
                               m_table->currentVerticalPage());
    // Setting the range or the value could emit valueChanged, and setCurrentPageIndex() would then
    // hide and construct a page in the middle of this update.
    const QSignalBlocker horizontal(m_horizontalPage);
    const QSignalBlocker vertical(m_verticalPage);
    // Pages count from 0, so the suffix shows the last index rather than the total: three pages
    // give "/2" and a range of 0 to 2.
    m_verticalPage->setSuffix(QStringLiteral("/%1").arg(totalVertical - 1));
    m_horizontalPage->setSuffix(QStringLiteral("/%1").arg(totalHorizontal - 1));
    // The ranges come before the values, since setValue() clamps to the range in force. With an
    // old range of 0 to 1, page 2 would end up as 1.
    m_verticalPage->setRange(0, totalVertical - 1);
    m_horizontalPage->setRange(0, totalHorizontal - 1);
    m_verticalPage->setValue(m_table->currentVerticalPage());
    m_horizontalPage->setValue(m_table->currentHorizontalPage());
}

void RuntimeRecipeValueConfigDialog::setPageWidgetStaticSetting(int totalHorizontal, int totalVertical,
                                                                int currentHorizontal, int currentVertical)
{
    // With three pages, page 0 allows only a step forward, page 1 both ways and page 2 only back.
    // A single page turns both buttons off.
    m_left->setEnabled(currentHorizontal > 0);
    m_right->setEnabled(currentHorizontal < totalHorizontal - 1);
    m_up->setEnabled(currentVertical > 0);
    m_down->setEnabled(currentVertical < totalVertical - 1);
}

// Serves all four page buttons: step is the table's method for the direction, forward the button
// pressed and back its opposite.
void RuntimeRecipeValueConfigDialog::turnPage(bool (RecipeValueTable::*step)(bool &), QPushButton *forward,
                                              QPushButton *back, bool vertical)
{
    // Forward goes off before the step and comes on again only if the step succeeds and reports
    // more pages that way. If it fails, the button stays off and the page box keeps its value.
    forward->setEnabled(false);
    back->setEnabled(true);
    bool more = false;
    if (!m_table || !(m_table->*step)(more))
        return;
    forward->setEnabled(more);
    QSpinBox *box = vertical ? m_verticalPage : m_horizontalPage;
    // The table has already turned the page; an unblocked setValue() would make
    // setCurrentPageIndex() do it again.
    const QSignalBlocker blocker(box);
    box->setValue(vertical ? m_table->currentVerticalPage() : m_table->currentHorizontalPage());
}

// A page typed into a page box.
void RuntimeRecipeValueConfigDialog::setCurrentPageIndex(QSpinBox *box, int page)
{
    if (!m_table)
        return;
    // Both indexes are read before anything changes: hidePage() needs the page now on show, and
    // the one for the other direction is passed on unchanged.
    const int vertical = m_table->currentVerticalPage();
    const int horizontal = m_table->currentHorizontalPage();
    m_table->hidePage(vertical, horizontal);
    const bool columns = box == m_horizontalPage;
    if (columns)
        m_table->constructPage(vertical, page);
    else
        m_table->constructPage(page, horizontal);
    // Taken after constructPage(), from the direction the box belongs to. For page 2 of three, 2 +
    // 1 < 3 is false and the forward button goes off.
    const int total = columns ? m_table->totalHorizontalPages() : m_table->totalVerticalPages();
    QPushButton *back = columns ? m_left : m_up;
    QPushButton *forward = columns ? m_right : m_down;
    back->setEnabled(page > 0);
    forward->setEnabled(page + 1 < total);
}

void RuntimeRecipeValueConfigDialog::deleteRecipes()
{
    if (!m_editMode || !m_table || m_table->selectedRowCount() == 0)
        return;
    // No is the default button, and any answer other than Yes leaves the recipes alone.
    if (MessageBoxHook::question(this, tr("Recipe"), tr("Delete the selected recipes?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The position is read while this table still exists, so that the new one can open at the same
    // page instead of the first.
    const int horizontal = m_table->currentHorizontalPage();
    const int vertical = m_table->currentVerticalPage();
    // When nothing was deleted, the table stays with its check marks and filter. Otherwise the
    // rebuild also drops the filter.
    if (m_table->deleteSelectedRecipeItem() > 0) {
        rebuildTable(QString(), horizontal, vertical);
        m_selectAll->setChecked(false);
    }
}

// A failed import stores nothing (the service imports in one transaction).
void RuntimeRecipeValueConfigDialog::importRecipes()
{
    bool noFile = false;
    if (!m_editMode || !m_table)
        return;
    // The result is not needed: noFile alone decides. Without a chosen file the table keeps its
    // filter, page and check marks; after any other outcome, a failed import included, it is
    // rebuilt from the service.
    m_table->importData(noFile);
    if (!noFile)
        rebuildTable(QString());
}
