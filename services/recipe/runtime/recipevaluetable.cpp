/*
 * Shows one recipe group as a paged table with a row per recipe and a column per field, and starts
 * edits, deletes, file and device transfers on it. A row number is the index into the id and name
 * lists, which are reloaded from the service and filtered in step, so both must change together.
 * Cells are made when their page is first shown, and paging otherwise only hides and shows rows
 * and columns. Keypad texts and device answers come back later through signals, so each request
 * leaves behind the handler or state that its answer needs.
 */
#include "recipevaluetable.h"

#include "applicationinputcontext.h"
#include "kinputpanelevent.h"
#include "recipeplcreaderwriter.h"
#include "reciperuntimeprocessor.h"
#include "recipeschema.h"
#include "recipeservice.h"
#include "recipevalueentry.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include "messageboxhook.h"

#include <algorithm>

namespace {

constexpr int CheckColumn = 0;
constexpr int NameColumn = 1;
// Field f sits in column f + 2; the two columns before it belong to no page and stay visible.
constexpr int FirstFieldColumn = 2;
// checkBoxes() finds the row boxes by this prefix, so any code that names a box must use it.
const char CheckBoxPrefix[] = "chk_rcp_";

// The dialog controls that could change the table or its transaction, or
// start another transfer, while one with the device runs.
const QStringList ControlsOffDuringTransfer{
    QStringLiteral("pushButtonCancel"),        QStringLiteral("pushButtonOK"),
    QStringLiteral("pushButtonImport"),        QStringLiteral("pushButtonExport"),
    QStringLiteral("lineEditRcpNameFilter"),   QStringLiteral("comboBoxRecipeGroupNameSelect"),
    QStringLiteral("pushButtonDelete"),        QStringLiteral("pushButtonWritePLC"),
    QStringLiteral("pushButtonInsert"),        QStringLiteral("pushButtonReadPLC"),
    QStringLiteral("checkBoxSelectAll")};

// Indexed by the input kind, so the order must follow the values of Rename, Append and Insert.
const char *const InputSlots[] = {SLOT(ModifyRecipeNameInRuntime(QVariantMap*)),
                                  SLOT(appendRecipeItemInRuntime(QVariantMap*)),
                                  SLOT(insertRecipeItemInRuntime(QVariantMap*))};

// Rounds up, but never below one page: with 15 per page, 15 entries need 1 page, 16 need 2 and 0
// still give 1. That keeps the upper bound in constructPage() from going negative. perPage must
// not be zero.
int pagesFor(int count, int perPage)
{
    return count / perPage + ((count % perPage) > 0 || count == 0 ? 1 : 0);
}

} // namespace

RecipeValueTable::RecipeValueTable(RecipeService *service, RecipeRuntimeProcessor *processor, int groupId,
                                   int languageCount, QWidget *parent, int languageIndex, QSize panelSize,
                                   bool readOnly, const QString &filter, int horizontalPage, int verticalPage)
    : QTableWidget(parent)
    , m_service(service)
    , m_processor(processor)
    , m_groupId(groupId)
    , m_languageCount(languageCount)
    , m_languageIndex(languageIndex)
    , m_panelSize(panelSize)
    , m_readOnly(readOnly)
    , m_filter(filter)
    , m_verticalPage(verticalPage)
    , m_horizontalPage(horizontalPage)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTableWidget::itemPressed, this, &RecipeValueTable::itemPressedSlot);
    connect(this, &QTableWidget::cellClicked, this, &RecipeValueTable::clickedCheckSlot);
    if (m_processor)
        connect(m_processor, &RecipeRuntimeProcessor::updateRcpDataSignal, this, &RecipeValueTable::updateRcpDataSlot);
    // The page size must be known before the table is built, because the page counts are divided
    // by it.
    setPageSize();
    constructTableWidget(true);
}

RecipeValueTable::~RecipeValueTable()
{
    for (int kind : {Rename, Append, Insert})
        disconnectInput(kind);
}

// The width of the result is the number of field columns and the height the number of rows. A
// 480x800 panel gets 2 columns by 15 rows and 1280x800 gets 10 by 15; sizes that fit no case, such
// as 800x480 or 600x1024, get 5 by 7.
QSize RecipeValueTable::pageSizeFor(QSize panel)
{
    const int w = panel.width();
    const int h = panel.height();
    if (w < h && w == 480)
        return {2, 15};
    if (w < h && w >= 800)
        return {5, 25};
    if (w >= h && w >= 1280)
        return {10, 15};
    return {5, 7};
}

