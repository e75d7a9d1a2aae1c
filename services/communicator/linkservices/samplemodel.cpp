#include "samplemodel.h"

SampleModel *SampleModel::instance()
{
    static SampleModel model;
    return &model;
}

SampleModel::SampleModel()
    : m_heads({QStringLiteral("Name"), QStringLiteral("Birth"), QStringLiteral("Reign"), QStringLiteral("Death"),
               QStringLiteral("Time in Office")})
{
    m_rows << QStringList{"Augustus", "23 Sep 63 BC, Rome", "27 BC - 14 AD", "19 Aug 14 AD", "41 years"}
           << QStringList{"Charlemagne", "2 Apr 748, Liege", "800 - 814", "28 Jan 814", "14 years"}
           << QStringList{"Elizabeth I", "7 Sep 1533, Greenwich", "1558 - 1603", "24 Mar 1603", "44 years"}
           << QStringList{"Kangxi", "4 May 1654, Beijing", "1661 - 1722", "20 Dec 1722", "61 years"};
    const QStringList third = m_rows.at(2);
    for (int number = 2; number <= 8; ++number) {
        QStringList row = third;
        row[0] = QStringLiteral("%1 %2 %1").arg(number).arg(third.first());
        m_rows << row;
    }
}

QColor SampleModel::rowBackgroundColorAt(int row)
{
    switch (row) {
    case 1: return Qt::black;
    case 2: return QColor(160, 82, 45);
    case GreenRow: return Qt::green;
    }
    return QColor();
}

void SampleModel::insert(const QString &text)
{
    m_rows << QStringList{text, QStringLiteral("insert"), QStringLiteral("1900 - 1901"), QStringLiteral("1950"),
                          QStringLiteral("1 year")};
    emit rowCountChanged();
    emit rowChanged(m_rows.size() - 1);
}
