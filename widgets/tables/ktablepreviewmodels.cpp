/*
 * Serves the head, cell, colour and detail queries of a previewing table from lists that stay as
 * they were built. A subclass constructor hands its heads, rows, word rule, colour choice and
 * optional detail text to KTablePreviewModel, which does the rest. Translation with tr() happens
 * once, in that constructor, while customized words are looked up again at each query. Heads and
 * cells are matched by position alone, so a new column needs a head and a cell at the same index
 * in the rows.
 */
#include "ktablepreviewmodels.h"

#include "abstractalarmservice.h"
#include "abstractservicefactory.h"
#include "kglobalnames.h"
#include "samplemodel.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

// Sample dates of the alarm previews.
const QString SampleTime = QStringLiteral("2024/03/18 08:15:42");
const QString LaterSampleTime = QStringLiteral("2024/03/18 08:17:05");

// Builds the rows in the column order of the heads in the AlarmSampleModel constructor: name,
// description, acknowledgement, its time, trigger count, enable, auto close, state, condition.
QList<QStringList> alarmSampleRows()
{
    // A free function has no tr() of its own, so the class name is given as the translation
    // context by hand.
    const auto tr = [](const char *text) { return QCoreApplication::translate("AlarmSampleModel", text); };
    // These three lists are read by row index and need an entry for each of the four rows, since
    // at() does not accept an index past the end.
    const QStringList counts = {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("5")};
    const QStringList autoClose = {ALARM_YES, ALARM_NO, ALARM_YES, ALARM_YES};
    const QStringList states = {ALARM_DEACTIVATED, ALARM_ACTIVATED, ALARM_DEACTIVATED, ALARM_DEACTIVATED};
    QList<QStringList> rows;
    for (int i = 0; i < 4; ++i) {
        // The loop counts from 0 but the texts from 1: i = 0 gives "Alarm 1" with count 0 and i =
        // 3 gives "Alarm 4" with count 5.
        rows.append({tr("Alarm %1").arg(i + 1), tr("Alarm %1 Information").arg(i + 1), ALARM_ACK, SampleTime,
                     counts.at(i), ALARM_ENABLE, autoClose.at(i), states.at(i), tr("Value > 100")});
    }
    return rows;
}

QList<QStringList> datalogSampleRows()
{
    // The clock is read once, so the four rows carry the same time down to the millisecond.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss.zzz"));
    return {{now, QStringLiteral("111"), QStringLiteral(" 222")},
            {now, QStringLiteral(" 333"), QStringLiteral("444")},
            {now, QStringLiteral("222"), QStringLiteral(" 111")},
            {now, QStringLiteral("444"), QStringLiteral("333")}};
}

} // namespace

// The service is looked up at each call and not kept, so a model built before the alarm service
// exists still shows customized words once there is one.
QString KTablePreviewModel::customizedWord(const QString &text)
{
    AbstractServiceFactory *registry = AbstractServiceFactory::instance();
    AbstractAlarmService *alarms = registry ? registry->alarmServiceInterface() : nullptr;
    return alarms ? alarms->customizedWord(text) : text;
}

KTablePreviewModel::KTablePreviewModel(const QStringList &heads, const QList<QStringList> &rows, WordRule rule,
                                       Colours colours, const QString &detail)
    : m_heads(heads)
    , m_rows(rows)
    , m_rule(rule)
    , m_colours(colours)
    , m_detail(detail)
{
}

QList<QString> KTablePreviewModel::headStrings()
{
    // The other two rules both customize the heads; they differ only in what dataAt() does with
    // the cells.
    if (m_rule == StoredTexts)
        return m_heads;
    QStringList heads;
    for (const QString &head : qAsConst(m_heads))
        heads.append(customizedWord(head));
    return heads;
}