void RecipeValueTable::setPageSize()
{
    const QSize page = pageSizeFor(m_panelSize);
    m_columnsPerPage = page.width();
    m_rowsPerPage = page.height();
}

void RecipeValueTable::setDataCache()
{
    if (!m_service)
        return;
    m_names = m_service->getRecipeItemListDataCache(m_languageIndex, m_groupId);
    m_fields = m_service->getRecipeFieldDataMapDataCache(m_groupId);
    m_ids = m_service->getRecipeItemIDList(m_groupId);
    if (m_filter.isEmpty())
        return;
    // Runs backwards so that a removal does not shift the entries still to be looked at. Name and
    // id go at the same index: names A1, B1, A2 with ids 10, 20, 30 and the filter "A" leave ids
    // 10 and 30. The match is case sensitive.
    for (int i = m_names.size() - 1; i >= 0; --i) {
        if (!m_names.at(i).contains(m_filter)) {
            m_names.removeAt(i);
            if (i < m_ids.size())
                m_ids.removeAt(i);
        }
    }
}

void RecipeValueTable::setDataModel()
{
    setDataCache();
    // A group without recipes keeps the table empty, also of the append row.
    m_hasData = m_service && !m_service->getRecipeItemIDList(m_groupId).isEmpty();
    // The test above uses the unfiltered list, so a filter that matches nothing still counts as
    // data and gives one page without recipe rows. For an empty group the page totals are left as
    // they were.
    if (!m_hasData)
        return;
    m_totalVerticalPages = pagesFor(m_ids.size(), m_rowsPerPage);
    m_totalHorizontalPages = pagesFor(m_fields.size(), m_columnsPerPage);
}

void RecipeValueTable::constructTableWidget(bool constructCurrentPage)
{
    setDataModel();
    if (!m_hasData)
        return;
    setColumnCount(m_fields.size() + FirstFieldColumn);
    // One row more than there are recipes: the last one is the append row, which has no id.
    setRowCount(m_ids.size() + 1);
    // Two heads for the two fixed columns, so that the field names start at FirstFieldColumn.
    QStringList heads{QStringLiteral("  "), tr("Recipe Name")};
    heads << m_service->getRecipeFieldDisplayNameListDataCache(m_languageIndex, m_groupId);
    setHorizontalHeaderLabels(heads);
    horizontalHeader()->setSectionsClickable(false);
    // Everything starts hidden and constructPage() reveals one page, so a later page change needs
    // to hide only the page it leaves.
    for (int row = 0; row < rowCount(); ++row)
        setRowHidden(row, true);
    for (int column = FirstFieldColumn; column < columnCount(); ++column)
        setColumnHidden(column, true);
    if (constructCurrentPage)
        constructPage(m_verticalPage, m_horizontalPage);
    else
        constructPage(0, 0);
}

// Gives the half-open range from first up to but not including end. With 7 rows per page and 17
// recipes, page 2 is rows 14 to 16. The cap is the number of ids, so the append row is never part
// of a page.
void RecipeValueTable::pageRows(int verticalPage, int &first, int &end) const
{
    first = verticalPage * m_rowsPerPage;
    end = qMin(first + m_rowsPerPage, m_ids.size());
}

void RecipeValueTable::pageColumns(int horizontalPage, int &first, int &end) const
{
    // With 5 columns per page and 12 fields there are 14 columns, and page 2 covers columns 12 and
    // 13.
    first = FirstFieldColumn + horizontalPage * m_columnsPerPage;
    end = qMin(first + m_columnsPerPage, columnCount());
}

// Makes the missing cells of a page and shows it. It does not hide the page shown before, so a
// caller that changes page must call hidePage() first. A page number out of range is moved to the
// nearest page: 9 of 3 pages becomes 2. Needs the totals from setDataModel().
void RecipeValueTable::constructPage(int verticalPage, int horizontalPage)
{
    m_verticalPage = qBound(0, verticalPage, m_totalVerticalPages - 1);
    m_horizontalPage = qBound(0, horizontalPage, m_totalHorizontalPages - 1);
    int firstRow = 0, endRow = 0, firstColumn = 0, endColumn = 0;
    pageRows(m_verticalPage, firstRow, endRow);
    pageColumns(m_horizontalPage, firstColumn, endColumn);
    for (int row = firstRow; row < endRow; ++row) {
        if (!cellWidget(row, CheckColumn))
            constructRowCell(row, CheckColumn, 1);
        if (!item(row, NameColumn))
            constructRowCell(row, NameColumn, 1);
        // The value cells of a page are made as one block, so the first one stands for all of
        // them. Cells that exist are not read again here; updateRcpDataSlot() keeps them current.
        if (endColumn > firstColumn && !item(row, firstColumn))
            constructRowCell(row, firstColumn, endColumn - firstColumn);
        setRowHidden(row, false);
    }
    for (int column = firstColumn; column < endColumn; ++column)
        setColumnHidden(column, false);
    // A filtered or read-only table keeps its append row hidden.
    if (m_filter.isEmpty() && !m_readOnly)
        showAppendRow();
}

