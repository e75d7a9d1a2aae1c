#ifndef KWIDGETTABLEMODEL_H
#define KWIDGETTABLEMODEL_H

#include "ktablemodelinterface.h"
#include "kwidgettabledata.h"

#include <QVector>

class KWidgetTable;

using KWidgetTableCellMatrix = QVector<QVector<KWidgetTableCell>>;

// The grid of a widget table and its head texts, as the table's row source.
// The table paints its cells itself: the cell texts of the row-source
// interface are empty.
class KWidgetTableModel : public KTableModelInterface
{
    Q_OBJECT

public:
    enum Dimension { InRange = 1, RowOutOfRange = 2, ColumnOutOfRange = 3 };

    KWidgetTableModel() = default;
    // Copies the grid and the heads, not the table.
    KWidgetTableModel(const KWidgetTableModel &other);
    KWidgetTableModel &operator=(const KWidgetTableModel &other);

    void setTable(KWidgetTable *table) { m_table = table; }

    int rowCount() override { return dataRows(); }
    int columnCount() override { return dataColumns(); }
    int dataRows() const { return m_matrix.size(); }
    int dataColumns() const { return m_matrix.isEmpty() ? 0 : m_matrix.first().size(); }
    // The heads in the current language; none while no table is set.
    QList<QString> headStrings() override;
    QColor rowBackgroundColorAt(int) override { return Qt::gray; }
    QColor rowFontColorAt(int) override { return Qt::gray; }
    bool isCustomRowBackground(int) override { return false; }
    bool isCustomRowFontColor(int) override { return false; }
    QString dataAt(int, int) override { return QString(); }
    QString detailAt(int) override { return QString(); }

    bool setRowAndCol(int rows, int columns);
    int checkDimension(int row, int column) const;
    bool isCellValid(int row, int column) const;
    // The cell itself, or the default cell outside the grid.
    const KWidgetTableCell &cell(int row, int column) const;
    int type(int row, int column) const { return cell(row, column).kind; }
    int readTag(int row, int column) const { return cell(row, column).readTagId; }
    bool setCell(int row, int column, const KWidgetTableCell &cell);
    bool setReadTagID(int row, int column, int id);
    bool setWriteTagID(int row, int column, int id);
    QString readingCommandKey(int row, int column) const { return cell(row, column).readingCommandKey; }
    bool setReadingData(int row, int column, int value);
    bool getReadingData(int row, int column, int &value) const;
    bool setNumericText(int row, int column, const QString &text);
    QString displayText(int row, int column, int state) const;
    bool setHeadi18NString(int index, const I18nString &text);
    bool setHeadi18NStrings(const QList<I18nString> &texts);
    QList<I18nString> headi18NStrings() const { return m_heads; }
    const KWidgetTableCellMatrix &matrix() const { return m_matrix; }

    // Looks the cells' device commands up in the open project.
    void initRuntime();

    friend KDataStream &operator<<(KDataStream &stream, const KWidgetTableModel &model);
    friend KDataStream &operator>>(KDataStream &stream, KWidgetTableModel &model);

private:
    bool inRange(int row, int column) const { return checkDimension(row, column) == InRange; }
    int currentLanguage() const;

    KWidgetTableCellMatrix m_matrix;
    QList<I18nString> m_heads;
    KWidgetTable *m_table = nullptr;
};

#endif // KWIDGETTABLEMODEL_H
