/*
 * Keeps the cell grid and head texts of a widget table and guards access to them by row and
 * column. Reads outside the grid fall back to the default cell, while writes there return false
 * and change nothing. Texts are resolved in the current language on each call and stay empty until
 * setTable has been called. Size the grid first, then set cells, then tag ids, which need a cell
 * of a known kind.
 */
#include "kwidgettablemodel.h"

#include "abstracti18nengine.h"
#include "kdatastream.h"

// `m_table` keeps its null initial value, so the copy shows no texts until it gets its own table.
KWidgetTableModel::KWidgetTableModel(const KWidgetTableModel &other)
    : KTableModelInterface()
    , m_matrix(other.m_matrix)
    , m_heads(other.m_heads)
{
}

KWidgetTableModel &KWidgetTableModel::operator=(const KWidgetTableModel &other)
{
    // The target stays with the table it already had.
    m_matrix = other.m_matrix;
    m_heads = other.m_heads;
    return *this;
}

int KWidgetTableModel::currentLanguage() const
{
    return AbstractI18NEngine::findCurrentLocaleIndex(nullptr);
}

QList<QString> KWidgetTableModel::headStrings()
{
    QList<QString> heads;
    if (!m_table)
        return heads;
    const int language = currentLanguage();
    // qAsConst keeps the loop from detaching a list shared with a copy.
    for (const I18nString &head : qAsConst(m_heads))
        heads.append(head.string(language));
    return heads;
}

bool KWidgetTableModel::setRowAndCol(int rows, int columns)
{
    if (rows <= 0)
        return false;
    m_matrix.resize(rows);
    if (columns <= 0)
        return false;
    // Every row gets the same width, which dataColumns relies on by measuring the first row only.
    // Cells that still fit are kept, and new ones are of kind Unknown.
    for (QVector<KWidgetTableCell> &row : m_matrix)
        row.resize(columns);
    return true;
}

int KWidgetTableModel::checkDimension(int row, int column) const
{
    // The row is tested first because the column test reads that row. A position wrong in both,
    // such as -1, -1, reports RowOutOfRange.
    if (row < 0 || row >= m_matrix.size())
        return RowOutOfRange;
    if (column < 0 || column >= m_matrix.at(row).size())
        return ColumnOutOfRange;
    return InRange;
}

bool KWidgetTableModel::isCellValid(int row, int column) const
{
    return inRange(row, column) && m_matrix.at(row).at(column).isValid();
}

const KWidgetTableCell &KWidgetTableModel::cell(int row, int column) const
{
    return inRange(row, column) ? m_matrix.at(row).at(column) : KWidgetTableCell::defaultCell;
}

bool KWidgetTableModel::setCell(int row, int column, const KWidgetTableCell &cell)
{
    if (!inRange(row, column))
        return false;
    m_matrix[row][column] = cell;
    return true;
}

bool KWidgetTableModel::setReadTagID(int row, int column, int id)
{
    // An Unknown cell takes no tag, so setCell must give it a kind first.
    if (!isCellValid(row, column))
        return false;
    m_matrix[row][column].readTagId = id;
    return true;
}

bool KWidgetTableModel::setWriteTagID(int row, int column, int id)
{
    if (!isCellValid(row, column))
        return false;
    m_matrix[row][column].writeTagId = id;
    return true;
}

bool KWidgetTableModel::setReadingData(int row, int column, int value)
{
    if (!inRange(row, column))
        return false;
    m_matrix[row][column].readingData = value;
    return true;
}

bool KWidgetTableModel::getReadingData(int row, int column, int &value) const
{
    // On failure `value` is left untouched, so check the result before using it.
    if (!inRange(row, column))
        return false;
    value = m_matrix.at(row).at(column).readingData;
    return true;
}

bool KWidgetTableModel::setNumericText(int row, int column, const QString &text)
{
    if (!inRange(row, column))
        return false;
    m_matrix[row][column].numericText = text;
    return true;
}

QString KWidgetTableModel::displayText(int row, int column, int state) const
{
    const KWidgetTableCell &shown = cell(row, column);
    if (!m_table || !shown.isValid())
        return QString();
    return shown.text(currentLanguage(), state);
}

bool KWidgetTableModel::setHeadi18NString(int index, const I18nString &text)
{
    // Heads are not resized with the grid, so the index must fit both the columns and the stored
    // heads.
    if (index < 0 || index >= columnCount() || index >= m_heads.size())
        return false;
    m_heads[index] = text;
    return true;
}

bool KWidgetTableModel::setHeadi18NStrings(const QList<I18nString> &texts)
{
    if (texts.size() != columnCount())
        return false;
    m_heads = texts;
    return true;
}

void KWidgetTableModel::initRuntime()
{
    for (QVector<KWidgetTableCell> &row : m_matrix) {
        for (KWidgetTableCell &cell : row)
            cell.initRuntime();
    }
}

KDataStream &operator<<(KDataStream &stream, const KWidgetTableModel &model)
{
    return stream << model.m_matrix << model.m_heads;
}

KDataStream &operator>>(KDataStream &stream, KWidgetTableModel &model)
{
    // The table pointer is not streamed and stays as it was; run initRuntime afterwards to look up
    // the commands.
    return stream >> model.m_matrix >> model.m_heads;
}