// Shows the extra row behind the last recipe. It gets an item in the name column only, so that is
// the one cell of the row that can report a press through itemPressed.
void RecipeValueTable::showAppendRow()
{
    const int last = rowCount() - 1;
    setRowHidden(last, false);
    setVerticalHeaderItem(last, new QTableWidgetItem(QStringLiteral("...")));
    if (!item(last, NameColumn))
        setItem(last, NameColumn, new QTableWidgetItem);
    item(last, NameColumn)->setText(QStringLiteral("....."));
}

// Works out the page from the current ids, so it must run before they are reloaded; otherwise the
// range may differ from the rows that were shown.
void RecipeValueTable::hidePage(int verticalPage, int horizontalPage)
{
    if (verticalPage >= m_totalVerticalPages || horizontalPage >= m_totalHorizontalPages)
        return;
    int firstRow = 0, endRow = 0, firstColumn = 0, endColumn = 0;
    pageRows(verticalPage, firstRow, endRow);
    pageColumns(horizontalPage, firstColumn, endColumn);
    for (int row = firstRow; row < endRow; ++row)
        setRowHidden(row, true);
    for (int column = firstColumn; column < endColumn; ++column)
        setColumnHidden(column, true);
}

// Returns whether the page changed. more tells whether another step the same way is possible, and
// is left untouched when the result is false. From page 2 it becomes true, from page 1 false.
bool RecipeValueTable::upPage(bool &more)
{
    if (m_verticalPage <= 0)
        return false;
    hidePage(m_verticalPage, m_horizontalPage);
    more = m_verticalPage - 1 >= 1;
    constructPage(m_verticalPage - 1, m_horizontalPage);
    return true;
}

bool RecipeValueTable::downPage(bool &more)
{
    if (m_verticalPage + 1 >= m_totalVerticalPages)
        return false;
    hidePage(m_verticalPage, m_horizontalPage);
    // Counted from the page being entered: with 3 pages, moving from 0 to 1 gives true and from 1
    // to 2 false.
    more = m_verticalPage + 2 < m_totalVerticalPages;
    constructPage(m_verticalPage + 1, m_horizontalPage);
    return true;
}

bool RecipeValueTable::leftPage(bool &more)
{
    if (m_horizontalPage <= 0)
        return false;
    // This hides the rows as well as the columns; constructPage() shows the same rows again with
    // the new columns.
    hidePage(m_verticalPage, m_horizontalPage);
    more = m_horizontalPage - 1 >= 1;
    constructPage(m_verticalPage, m_horizontalPage - 1);
    return true;
}

bool RecipeValueTable::rightPage(bool &more)
{
    if (m_horizontalPage + 1 >= m_totalHorizontalPages)
        return false;
    hidePage(m_verticalPage, m_horizontalPage);
    more = m_horizontalPage + 2 < m_totalHorizontalPages;
    constructPage(m_verticalPage, m_horizontalPage + 1);
    return true;
}

// Gives -1 for the append row and for rows out of range. Callers rely on this to refuse an action
// that has no recipe.
int RecipeValueTable::recipeIdOfRow(int row) const
{
    return row >= 0 && row < m_ids.size() ? m_ids.at(row) : -1;
}

// Fills colCnt cells of one recipe row from startCol on, making those that are missing and
// refreshing the text of the others. The append row is refused, as it has no id to read values
// for.
void RecipeValueTable::constructRowCell(int row, int startCol, int colCnt)
{
    if (row >= m_ids.size())
        return;
    for (int column = startCol; column < startCol + colCnt; ++column) {
        if (column == CheckColumn) {
            setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(row)));
            auto *box = qobject_cast<QCheckBox *>(cellWidget(row, CheckColumn));
            if (!box) {
                box = new QCheckBox;
                connect(box, &QCheckBox::clicked, this, &RecipeValueTable::selectedItem, Qt::UniqueConnection);
                // A box made after select-all starts checked, so pages opened later agree with
                // those already built.
                box->setChecked(m_selectAll);
            }
            box->setObjectName(CheckBoxPrefix + QString::number(row));
            // Delete and export find their recipe through this property, so it must match the row
            // the box sits in.
            box->setProperty("row", row);
            setCellWidget(row, CheckColumn, box);
            setColumnWidth(CheckColumn, 50);
        } else if (column == NameColumn) {
            if (!item(row, NameColumn))
                setItem(row, NameColumn, new QTableWidgetItem);
            item(row, NameColumn)->setText(m_names.value(row));
        } else {
            setValueCell(row, column);
        }
    }
}

