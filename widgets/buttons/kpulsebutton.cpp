/*
 * Adds a tag write to the command button: 1 when a press is accepted, 0 when it ends or the button
 * is destroyed. The start is recognised by the state going to 1 inside the base handler, the end
 * by the released() hook. m_pulsing ties the two together, so the closing 0 is sent just when a 1
 * went out before it.
 */
#include "kpulsebutton.h"

#include "buttonpress.h"
#include "kactionioaccessparameterhelper.h"
#include "kdatastream.h"
#include "tagsystem.h"

KPulseButton::KPulseButton(QWidget *parent) : KCommandButton(parent)
{
}

KPulseButton::~KPulseButton()
{
    if (m_pulsing)
        emitPulse(0);
}

void KPulseButton::setTagID(const int &id)
{
    if (id != -1)
        m_tagId = id;
    ButtonPress::readCommand(this, m_tagId, m_command);
}

void KPulseButton::compileDataExport(KDataStream &stream)
{
    // The tag id follows the command button's record, and initWidget() has to read the two in the
    // same order.
    KCommandButton::compileDataExport(stream);
    stream << qint32(m_tagId);
}

void KPulseButton::initWidget(KDataStream &stream)
{
    KCommandButton::initWidget(stream);
    qint32 id = -1;
    stream >> id;
    setTagID(id);
}

void KPulseButton::setCurrentControlState(int state)
{
    KCommandButton::setCurrentControlState(state);
    // Unlike update(), this paints before it returns, so a visible button shows its pressed face
    // before the 1 is written.
    repaint();
}

void KPulseButton::setTags(QList<int> &ids)
{
    if (ids.size() != 2)
        return;
    setActivationTag(ids.at(0));
    m_tagId = ids.at(1);
}

QList<int> KPulseButton::getUsedTagId(int kind)
{
    if (kind == 2 && m_tagId != -1)
        return {m_tagId};
    return KCommandButton::getUsedTagId(kind);
}

bool KPulseButton::isReadonce()
{
    TagSystem *tags = ButtonPress::tagsOf(this);
    return tags && tags->isReadOnce(m_tagId);
}

bool KPulseButton::isBitType()
{
    TagSystem *tags = ButtonPress::tagsOf(this);
    return tags && tags->isBitType(m_tagId);
}

void KPulseButton::mousePressEvent(QMouseEvent *event)
{
    const int before = currentControlState();
    KCommandButton::mousePressEvent(event);
    if (before != 1 && currentControlState() == 1)
        emitPulse(1);
}

void KPulseButton::released()
{
    if (m_pulsing)
        emitPulse(0);
}

void KPulseButton::emitPulse(const int &state)
{
    int size = 1;
    // Types up to ByteType take one byte, those up to WordType two, later ones four. The low byte
    // comes first, so a 1 in four bytes is 01 00 00 00.
    if (m_command.dataType > CommunicatorCommand::ByteType)
        size = m_command.dataType > CommunicatorCommand::WordType ? 4 : 2;
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((state >> (8 * i)) & 0xff);
    const int link = ButtonPress::linkOf(this, m_tagId);
    if (link == -1)
        return;
    // Set after the link check, so a 1 that could not be sent calls for no 0, and before the
    // signal, so a release or destruction during it already finds the pulse running.
    m_pulsing = state == 1;
    emit KActionSignal(KActionIOAccessParameterHelper::packWriteDataKActionMap(&m_command, bytes, link));
}