// The colour comes from the plain table's sample model by row index alone, whatever the row holds.
// Without sample colours an invalid QColor is returned, and isCustomRowBackground() says false for
// the same rows.
QColor KTablePreviewModel::rowBackgroundColorAt(int row)
{
    return m_colours == SampleColours ? SampleModel::instance()->rowBackgroundColorAt(row) : QColor();
}

bool KTablePreviewModel::isCustomRowBackground(int row)
{
    return m_colours == SampleColours && SampleModel::instance()->isCustomRowBackground(row);
}

QString KTablePreviewModel::dataAt(int row, int column)
{
    // The column is tested against the length of this row, not against the number of heads, so a
    // short row gives an empty text for its missing cells. Row 4 of a four-row model is also
    // answered with an empty text.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size())
        return QString();
    const QString &text = m_rows.at(row).at(column);
    return m_rule == CustomizedHeadsAndCells ? customizedWord(text) : text;
}

QString KTablePreviewModel::detailAt(int row)
{
    // The test is for a null string, which is the default argument of the constructor. The
    // fallback goes through dataAt(), so it follows the word rule and gives an empty text for a
    // row of two cells.
    if (!m_detail.isNull())
        return m_detail;
    return dataAt(row, 2);
}

// The model is made at the first call and lives until the program ends. Callers get a pointer to a
// static object and must not delete it; the other instance() methods work the same way.
AlarmSampleModel *AlarmSampleModel::instance()
{
    static AlarmSampleModel model;
    return &model;
}

// qPrintable() gives tr() the char pointer it needs; the temporary bytes behind it last until the
// whole expression ends. The heads are thus customized in translated form, while cells such as
// ALARM_ACK are stored as the plain constants.
AlarmSampleModel::AlarmSampleModel()
    : KTablePreviewModel({tr(qPrintable(ALARM_NAME)), tr(qPrintable(ALARM_DESCRIPTION)), tr(qPrintable(ALARM_ACK)),
                          tr(qPrintable(ALARM_ACK_TIME)), tr(qPrintable(ALARM_TRIGGER_COUNT)),
                          tr(qPrintable(ALARM_ENABLE)), tr(qPrintable(ALARM_AUTO_CLOSE)), tr(qPrintable(ALARM_STATE)),
                          tr(qPrintable(ALARM_CONDITION))},
                         alarmSampleRows(), CustomizedHeadsAndCells, SampleColours)
{
}

AlarmHistorySampleModel *AlarmHistorySampleModel::instance()
{
    static AlarmHistorySampleModel model;
    return &model;
}

// "Alarm 1" appears twice on purpose of the data: activated at 08:15:42 and deactivated at
// 08:17:05. Rows are addressed by index, so equal names do no harm. The detail text is the same
// for each row.
AlarmHistorySampleModel::AlarmHistorySampleModel()
    : KTablePreviewModel({tr(qPrintable(ALARM_NAME)), tr(qPrintable(ALARM_TIME)), tr(qPrintable(ALARM_STATE)),
                          tr(qPrintable(ALARM_TRIGGER_COUNT))},
                         {{tr("Alarm 1"), SampleTime, ALARM_ACTIVATED, QStringLiteral("1")},
                          {tr("Alarm 2"), LaterSampleTime, ALARM_DEACTIVATED, QStringLiteral("5")},
                          {tr("Alarm 1"), LaterSampleTime, ALARM_DEACTIVATED, QStringLiteral("2")},
                          {tr("Alarm 4"), SampleTime, ALARM_ACTIVATED, QStringLiteral("1")}},
                         CustomizedHeadsAndCells, NoColours, tr("Detailed alarm information."))
{
}

CurrentAlarmSampleModel *CurrentAlarmSampleModel::instance()
{
    static CurrentAlarmSampleModel model;
    return &model;
}