// Values show as the tag bound to their field reads them.
void RecipeValueTable::setValueCell(int row, int column)
{
    const int field = column - FirstFieldColumn;
    const int tag = boundTagOfField(field);
    if (!item(row, column))
        setItem(row, column, new QTableWidgetItem);
    item(row, column)->setText(RecipeValueEntry::displayText(tag, recipeValue(row, field)));
    item(row, column)->setData(Qt::UserRole, tag);
}

// Fetches the whole value list of the recipe and picks one entry. An unknown row, a failed read or
// a field beyond the list gives an invalid value, which shows as empty text.
QVariant RecipeValueTable::recipeValue(int row, int field) const
{
    const int recipe = recipeIdOfRow(row);
    QList<QVariant> values;
    if (recipe < 0 || !m_service || !m_service->getRecipeVariantList(m_groupId, recipe, values))
        return QVariant();
    return values.value(field);
}

// field is a position among the keys of m_fields, not a key itself. The bound tag decides how a
// value is shown and which limits its entry has; -1 means there is none.
int RecipeValueTable::boundTagOfField(int field) const
{
    const QList<int> ids = m_fields.keys();
    return field >= 0 && field < ids.size() ? m_fields.value(ids.at(field)).value(TagIDIndex, -1).toInt() : -1;
}

// The same lookup for the recipe tag, through which the keypad writes the value.
int RecipeValueTable::recipeTagOfField(int field) const
{
    const QList<int> ids = m_fields.keys();
    return field >= 0 && field < ids.size() ? m_fields.value(ids.at(field)).value(RcpTagIDIndex, -1).toInt() : -1;
}

// Redraws changed values; -1 as the field stands for all fields of the recipe. Only cells that
// exist are touched, hidden pages included, since the others read the current value when they are
// made. A change that reaches no cell does not emit updateData.
void RecipeValueTable::updateRcpDataSlot(int rcpGrpID, int rcpID, int rcpFieldRowID)
{
    const int row = m_ids.indexOf(rcpID);
    if (rcpGrpID != m_groupId || row < 0)
        return;
    bool shown = false;
    for (int field = 0; field < m_fields.size(); ++field) {
        if ((rcpFieldRowID == -1 || rcpFieldRowID == field) && item(row, FirstFieldColumn + field)) {
            setValueCell(row, FirstFieldColumn + field);
            shown = true;
        }
    }
    if (shown)
        emit updateData();
}

// --- selection ---------------------------------------------------------------

QList<QCheckBox *> RecipeValueTable::checkBoxes() const
{
    // Lists the boxes built so far, which may be fewer than the recipes. Their order need not be
    // the row order, so callers use the row property.
    QList<QCheckBox *> boxes;
    for (QCheckBox *box : findChildren<QCheckBox *>()) {
        if (box->objectName().startsWith(QLatin1String(CheckBoxPrefix)))
            boxes << box;
    }
    return boxes;
}

void RecipeValueTable::clickedCheckSlot(int row, int column)
{
    if (column != CheckColumn)
        return;
    // A click beside the box but inside its cell counts too. Going through click() makes the box
    // emit clicked, and with it selectedItem. The append row has no box, so nothing happens there.
    if (auto *box = qobject_cast<QCheckBox *>(cellWidget(row, CheckColumn)))
        box->click();
}

void RecipeValueTable::selectAll(bool select)
{
    m_selectAll = select;
    for (QCheckBox *box : checkBoxes())
        box->setChecked(select);
    // setChecked() does not emit clicked, so the change is announced once here rather than by the
    // boxes.
    emit selectedItem();
}

// With select-all, the rows whose check box was never made count as checked.
int RecipeValueTable::selectedRowCount() const
{
    const QList<QCheckBox *> boxes = checkBoxes();
    const int checked = int(std::count_if(boxes.cbegin(), boxes.cend(), [](QCheckBox *box) { return box->isChecked(); }));
    // With 40 recipes, 15 boxes made and one of them unchecked, select-all gives 14 + 40 - 15 =
    // 39.
    return m_selectAll ? checked + m_ids.size() - boxes.size() : checked;
}

