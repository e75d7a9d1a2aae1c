/*
 * Lets the operator pick one recipe of a group, see and edit its values, delete it or exchange it
 * with the device. The selector's choice drives the rest: its signal reaches
 * createRecipeGroupTable, which remembers the ids and builds a new value table. Device transfers
 * leave as signals to the reader/writer and come back as result signals, taken only while the
 * matching flag is set and the ids are still the shown ones. Deleting and reading tell the edit
 * journal before the change, so that Cancel has something to go back to.
 */
#include "runtimerecipevalueconfigdialoglite.h"

#include "abstracti18nengine.h"
#include "buttonbuzzer.h"
#include "kmessagecenter.h"
#include "krecipeselector.h"
#include "messageboxhook.h"
#include "recipeplcreaderwriter.h"
#include "reciperuntimeprocessor.h"
#include "recipeschema.h"
#include "recipeservice.h"
#include "recipevalueentry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Data roles of a value cell: the id of the field's bound tag here, that of its recipe tag below,
// each -1 when the field data has none. The text is formatted by the bound tag; a keypad request
// carries both.
constexpr int BoundTagRole = Qt::UserRole;
constexpr int RecipeTagRole = Qt::UserRole + 1;

} // namespace

// The order matters: setRecipeSelector already builds the first table, which reads m_fields, and
// switches the buttons on or off, so the field data and the widgets must exist by then.
RuntimeRecipeValueConfigDialogLite::RuntimeRecipeValueConfigDialogLite(RecipeService *service,
                                                                       RecipeRuntimeProcessor *processor, int groupId,
                                                                       bool writerMode, QWidget *parent)
    : RecipeEditDialog(service, processor, parent)
    , m_groupId(groupId)
    , m_writerMode(writerMode)
{
    // A writer dialog hides its table and so has no use for value updates.
    if (processor && !writerMode)
        connect(processor, &RecipeRuntimeProcessor::updateRcpDataSignal, this,
                &RuntimeRecipeValueConfigDialogLite::updateRcpDataSlot);
    if (service)
        m_fields = service->getRecipeFieldDataMapDataCache(groupId);
    setupUi();
    if (writerMode)
        setWindowTitle(tr("Recipe Selector"));
    setRecipeSelector();
    // This replaces the flags as a whole. No window type is among them, so with a parent the
    // dialog becomes a frameless child widget inside it.
    setWindowFlags(Qt::FramelessWindowHint);
    beepOnPress({m_cancel, m_delete, m_ok, m_read, m_write});
}

