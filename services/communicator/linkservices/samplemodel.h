#ifndef SAMPLEMODEL_H
#define SAMPLEMODEL_H

#include "ktablemodelinterface.h"

#include <QStringList>

// The rows a plain table shows in the form editor and in simulation: five
// columns of rulers and their reigns, eleven rows, the seventh filled green.
// One instance serves every previewing table.
class SampleModel : public KTableModelInterface
{
    Q_OBJECT

public:
    static SampleModel *instance();

    int rowCount() override { return m_rows.size(); }
    int columnCount() override { return m_heads.size(); }
    QList<QString> headStrings() override { return m_heads; }
    QColor rowBackgroundColorAt(int row) override;
    bool isCustomRowBackground(int row) override { return row == GreenRow; }
    // The table asks only for rows and columns it has.
    QString dataAt(int row, int column) override { return m_rows.at(row).at(column); }
    // The reign.
    QString detailAt(int row) override { return m_rows.at(row).at(2); }

    // Appends a row named `text` and announces it as a table's source does.
    void insert(const QString &text);

private:
    static constexpr int GreenRow = 6;

    SampleModel();

    QStringList m_heads;
    QList<QStringList> m_rows;
};

#endif // SAMPLEMODEL_H
