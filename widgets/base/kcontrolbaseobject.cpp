/*
 * Gives a screen widget its saved forms and its gate for operator input. Settings travel either as
 * a stream, also wrapped as text for the property, or as a fixed record whose brushes, pens and
 * frame refer to a KCompiledData pool. Each export has an import that must read the same fields in
 * the same order and, for records, with a pool holding the same objects. The gate asks the host
 * through a signal carrying a bool reference and reads the answer once the emit returns.
 */
#include "kcontrolbaseobject.h"

#include "buttonbuzzer.h"
#include "kcompileddata.h"
#include "kdatastream.h"

#include <QEvent>
#include <QtDebug>

KControlBaseObject::KControlBaseObject(QWidget *parent, int)
    : KColorThemeWidget(parent)
{
    KControlSupport::registerMetaTypes();
    // A new widget starts with a generated name; importing a settings stream replaces it.
    m_controlName = UniObjectName::getUniName();
}

void KControlBaseObject::widgetStreamExport(KDataStream &stream)
{
    stream << m_controlName;
    writeThemeValues(stream);
}

// Must mirror widgetStreamExport(): the name comes first, then the theme values, with nothing in
// the stream to mark where one ends.
void KControlBaseObject::widgetStreamImport(KDataStream &stream)
{
    stream >> m_controlName;
    readThemeValues(stream);
}

QString KControlBaseObject::_widgetStreamExport()
{
    return KControlSupport::encodeSettings([this](KDataStream &s) { widgetStreamExport(s); });
}

void KControlBaseObject::_widgetStreamImport(QString text)
{
    KControlSupport::decodeSettings(text, [this](KDataStream &s) { widgetStreamImport(s); });
    // The timers can start only after decoding, because the blink times come from the stream.
    startBlinkTimers();
    update();
}

void KControlBaseObject::connectkActions(QObject *receiver, const char *slot)
{
    KControlSupport::connectSecurity(this, receiver);
    // A string-based connect is checked only at run time, so renaming the signal or its argument
    // type would still compile but fail to connect.
    connect(this, SIGNAL(KActionSignal(KACTION_PACKDATA)), receiver, slot);
}

void KControlBaseObject::compileDataExport(KDataStream &stream)
{
    KControlSupport::exportCompiledStream(stream, this, this,
                                          [this](KDataStream &s) { widgetStreamExport(s); });
}

void KControlBaseObject::initWidget(KDataStream &stream)
{
    KControlSupport::importCompiledStream(stream, this, this,
                                          [this](KDataStream &s) { widgetStreamImport(s); });
}

// The pool must be one with the compile storage; the panel's pool would leave -1 in each index
// field.
void KControlBaseObject::compileDataExport(KCompiledData *pool, armKControlBaseObject *record)
{
    KControlSupport::exportHead(pool, this, this, record->head);
    // The fill brushes are compiled for the widget's current size, so the widget needs its final
    // size before this call.
    const QRect area(0, 0, width(), height());
    record->fillBrush = pool->getObjId(compiledFillBrush(fillBrush(), area, defaultColorTheme()));
    record->fillBrushBlink = pool->getObjId(compiledFillBrush(fillBrushBlink(), area, defaultColorTheme()));
    record->linePen = pool->getObjId(linePen());
    record->linePenBlink = pool->getObjId(linePenBlink());
    record->fontPen = pool->getObjId(fontPen());
    record->fontPenBlink = pool->getObjId(fontPenBlink());
    record->fillBlinkTime = fillBlinkTime();
    record->fontBlinkTime = fontBlinkTime();
    record->lineBlinkTime = lineBlinkTime();
    record->frame.setStyle(pool, m_frame);
    record->fillPhase = m_fillPhase;
    record->linePhase = m_linePhase;
    record->fontPhase = m_fontPhase;
    record->colorThemeEnabled = m_colorThemeEnabled;
    record->primitiveStyle = m_primitiveStyle;
}

void KControlBaseObject::initWidget(KCompiledData *pool, armKControlBaseObject *record)
{
    KControlSupport::applyHead(pool, this, this, record->head);
    // An index of -1, the record's initial value, yields a default brush or pen.
    m_fillBrush = pool->getKBrush(record->fillBrush);
    m_fillBrushBlink = pool->getKBrush(record->fillBrushBlink);
    m_linePen = pool->getKPen(record->linePen);
    m_linePenBlink = pool->getKPen(record->linePenBlink);
    m_fontPen = pool->getKPen(record->fontPen);
    m_fontPenBlink = pool->getKPen(record->fontPenBlink);
    m_fillBlinkTime = record->fillBlinkTime;
    m_fontBlinkTime = record->fontBlinkTime;
    m_lineBlinkTime = record->lineBlinkTime;
    m_frame = record->frame.getStyle(pool);
    m_fillPhase = record->fillPhase;
    m_linePhase = record->linePhase;
    m_fontPhase = record->fontPhase;
    m_colorThemeEnabled = record->colorThemeEnabled;
    m_primitiveStyle = record->primitiveStyle;
}

void KControlBaseObject::rescaleFont(double factor)
{
    qDebug() << "---------------not implement" << metaObject()->className();
}

bool KControlBaseObject::askSecurityPass()
{
    // Resetting first makes refusal the default and keeps an earlier grant from carrying over. The
    // receiver must write its answer during the emit, so it has to be connected directly and not
    // queued.
    m_securityPass = false;
    emit isSecurityPassSignal(m_securityPass);
    return m_securityPass;
}

bool KControlBaseObject::askSecurityDirectPass()
{
    m_securityPass = false;
    emit isSecurityDirectPassSignal(m_securityPass);
    return m_securityPass;
}

bool KControlBaseObject::refusesOperatorInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The beep comes before the question, so a refused press is heard too.
        ButtonBuzzer::keyBeep();
        return !askSecurityPass();
    case QEvent::KeyPress:
    // A key's press and its release are asked about separately, so each depends on the host's
    // answer at that moment.
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return !askSecurityPass();
    default:
        return false;
    }
}