// Lays out the fixed parts only. m_tableHolder stays empty here; createRecipeGroupTable puts each
// new table into it.
void RuntimeRecipeValueConfigDialogLite::setupUi()
{
    setObjectName(QStringLiteral("RuntimeRecipeValueConfigDialogLite"));
    resize(272, 466);
    setWindowIcon(QIcon(QStringLiteral(":/service/image/recipe.png")));
    setWindowTitle(tr("Recipe Table"));
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(4);
    m_layout->setContentsMargins(6, 6, 6, 6);

    m_selectorBox = new QGroupBox(tr("Recipe Table"), this);
    m_selectorBox->setObjectName(QStringLiteral("recipeSelectorContainer"));
    new QHBoxLayout(m_selectorBox);
    m_selectorBox->layout()->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->addWidget(m_selectorBox);

    m_valueBox = new QGroupBox(this);
    m_valueBox->setObjectName(QStringLiteral("groupBoxValueTable"));
    auto *valueRows = new QVBoxLayout(m_valueBox);
    valueRows->setObjectName(QStringLiteral("verticalLayout_4"));
    valueRows->setSpacing(3);
    valueRows->setContentsMargins(5, 5, 5, 5);
    auto *tableRow = new QVBoxLayout;
    tableRow->setObjectName(QStringLiteral("verticalLayout_2"));
    tableRow->setSpacing(2);
    m_tableHolder = new QWidget(this);
    m_tableHolder->setObjectName(QStringLiteral("horizontalLayoutRecipeTable"));
    auto *holderLayout = new QHBoxLayout(m_tableHolder);
    holderLayout->setSpacing(4);
    holderLayout->setContentsMargins(4, 4, 4, 4);
    tableRow->addWidget(m_tableHolder);
    auto *closing = new QHBoxLayout;
    closing->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_ok = addButton(closing, "pushButtonOK", tr("OK"));
    m_cancel = addButton(closing, "pushButtonCancel", tr("Cancel"));
    m_delete = addButton(closing, "pushButtonDelete", tr("Delete"));
    auto *device = new QHBoxLayout;
    device->setObjectName(QStringLiteral("horizontalLayout_3"));
    device->setSpacing(0);
    device->addItem(rowSpacer());
    m_write = addButton(device, "pushButtonWritePLC", tr("Write to PLC"));
    device->addItem(rowSpacer());
    m_read = addButton(device, "pushButtonReadPLC", tr("Read from PLC"));
    device->addItem(rowSpacer());
    for (QPushButton *button : {m_ok, m_cancel, m_delete})
        button->setMinimumSize(70, 41);
    for (QPushButton *button : {m_write, m_read})
        button->setMinimumSize(100, 41);
    valueRows->addLayout(tableRow, 8);
    valueRows->addLayout(closing, 1);
    valueRows->addLayout(device, 1);
    m_layout->addWidget(m_valueBox, 5);

    // The writer only chooses a recipe and sends it.
    if (m_writerMode) {
        m_valueBox->hide();
        // The two buttons must leave the value box, since a hidden parent hides its children.
        // Adding writerRow to the dialog's own layout makes the dialog their parent, so they show
        // while the rest of the box does not.
        closing->removeWidget(m_cancel);
        device->removeWidget(m_write);
        auto *writerRow = new QHBoxLayout;
        writerRow->addStretch();
        writerRow->addWidget(m_write);
        writerRow->addWidget(m_cancel);
        writerRow->addStretch();
        m_layout->addLayout(writerRow);
    }

    connect(m_ok, &QPushButton::clicked, this, [this] { finish(true); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(false); });
    connect(m_delete, &QPushButton::clicked, this, &RuntimeRecipeValueConfigDialogLite::deleteRecipe);
    connect(m_write, &QPushButton::clicked, this, &RuntimeRecipeValueConfigDialogLite::writeToPLC);
    connect(m_read, &QPushButton::clicked, this, &RuntimeRecipeValueConfigDialogLite::readFromPLC);
}

// The selector shows the group's recipes as they are now, on the group's
// current recipe, and announces its choice, which builds the table. It is
// made once: the host answers the security questions of the controls it
// found when it placed the dialog.
void RuntimeRecipeValueConfigDialogLite::setRecipeSelector()
{
    if (!m_selector) {
        m_selector = new KRecipeSelector(m_selectorBox);
        m_selector->setObjectName(QStringLiteral("recipeSelector"));
        m_selector->setRecipeGroupID(m_groupId);
        m_selector->setShowRcpGrpNameReadOnly(true);
        m_selector->setRecipeService(m_service, true);
        // A screen control takes the size its record gives; here the
        // dialog's rows must leave room for both of its boxes.
        m_selector->setMinimumSize(m_selector->layout()->minimumSize());
        m_selectorBox->layout()->addWidget(m_selector);
        connect(m_selector, &KRecipeSelector::setRcpGrpID_RcpID_Change, this,
                &RuntimeRecipeValueConfigDialogLite::createRecipeGroupTable, Qt::UniqueConnection);
    } else {
        // After a deletion the same selector is refreshed, so its connection stays valid.
        m_selector->createRecipeSelectorWidget(false);
    }
    if (m_service && m_processor) {
        // Choosing the item must not announce anything yet, or the table would be built twice. The
        // blocker ends with this block; if it lived longer, it would swallow the announcement
        // below as well.
        const QSignalBlocker blocker(m_selector);
        // A negative row counts as the first one: currentRow -1 gives qMax(0, -1) = 0.
        const int current = qMax(0, m_processor->currentRow(m_groupId));
        m_selector->setRecipeItemID(m_service->getRecipeIDByRecipeRowID(m_groupId, current));
    }
    m_selector->emitSetRcpGrpID_RcpID_Change();
}

