#include "ktfrm.h"

#include "containerlooks.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "khost.h"
#include "tagsystem.h"

#include <QDebug>
#include <QFontInfo>

namespace {

// The names the run time logs for an unset slot, in slot order.
const char *const SlotMemberNames[KTfrm::SlotCount] = {
    "m_tagid",    "m_tagid_Va", "m_tagid_Ia",      "m_tagid_angle_a", "m_tagid_Vb",
    "m_tagid_Ib", "m_tagid_angle_b", "m_tagid_Vc", "m_tagid_Ic",      "m_tagid_angle_c",
};

// The order in which an update looks for the slot of its key.
const KTfrm::Slot UpdateOrder[KTfrm::SlotCount] = {
    KTfrm::VaSlot,     KTfrm::VbSlot,     KTfrm::VcSlot,     KTfrm::IaSlot,     KTfrm::IbSlot,
    KTfrm::IcSlot,     KTfrm::AngleASlot, KTfrm::AngleBSlot, KTfrm::AngleCSlot, KTfrm::LabelSlot,
};

KPen themePen(int colorIndex)
{
    KPen pen;
    pen.setKBrush(ContainerLooks::themeBrush(colorIndex));
    return pen;
}

} // namespace

KTfrm::KTfrm(QWidget *parent)
    : KControlBaseObject(parent, 0)
{
    setFillBrush(ContainerLooks::themeBrush(24));
    setLinePen(themePen(18));
    setFontPen(themePen(6));
    m_lineWidth = currentLinePen().pen().widthF();
    for (int slot = 0; slot < SlotCount; ++slot) {
        m_tagIds[slot] = -1;
        m_commands[slot] = std::make_unique<CommunicatorCommand>(CommunicatorCommand::defaultCommand());
    }
    for (int slot = 0; slot < SlotCount; ++slot)
        bindSlot(slot, -1);
    tagSystem();
}

KTfrm::~KTfrm() = default;

TagSystem *KTfrm::tagSystem()
{
    if (!m_tagSystem) {
        const QString project = KHost::currentProject();
        if (!project.isEmpty())
            m_tagSystem = TagSystem::instance(project);
    }
    return m_tagSystem;
}

void KTfrm::bindSlot(int slot, int id)
{
    if (id != -1)
        m_tagIds[slot] = id;
    if (KHost::currentProject().isEmpty())
        return;
    TagSystem *tags = tagSystem();
    if (!tags)
        return;
    bool ok = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(m_tagIds[slot], ok);
    if (ok)
        *m_commands[slot] = command;
}

// --- values ------------------------------------------------------------------

void KTfrm::repaintNow()
{
    if (!KHost::disablePaint())
        repaint();
}

void KTfrm::setValue(qint64 &stored, int value)
{
    stored = value;
    repaintNow();
}

void KTfrm::setDisplayLabel(bool on)
{
    m_displayLabel = on;
    repaintNow();
}

qint64 *KTfrm::valueOfSlot(int slot)
{
    switch (slot) {
    case VaSlot: return &m_values.voltage[0];
    case VbSlot: return &m_values.voltage[1];
    case VcSlot: return &m_values.voltage[2];
    case IaSlot: return &m_values.current[0];
    case IbSlot: return &m_values.current[1];
    case IcSlot: return &m_values.current[2];
    case AngleASlot: return &m_values.angle[0];
    case AngleBSlot: return &m_values.angle[1];
    case AngleCSlot: return &m_values.angle[2];
    default: return nullptr;
    }
}

void KTfrm::update(QObject *, const QString &key, const QByteArray &data)
{
    // Every slot on the key takes the value: two phases may well share a
    // register while a panel is being commissioned.
    bool matched = false;
    for (Slot slot : UpdateOrder) {
        if (m_commands[slot]->stringKey() != key)
            continue;
        matched = true;
        if (slot == LabelSlot) {
            if (!data.isEmpty())
                setDisplayLabel(data.at(0) & 1);
            continue;
        }
        QVariant converted;
        if (TagSystem *tags = tagSystem())
            tags->byteArray2Var(m_tagIds[slot], data, converted);
        const qint64 value = converted.toLongLong();
        qint64 *stored = valueOfSlot(slot);
        if (value != *stored)
            setValue(*stored, int(value));
    }
    if (!matched)
        qDebug() << "KTfrm::update" << "Wrong section";
}

void KTfrm::bitupdate(QObject *sender, const QString &key, bool bit)
{
    update(sender, key, QByteArray(1, bit ? 1 : 0));
}

CommunicatorCommand *KTfrm::commandAt(int index)
{
    if (index < 0 || index >= SlotCount) {
        qDebug() << "index out of range.";
        return nullptr;
    }
    return m_commands[index].get();
}

bool KTfrm::isReadonce()
{
    TagSystem *tags = tagSystem();
    return tags && tags->isReadOnce(m_tagIds[LabelSlot]);
}

bool KTfrm::isBitType()
{
    TagSystem *tags = tagSystem();
    return tags && tags->isBitType(m_tagIds[LabelSlot]);
}

// --- links -------------------------------------------------------------------

bool KTfrm::hadLinkData(int linkId)
{
    TagSystem *tags = tagSystem();
    if (!tags)
        return false;
    for (int id : m_tagIds) {
        if (id >= 0 && tags->getCommunicatorID(id) == linkId)
            return true;
    }
    return false;
}