// Insert, read and write act on this one row: the topmost checked one, however many are checked.
// Rows without a box are passed over, and -1 means none was found.
int RecipeValueTable::checkedRow() const
{
    for (int row = 0; row < m_ids.size(); ++row) {
        auto *box = qobject_cast<QCheckBox *>(cellWidget(row, CheckColumn));
        if (box && box->isChecked())
            return row;
    }
    return -1;
}

// Numbers rows and boxes anew and unchecks them. The append row gets a number as well, so
// constructPage() has to follow to give it back its dots.
void RecipeValueTable::resetRowIndex()
{
    for (int row = 0; row < rowCount(); ++row) {
        setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(row)));
        if (auto *box = qobject_cast<QCheckBox *>(cellWidget(row, CheckColumn))) {
            box->setChecked(false);
            box->setObjectName(CheckBoxPrefix + QString::number(row));
            box->setProperty("row", row);
        }
    }
}

// --- keyboard ----------------------------------------------------------------

void RecipeValueTable::itemPressedSlot(QTableWidgetItem *pressed)
{
    if (m_readOnly || !pressed)
        return;
    const int row = pressed->row();
    const int column = pressed->column();
    if (column == NameColumn) {
        QVariantMap info{{QStringLiteral("rcpID"), recipeIdOfRow(row)}, {QStringLiteral("row"), row}};
        // The last row is the append row, where a press asks for a new recipe's name instead of a
        // new name for an existing one.
        if (row == rowCount() - 1) {
            setInputRecipeType(Append);
        } else {
            // The rename handler compares against this to notice a name that was left as it was.
            info.insert(QStringLiteral("originalText"), m_names.value(row));
            setInputRecipeType(Rename);
        }
        requestText(info);
    } else if (column >= FirstFieldColumn && row < m_ids.size()) {
        requestValue(row, column - FirstFieldColumn);
    }
}

