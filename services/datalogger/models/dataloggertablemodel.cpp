/*
 * Turns a log index into cell text by way of one kept record. dataAt() maps the table row to a log
 * index, loads that record through setRowData() if another is held, and formats from the kept
 * copy. The copy is matched by index alone, so triggered() and clear() must run when the log
 * changes, or cells could show an old record.
 */
#include "dataloggertablemodel.h"

#include "abstracti18nengine.h"
#include "dataloggerservice.h"

#include <QDateTime>

namespace {

const QString MissingValue = QStringLiteral("XXXX");

} // namespace

DataloggerTableModel::DataloggerTableModel(DataLoggerService *service, int group, QObject *parent)
    : KTableModelInterface(parent)
    , m_service(service)
    , m_group(group)
{
}

int DataloggerTableModel::rowCount()
{
    return qMax(m_service->numLogRecords(m_group), 0);
}

int DataloggerTableModel::columnCount()
{
    return m_service->getElementCount(m_group) + 1;
}

QList<QString> DataloggerTableModel::headStrings()
{
    AbstractI18NEngine *languages = AbstractI18NEngine::getInstance();
    const int language = languages ? languages->findLocaleIndex(languages->findCurrentLocaleName()) : 0;
    return QList<QString>{QStringLiteral("Time")} + m_service->getLogElementNames(m_group, language);
}

QString DataloggerTableModel::dataAt(int row, int column)
{
    // With 10 records, row 0 maps to index 9 and row 9 to index 0.
    const int index = m_service->numLogRecords(m_group) - row - 1;
    if (index != m_currentRow)
        setRowData(index, m_service->getRecordDataByIndex(m_group, index));
    // The cast reads m_time as unsigned, so -2147483648 stands for 2147483648 seconds, not for a
    // date before 1970.
    if (column == 0)
        return QDateTime::fromSecsSinceEpoch(uint(m_time)).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    const int element = column - 1;
    if (element < 0 || element >= m_values.size())
        return MissingValue;
    if (m_service->isElementAsciiType(m_group, element)) {
        const QByteArray bytes = m_service->getElementData(m_group, m_record, element);
        if (bytes.isEmpty())
            return MissingValue;
        // Text ends at the first NUL; without one the bytes are shown whole.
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

void DataloggerTableModel::setRowData(int index, const QByteArray &record)
{
    m_currentRow = index;
    m_record = record;
    m_values = m_service->getElementVariantData(m_group, record);
    m_time = m_service->getRecordsTime(record);
}

void DataloggerTableModel::triggered(int index, const QByteArray &record)
{
    // Kept before the signals go out, so a slot that asks for the newest row finds it without a
    // read.
    setRowData(index, record);
    emit rowCountChanged();
    emit rowChanged(index);
}

void DataloggerTableModel::clear()
{
    // No record has index -1, so the next cell asked for is read afresh.
    m_currentRow = -1;
    emit rowCountChanged();
}
