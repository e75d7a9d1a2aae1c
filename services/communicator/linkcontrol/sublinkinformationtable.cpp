/*
 * Keeps the station rows in a vector that init() sizes, so setRowData() needs init() first and a
 * further init() drops earlier rows.
 */
#include "sublinkinformationtable.h"

void SublinkInformationTable::init(int rowCount)
{
    m_rows = QVector<Row>(qMax(0, rowCount));
}

void SublinkInformationTable::setRowData(int row, int linkId, const QString &linkName, int stationId, int status,
                                         int replacedStationId, const QString &errorText)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row] = Row{linkId, linkName, stationId, status, replacedStationId, errorText};
}
