#include "dataloggertablemodel.h"

#include "abstracti18nengine.h"
#include "dataloggerservice.h"

#include <QDateTime>

namespace {

const QString MissingValue = QStringLiteral("XXXX");

} // namespace

DataloggerTableModel::DataloggerTableModel(DataLoggerService *service, int group, QObject *parent)
    : QAbstractTableModel(parent)
    , m_service(service)
    , m_group(group)
    , m_rowCount(recordCount())
{
}

int DataloggerTableModel::recordCount() const
{
    return qMax(m_service->numLogRecords(m_group), 0);
}

int DataloggerTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DataloggerTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_service->getElementCount(m_group) + 1;
}

QVariant DataloggerTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    return dataAt(index.row(), index.column());
}

QVariant DataloggerTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return headStrings().value(section);
}

QStringList DataloggerTableModel::headStrings() const
{
    AbstractI18NEngine *languages = AbstractI18NEngine::getInstance();
    const int language = languages ? languages->findLocaleIndex(languages->findCurrentLocaleName()) : 0;
    return QStringList(QStringLiteral("Time")) + m_service->getLogElementNames(m_group, language);
}

QString DataloggerTableModel::dataAt(int row, int column) const
{
    const int index = m_rowCount - row - 1;
    if (index != m_currentRow)
        setRowData(index, m_service->getRecordDataByIndex(m_group, index));
    if (column == 0)
        return QDateTime::fromSecsSinceEpoch(uint(m_time)).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    const int element = column - 1;
    if (element < 0 || element >= m_values.size())
        return MissingValue;
    if (m_service->isElementAsciiType(m_group, element)) {
        const QByteArray bytes = m_service->getElementData(m_group, m_record, element);
        if (bytes.isEmpty())
            return MissingValue;
        const int end = bytes.indexOf('\0');
        return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
    }
    const QVariant value = m_values.at(element);
    if (!value.isValid())
        return QString();
    if (value.userType() == QMetaType::Float)
        return m_service->floatingOutputString(m_group, value.toFloat(), element);
    return m_service->floatingOutputString(m_group, value.toInt(), element);
}

void DataloggerTableModel::setRowData(int index, const QByteArray &record) const
{
    m_currentRow = index;
    m_record = record;
    m_values = m_service->getElementVariantData(m_group, record);
    m_time = m_service->getRecordsTime(record);
}

void DataloggerTableModel::triggered(int index, const QByteArray &record)
{
    setRowData(index, record);
    const int count = qMax(recordCount(), index + 1);
    if (count > m_rowCount) {
        beginInsertRows(QModelIndex(), 0, count - m_rowCount - 1);
        m_rowCount = count;
        endInsertRows();
        return;
    }
    beginResetModel();
    m_rowCount = count;
    endResetModel();
}

void DataloggerTableModel::clear()
{
    beginResetModel();
    m_currentRow = -1;
    m_rowCount = recordCount();
    endResetModel();
}
