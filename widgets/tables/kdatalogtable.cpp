/*
 * Shows logged records and switches between logger groups when a tag changes. Incoming values
 * enter through update: a key of the group command is decoded to a group number and handed to
 * changeGroupID, any other goes to the page handling of KTable. observedTags is the one list of
 * tags from which the link and key queries are answered. The group ids travel behind the KTable
 * part in both the settings stream and the compiled record, so readers and writers must keep the
 * same order.
 */
#include "kdatalogtable.h"

#include "kdatastream.h"
#include "ktablemodelinterface.h"
#include "ktablepreviewmodels.h"
#include "tagsystem.h"

KDatalogTable::KDatalogTable(QWidget *parent)
    : KTable(4, parent)
{
}

KDatalogTable::~KDatalogTable() = default;

KTableModelInterface *KDatalogTable::previewSource()
{
    return DatalogSampleModel::instance();
}

QStringList KDatalogTable::defaultHeadNames()
{
    // The time column comes first, so two item heads make three heads in all.
    return QStringList(tr("Time")) + m_itemHeads;
}

TagSystem *KDatalogTable::projectTags()
{
    // Looked up on first use and then kept; while the project is empty the result stays null and
    // the next call tries again.
    if (!m_tags && !getProject_ptr().isEmpty())
        m_tags = TagSystem::instance(getProject_ptr());
    return m_tags;
}

void KDatalogTable::changeGroupID(int group)
{
    if (group == m_groupId || group < 0 || !m_factory)
        return;
    // Sent while m_groupId still names the group being left.
    QMetaObject::invokeMethod(m_factory, "cleared", Qt::AutoConnection, Q_ARG(int, m_groupId));
    KTableModelInterface *model = nullptr;
    // The factory answers with its own model type, a row source.
    const QByteArray returnType("DataloggerTableModel*");
    // The name must match the return type the slot declares, or the call fails and `model` stays
    // null.
    QGenericReturnArgument answer(returnType.constData(), &model);
    // The call has to be direct, as a queued one cannot bring back a return value.
    QMetaObject::invokeMethod(m_factory, "getModel", Qt::DirectConnection, answer, Q_ARG(int, group));
    if (!model)
        return;
    setSource(model);
    // Stored only once a model is bound, so after a failed switch the same group number is not
    // taken for the one on show.
    m_groupId = group;
}

void KDatalogTable::initRuntimeProperties_group()
{
    if (m_groupTagId < 0 || getProject_ptr().isEmpty())
        return;
    TagSystem *tags = TagSystem::instance();
    if (!tags)
        return;
    bool ok = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(m_groupTagId, ok);
    if (ok)
        m_groupCommand = command;
}

void KDatalogTable::update(QObject *sender, const QString &key, const QByteArray &data)
{
    if (!m_groupCommand.hasKey(key)) {
        KTable::update(sender, key, data);
        return;
    }
    TagSystem *tags = projectTags();
    if (!tags)
        return;
    QVariant value;
    tags->byteArray2Var(m_groupTagId, data, value);
    if (value.isValid())
        changeGroupID(value.toInt());
}

QList<int> KDatalogTable::observedTags() const
{
    QList<int> tags;
    if (pageTagID() >= 0)
        tags.append(pageTagID());
    if (m_groupTagId >= 0)
        tags.append(m_groupTagId);
    return tags;
}

QList<int> KDatalogTable::MultiConnectInterfaceTags()
{
    return observedTags();
}

bool KDatalogTable::hadLinkData(int linkId)
{
    TagSystem *tags = TagSystem::instance();
    if (!tags)
        return false;
    for (int tag : observedTags()) {
        // The panel's own tags and the recipe tags belong to link 0.
        const int link = TagSystem::isNotNormalTag(tag) ? 0 : tags->getCommunicatorID(tag);
        if (link == linkId)
            return true;
    }
    return false;
}

QStringList KDatalogTable::keys(int linkId)
{
    QStringList keys;
    TagSystem *tags = TagSystem::instance();
    if (!tags)
        return keys;
    for (int tag : observedTags()) {
        // Only normal tags of this link have a command to poll, so the result may be empty even
        // where hadLinkData is true.
        if (TagSystem::isNotNormalTag(tag) || tags->getCommunicatorID(tag) != linkId)
            continue;
        bool ok = false;
        const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tag, ok);
        if (ok)
            keys.append(command.stringKey());
    }
    return keys;
}

void KDatalogTable::widgetStreamExport(KDataStream &stream)
{
    KTable::widgetStreamExport(stream);
    stream << m_itemHeads << m_groupId << m_groupTagId;
}

void KDatalogTable::widgetStreamImport(KDataStream &stream)
{
    KTable::widgetStreamImport(stream);
    stream >> m_itemHeads >> m_groupId >> m_groupTagId;
    // The base import has laid the table out already, but before the item heads were read.
    reLayout();
}

void KDatalogTable::compileDataExport(KDataStream &stream)
{
    KTable::compileDataExport(stream);
    stream << m_groupId << m_groupTagId;
}

void KDatalogTable::initWidget(KDataStream &stream)
{
    KTable::initWidget(stream);
    // A damaged table record leaves nothing to lay out.
    if (stream.status() != QDataStream::Ok)
        return;
    stream >> m_groupId >> m_groupTagId;
    // KTable::initWidget runs initRuntimeProperties before the group tag id is read, hence this
    // separate step after it.
    initRuntimeProperties_group();
}
