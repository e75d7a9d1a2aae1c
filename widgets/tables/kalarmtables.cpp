/*
 * Shows alarm rows and passes the operator's commands on the selected row to the alarm service.
 * initRuntimeProperties fetches that service, and while it is null the commands do nothing.
 * Commands that change a row also mark it as modified and then repaint as little as the page text
 * allows. In the alarm table a row index is at the same time the alarm's index at the service,
 * whereas the history table first has the service map alarm ids to history rows.
 */
#include "kalarmtables.h"

#include "abstractalarmservice.h"
#include "abstractservicefactory.h"
#include "kglobalnames.h"
#include "ktablepreviewmodels.h"

KAlarmTableBase::KAlarmTableBase(int columns, QWidget *parent)
    : KTable(columns, parent)
{
}

void KAlarmTableBase::initRuntimeProperties()
{
    KTable::initRuntimeProperties();
    AbstractServiceFactory *registry = AbstractServiceFactory::instance();
    m_alarms = registry ? registry->alarmServiceInterface() : nullptr;
}

QStringList KAlarmTableBase::customizedHeads(const QStringList &texts) const
{
    QStringList heads;
    // tr() looks in the context of KAlarmTableBase here, for the heads of the subclasses too, so
    // their translations must be filed under that class.
    for (const QString &text : texts)
        heads.append(KTablePreviewModel::customizedWord(tr(qPrintable(text))));
    return heads;
}

void KAlarmTableBase::markModified(int index)
{
    // Read before the insert: afterwards there is a mark in any case, and the first one would
    // repaint its row but leave the page text stale.
    const bool hadMarks = haveModified();
    insertModify(index);
    repaintMarked(index, hadMarks);
}

// `hadMarks` is the state from before the insert. `index` should lie on the page shown, since
// index2row gives -1 for others; the callers pass the selected index, which does.
void KAlarmTableBase::repaintMarked(int index, bool hadMarks)
{
    if (hadMarks)
        QWidget::update(rowRect(index2row(index)));
    else
        QWidget::update();
}

// ---- All alarms ---------------------------------------------------------

KAlarmTable::KAlarmTable(QWidget *parent)
    : KAlarmTableBase(9, parent)
{
}

QStringList KAlarmTable::defaultHeadNames()
{
    // The order is the column order, and the nine heads match the nine columns the constructor
    // asks for.
    return customizedHeads({ALARM_NAME, ALARM_DESCRIPTION, ALARM_ACK, ALARM_ACK_TIME, ALARM_TRIGGER_COUNT,
                            ALARM_ENABLE, ALARM_AUTO_CLOSE, ALARM_STATE, ALARM_CONDITION});
}

KTableModelInterface *KAlarmTable::previewSource()
{
    return AlarmSampleModel::instance();
}

void KAlarmTable::setAck(bool ack)
{
    const int index = selectedIndex();
    if (index < 0 || !m_alarms)
        return;
    const bool hadMarks = haveModified();
    insertModify(index);
    // Whether the state changes is the service's decision; the row is marked.
    m_alarms->setAck(index, ack);
    repaintMarked(index, hadMarks);
}

void KAlarmTable::showBasicInfoDialogAtSelect()
{
    const int index = selectedIndex();
    if (index >= 0 && m_alarms)
        m_alarms->showNotifyDialog(index);
}

void KAlarmTable::showCustomScreen()
{
    const int index = selectedIndex();
    if (index >= 0 && m_alarms)
        m_alarms->showCustomScreen(index);
}

void KAlarmTable::setAlarmAutoCloseAtSelect(bool autoClose)
{
    const int index = selectedIndex();
    // Asking for the state the alarm already has ends here, so an unchanged row gets no mark.
    if (index < 0 || !m_alarms || m_alarms->isAutoClose(index) == autoClose)
        return;
    const bool hadMarks = haveModified();
    insertModify(index);
    m_alarms->setAutoClose(index, autoClose);
    repaintMarked(index, hadMarks);
}

void KAlarmTable::setAlarmEnableAtSelect(bool enable)
{
    const int index = selectedIndex();
    if (index < 0 || !m_alarms || m_alarms->isEnable(index) == enable)
        return;
    const bool hadMarks = haveModified();
    insertModify(index);
    if (enable)
        m_alarms->enableAlarmItemAt(index);
    else
        m_alarms->disableAlarmItemAt(index);
    repaintMarked(index, hadMarks);
}

void KAlarmTable::clearTriggeredCount()
{
    const int index = selectedIndex();
    if (index < 0 || !m_alarms)
        return;
    m_alarms->clearTriggeredCount(index);
    markModified(index);
}

void KAlarmTable::clearAllTriggeredCount()
{
    if (!m_alarms)
        return;
    // The numbers returned serve as row indices directly. One repaint of the whole table follows
    // instead of one for each row.
    for (int index : m_alarms->clearAllTriggeredCount())
        insertModify(index);
    QWidget::update();
}

// ---- History ------------------------------------------------------------

KAlarmHistoryTable::KAlarmHistoryTable(QWidget *parent)
    : KAlarmTableBase(4, parent)
{
}

QStringList KAlarmHistoryTable::defaultHeadNames()
{
    return customizedHeads({ALARM_NAME, ALARM_TIME, ALARM_STATE, ALARM_TRIGGER_COUNT});
}

KTableModelInterface *KAlarmHistoryTable::previewSource()
{
    return AlarmHistorySampleModel::instance();
}

void KAlarmHistoryTable::deleteSelectHistoryItem()
{
    const int index = selectedIndex();
    if (index < 0 || !m_alarms)
        return;
    // The rows after the deleted one move up: no mark or selection would
    // still name the row it was set on.
    clearModify();
    // The index was taken above because a cleared selection no longer yields one.
    clearSelecte();
    m_alarms->deletHistory(index);
    QWidget::update();
}

void KAlarmHistoryTable::clearHistory()
{
    if (!m_alarms)
        return;
    clearModify();
    clearSelecte();
    m_alarms->clearHistory();
    QWidget::update();
}

void KAlarmHistoryTable::clearTriggeredCount()
{
    const int index = selectedIndex();
    if (index < 0 || !m_alarms)
        return;
    // One alarm can stand in several history rows. The service turns the selected row into an
    // alarm id, and the rows of that id are all marked: for an alarm in rows 0, 3 and 8, those
    // three.
    markHistoryOf({m_alarms->clearHistoryTriggeredCount(index)});
}

void KAlarmHistoryTable::clearAllTriggeredCount()
{
    if (m_alarms)
        markHistoryOf(m_alarms->clearAllTriggeredCount());
}

// Expects m_alarms to be set; both callers test it first.
void KAlarmHistoryTable::markHistoryOf(const QSet<int> &alarmIds)
{
    for (int row : m_alarms->modifiedHistoryItem(alarmIds))
        insertModify(row);
    QWidget::update();
}

// ---- Current alarms -----------------------------------------------------

KCurrentAlarmTable::KCurrentAlarmTable(QWidget *parent)
    : KAlarmTableBase(5, parent)
{
}

QStringList KCurrentAlarmTable::defaultHeadNames()
{
    return customizedHeads({ALARM_NAME, ALARM_DESCRIPTION, ALARM_ACK, ALARM_ACK_TIME, ALARM_TRIGGER_TIME});
}

KTableModelInterface *KCurrentAlarmTable::previewSource()
{
    return CurrentAlarmSampleModel::instance();
}