QStringList KTfrm::keys(int linkId)
{
    QStringList result;
    TagSystem *tags = tagSystem();
    if (!tags)
        return result;
    for (int id : m_tagIds) {
        if (id < 0 || TagSystem::isNotNormalTag(id) || tags->getCommunicatorID(id) != linkId)
            continue;
        bool ok = false;
        const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(id, ok);
        if (ok)
            result << command.stringKey();
    }
    return result;
}

QList<int> KTfrm::MultiConnectInterfaceTags()
{
    QList<int> ids;
    const char *firstUnset = nullptr;
    for (int slot = 0; slot < SlotCount; ++slot) {
        ids << m_tagIds[slot];
        if (!firstUnset && m_tagIds[slot] < 0)
            firstUnset = SlotMemberNames[slot];
    }
    if (firstUnset)
        qDebug().noquote() << firstUnset << "is invalid";
    return ids;
}

QList<int> KTfrm::getTags()
{
    QList<int> ids{getActivationTag()};
    for (int id : m_tagIds)
        ids << id;
    return ids;
}

void KTfrm::setTags(QList<int> &tags)
{
    if (tags.size() != SlotCount + 1)
        return;
    setActivationTag(tags.at(0));
    for (int slot = 0; slot < SlotCount; ++slot)
        m_tagIds[slot] = tags.at(slot + 1);
}

QList<int> KTfrm::getUsedTagId(int kind)
{
    QList<int> ids;
    if (kind == 2) {
        for (int id : m_tagIds) {
            if (id != -1)
                ids << id;
        }
    } else if (kind == 3 && getActivationTag() != -1) {
        ids << getActivationTag();
    }
    return ids;
}

bool KTfrm::runCompile(QStringList &errors, QStringList &)
{
    static const char *const messages[SlotCount] = {
        QT_TR_NOOP("Control %1 has invalid Tag ID (%2)!"),     QT_TR_NOOP("Control %1 has invalid Va Tag ID (%2)!"),
        QT_TR_NOOP("Control %1 has invalid Ia Tag ID (%2)!"),  QT_TR_NOOP("Control %1 has invalid AngleA Tag ID (%2)!"),
        QT_TR_NOOP("Control %1 has invalid Vb Tag ID (%2)!"),  QT_TR_NOOP("Control %1 has invalid Ib Tag ID (%2)!"),
        QT_TR_NOOP("Control %1 has invalid AngleB Tag ID (%2)!"), QT_TR_NOOP("Control %1 has invalid Vc Tag ID (%2)!"),
        QT_TR_NOOP("Control %1 has invalid Ic Tag ID (%2)!"),  QT_TR_NOOP("Control %1 has invalid AngleC Tag ID (%2)!"),
    };
    TagSystem *tags = tagSystem();
    const QList<int> known = tags ? tags->getTagIDList() : QList<int>();
    bool passed = true;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const int id = m_tagIds[slot];
        // The label and Va slots must name a tag of the project; the others
        // a tag on a link.
        const bool valid = slot <= VaSlot ? known.contains(id) : tags && tags->getCommunicatorID(id) != -1;
        if (!valid) {
            errors << tr(messages[slot]).arg(objectName()).arg(id);
            passed = false;
        }
    }
    return passed;
}

// --- record ------------------------------------------------------------------

void KTfrm::compileDataExport(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKTfrm record;
    KControlBaseObject::compileDataExport(pool, &record.common);
    for (int slot = 0; slot < SlotCount; ++slot)
        record.tagIds[slot] = m_tagIds[slot];
    record.voltageMax = m_values.voltageMax;
    record.currentMax = m_values.currentMax;
    record.picture = m_picture.isNull() ? -1 : pool->getObjId(m_picture);
    const QByteArray bytes = recordBytes(record);
    stream.stream()->writeRawData(bytes.constData(), bytes.size());
}

void KTfrm::initWidget(KDataStream &stream)
{
    QByteArray bytes(int(sizeof(armKTfrm)), '\0');
    bytes.resize(qMax(0, stream.stream()->readRawData(bytes.data(), bytes.size())));
    armKTfrm record = recordFromBytes<armKTfrm>(bytes);
    KCompiledData *pool = KCompiledData::getInstance();
    KControlBaseObject::initWidget(pool, &record.common);
    setTag(record.tagIds[LabelSlot]);
    m_values.voltageMax = record.voltageMax;
    m_values.currentMax = record.currentMax;
    for (int slot = VaSlot; slot < SlotCount; ++slot)
        bindSlot(slot, record.tagIds[slot]);
    m_pictureIndex = record.picture;
    if (m_pictureIndex >= 0)
        m_picture = pool->getQPixmap(m_pictureIndex);
    m_restored = true;
}

// --- fonts -------------------------------------------------------------------

void KTfrm::rescaleFont(double factor)
{
    QFont scaled = font();
    scaled.setPointSize(int(scaled.pointSize() * factor));
    setFont(scaled);
}

void KTfrm::resetFontFamily()
{
    QFont resolved = font();
    resolved.setFamily(QFontInfo(resolved).family());
    setFont(resolved);
}
