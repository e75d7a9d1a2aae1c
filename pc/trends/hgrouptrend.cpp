/*
 * Plots whichever data-logger group a switch tag names, on top of the base trend's buffer, time
 * axis and painting. Loading reads the ids and the switch tag, settles the first group and calls
 * init at once, so the first paint finds the trend set up. Later values arrive in update, which
 * clears the old group, stores the new one and reloads through resetDataLoggroup. The switch tag's
 * command takes the index after the curves' hide tags; the tag list, the command count and
 * commandAt share that order.
 */
#include "hgrouptrend.h"

#include "abstractdataloggerservice.h"
#include "begintimedialog.h"
#include "kdatastream.h"
#include "kxycurve.h"
#include "tagsystem.h"

#include <QDataStream>
#include <QDebug>

#include <algorithm>

HGroupTrend::HGroupTrend(QWidget *parent, int)
    : HXYTrend(parent, 0)
{
}

void HGroupTrend::initWidget(KDataStream &stream)
{
    HXYTrend::initWidget(stream);
    QDataStream &in = *stream.stream();
    qint32 count = 0;
    in >> count;
    // A count larger than the stream can fill stops at the stream's end.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok && !in.atEnd(); ++i) {
        qint32 id = 0;
        in >> id;
        m_dataLogIds << id;
    }
    // A record that ends before the switch tag, or fails on the way, leaves -1: the group never
    // switches and init picks the lowest id.
    qint32 tag = -1;
    if (!in.atEnd())
        in >> tag;
    m_switchTag = in.status() == QDataStream::Ok ? tag : -1;

    if (m_switchTag >= 0 && lookUp(m_switchCommand, m_switchTag)) {
        // The value at load is checked like every later switch value.
        m_currentGroup = groupOf(switchValue(readTag(m_switchCommand, m_switchTag)));
    }
    init();
}

int HGroupTrend::switchValue(const QByteArray &bytes)
{
    // An empty answer or a missing tag system gives 0, since an invalid QVariant converts to 0.
    TagSystem *tags = tagSystem();
    QVariant value;
    if (tags && !bytes.isEmpty())
        tags->byteArray2Var(m_switchTag, bytes, value);
    return value.toInt();
}

int HGroupTrend::groupOf(int value) const
{
    // With ids 2 and 5, a value of 5 gives group 5, while 3 gives -1, which update ignores.
    return m_dataLogIds.contains(value) ? value : -1;
}

void HGroupTrend::init()
{
    // prepare hands the buffer its service, which resetDataLoggroup asks for the group and element
    // counts, so it has to come first.
    prepare();
    if (m_currentGroup < 0 && !m_dataLogIds.isEmpty())
        m_currentGroup = *std::min_element(m_dataLogIds.cbegin(), m_dataLogIds.cend());
    for (int i = 0; i < curves().size(); ++i)
        curves().at(i)->elementIndex = i;
    resetDataLoggroup();
}

void HGroupTrend::resetDataLoggroup()
{
    setLoggerGroup(m_currentGroup);
    AbstractDataLoggerService *service = buffer().service();
    const bool known = service && m_currentGroup >= 0 && m_currentGroup < service->groupCount();
    // With four curves and a group of three elements this is 3: curves 0 to 2 are drawn, and curve
    // 3 gets element -1.
    m_sampledCurves = known ? qMin(curves().size(), service->getElementCount(m_currentGroup)) : 0;
    // Curves beyond the group's elements keep no samples.
    for (int i = 0; i < curves().size(); ++i)
        curves().at(i)->elementIndex = i < m_sampledCurves ? i : -1;
    loadGroup(TrendRecordBuffer::LoadCount - 1, Q_FUNC_INFO);
}

std::unique_ptr<BeginTimeDialog> HGroupTrend::newBeginTimeDialog()
{
    return BeginTimeDialog::groupTrendForm(font());
}

void HGroupTrend::triggerDataClear(int group)
{
    HXYTrend::triggerDataClear(group);
    if (group == loggerGroup())
        repaint();
}

void HGroupTrend::update(QObject *, const QString &key, const QByteArray &data)
{
    const int end = key.indexOf(QLatin1Char('_'));
    if (m_switchTag < 0 || end < 0 || key.left(end) != m_switchCommand.address)
        return;
    const int group = groupOf(switchValue(data));
    if (group < 0)
        return;
    // This has to run before the group changes: the base class ignores a clear for a group other
    // than the one it holds.
    triggerDataClear(m_currentGroup);
    m_currentGroup = group;
    resetDataLoggroup();
}

int HGroupTrend::hideTagCount() const
{
    return int(std::count_if(curves().cbegin(), curves().cend(),
                             [](const KXYTrendCurve *curve) { return curve->tagId >= 0; }));
}

int HGroupTrend::numberOfCommunicateCommand()
{
    return qMax(1, hideTagCount() + (m_switchTag >= 0 ? 1 : 0));
}

CommunicatorCommand *HGroupTrend::commandAt(int index)
{
    // With two hide tags, indexes 0 and 1 belong to the base class and index 2 is the switch tag.
    if (m_switchTag >= 0 && index == hideTagCount()) {
        if (m_switchCommand.address.isEmpty() || m_switchCommand.address == CommunicatorCommand::defaultCommand().address)
            lookUp(m_switchCommand, m_switchTag);
        return &m_switchCommand;
    }
    return HXYTrend::commandAt(index);
}

QList<int> HGroupTrend::MultiConnectInterfaceTags()
{
    QList<int> tags;
    for (const KXYTrendCurve *curve : curves()) {
        if (curve->tagId >= 0)
            tags << curve->tagId;
    }
    if (m_switchTag >= 0)
        tags << m_switchTag;
    return tags;
}

bool HGroupTrend::hadLinkData(int linkId)
{
    TagSystem *tags = tagSystem();
    if (!tags)
        return false;
    const QList<int> observed = MultiConnectInterfaceTags();
    return std::any_of(observed.cbegin(), observed.cend(),
                       [&](int tag) { return tags->getCommunicatorID(tag) == linkId; });
}

QStringList HGroupTrend::keys(int linkId)
{
    QStringList result;
    TagSystem *tags = tagSystem();
    if (!tags)
        return result;
    for (int tag : MultiConnectInterfaceTags()) {
        bool ok = false;
        const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tag, ok);
        if (ok && tags->getCommunicatorID(tag) == linkId)
            result << command.stringKey();
    }
    return result;
}

QString HGroupTrend::getCurveDisplayName(int index)
{
    if (m_currentGroup == -1 || index < 0 || index >= curves().size())
        return QString();
    // Curve i shows element i of the group chosen now, so it goes by that
    // element's name; the name it was compiled with stands when the group
    // names none.
    const QString element = elementName(m_currentGroup, index);
    return element.isEmpty() ? curves().at(index)->name : element;
}