// One handler at a time: a request the operator cancelled must not give the
// next text to a stale handler.
void RecipeValueTable::setInputRecipeType(int kind)
{
    ApplicationInputContext *context = ApplicationInputContext::application();
    // The range check also guards the index into InputSlots.
    if (!context || kind < Rename || kind > Insert)
        return;
    for (int other : {Rename, Append, Insert}) {
        if (other != kind)
            disconnectInput(other);
    }
    // The unique flag keeps a repeated request from running the handler twice for one text. The
    // direct call reads the map before the emit returns, so nothing depends on how long the sender
    // keeps it.
    connect(context, SIGNAL(sendCharacterSignal(QVariantMap*)), this, InputSlots[kind],
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
}

void RecipeValueTable::disconnectInput(int kind)
{
    if (ApplicationInputContext *context = ApplicationInputContext::application())
        disconnect(context, SIGNAL(sendCharacterSignal(QVariantMap*)), this, InputSlots[kind]);
}

// Callers connect the handler first, so that an answer finds it however soon it comes.
void RecipeValueTable::requestText(const QVariantMap &info)
{
    ApplicationInputContext *context = ApplicationInputContext::application();
    if (!context)
        return;
    KInputPanelEvent request(KInputPanelEvent::TextRequest);
    request.setInputInfo(info, nullptr);
    context->setFocusWidget(nullptr);
    context->filterEvent(&request);
}

void RecipeValueTable::requestValue(int row, int field)
{
    // No text handler is involved: the keypad writes through the recipe tag, and the cell is
    // redrawn when updateRcpDataSignal arrives.
    RecipeValueEntry::requestKeypad(recipeTagOfField(field), recipeIdOfRow(row), boundTagOfField(field));
}

void RecipeValueTable::ModifyRecipeNameInRuntime(QVariantMap *infoMap)
{
    // Disconnecting first makes the handler take one text per request, also when that text is then
    // refused.
    disconnectInput(Rename);
    if (!infoMap || !m_service)
        return;
    const int row = infoMap->value(QStringLiteral("row"), -1).toInt();
    const QString old = infoMap->value(QStringLiteral("originalText")).toString();
    const QString name = infoMap->value(QStringLiteral("inpuText")).toString();
    if (name.isEmpty() || name == old || recipeIdOfRow(row) < 0)
        return;
    // Asks the service for the names of the whole group, because m_names may lack those hidden by
    // the filter.
    if (m_service->getRecipeItemListDataCache(m_languageIndex, m_groupId).contains(name)) {
        showMessageBox(tr("Duplicate recipe record"),
                       tr("The record already exists! Please rename the record to avoid duplicate records."));
        return;
    }
    const QList<int> renamed{recipeIdOfRow(row)};
    emit recipesAboutToChange(m_groupId, renamed);
    const bool stored = m_service->updateRecipeItemRuntime(m_groupId, renamed.first(), m_languageIndex, name);
    // Sent whether or not the name was stored, so that each recipesAboutToChange is followed by
    // its counterpart.
    emit recipesChanged(m_groupId, renamed);
    if (!stored)
        return;
    emit updateData();
    item(row, NameColumn)->setText(name);
    // Only this entry is replaced and the filter is not run again, so a renamed row stays in place
    // even if it no longer matches.
    m_names[row] = name;
}

// The largest id of the group plus 10: ids 10, 40, 20 give 50, and an empty group starts at 10.
// Needs m_service, which the callers check.
int RecipeValueTable::newRecipeId() const
{
    const QList<int> ids = m_service->getRecipeItemIDList(m_groupId);
    return ids.isEmpty() ? 10 : *std::max_element(ids.cbegin(), ids.cend()) + 10;
}

void RecipeValueTable::appendRecipeItemInRuntime(QVariantMap *infoMap)
{
    disconnectInput(Append);
    if (!infoMap || !m_service || !infoMap->contains(QStringLiteral("row")))
        return;
    const QString name = infoMap->value(QStringLiteral("inpuText")).toString();
    if (name.isEmpty())
        return;
    // The append row shows only without a filter, where m_names holds the names of the whole
    // group.
    if (m_names.contains(name)) {
        MessageBoxHook::information(nullptr, tr("Recipe"), tr("The Recipe Name already exist, please rename it."),
                                 QMessageBox::Ok);
        return;
    }
    // Hidden while the id list is still the old one, as the page range is computed from it.
    hidePage(m_verticalPage, m_horizontalPage);
    // Ids are taken from the whole group, so that a new id is never in use.
    const int id = newRecipeId();
    // The value row is added only once the recipe itself is stored.
    const bool appended = m_service->appendRecipeItemRuntime(m_groupId, id, name)
                          && m_service->appendRecipeValueTableRow(m_groupId, id, true, false);
    emit recipesChanged(m_groupId, {id});
    if (!appended) {
        constructPage(m_verticalPage, m_horizontalPage);
        return;
    }
    // The append row becomes the new recipe's row; a new append row follows.
    delete takeItem(rowCount() - 1, NameColumn);
    // With its old name item gone, the former append row is filled like any new row;
    // constructPage() skips cells that already have an item.
    insertRow(rowCount());
    setDataModel();
    // The totals are fresh by now: with 7 rows per page, a 15th recipe opens a third page, and the
    // table moves there to show it.
    constructPage(m_totalVerticalPages - 1, m_horizontalPage);
    emit insertData();
    emit tableRowChange();
}

// First half of an insert: it remembers the topmost checked row and asks for a name. The overload
// taking a map does the insert when the text arrives.
void RecipeValueTable::insertRecipeItemInRuntime()
{
    const int row = checkedRow();
    if (row < 0)
        return;
    setInputRecipeType(Insert);
    requestText({{QStringLiteral("row"), row}});
}

void RecipeValueTable::insertRecipeItemInRuntime(QVariantMap *infoMap)
{
    disconnectInput(Insert);
    if (!infoMap || !m_service || !infoMap->contains(QStringLiteral("row")))
        return;
    const QString name = infoMap->value(QStringLiteral("inpuText")).toString();
    const int row = infoMap->value(QStringLiteral("row")).toInt();
    if (m_service->getRecipeItemListDataCache(m_languageIndex, m_groupId).contains(name)) {
        MessageBoxHook::information(nullptr, tr("Recipe"), tr("The Recipe Name already exist, please rename it."),
                                 QMessageBox::Ok);
        return;
    }
    // The group's whole list: a filter must not hide ids from the insert.
    QList<int> ids = m_service->getRecipeItemIDList(m_groupId);
    const int id = newRecipeId();
    // The row counts within the filtered list, the position within the whole group. With ids 10,
    // 20, 30 and a filter that leaves only 30, row 0 means position 2, and the new id 40 gives 10,
    // 20, 40, 30.
    int position = ids.indexOf(recipeIdOfRow(row));
    // An empty name or a row that no longer has a recipe ends in the failure message below, and
    // the service is not asked to insert.
    bool inserted = !name.isEmpty() && position >= 0;
    if (inserted) {
        ids.insert(position, id);
        inserted = m_service->insertRecipeItemRuntime(m_groupId, position, ids, name)
                   && m_service->appendRecipeValueTableRow(m_groupId, id, true, false);
        emit recipesChanged(m_groupId, {id});
    }
    if (!inserted) {
        emit error();
        MessageBoxHook::information(nullptr, tr("Recipe"), tr("Insert new recipe item fail, please cancel the action."),
                                 QMessageBox::Ok);
        return;
    }
    // Has to come before setDataModel(), which replaces the ids that the visible range is computed
    // from.
    hidePage(m_verticalPage, m_horizontalPage);
    // Each row keeps standing for the recipe it shows: the cells are made anew.
    clearContents();
    setDataModel();
    setRowCount(m_ids.size() + 1);
    emit tableRowChange();
    resetRowIndex();
    // Comes after the renumbering, which leaves numbers in the append row's header, and stays on
    // the page the operator was on.
    constructPage(m_verticalPage, m_horizontalPage);
    emit insertData();
}

// --- delete, device, files ---------------------------------------------------

int RecipeValueTable::deleteSelectedRecipeItem()
{
    // Deletes the checked recipes and returns how many, or 0 when nothing was chosen or the delete
    // failed. On success the rows of this table are left as they are.
    if (!m_service)
        return 0;
    QList<int> rows;
    QList<int> unchecked;
    for (QCheckBox *box : checkBoxes()) {
        bool isInt = false;
        const int row = box->property("row").toInt(&isInt);
        if (!isInt)
            continue;
        if (box->isChecked())
            rows << row;
        else
            unchecked << recipeIdOfRow(row);
    }
    QList<int> ids;
    // Rows on pages never opened have no box, so select-all takes every listed id except the
    // unchecked ones: 10, 20, 30 with 20 unchecked gives 30, 10. Under a filter only the matching
    // recipes are listed.
    if (m_selectAll) {
        for (int i = m_ids.size() - 1; i >= 0; --i) {
            if (!unchecked.contains(m_ids.at(i)))
                ids << m_ids.at(i);
        }
    } else {
        // Highest row first, the same order as in the select-all case.
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int row : qAsConst(rows))
            ids << recipeIdOfRow(row);
    }
    // A box whose row has no recipe contributes -1, which must not reach the service.
    ids.removeAll(-1);
    if (ids.isEmpty())
        return 0;
    emit recipesAboutToChange(m_groupId, ids);
    // The values go first; if that fails, the recipes themselves are not deleted.
    const bool deleted =
        m_service->deleteRecipeValueTableRows(m_groupId, ids) && m_service->deleteRecipeItemsRuntime(m_groupId, ids);
    emit recipesChanged(m_groupId, ids);
    if (!deleted) {
        showMessageBox(tr("Recipe Error"), tr("Delete Recipe Fail!"));
        return 0;
    }
    // The owner builds a new table for the group as it is now.
    return ids.size();
}

