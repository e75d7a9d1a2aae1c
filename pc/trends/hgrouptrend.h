#ifndef HGROUPTREND_H
#define HGROUPTREND_H

#include "hxytrend.h"
#include "multiconnectinterface.h"

#include <QList>

// The PC trend whose data-logger group is picked at run time: a switch tag
// selects one of the compiled data-log ids, and curve i always shows element
// i of the selected group. A switch empties the trend and loads the newest
// records of the group chosen; running or paused and the window stay.
// Everything else is the trend it derives from. GUI thread only.
class HGroupTrend : public HXYTrend, public MultiConnectInterface
{
    Q_OBJECT

public:
    // The second argument is not used.
    explicit HGroupTrend(QWidget *parent = nullptr, int unused = 0);

    void initWidget(KDataStream &stream) override;

    // The curves' hide tags, then the switch tag.
    QList<int> MultiConnectInterfaceTags() override;
    bool hadLinkData(int linkId) override;
    QStringList keys(int linkId) override;

    int numberOfCommunicateCommand() override;
    CommunicatorCommand *commandAt(int index) override;
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    using QWidget::update;

    QString getCurveDisplayName(int index) override;

    const QList<int> &dataLogIds() const { return m_dataLogIds; }
    int switchTag() const { return m_switchTag; }
    int currentGroup() const { return m_currentGroup; }

public slots:
    // Loads the newest records of the current group.
    void resetDataLoggroup();
    void resetDataLog(int) {}
    void triggerDataClear(int group) override;

protected:
    void init() override;
    bool curveTakesSamples(int index) const override { return index < m_sampledCurves; }
    std::unique_ptr<BeginTimeDialog> newBeginTimeDialog() override;

private:
    int hideTagCount() const;
    // The group a switch value names; -1 when it names none of the ids.
    int groupOf(int value) const;
    int switchValue(const QByteArray &bytes);

    CommunicatorCommand m_switchCommand = CommunicatorCommand::defaultCommand();
    QList<int> m_dataLogIds;
    int m_switchTag = -1;
    int m_currentGroup = -1;
    int m_sampledCurves = 0;
};

#endif // HGROUPTREND_H
