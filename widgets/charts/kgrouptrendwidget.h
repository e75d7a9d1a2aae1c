#ifndef KGROUPTRENDWIDGET_H
#define KGROUPTRENDWIDGET_H

#include "kxytrendwidget.h"

// The trend of data-log groups: the XY trend with the list of groups it
// shows, a switch tag, and a number of curves. Its curve and switch tags
// reach the links with it.
class KGroupTrendWidget : public KXYTrendWidget
{
    Q_OBJECT
    Q_PROPERTY(int switchTag READ getSwitchTag WRITE setSwitchTag)
    Q_PROPERTY(int curveNumber READ getCurveNumber WRITE setCurveNumber)

public:
    explicit KGroupTrendWidget(QWidget *parent = nullptr);

    int getSwitchTag() const { return m_switchTag; }
    // A negative tag is ignored.
    void setSwitchTag(int tag);
    QList<int> getDataLogIds() const { return m_dataLogIds; }
    void setDataLogIds(QList<int> &ids) { m_dataLogIds = ids; }
    int getCurveNumber() const;
    void setCurveNumber(int count);

    QList<int> usedTagList() const override;

protected:
    void writeTrailer(KDataStream &stream) override;
    void readTrailer(KDataStream &stream) override;
    QList<int> observedTags() const override;
    QList<CommunicatorCommand *> runTimeCommands() const override;
    int designCommandCount() const override { return 1; }
    CommunicatorCommand *designCommand() override;

private:
    QList<int> m_dataLogIds;
    int m_switchTag = -1;
    mutable CommunicatorCommand m_switchCommand = CommunicatorCommand::defaultCommand();
};

#endif // KGROUPTRENDWIDGET_H