// On the worker: the device's answers and the pause after each field
// never hold up the GUI.
void RecipeValueTable::writeToPLC()
{
    const int recipe = recipeIdOfRow(checkedRow());
    // A second write is refused until the first one is answered, since m_writingRecipe can hold
    // only one recipe.
    if (recipe < 0 || !m_processor || m_writingRecipe >= 0)
        return;
    connectReaderWriter();
    switchTransferControlsOff();
    // Set before the signal, so that even an immediate answer is recognized as belonging to this
    // write.
    m_writingRecipe = recipe;
    emit writeToPLCSignal(m_groupId, recipe);
}

// Only the answer to this table's own write.
void RecipeValueTable::writeToPLCResult(int rcpGrpID, int rcpID, const QString &report)
{
    if (rcpGrpID != m_groupId || rcpID != m_writingRecipe)
        return;
    m_writingRecipe = -1;
    switchTransferControlsBackOn();
    emit selectedItemSignal();
    showMessageBox(tr("Recipe"), report);
}

void RecipeValueTable::readFromPLC()
{
    const int recipe = recipeIdOfRow(checkedRow());
    if (recipe < 0 || !m_processor)
        return;
    switchTransferControlsOff();
    connectReaderWriter();
    // The matching recipesChanged is sent by readFromPLCResult(), also when the read fails.
    emit recipesAboutToChange(m_groupId, {recipe});
    emit readFromPLCSignal(m_groupId, recipe, false, false);
}