// Replaces the table, also for unchanged ids when a read has brought new values. The ids are
// stored even if no table can be made; then m_table is null and the three recipe buttons are
// disabled.
void RuntimeRecipeValueConfigDialogLite::createRecipeGroupTable(int rcpGrpID, int rcpID)
{
    if (m_languageIndex == -1)
        m_languageIndex = AbstractI18NEngine::findCurrentLocaleIndex(this);
    m_groupId = rcpGrpID;
    m_recipeId = rcpID;
    QList<QVariant> values;
    const bool shown = m_service && !m_service->getRecipeGroupIDList().isEmpty()
                       && m_service->getRecipeVariantList(rcpGrpID, rcpID, values);
    for (QPushButton *button : {m_delete, m_read, m_write})
        button->setEnabled(shown);
    // The QPointer turns null with the deletion, so after the early return below the other slots
    // find no table instead of a dead one.
    delete m_table;
    if (!shown)
        return;
    const QStringList names = m_service->getRecipeFieldDisplayNameListDataCache(m_languageIndex, rcpGrpID);
    m_table = new QTableWidget(int(values.size()), 2, m_tableHolder);
    m_table->setObjectName(QStringLiteral("recipeValueTable"));
    m_table->setFont(QFont(QStringLiteral("unifont")));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setHorizontalHeaderLabels({tr("Field Name"), tr("Value")});
    m_table->verticalHeader()->hide();
    // The map gives its values in ascending key order, and the entry at position i is taken for
    // row i. A row past the end gets an empty map and so -1 for both tags.
    const QList<QMap<int, QVariant>> fields = m_fields.values();
    for (int row = 0; row < values.size(); ++row) {
        m_table->setItem(row, 0, new QTableWidgetItem(names.value(row)));
        auto *value = new QTableWidgetItem;
        value->setData(BoundTagRole, fields.value(row).value(TagIDIndex, -1));
        value->setData(RecipeTagRole, fields.value(row).value(RcpTagIDIndex, -1));
        // The item must be in the table and carry its bound tag first, because setValueText
        // fetches it from there and reads the tag.
        m_table->setItem(row, 1, value);
        setValueText(row, values.at(row));
    }
    connect(m_table, &QTableWidget::itemPressed, this, &RuntimeRecipeValueConfigDialogLite::itemPressedSlot);
    m_tableHolder->layout()->addWidget(m_table);
}

// Needs a table with an item in column 1 of the row. The first fill and later updates both come
// through here, so they format a value alike.
void RuntimeRecipeValueConfigDialogLite::setValueText(int row, const QVariant &stored)
{
    QTableWidgetItem *value = m_table->item(row, 1);
    value->setText(RecipeValueEntry::displayText(value->data(BoundTagRole).toInt(), stored));
}

// No entry while a read from the device may still overwrite the recipe.
void RuntimeRecipeValueConfigDialogLite::itemPressedSlot(QTableWidgetItem *item)
{
    ButtonBuzzer::keyBeep();
    // setControlsEnabled leaves the table enabled, so a press during a read has to be turned away
    // here.
    if (!item || item->column() == 0 || m_reading)
        return;
    RecipeValueEntry::requestKeypad(item->data(RecipeTagRole).toInt(), m_recipeId, item->data(BoundTagRole).toInt());
}

// Field numbers are table rows. A negative rcpFieldRowID refreshes all rows, while 1 touches only
// the second. If the service cannot give a value, the old text stays.
void RuntimeRecipeValueConfigDialogLite::updateRcpDataSlot(int rcpGrpID, int rcpID, int rcpFieldRowID)
{
    if (!m_table || !m_service || rcpGrpID != m_groupId || rcpID != m_recipeId)
        return;
    for (int field = 0; field < m_table->rowCount(); ++field) {
        QVariant stored;
        if ((rcpFieldRowID < 0 || rcpFieldRowID == field)
            && m_service->getRecipeFieldValue(rcpGrpID, rcpID, field, stored))
            setValueText(field, stored);
    }
}

void RuntimeRecipeValueConfigDialogLite::deleteRecipe()
{
    if (!m_service || m_recipeId < 0
        || MessageBoxHook::question(this, tr("Recipe"), tr("Delete the recipe?"), QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No)
               != QMessageBox::Yes)
        return;
    // The journal has to see the recipe while it still exists; after the two deletions there would
    // be nothing left to record for Cancel.
    journal().aboutToChange(m_groupId, {m_recipeId});
    m_service->deleteRecipeValueTableRow(m_groupId, m_recipeId);
    m_service->deleteRecipeItemRuntime(m_groupId, m_recipeId);
    journal().changed(m_groupId, {m_recipeId});
    // Moves the selector off the deleted recipe; its announcement then updates m_recipeId and the
    // table.
    setRecipeSelector();
}

