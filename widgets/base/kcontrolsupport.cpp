/*
 * Saves and restores the settings that widgets have in common, in two compiled forms. The record
 * head holds numbers and pool indices, while the stream holds the values themselves, with the
 * caller's own settings written in the middle through a callback. Each export has an import that
 * must mirror it field by field. The Base64 functions wrap the same kind of callback in a memory
 * buffer, so one pair of settings functions can serve both the stream and the property text.
 */
#include "kcontrolsupport.h"

#include "kaction.h"
#include "kcolor.h"
#include "kcompileddata.h"
#include "kcontrolinterface.h"
#include "kdatastream.h"
#include "recordlimits.h"

#include <QBuffer>
#include <QWidget>

namespace KControlSupport {

// Both import paths pass the stored number through here before it becomes an enum: 2 gives
// Dismiss, 9 gives NoSetting.
KControl::SecurityDisplayMode securityDisplayMode(int recorded)
{
    return RecordLimits::enumValue(recorded, KControl::NoSetting, KControl::Symbol, KControl::NoSetting);
}

// Qt needs these types known by name to carry them in queued signals. The multi-state base calls
// this from its constructor, so types already registered are skipped.
void registerMetaTypes()
{
    if (!QMetaType::type("KAction"))
        qRegisterMetaType<KAction>("KAction");
    if (!QMetaType::type("KColor"))
        qRegisterMetaType<KColor>("KColor");
    if (!QMetaType::type("KACTION_PACKDATA"))
        qRegisterMetaType<KACTION_PACKDATA>("KACTION_PACKDATA");
}

// The head has no place for the palette, which only the streamed form carries.
void exportHead(KCompiledData *pool, QWidget *widget, KControlInterface *control, armControlHead &head)
{
    const QRect geometry = widget->geometry();
    head.x = geometry.x();
    head.y = geometry.y();
    head.width = geometry.width();
    head.height = geometry.height();
    head.objectName = pool->getObjId(widget->objectName());
    head.font = pool->getObjId(widget->font());
    head.controlName = pool->getObjId(control->getControlName());
    head.activationTag = control->getActivationTag();
    head.activationTagStatus = control->getActivationTagStatus();
    head.securityDisplayMode = control->getSecurityDisplayMode();
    head.securityAccessGroups = pool->getObjId(control->_readAccessGroupProperty());
}

void applyHead(const KCompiledData *pool, QWidget *widget, KControlInterface *control,
               const armControlHead &head)
{
    // A geometry outside the limits is not applied: the widget keeps the one it has and the
    // control is marked damaged. The remaining fields are still applied, so the caller has to look
    // at recordDamaged().
    if (RecordLimits::holdsGeometry(head.x, head.y, head.width, head.height))
        widget->setGeometry(head.x, head.y, head.width, head.height);
    else
        control->markRecordDamaged();
    widget->setObjectName(pool->getString(head.objectName));
    widget->setFont(pool->getQFont(head.font));
    control->setControlName(pool->getString(head.controlName));
    control->setActivationTag(head.activationTag);
    control->setActivationTagStatus(head.activationTagStatus);
    control->setSecurityDisplayMode(securityDisplayMode(head.securityDisplayMode));
    control->_writeAccessGroupProperty(pool->getString(head.securityAccessGroups));
}

void exportCompiledStream(KDataStream &stream, QWidget *widget, KControlInterface *control,
                          const SettingsWriter &writeSettings)
{
    // The fields are written without names or markers, so their order is the format: a field added
    // or moved here needs the same change in importCompiledStream. The control name is not among
    // them; the multi-state base writes it within its settings.
    stream << widget->geometry() << widget->objectName() << widget->palette() << widget->font();
    writeSettings(stream);
    stream << control->getActivationTag() << control->getActivationTagStatus()
           << int(control->getSecurityDisplayMode()) << control->_readAccessGroupProperty();
}

void importCompiledStream(KDataStream &stream, QWidget *widget, KControlInterface *control,
                          const SettingsWriter &readSettings)
{
    QRect geometry;
    QString objectName;
    QPalette palette;
    QFont font;
    stream >> geometry >> objectName >> palette >> font;
    widget->setGeometry(geometry);
    widget->setObjectName(objectName);
    widget->setPalette(palette);
    widget->setFont(font);
    // Must consume exactly what the matching writer wrote, or the tag, status, mode and groups
    // below are read from the wrong place.
    readSettings(stream);
    int tag = -1;
    int status = -1;
    int mode = 0;
    QString groups;
    stream >> tag >> status >> mode >> groups;
    control->setActivationTag(tag);
    control->setActivationTagStatus(status);
    control->setSecurityDisplayMode(securityDisplayMode(mode));
    control->_writeAccessGroupProperty(groups);
}

QString encodeSettings(const SettingsWriter &writeSettings)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the stream before the bytes are encoded.
        KDataStream stream(&buffer, KDataStream::Write);
        writeSettings(stream);
    }
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(bytes.toBase64());
}

void decodeSettings(const QString &text, const SettingsWriter &readSettings)
{
    // fromBase64 skips characters outside its alphabet instead of failing, so a damaged text
    // reaches the reader as fewer or different bytes.
    QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    KDataStream stream(&buffer, KDataStream::Read);
    readSettings(stream);
}

// The receiver needs slots with exactly these signatures, which Qt checks at run time only. It
// must also live in the emitting thread, since the answer is written through the bool reference
// before the emit returns. A second call for the same pair would connect them twice.
void connectSecurity(QObject *widget, QObject *receiver)
{
    QObject::connect(widget, SIGNAL(isSecurityPassSignal(bool &)), receiver, SLOT(isSecurityPass(bool &)));
    QObject::connect(widget, SIGNAL(isSecurityDirectPassSignal(bool &)), receiver,
                     SLOT(isSecurityDirectPass(bool &)));
}

} // namespace KControlSupport