// The time of acknowledgement is empty where the alarm is not acknowledged. The second row is
// acknowledged 83 seconds after its trigger time, so the two time columns can be told apart.
CurrentAlarmSampleModel::CurrentAlarmSampleModel()
    : KTablePreviewModel({tr(qPrintable(ALARM_NAME)), tr(qPrintable(ALARM_DESCRIPTION)), tr(qPrintable(ALARM_ACK)),
                          tr(qPrintable(ALARM_ACK_TIME)), tr(qPrintable(ALARM_TRIGGER_TIME))},
                         {{tr("Alarm 1"), tr("Tank level high"), ALARM_NON_ACK, QString(), SampleTime},
                          {tr("Alarm 2"), tr("Motor overload"), ALARM_ACK, LaterSampleTime, SampleTime},
                          {tr("Alarm 4"), tr("Door open"), ALARM_NON_ACK, QString(), SampleTime}},
                         CustomizedHeadsAndCells, NoColours, tr("Detailed alarm information."))
{
}

DatalogSampleModel *DatalogSampleModel::instance()
{
    static DatalogSampleModel model;
    return &model;
}

// With CustomizedHeads the cells are returned as stored, including the leading blanks of some
// numbers.
DatalogSampleModel::DatalogSampleModel()
    : KTablePreviewModel({tr("Time"), QStringLiteral("E1"), QStringLiteral("E2")}, datalogSampleRows(), CustomizedHeads,
                         SampleColours)
{
}

RecipeSampleModel *RecipeSampleModel::instance()
{
    static RecipeSampleModel model;
    return &model;
}

// No detail text is passed and the rows have two cells, so detailAt() gives an empty text here.
RecipeSampleModel::RecipeSampleModel()
    : KTablePreviewModel({tr("Index"), tr("Name")},
                         {{QStringLiteral("1"), tr("Recipe 1")},
                          {QStringLiteral("2"), tr("Recipe 2")},
                          {QStringLiteral("3"), tr("Recipe three")},
                          {QStringLiteral("4"), tr("Recipe four")}},
                         StoredTexts, SampleColours)
{
}

DeviceInformationSampleModel *DeviceInformationSampleModel::instance()
{
    static DeviceInformationSampleModel model;
    return &model;
}

// Fields that a link does not use are filled with QString() to keep nine cells in a row; leaving
// one out would move the later cells under the wrong heads.
DeviceInformationSampleModel::DeviceInformationSampleModel()
    : KTablePreviewModel({tr("Link Name"), tr("Display Name"), tr("Driver"), tr("HMI Port"), tr("IP"),
                          tr("Baud Rate"), tr("Parity"), tr("Data Bits"), tr("Stop Bits")},
                         {{tr("Link 1"), tr("Station 0"), QStringLiteral("offline"), QStringLiteral("COM1"), QString(),
                           QStringLiteral("9600"), QString(), QString(), QString()},
                          {tr("Link 1"), tr("Station 1"), QStringLiteral("offline"), QStringLiteral("COM1"), QString(),
                           QStringLiteral("9600"), QString(), QString(), QString()},
                          {tr("Link 2"), tr("Station 0"), QStringLiteral("mb_tcp_slave_drv"), tr("Ethernet"),
                           QStringLiteral("192.168.1.10"), QString(), QStringLiteral("EVEN"), QStringLiteral("7"),
                           QStringLiteral("1")}},
                         CustomizedHeadsAndCells, NoColours, tr("Detailed device information."))
{
}

UserSecuritySampleModel *UserSecuritySampleModel::instance()
{
    static UserSecuritySampleModel model;
    return &model;
}

// The last cell is empty but present, so the row is as long as the list of heads.
UserSecuritySampleModel::UserSecuritySampleModel()
    : KTablePreviewModel({tr("User ID"), tr("Password"), tr("User Group"), tr("Edit")},
                         {{QStringLiteral("supervisor"), QStringLiteral("1234"), tr("Admin"), QString()},
                          {QStringLiteral("operator1"), QStringLiteral("5678"), tr("Operator"), QString()},
                          {QStringLiteral("operator2"), QStringLiteral("2468"), tr("Operator"), QString()}},
                         StoredTexts, NoColours, tr("Detailed user information."))
{
}
