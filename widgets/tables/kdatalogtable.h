#ifndef KDATALOGTABLE_H
#define KDATALOGTABLE_H

#include "ktable.h"
#include "multiconnectinterface.h"

#include <QPointer>

class TagSystem;

// The records of one data-logger group: a time column, then one column per
// logged item. A group tag may switch the group at run time: its value is
// the number of the group to show, whose table model the data-logger
// factory gives (its slots "cleared(int)" and "getModel(int)", invoked by
// name). Besides the page tag the table observes the group tag, on the
// links the two tags live on.
class KDatalogTable : public KTable, public MultiConnectInterface
{
    Q_OBJECT
    // The project compiler's side of what the editor keeps in the settings stream.
    Q_PROPERTY(int groupID READ groupID WRITE setGroupID DESIGNABLE false STORED false)
    Q_PROPERTY(int groupTagID READ groupTagID WRITE setGroupTagID DESIGNABLE false STORED false)
    Q_PROPERTY(QStringList itemHeads READ itemHeads WRITE setItemHeads DESIGNABLE false STORED false)

public:
    explicit KDatalogTable(QWidget *parent = nullptr);
    ~KDatalogTable() override;

    QStringList itemHeads() const { return m_itemHeads; }
    void setItemHeads(const QStringList &heads) { m_itemHeads = heads; }
    int groupID() const { return m_groupId; }
    void setGroupID(int group) { m_groupId = group; }
    int groupTagID() const { return m_groupTagId; }
    void setGroupTagID(int tag) { m_groupTagId = tag; }
    const CommunicatorCommand &groupTagCommand() const { return m_groupCommand; }
    // Not owned.
    void setDataloggerTableModelFactory(QObject *factory) { m_factory = factory; }
    QObject *dataloggerTableModelFactory() const { return m_factory; }

    // Shows group `group`: the model of the group left is emptied, the
    // factory's model of the new one bound. A negative group, the group on
    // show, or no model from the factory change nothing.
    void changeGroupID(int group);

    QStringList defaultHeadNames() override;
    // Looks the group tag's command up; called once the record is read.
    void initRuntimeProperties_group();
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    using QWidget::update;

    bool hadLinkData(int linkId) override;
    QStringList keys(int linkId) override;
    QList<int> MultiConnectInterfaceTags() override;

    void widgetStreamExport(KDataStream &stream) override;
    void widgetStreamImport(KDataStream &stream) override;
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

protected:
    KTableModelInterface *previewSource() override;

private:
    TagSystem *projectTags();
    // The page tag then the group tag, those with an id.
    QList<int> observedTags() const;

    QStringList m_itemHeads;
    int m_groupId = -1;
    int m_groupTagId = -1;
    QPointer<QObject> m_factory;
    TagSystem *m_tags = nullptr;
    CommunicatorCommand m_groupCommand = CommunicatorCommand::defaultCommand();
};

#endif // KDATALOGTABLE_H
