/*
 * Stores, restores and guards a widget whose look follows a state number. The Base64 property and
 * the compiled stream both pass through widgetStreamExport and widgetStreamImport, so an override
 * of that pair changes both forms. The pool record takes another path and carries just the common
 * head and the null-state image. Permission is asked by emitting a signal with a bool reference,
 * which connectkActions must have tied to a receiver beforehand, or the answer stays false.
 */
#include "kcontrolmultistatebaseobject.h"

#include "kcompileddata.h"
#include "kdatastream.h"
#include "khost.h"

#include <QPainter>
#include <QtDebug>

namespace {
// Multi-state settings of this version or older are in the list layout.
const int LastListLayoutVersion = 6;
}

KControlMultiStateBaseObject::KControlMultiStateBaseObject(QWidget *parent, int states)
    : KColorThemeMultiStateWidget(parent, states)
{
    KControlSupport::registerMetaTypes();
    m_controlName = UniObjectName::getUniName();
}

QString KControlMultiStateBaseObject::_widgetStreamExport()
{
    return KControlSupport::encodeSettings([this](KDataStream &s) { widgetStreamExport(s); });
}

void KControlMultiStateBaseObject::_widgetStreamImport(QString text)
{
    KControlSupport::decodeSettings(text, [this](KDataStream &s) { widgetStreamImport(s); });
    // Switch away and back so that the current state's look is applied.
    const int state = currentControlState();
    setCurrentControlState(state + 1);
    setCurrentControlState(state);
    update();
}

void KControlMultiStateBaseObject::widgetStreamExport(KDataStream &stream)
{
    // The name stands before the states' data, and widgetStreamImport relies on that order.
    stream << m_controlName << *d;
}

void KControlMultiStateBaseObject::widgetStreamImport(KDataStream &stream)
{
    stream >> m_controlName;
    // The control name comes first in both layouts, so it is read before the choice. Version 6
    // still goes to readOlderLayout; version 7 is the first read by the current operator.
    if (stream.KVersion() <= LastListLayoutVersion)
        d->readOlderLayout(stream);
    else
        stream >> *d;
}

// Naming the signal by its text signature selects the KACTION_PACKDATA overload of statusChanged;
// the int overload is not passed to the receiver. The slot must be given in the SLOT() form.
void KControlMultiStateBaseObject::connectkActions(QObject *receiver, const char *slot)
{
    KControlSupport::connectSecurity(this, receiver);
    connect(this, SIGNAL(statusChanged(KACTION_PACKDATA)), receiver, slot);
    connect(this, SIGNAL(KActionSignal(KACTION_PACKDATA)), receiver, slot);
}

void KControlMultiStateBaseObject::compileDataExport(KDataStream &stream)
{
    KControlSupport::exportCompiledStream(stream, this, this,
                                          [this](KDataStream &s) { widgetStreamExport(s); });
}

void KControlMultiStateBaseObject::initWidget(KDataStream &stream)
{
    KControlSupport::importCompiledStream(stream, this, this,
                                          [this](KDataStream &s) { widgetStreamImport(s); });
}

void KControlMultiStateBaseObject::compileDataExport(KCompiledData *pool, armKControlMultiStateBaseObject *record)
{
    KControlSupport::exportHead(pool, this, this, record->head);
    // Every record refers to the question mark as its null-state picture, whatever the widget
    // holds at the time.
    record->nullStateImage = pool->getObjId(questionMarkImage());
}

void KControlMultiStateBaseObject::initWidget(KCompiledData *pool, armKControlMultiStateBaseObject *record)
{
    KControlSupport::applyHead(pool, this, this, record->head);
    // Only the index is kept here; the pixmap is fetched when paintNullState first needs it.
    m_nullStateImageId = record->nullStateImage;
}

void KControlMultiStateBaseObject::paintNullState(QPaintEvent *)
{
    // An index of 7 is loaded at the first paint and then set to -1, so later paints reuse the
    // pixmap. From then on nullStateImageId() also returns -1.
    if (m_nullStateImageId >= 0) {
        m_nullStateImage = KCompiledData::getInstance()->getQPixmap(m_nullStateImageId);
        m_nullStateImageId = -1;
    }
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, width(), height()), m_nullStateImage);
}

void KControlMultiStateBaseObject::rescaleFont(double)
{
    qDebug() << "---------------not implement" << metaObject()->className();
}

bool KControlMultiStateBaseObject::askSecurityPass()
{
    // Reset before the emit, because a receiver answers by writing through the reference. Without
    // the reset, an earlier grant would still stand when nobody answers.
    m_securityPass = false;
    emit isSecurityPassSignal(m_securityPass);
    return m_securityPass;
}

bool KControlMultiStateBaseObject::askSecurityDirectPass()
{
    // Shares its answer field with askSecurityPass, so a grant from the one question must not
    // carry over to the other.
    m_securityPass = false;
    emit isSecurityDirectPassSignal(m_securityPass);
    return m_securityPass;
}

QPixmap KControlMultiStateBaseObject::questionMarkImage()
{
    QPixmap pixmap(32, 32);
    // A new pixmap has undefined content, which would otherwise show in the corners outside the
    // circle.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    painter.setBrush(QColor(255, 220, 0));
    // Inset by 1 because the pen is 2 wide and reaches 1 pixel beyond the outline, just filling
    // the 32 pixels.
    painter.drawEllipse(QRectF(1, 1, 30, 30));
    QFont font = painter.font();
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}
