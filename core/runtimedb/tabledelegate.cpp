/*
 * Picks, fills and reads cell editors by the column's type in its own copy of the schema. The view
 * calls createEditor, then setEditorData, and setModelData when the edit is committed. All three
 * choose by the same type, so a new kind of editor has to be added to each of them.
 */
#include "tabledelegate.h"

#include <QComboBox>
#include <QDateTimeEdit>

TableDelegate::TableDelegate(const TableSchema &schema, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_schema(schema)
{
}

QWidget *TableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    switch (m_schema.displayTypeAtIndex(index.column())) {
    case DisplayBool: {
        auto *combo = new QComboBox(parent);
        // The order matters: index 0 is false and index 1 is true, and the index itself is what
        // gets loaded and stored.
        combo->addItems({QStringLiteral("false"), QStringLiteral("true")});
        return combo;
    }
    case DisplayDateTime:
        return new QDateTimeEdit(parent);
    // Text, number, date and time columns end here, and so do columns the schema does not list,
    // whose type is DisplayUnknown.
    default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void TableDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.model()->data(index, Qt::EditRole);
    switch (m_schema.displayTypeAtIndex(index.column())) {
    case DisplayBool:
        // A stored 1 selects "true"; 0 or an empty value converts to 0 and selects "false". An
        // editor of another class is left as it is.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentIndex(value.toInt());
        break;
    case DisplayDateTime:
        if (auto *edit = qobject_cast<QDateTimeEdit *>(editor))
            edit->setDateTime(value.toDateTime());
        break;
    default:
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void TableDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    switch (m_schema.displayTypeAtIndex(index.column())) {
    case DisplayBool:
        // Stores the integer 0 or 1, not a bool or the shown text.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            model->setData(index, combo->currentIndex(), Qt::EditRole);
        break;
    case DisplayDateTime:
        if (auto *edit = qobject_cast<QDateTimeEdit *>(editor))
            model->setData(index, edit->dateTime(), Qt::EditRole);
        break;
    default:
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

// Gives the editor the full rectangle of the cell rather than just the part where the text is
// drawn.
void TableDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    Q_UNUSED(index)
    editor->setGeometry(option.rect);
}
