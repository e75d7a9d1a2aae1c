/*
 * Edits a table of states, one row per state with its number, its text in the selected language
 * and a numeric value. Texts aren't buffered: an edited cell goes through setStateText() straight
 * to the control, and choosing a language reads them back with reLoadText(). Values sit in spin
 * boxes in the table, and accept() refuses duplicates among them before it calls saveProperties().
 * The number in the State column also records a row's former position, which
 * checkRowsAfterDelete() uses to move texts.
 */
#include "stateseditdialog.h"

#include "kcontrolinterface.h"
#include "kcontrolmultistatebaseobject.h"
#include "messageboxhook.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The value column is addressed by number because its title changes with the mapping.
const int kValueColumn = 2;
}

StatesEditDialog::StatesEditDialog(QWidget *parent)
    : QDialog(parent)
    , m_table(new QTableWidget(0, 3, this))
    , m_languages(new QComboBox)
    , m_mapping(new QComboBox)
    , m_add(new QPushButton(tr("Add")))
    , m_delete(new QPushButton(tr("Delete")))
    , m_ok(new QPushButton(tr("Ok")))
    , m_cancel(new QPushButton(tr("Cancel")))
{
    setWindowTitle(tr("Edit States"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *editBox = new QGroupBox(tr("Edit States"));
    auto *editLayout = new QVBoxLayout(editBox);
    auto *languageRow = new QHBoxLayout;
    languageRow->addWidget(new QLabel(tr("Language:")));
    languageRow->addWidget(m_languages);
    editLayout->addLayout(languageRow);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_add);
    buttonRow->addWidget(m_delete);
    buttonRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    editLayout->addLayout(buttonRow);

    auto *mappingBox = new QGroupBox(tr("State Mapping"));
    auto *mappingLayout = new QVBoxLayout(mappingBox);
    m_mapping->addItem(tr("Numeric"));
    m_mapping->addItem(tr("Bitwise"));
    mappingLayout->addWidget(m_mapping);

    auto *top = new QHBoxLayout;
    top->addWidget(editBox);
    top->addWidget(mappingBox);
    top->addSpacerItem(new QSpacerItem(100, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_table->setHorizontalHeaderLabels({tr("State"), tr("Content"), tr("Value")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto *bottom = new QHBoxLayout;
    bottom->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table);
    layout->addLayout(bottom);

    // The connections come after the filling: adding the first mapping entry moves the index from
    // -1 to 0, and stateMappingTypeChanged() would then need a header item that exists only once
    // the header labels are set.
    connect(m_languages, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &StatesEditDialog::reLoadText);
    connect(m_mapping, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &StatesEditDialog::stateMappingTypeChanged);
    connect(m_table, &QTableWidget::itemChanged, this, &StatesEditDialog::setStateText);
    connect(m_add, &QPushButton::clicked, this, [this] { addRow(true); });
    connect(m_delete, &QPushButton::clicked, this, &StatesEditDialog::deleteRows);
    connect(m_ok, &QPushButton::clicked, this, &StatesEditDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &StatesEditDialog::reject);
}

KControlInterface *StatesEditDialog::texts() const
{
    return m_control ? qobject_cast<KControlInterface *>(m_control.data()) : nullptr;
}

int StatesEditDialog::columnHeaded(const QString &header) const
{
    for (int column = 0; column < m_table->columnCount(); ++column) {
        const QTableWidgetItem *item = m_table->horizontalHeaderItem(column);
        if (item && item->text() == header)
            return column;
    }
    return -1;
}

void StatesEditDialog::setItemQuietly(int row, int column, QTableWidgetItem *item)
{
    // The table would have taken ownership of the item; without a column it has to be deleted
    // here.
    if (column < 0) {
        delete item;
        return;
    }
    // Blocks itemChanged(), which would otherwise send the text through setStateText() back into
    // the control.
    const QSignalBlocker quiet(m_table);
    m_table->setItem(row, column, item);
}

QString StatesEditDialog::textOf(KControlInterface *texts, int id, int language) const
{
    return texts->getI18nString(id).string(language);
}

void StatesEditDialog::setLanguage(QStringList languages)
{
    m_languages->clear();
    // Filling the emptied box selects index 0, which fires reLoadText(0) and loads the texts of
    // the first language if a control is set.
    m_languages->addItems(languages);
}

void StatesEditDialog::setStateItem(int row)
{
    auto *item = new QTableWidgetItem(QString::number(row));
    // Not editable, since checkRowsAfterDelete() reads this number back as the row's old index.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    setItemQuietly(row, columnHeaded(tr("State")), item);
}

void StatesEditDialog::setTextItem(int row, QString text)
{
    setItemQuietly(row, columnHeaded(tr("Content")), new QTableWidgetItem(text));
}

QAbstractSpinBox *StatesEditDialog::setValueItem(int row, QAbstractSpinBox *box)
{
    m_table->setCellWidget(row, kValueColumn, box);
    return box;
}

QSpinBox *StatesEditDialog::setValueItem(int row, int value)
{
    auto *box = new QSpinBox;
    box->setRange(-32768, 32767);
    box->setValue(value);
    setValueItem(row, static_cast<QAbstractSpinBox *>(box));
    return box;
}

QSpinBox *StatesEditDialog::setValueItem(int row)
{
    auto *box = new QSpinBox;
    box->setRange(0, 32767);
    // A result outside the range is clamped: after 32767 the new row gets 32767 again, and
    // accept() reports the duplicate.
    box->setValue(defaultValueForRow(row));
    setValueItem(row, static_cast<QAbstractSpinBox *>(box));
    return box;
}

QSpinBox *StatesEditDialog::valueBox(int row) const
{
    return qobject_cast<QSpinBox *>(m_table->cellWidget(row, kValueColumn));
}

int StatesEditDialog::defaultValueForRow(int row)
{
    if (row <= 0)
        return 0;
    if (row == 1) {
        const QSpinBox *first = valueBox(0);
        return first ? first->value() + 1 : 0;
    }
    // One more than the largest value above, counted from 0: rows holding 4, 9 and 2 make the
    // fourth row 10, and rows with only negative values make it 1. If the row directly above has
    // no box, nothing is added.
    int largest = 0;
    for (int r = 0; r < row; ++r) {
        if (const QSpinBox *box = valueBox(r))
            largest = std::max(largest, box->value());
    }
    return valueBox(row - 1) ? largest + 1 : largest;
}

void StatesEditDialog::addRow(bool valueEnabled)
{
    // The control's state count limits the table only if the control is a multi-state one;
    // otherwise, or without a control, no limit applies.
    auto *multiState = qobject_cast<KControlMultiStateBaseObject *>(m_control.data());
    if (multiState && m_table->rowCount() >= multiState->totalControlState())
        return;
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    setStateItem(row);
    setValueItem(row)->setEnabled(valueEnabled);
}

void StatesEditDialog::setStateText(QTableWidgetItem *item)
{
    KControlInterface *control = texts();
    if (!item || !control || item->column() != columnHeaded(tr("Content")))
        return;
    const QVector<int> ids = control->getI18nStringIds();
    // A row the control has no text for is never written past its list.
    if (item->row() >= ids.size())
        return;
    QString text = item->text();
    control->setI18nString(ids.at(item->row()), m_languages->currentIndex(), text);
}

void StatesEditDialog::reLoadText(int language)
{
    KControlInterface *control = texts();
    if (!control)
        return;
    const QVector<int> ids = control->getI18nStringIds();
    // Texts are matched to rows by position: the id at index i belongs to row i.
    for (int i = 0; i < ids.size(); ++i)
        setTextItem(i, textOf(control, ids.at(i), language));
}

void StatesEditDialog::deleteRows()
{
    if (!texts())
        return;
    QList<int> rows;
    for (const QTableWidgetItem *item : m_table->selectedItems()) {
        if (!rows.contains(item->row()))
            rows.append(item->row());
    }
    // Going from the bottom up keeps the remaining indices valid: with rows 1 and 3 chosen,
    // removing 1 first would turn 3 into 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        m_table->removeRow(row);
    checkRowsAfterDelete();
}

void StatesEditDialog::checkRowsAfterDelete()
{
    KControlInterface *control = texts();
    if (!control)
        return;
    const QVector<int> ids = control->getI18nStringIds();
    const int languages = m_languages->count();
    // An emptied table gets a fresh first row, and the first text is cleared in each language.
    if (m_table->rowCount() == 0) {
        addRow(true);
        QString empty;
        for (int language = 0; language < languages && !ids.isEmpty(); ++language)
            control->setI18nString(ids.first(), language, empty);
        return;
    }
    // The State cells still show the numbers from before the deletion. With row 1 of four gone
    // they read 0, 2, 3: row 1 takes the texts of 2, then row 2 those of 3. An old number is never
    // smaller than the new row, so walking upwards reads each text before it is overwritten.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *state = m_table->item(row, 0);
        const int old = state ? state->text().toInt() : row;
        if (old == row)
            continue;
        if (row < ids.size() && old < ids.size()) {
            for (int language = 0; language < languages; ++language) {
                QString text = textOf(control, ids.at(old), language);
                control->setI18nString(ids.at(row), language, text);
            }
        }
        setStateItem(row);
    }
}

void StatesEditDialog::stateMappingTypeChanged(int index)
{
    if (index == 0)
        m_table->horizontalHeaderItem(kValueColumn)->setText(tr("Value"));
    else if (index == 1)
        m_table->horizontalHeaderItem(kValueColumn)->setText(tr("BIT no."));
}

QStringList StatesEditDialog::checkValue()
{
    // Keyed by the value's text, so that the messages come in text order.
    QMap<QString, QStringList> rowsOfValue;
    const int rows = m_table->rowCount();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < rows; ++j) {
            const QSpinBox *first = valueBox(i);
            const QSpinBox *second = valueBox(j);
            // Values 5, 7, 5 give the key 5 with rows 0 and 2. Each pair is met in both orders,
            // hence the contains() test below.
            if (i == j || !first || !second || first->value() != second->value())
                continue;
            QStringList &list = rowsOfValue[QString::number(first->value())];
            for (int row : {i, j}) {
                if (!list.contains(QString::number(row)))
                    list.append(QString::number(row));
            }
        }
    }
    QStringList messages;
    for (auto it = rowsOfValue.cbegin(); it != rowsOfValue.cend(); ++it) {
        QString states;
        for (const QString &row : it.value())
            states += tr(" State %1").arg(row);
        const QString message = tr("There is same value %1 at%2").arg(it.key(), states);
        if (!messages.contains(message))
            messages.append(message);
    }
    return messages;
}

void StatesEditDialog::accept()
{
    // A duplicate keeps the dialog open and saves nothing. Otherwise saving comes before
    // totalStates(), and both before the base class closes the dialog.
    const QStringList messages = checkValue();
    if (!messages.isEmpty()) {
        QString text;
        for (int i = 0; i < messages.size(); ++i)
            text += QString::number(i + 1) + QLatin1String(". ") + messages.at(i) + QLatin1Char('\n');
        MessageBoxHook::Request request;
        request.text = text;
        MessageBoxHook::show(request);
        return;
    }
    saveProperties();
    emit totalStates(m_table->rowCount());
    QDialog::accept();
}

void StatesEditDialog::reject()
{
    // Esc and closing the window also end in reject(). Edited texts are already in the control by
    // then, so rollBack() runs before the dialog closes.
    rollBack();
    QDialog::reject();
}