void RecipeValueTable::connectReaderWriter()
{
    // The connections are made once, at the first transfer. Repeating them would start each later
    // transfer, and report its result, more than once. Callers have checked m_processor.
    if (m_readerConnected)
        return;
    RecipePLCReaderWriter *reader = m_processor->getRecipePLCReaderWriter();
    connect(this, &RecipeValueTable::readFromPLCSignal, reader, &RecipePLCReaderWriter::updateRecipeValuesFromPLC);
    connect(reader, &RecipePLCReaderWriter::RuntimeRecipeValueConfigDialog_UpdateRecipeValuesFromPLC_Result, this,
            &RecipeValueTable::readFromPLCResult);
    connect(this, &RecipeValueTable::writeToPLCSignal, reader, &RecipePLCReaderWriter::writeRecipeValuesToPLC);
    // With the table as context the lambda runs in the table's thread, and the connection ends
    // when the table is destroyed.
    connect(reader, &RecipePLCReaderWriter::recipeValuesWrittenToPLC, this,
            [this](int group, int recipe, RecipeRuntimeProcessor::Transfer, const QString &report) {
                writeToPLCResult(group, recipe, report);
            });
    m_readerConnected = true;
}

void RecipeValueTable::switchTransferControlsOff()
{
    m_switchedOff.clear();
    // The controls belong to the dialog around the table and are found by object name; without a
    // parent widget nothing is switched off.
    if (QWidget *owner = parentWidget()) {
        for (QWidget *widget : owner->findChildren<QWidget *>()) {
            if (ControlsOffDuringTransfer.contains(widget->objectName()) && widget->isEnabled()) {
                m_switchedOff << widget;
                widget->setEnabled(false);
            }
        }
    }
}

// Only the controls that were on before the transfer: a disabled OK stays so.
void RecipeValueTable::switchTransferControlsBackOn()
{
    // The list holds guarded pointers, so a control destroyed during the transfer is skipped.
    for (const QPointer<QWidget> &widget : qAsConst(m_switchedOff)) {
        if (widget)
            widget->setEnabled(true);
    }
    m_switchedOff.clear();
}

void RecipeValueTable::readFromPLCResult(int, int rcpID, bool result)
{
    switchTransferControlsBackOn();
    emit selectedItemSignal();
    emit recipesChanged(m_groupId, {rcpID});
    if (!result) {
        showMessageBox(QString(), tr("Fail"));
        return;
    }
    emit updateData();
    // The lists are reloaded before the row is looked up, and a recipe that the filter hides has
    // no row to redraw.
    setDataModel();
    const int row = m_ids.indexOf(rcpID);
    // Covers all field columns, also those of pages not opened yet.
    if (row >= 0)
        constructRowCell(row, FirstFieldColumn, columnCount() - FirstFieldColumn);
    showMessageBox(QString(), tr("Done"));
}

void RecipeValueTable::exportData()
{
    if (!m_service)
        return;
    QList<int> ids;
    QList<int> unchecked;
    for (QCheckBox *box : checkBoxes()) {
        const int recipe = recipeIdOfRow(box->property("row").toInt());
        (box->isChecked() ? ids : unchecked) << recipe;
    }
    std::sort(ids.begin(), ids.end());
    if (m_selectAll) {
        ids.clear();
        // When the selection is the whole group, the id list is passed empty. Otherwise the ids
        // are listed: in a group of 40 with a filter that leaves 5, the counts differ and those 5
        // are passed.
        if (m_service->getRecipeItemNum(m_groupId) != selectedRowCount()) {
            for (int id : qAsConst(m_ids)) {
                if (!unchecked.contains(id))
                    ids << id;
            }
        }
    }
    if (m_service->exportData(m_groupId, ids, -1))
        showMessageBox(tr("Export Data"), tr("Export Data Success!"));
}

bool RecipeValueTable::importData(bool &noSelectFile)
{
    noSelectFile = false;
    if (!m_service)
        return false;
    QString message;
    QList<int> recipes = m_service->getRecipeItemIDList(m_groupId);
    emit recipesAboutToChange(m_groupId, recipes);
    const bool imported = m_service->importData(m_languageCount, m_groupId, message, -1, false);
    // Adds the recipes the import brought to those known before, so that listeners hear of removed
    // and new ones alike: 10, 20 before and 20, 30 after give 10, 20, 30.
    for (int recipe : m_service->getRecipeItemIDList(m_groupId)) {
        if (!recipes.contains(recipe))
            recipes << recipe;
    }
    emit recipesChanged(m_groupId, recipes);
    if (imported && message.isEmpty()) {
        showMessageBox(tr("Import Data"), tr("Import Data Success!"));
        return true;
    }
    // The service reports a missing file choice by this exact text. It counts as handled: no
    // message is shown, and noSelectFile lets the caller tell it from a real import.
    if (message == QLatin1String("no file")) {
        noSelectFile = true;
        return true;
    }
    showMessageBox(tr("Import Error"), message);
    // May be true even after the error box, when data was imported but a message came with it.
    return imported;
}

void RecipeValueTable::showMessageBox(const QString &title, const QString &text)
{
    MessageBoxHook::information(this, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}
