#ifndef TABLETESTING_H
#define TABLETESTING_H

#include "ktablemodelinterface.h"

#include <QSet>
#include <QStringList>

// A row source of `rows` rows of `columns` cells ("r<row>c<column>") that
// records which rows the table asked for.
class CountingModel : public KTableModelInterface
{
    Q_OBJECT

public:
    explicit CountingModel(int rows = 0, int columns = 3) : m_rows(rows), m_columns(columns) {}

    void setRows(int rows) { m_rows = rows; }
    void setHeads(const QStringList &heads) { m_heads = heads; }
    void setColumns(int columns) { m_columns = columns; }
    // Rows asked for their background colour, and rows whose cells were read.
    QSet<int> backgroundsAsked;
    QSet<int> cellsAsked;

    int rowCount() override { return m_rows; }
    int columnCount() override { return m_columns; }
    QList<QString> headStrings() override { return m_heads; }
    QColor rowBackgroundColorAt(int) override { return Qt::red; }
    QColor rowFontColorAt(int) override { return QColor(); }
    bool isCustomRowBackground(int row) override
    {
        backgroundsAsked.insert(row);
        return false;
    }
    bool isCustomRowFontColor(int) override { return false; }
    QString dataAt(int row, int column) override
    {
        cellsAsked.insert(row);
        return QStringLiteral("r%1c%2").arg(row).arg(column);
    }
    QString detailAt(int row) override { return QStringLiteral("detail %1").arg(row); }

    // Appends a row as a source announces it.
    void append()
    {
        ++m_rows;
        emit rowCountChanged();
        emit rowChanged(m_rows - 1);
    }

private:
    int m_rows;
    int m_columns;
    QStringList m_heads;
};

#endif // TABLETESTING_H
