#include "kgrouptrendwidget.h"

#include "kdatastream.h"
#include "kxycurve.h"
#include "kxytrend2.h"

KGroupTrendWidget::KGroupTrendWidget(QWidget *parent)
    : KXYTrendWidget(parent)
{
}

void KGroupTrendWidget::setSwitchTag(int tag)
{
    if (tag >= 0)
        m_switchTag = tag;
}

int KGroupTrendWidget::getCurveNumber() const
{
    return engine()->getCurves().size();
}

void KGroupTrendWidget::setCurveNumber(int count)
{
    if (count != getCurveNumber())
        resizeCurves(count);
}

// The switch tag's command, the one command the group trend reports.
CommunicatorCommand *KGroupTrendWidget::designCommand()
{
    fillFromTag(m_switchCommand, m_switchTag);
    return &m_switchCommand;
}

QList<CommunicatorCommand *> KGroupTrendWidget::runTimeCommands() const
{
    QList<CommunicatorCommand *> commands = KXYTrendWidget::runTimeCommands();
    if (m_switchTag >= 0) {
        fillFromTag(m_switchCommand, m_switchTag);
        commands << &m_switchCommand;
    }
    return commands;
}

QList<int> KGroupTrendWidget::usedTagList() const
{
    return m_switchTag > 0 ? QList<int>{m_switchTag} : QList<int>();
}

QList<int> KGroupTrendWidget::observedTags() const
{
    QList<int> ids = KXYTrendWidget::observedTags();
    if (m_switchTag >= 0)
        ids << m_switchTag;
    return ids;
}

void KGroupTrendWidget::writeTrailer(KDataStream &stream)
{
    stream << int(m_dataLogIds.size());
    for (int id : m_dataLogIds)
        stream << id;
    stream << m_switchTag;
}

void KGroupTrendWidget::readTrailer(KDataStream &stream)
{
    m_dataLogIds.clear();
    int count = 0;
    stream >> count;
    // A count the remaining bytes cannot hold is corrupt.
    if (count < 0 || count > stream.bytesLeft() / 4)
        count = 0;
    for (int i = 0; i < count; ++i) {
        int id = -1;
        stream >> id;
        m_dataLogIds << id;
    }
    stream >> m_switchTag;
}