// On the worker: the device's answers and the pause after each field
// never hold up the GUI.
void RuntimeRecipeValueConfigDialogLite::writeToPLC()
{
    if (!m_processor || m_writing)
        return;
    connectReaderWriter();
    // Set before the signal, because writeToPLCResult drops a report that finds the flag clear.
    m_writing = true;
    // The selector is disabled too. If the operator could choose another recipe now, the report
    // would no longer match the shown ids and the controls would stay disabled.
    setControlsEnabled(false);
    emit on_pushButtonWritePLC_clickedSignal(m_groupId, m_recipeId);
}

// Only the answer to this dialog's own write.
void RuntimeRecipeValueConfigDialogLite::writeToPLCResult(int rcpGrpID, int rcpID, const QString &report)
{
    if (!m_writing || rcpGrpID != m_groupId || rcpID != m_recipeId)
        return;
    m_writing = false;
    setControlsEnabled(true);
    showMessage(report);
}

void RuntimeRecipeValueConfigDialogLite::readFromPLC()
{
    if (!m_processor || m_reading)
        return;
    connectReaderWriter();
    // Must precede the request, since the worker may store new values as soon as it gets it.
    journal().aboutToChange(m_groupId, {m_recipeId});
    m_reading = true;
    setControlsEnabled(false);
    // Observer update and database transaction are both declined; the dialog shows the new values
    // itself, by rebuilding its table when the result arrives.
    emit on_pushButtonReadPLC_clickedSignal(m_groupId, m_recipeId, false, false);
}

// Only the answer to this dialog's own read.
void RuntimeRecipeValueConfigDialogLite::readFromPLCResult(int rcpGrpID, int rcpID, bool result)
{
    if (!m_reading || rcpGrpID != m_groupId || rcpID != m_recipeId)
        return;
    m_reading = false;
    // Comes before the result is examined, so that a failed read does not leave the dialog locked.
    setControlsEnabled(true);
    if (!result) {
        showMessage(tr("There is no recipe in the recipe group."));
        return;
    }
    journal().changed(rcpGrpID, {rcpID});
    createRecipeGroupTable(rcpGrpID, rcpID);
    showMessage(tr("Read done"));
}

// Runs at the first transfer; callers have checked m_processor. Without the flag, a second
// transfer would connect everything again, and each request would be carried out and reported
// twice.
void RuntimeRecipeValueConfigDialogLite::connectReaderWriter()
{
    if (m_readerWriterConnected)
        return;
    RecipePLCReaderWriter *reader = m_processor->getRecipePLCReaderWriter();
    connect(this, &RuntimeRecipeValueConfigDialogLite::on_pushButtonReadPLC_clickedSignal, reader,
            &RecipePLCReaderWriter::updateRecipeValuesFromPLC);
    connect(reader, &RecipePLCReaderWriter::RuntimeRecipeValueConfigDialog_UpdateRecipeValuesFromPLC_Result, this,
            &RuntimeRecipeValueConfigDialogLite::readFromPLCResult);
    connect(this, &RuntimeRecipeValueConfigDialogLite::on_pushButtonWritePLC_clickedSignal, reader,
            &RecipePLCReaderWriter::writeRecipeValuesToPLC);
    // With the dialog as context object, the lambda runs on the dialog's thread and is
    // disconnected when the dialog is destroyed. The kind of transfer is dropped, as only the
    // report is shown.
    connect(reader, &RecipePLCReaderWriter::recipeValuesWrittenToPLC, this,
            [this](int group, int recipe, RecipeRuntimeProcessor::Transfer, const QString &report) {
                writeToPLCResult(group, recipe, report);
            });
    m_readerWriterConnected = true;
}

void RuntimeRecipeValueConfigDialogLite::setControlsEnabled(bool enabled)
{
    // The casts give the list a single element type. The selector sits in a QPointer and can be
    // null, hence the check in the loop.
    for (QWidget *control : {static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_ok),
                             static_cast<QWidget *>(m_delete), static_cast<QWidget *>(m_read),
                             static_cast<QWidget *>(m_write), static_cast<QWidget *>(m_selector.data())}) {
        if (control)
            control->setEnabled(enabled);
    }
}

void RuntimeRecipeValueConfigDialogLite::showMessage(const QString &text)
{
    KHost::postMessage(this, tr("Recipe"), text);
}
