/*
 * Carries a text between a device tag and the screen: received bytes are decoded into m_text and
 * painted, and a touch hands the write tag to the input context as a keyboard request. The
 * compiled record is written and read back in the same field order, and it sets the tags from
 * which read commands are later looked up. A new text is encoded and emitted as a write action,
 * followed by the notify tag. Receiving, setText and painting share m_text, which a paint may also
 * shorten. On the panel, a text written to a link appears only once it is read back.
 */
#include "ktextinputdisplay.h"

#include "applicationinputcontext.h"
#include "buttonbuzzer.h"
#include "inputtextcodec.h"
#include "kactionioaccessparameterhelper.h"
#include "kcolormanagement.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kdelayprogressbar.h"
#include "khost.h"
#include "themepaint.h"
#include "kinputpanelevent.h"
#include "kstandardcolortheme.h"
#include "labelinterface.h"
#include "qrpainting.h"
#include "tagsystem.h"
#include "tagvaluecodec.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QtDebug>

namespace {

// Taken off all four sides of the inner frame rectangle, so an area of 100 by 40 leaves 90 by 30
// for the text.
constexpr int TextMargin = 5;

bool describesEllipse(const QString &description)
{
    return description.contains(QLatin1String("ellipse"), Qt::CaseInsensitive);
}

KBrush themeBrush(int themeColor)
{
    KBrush brush;
    brush.setKColor(KColor(themeColor));
    return brush;
}

} // namespace

KTextInputDisplay::KTextInputDisplay(QWidget *parent) : KControlBaseObject(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled);
    setFillBrush(themeBrush(24));
    // The pen is edited as a local copy, so it has to be set again; without setLinePen the new
    // brush would be lost. The font pen below follows the same pattern.
    KPen line = linePen();
    line.setKBrush(themeBrush(18));
    setLinePen(line);
    KPen font = fontPen();
    font.setKBrush(themeBrush(6));
    setFontPen(font);
}

KTextInputDisplay::~KTextInputDisplay() = default;

QColor KTextInputDisplay::themeBaseColor(int index)
{
    KColorManagement *themes = KColorManagement::getGlobalManagement();
    KStandardColorTheme *theme = themes ? themes->getDefaultColorTheme() : nullptr;
    const QVector<QColor> colors = theme ? theme->getBaseColor() : QVector<QColor>();
    // A missing manager or theme leaves the list empty, so both cases end in the same range test
    // as a bad index. With ten colours, index 9 is the last valid one and 10 gives black.
    return index >= 0 && index < colors.size() ? colors.at(index) : QColor(Qt::black);
}

bool KTextInputDisplay::isPanelRuntime()
{
    // Only the presence of the property counts: isValid() is true even when the stored value is
    // false.
    return qApp && qApp->property("wxr_env").isValid();
}

// --- record ----------------------------------------------------------------

void KTextInputDisplay::compileDataExport(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKTextInputDisplay record;
    record.glassEffect = m_glassEffect;
    record.extraGradient = m_extraGradient;
    record.writeTag = m_writeTag;
    record.stringLength = m_stringLength;
    record.type = getWidgetType();
    record.keyboardName = pool->getObjId(getKeyboardName());
    record.keyboardColorIndex = getKeyboardColorIndex();
    record.delayActionTime = getDelayActionTime();
    record.confirmActionTime = getConfirmActionTime();
    record.useActionConfirm = useActionConfirm();
    KControlBaseObject::compileDataExport(pool, &record.base);
    // The record goes out as raw memory, so its layout is the file format. A field that is added
    // or moved changes what initWidget reads, which is why the struct's size and offsets are
    // asserted.
    stream.stream()->writeRawData(reinterpret_cast<const char *>(&record), int(sizeof(record)));

    // The switch itself is not written; -1 in the stream stands for "no notify tag". The export
    // therefore changes the object too, as the unused tag number is dropped from it.
    if (!m_useNotifyTag)
        m_notifyTag = -1;
    // Zero or one element is written as 1 and no lists follow; three elements are written as 3
    // followed by both lists. The reader tests count > 1 as well, so the two conditions must
    // change together.
    const int count = m_elementTags.size() > 1 ? m_elementTags.size() : 1;
    stream << m_readTag << m_notifyTag << m_useStarChar << count;
    if (count > 1)
        stream << m_elementTags << m_elementSizes;
    stream << m_encode << int(m_textAlign) << m_qrecc;
}

void KTextInputDisplay::initWidget(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    QByteArray bytes(int(sizeof(armKTextInputDisplay)), '\0');
    // readRawData returns the number of bytes read, or -1 on failure. The buffer is cut to that
    // size, with a failure counted as 0, so recordFromBytes sees only bytes that came from the
    // stream.
    bytes.resize(qMax(0, stream.stream()->readRawData(bytes.data(), bytes.size())));
    auto record = recordFromBytes<armKTextInputDisplay>(bytes);
    KControlBaseObject::initWidget(pool, &record.base);
    m_glassEffect = record.glassEffect;
    m_extraGradient = record.extraGradient;
    // No command is built yet, because the read tag that decides it may still follow in the
    // stream. A write tag of -1 in the record leaves the current one in place.
    setValueTagRW(record.writeTag, false);
    setDelayActionTime(record.delayActionTime);
    setConfirmActionTime(record.confirmActionTime);
    setUseActionConfirm(record.useActionConfirm);
    m_stringLength = record.stringLength;
    m_type = record.type == Display ? Display : Input;
    m_keyboardName = pool->getString(record.keyboardName);
    m_keyboardColorIndex = record.keyboardColorIndex;
    m_blinkPending = true;

    // Older streams lack the later fields, and reading one that is not there would shift
    // everything after it. A version 16 stream, for example, has the read tag but no notify tag. A
    // negative read tag is replaced by the write tag, so the display then reads what it writes.
    if (stream.KVersion() > 14) {
        int readTag = -1;
        stream >> readTag;
        setValueTagRead(readTag < 0 ? m_writeTag : readTag, true);
    }
    if (stream.KVersion() > 18)
        stream >> m_notifyTag;
    int count = 1;
    stream >> m_useStarChar >> count;
    m_elementTags.clear();
    m_elementSizes.clear();
    if (count > 1) {
        stream >> m_elementTags >> m_elementSizes;
        // A damaged record must not make the lists disagree.
        const int pairs = qMin(m_elementTags.size(), m_elementSizes.size());
        m_elementTags = m_elementTags.mid(0, pairs);
        m_elementSizes = m_elementSizes.mid(0, pairs);
    }
    // Counts the pairs that were kept, not the number announced. If 4 are announced but 3 tags and
    // 2 sizes arrive, 2 pairs remain and give 2 commands; a single remaining pair falls back to
    // the one read command.
    m_commandCount = m_elementTags.size() > 1 ? m_elementTags.size() : 1;
    m_elementCommands.clear();
    // The delay needs a new enough stream, the confirm option and a positive time. When the bar
    // runs out, delayLabelTimeUp repeats the press that started it.
    if (stream.KVersion() > 23 && useActionConfirm() && getDelayActionTime() > 0) {
        auto *bar = new KDelayProgressBar;
        setDelayBar(bar);
        connect(bar, &KDelayProgressBar::timeup, this, &KTextInputDisplay::delayLabelTimeUp);
    }
    setDelayElapsed(false);
    int align = Left;
    stream >> m_encode >> align >> m_qrecc;
    // Values outside 0 to 8 name no alignment, so a stored 9 becomes Left.
    m_textAlign = align >= TopLeft && align <= BottomRight ? Type(align) : Left;
}

// --- tags ------------------------------------------------------------------

void KTextInputDisplay::setValueTagRead(int tag, bool isSetCmd)
{
    m_readTag = tag;
    if (isSetCmd) {
        // commandAt keeps the command it once made, so without the reset it would go on returning
        // the one for the old tag. Pointers handed out earlier are invalid afterwards.
        m_command.reset();
        commandAt(0);
    }
}

void KTextInputDisplay::setValueTagRW(int tag, bool isSetCmd)
{
    // -1 means "keep the tag", so the write tag cannot be cleared through this call.
    if (tag != -1)
        m_writeTag = tag;
    if (isSetCmd) {
        m_command.reset();
        commandAt(0);
    }
}

QList<int> KTextInputDisplay::getTags()
{
    // The list is shortened when both tags are equal, and setTags relies on that. With 7 for
    // reading and writing, the result is the activation tag and 7, and setTags puts the 7 back
    // into both. The order is activation, write, read.
    if (m_readTag == m_writeTag)
        return {getActivationTag(), m_writeTag};
    return {getActivationTag(), m_writeTag, m_readTag};
}

void KTextInputDisplay::setTags(QList<int> &tags)
{
    if (tags.size() == 3) {
        setActivationTag(tags.at(0));
        m_writeTag = tags.at(1);
        m_readTag = tags.at(2);
    } else if (tags.size() == 2) {
        setActivationTag(tags.at(0));
        m_writeTag = m_readTag = tags.at(1);
    }
}

QList<int> KTextInputDisplay::getUsedTagId(int kind)
{
    const int id = kind == 1 ? m_readTag : kind == 2 ? m_writeTag : kind == 3 ? getActivationTag()
                                                                  : kind == 4 ? m_notifyTag : -1;
    if (id == -1)
        return {};
    return {id};
}

TagSystem *KTextInputDisplay::tagSystem()
{
    if (!m_tagSystem) {
        // Only a system that was found is remembered. While the project name is empty the lookup
        // is repeated, so a display created before its project is set still finds it later.
        const QString project = getProject_ptr();
        if (!project.isEmpty())
            m_tagSystem = TagSystem::instance(project);
    }
    return m_tagSystem;
}

CommunicatorCommand KTextInputDisplay::commandOfTag(int tag)
{
    TagSystem *tags = tagSystem();
    bool ok = false;
    const CommunicatorCommand found = tags ? tags->getCommunicatorCommandByIndex(tag, ok) : CommunicatorCommand();
    return ok ? found : CommunicatorCommand::defaultCommand();
}

int KTextInputDisplay::linkOf(int tag)
{
    TagSystem *tags = tagSystem();
    return tags && tag >= 0 ? tags->getCommunicatorID(tag) : -1;
}

int KTextInputDisplay::getReadStringLength()
{
    const int tag = getValueTagRead();
    TagSystem *tags = tagSystem();
    if (!tags || tag < 0)
        return m_stringLength;
    const bool textRecipeTag = TagSystem::isRecipeID(tag) && tags->getDataTypeByID(tag) == TagDataType::Ascii;
    // Normal tags and ASCII recipe tags carry their own length. For the other special tags the
    // length set on the widget is used.
    if (!TagSystem::isNotNormalTag(tag) || textRecipeTag)
        return tags->getScaleByID(tag);
    return m_stringLength;
}

int KTextInputDisplay::getWriteStringLength()
{
    TagSystem *tags = tagSystem();
    return tags ? tags->getScaleByID(m_writeTag) : 0;
}

void KTextInputDisplay::setStringLength(int length)
{
    m_stringLength = length;
    // The qualified name is needed because the three-argument update() of this class hides the one
    // from QWidget.
    QWidget::update();
    emit stringlengthChanged(length);
}

void KTextInputDisplay::setKeyboardColorIndex(int index)
{
    m_keyboardColorIndex = index;
    emit changeColorIndex(index);
}

void KTextInputDisplay::setGlassEffect(bool on)
{
    m_glassEffect = on;
    QWidget::update();
}

void KTextInputDisplay::setExtraGradient(bool on)
{
    m_extraGradient = on;
    QWidget::update();
}

void KTextInputDisplay::setUseStarChar(bool on)
{
    m_useStarChar = on;
    QWidget::update();
}

void KTextInputDisplay::rescaleFont(double factor)
{
    QFont f = font();
    // The cast cuts the fraction off: 11 points times 0.85 is 9.35 and becomes 9. Repeated scaling
    // therefore drifts downwards.
    f.setPointSize(int(f.pointSize() * factor));
    setFont(f);
}

void KTextInputDisplay::resetFontFamily()
{
    QFont f = font();
    f.setFamily(QFontInfo(f).family());
    setFont(f);
}

// --- compile checks ----------------------------------------------------------

bool KTextInputDisplay::validateStringLengthIsOutOfRange(int tag)
{
    TagSystem *tags = tagSystem();
    if (!tags || tags->getContinuousCommand(tag, 1).size() != 1)
        return false;
    label::LabelInterface *dictionary = tags->getLable(tags->getCommunicatorID(tag));
    if (!dictionary)
        return false;
    const CommunicatorCommand command = commandOfTag(tag);
    const int typeIndex =
        dictionary->addressValidation(CommunicatorCommand::getAddressString(command), command.dataType);
    const int unit = typeIndex < 0 ? 0 : dictionary->datasize(typeIndex);
    if (unit <= 0)
        return false;
    // Rounds up to whole device units: 5 bytes in units of 2 give (5 + 2 - 1) / 2 = 3 units. The
    // text fits when that many consecutive commands exist from the tag on, so true means "fits",
    // despite the method's name.
    const int units = (tags->getScaleByID(tag) + unit - 1) / unit;
    return tags->getContinuousCommand(tag, units).size() == units;
}

bool KTextInputDisplay::checkReadTag(QStringList &errors)
{
    if (m_readTag <= 0 || linkOf(m_readTag) != -1)
        return true;
    errors << tr("Control %1 has invalid Read Tag ID (%2)!").arg(objectName()).arg(m_readTag);
    return false;
}

bool KTextInputDisplay::runCompile(QStringList &errors, QStringList &)
{
    bool passed = checkReadTag(errors);
    TagSystem *tags = tagSystem();
    if (!tags)
        return passed;
    if (tags->getScaleByID(m_writeTag) == 0) {
        errors << tr("The string length of the text widget must be greater than 1.");
        passed = false;
    }
    if (m_readTag >= 0 && tags->getScaleByID(m_readTag) == 0) {
        errors << tr("The string length of the text widget must be greater than 1. Please check read Tag.");
        passed = false;
    }
    // A special write tag ends the checks here, so the ASCII and address tests are skipped for the
    // read tag as well.
    if (TagSystem::isNotNormalTag(m_writeTag))
        return passed;
    // Both tests run for the tag, so a wrong type and a bad range are reported together instead of
    // one per compile.
    auto checkText = [&](int tag, const QString &notText, const QString &outOfRange) {
        if (tags->getDataTypeByID(tag) != TagDataType::Ascii) {
            errors << notText;
            passed = false;
        }
        if (!validateStringLengthIsOutOfRange(tag)) {
            errors << outOfRange;
            passed = false;
        }
    };
    checkText(m_writeTag, tr("The Read/Write tags of the text widget must be ASCII data type."),
              tr("The Read/Write tags of the text widget are out of range."));
    if (m_readTag > 0 && !TagSystem::isNotNormalTag(m_readTag))
        checkText(m_readTag, tr("The Read tag of the text widget must be ASCII data type."),
                  tr("The Read tag of the text widget is out of range."));
    return passed;
}

// --- observer ----------------------------------------------------------------

int KTextInputDisplay::numberOfCommunicateCommand()
{
    return m_commandCount;
}

CommunicatorCommand *KTextInputDisplay::commandAt(int index)
{
    if (m_commandCount <= 1) {
        if (!m_command)
            m_command = std::make_unique<CommunicatorCommand>(commandOfTag(getValueTagRead()));
        return m_command.get();
    }
    if (index < 0 || index >= m_elementTags.size())
        return nullptr;
    // One command per element, made on first use: links ask again and again.
    if (m_elementCommands.size() != size_t(m_elementTags.size()))
        m_elementCommands.resize(size_t(m_elementTags.size()));
    // Growing the vector moves only the smart pointers, not the commands they own, so addresses
    // returned earlier remain valid.
    std::unique_ptr<CommunicatorCommand> &command = m_elementCommands[size_t(index)];
    if (!command)
        command = std::make_unique<CommunicatorCommand>(commandOfTag(m_elementTags.at(index)));
    return command.get();
}

void KTextInputDisplay::setCommunicatorCommand(const CommunicatorCommand &command)
{
    // Assigns into the existing object, so a pointer obtained from commandAt(0) stays valid and
    // sees the new fields, whereas resetCommand replaces the object. With several elements the
    // call does nothing.
    if (m_commandCount <= 1)
        *commandAt(0) = command;
}

void KTextInputDisplay::resetCommand()
{
    m_command.reset();
    commandAt(0);
}

bool KTextInputDisplay::isReadonce()
{
    TagSystem *tags = tagSystem();
    return tags && tags->isReadOnce(getValueTagRead());
}

bool KTextInputDisplay::isBitType()
{
    TagSystem *tags = tagSystem();
    return tags && tags->isBitType(getValueTagRead());
}

void KTextInputDisplay::update(QObject *, const QString &key, const QByteArray &data)
{
    // Empty data means there is no value to decode. This repaint bypasses scheduleRepaint, so it
    // is requested even while the host has paused painting.
    if (data.isEmpty()) {
        m_text = QStringLiteral("N/A");
        QWidget::update();
        return;
    }
    showReceivedText(key, data);
    scheduleRepaint();
}

void KTextInputDisplay::showReceivedText(const QString &key, const QByteArray &data)
{
    if (m_commandCount <= 1) {
        m_text = InputTextCodec::decode(data, m_encode);
        return;
    }
    // A text spread over recipe elements: the element whose address is the
    // key replaces its bytes of the text.
    if (m_text.isEmpty())
        m_text = QString(m_stringLength, QChar(0));
    // The offset is the sum of the sizes before the matching element. With sizes 4, 2 and 6, data
    // for the third element starts at byte 6 and replaces bytes 6 to 11.
    int offset = 0;
    for (int i = 0; i < m_elementTags.size(); ++i) {
        const CommunicatorCommand *element = commandAt(i);
        if (element->address == key || element->stringKey() == key)
            break;
        offset += m_elementSizes.at(i);
    }
    // Latin-1 maps each byte to exactly one character and back, so byte offsets equal text
    // positions. A multi-byte encoding would shift the elements behind it.
    QByteArray bytes = m_text.toLatin1();
    // A paint may have shortened the text. With 3 bytes left, an offset of 4 and 2 bytes of data,
    // three zero bytes are added first so that the replaced range exists.
    if (bytes.size() < offset + data.size())
        bytes.append(QByteArray(offset + data.size() - bytes.size(), '\0'));
    bytes.replace(offset, data.size(), data);
    m_text = QString::fromLatin1(bytes.constData(), bytes.size());
}

void KTextInputDisplay::scheduleRepaint()
{
    // The new text is already stored, so whichever paint comes next shows it.
    if (KHost::disablePaint())
        return;
    // The displays of a screen change together, a link's round at a time.
    // Each marked in its parent, they add up to one dirty region there that
    // the repaint sorts once; marked on their own, each is compared with
    // every sibling above it. A display is not opaque: its parent is painted
    // below it either way, and what is drawn is the same.
    QWidget *parent = parentWidget();
    // geometry() is in the parent's coordinates, as the parent's update() expects. A hidden
    // display or one with updates off must not make its parent repaint, and a graphics effect can
    // draw outside the geometry, so these cases use the display's own update.
    if (parent && !isWindow() && isVisible() && updatesEnabled() && !graphicsEffect())
        parent->update(geometry());
    else
        QWidget::update();
}

// --- writing -----------------------------------------------------------------

void KTextInputDisplay::setText(QString text)
{
    if (!confirmInputProcess(m_text, text))
        return;
    const QByteArray bytes = InputTextCodec::encode(text, m_encode, getWriteStringLength());
    // Decoding the encoded bytes gives the text as the tag will hold it, after the encoding and
    // length limit. valueChanged reports this form, while m_text takes the text as entered where
    // it is set directly.
    const QString written = InputTextCodec::decode(bytes, m_encode);
    if (m_readTag == -1 || !isPanelRuntime()) {
        m_text = text;
        QWidget::update();
        emit valueChanged(written);
        return;
    }
    // A recipe value is not sent to a link here: it is shown at once, announced through
    // valueChanged, and the notify tag follows.
    if (TagSystem::isRecipeID(m_writeTag)) {
        m_text = text;
        scheduleRepaint();
        emit valueChanged(written);
        checkNotify();
        return;
    }
    if (linkOf(m_writeTag) == -1)
        return;
    // The value is emitted before the notify tag, so whoever reacts to the notification is not
    // told before the text was sent. m_text is left alone here.
    writeTag(m_writeTag, bytes);
    checkNotify();
}

void KTextInputDisplay::writeTag(int tag, const QByteArray &bytes)
{
    const CommunicatorCommand target = commandOfTag(tag);
    emit KActionSignal(KActionIOAccessParameterHelper::packWriteDataKActionMap(&target, bytes, linkOf(tag)));
}

void KTextInputDisplay::checkNotify()
{
    TagSystem *tags = tagSystem();
    if (!tags || m_notifyTag < 0 || linkOf(m_notifyTag) == -1)
        return;
    QByteArray bytes;
    tags->var2ByteArray(m_notifyTag, true, bytes);
    writeTag(m_notifyTag, bytes);
}

// --- touch -------------------------------------------------------------------

QMap<QString, QVariant> KTextInputDisplay::keyboardRequest()
{
    QMap<QString, QVariant> info;
    info.insert(QStringLiteral("tagID"), m_writeTag);
    info.insert(QStringLiteral("useStarChar"), m_useStarChar);
    info.insert(QStringLiteral("keyboardColorName"), themeBaseColor(m_keyboardColorIndex).name());
    info.insert(QStringLiteral("keyboardName"), m_keyboardName);
    info.insert(QStringLiteral("NotifyTag"), m_notifyTag);
    TagSystem *tags = tagSystem();
    // The exact meta-object test keeps subclasses with their own Q_OBJECT out, such as the numeric
    // display. A recipe tag that is not ASCII gives no text length itself, so the widget's length
    // is sent along.
    if (metaObject() == &KTextInputDisplay::staticMetaObject && tags && TagSystem::isRecipeID(m_writeTag)
        && tags->getDataTypeByID(m_writeTag) != TagDataType::Ascii) {
        info.insert(QStringLiteral("RecipeSpecialCaseForInputText"), true);
        info.insert(QStringLiteral("RecipeInputLength"), m_stringLength);
    }
    return info;
}

void KTextInputDisplay::mousePressEvent(QMouseEvent *)
{
    // Runs twice when a delay is set: delayInputProcess first holds the touch back, then
    // delayLabelTimeUp calls again with the delay marked as elapsed. That second call passes a
    // null event, so the parameter must not be used.
    if (m_type == Display || !delayInputProcess())
        return;
    // A refused security check also clears the elapsed mark; otherwise the next touch would skip
    // the delay.
    if (!askSecurityPass()) {
        setDelayElapsed(false);
        return;
    }
    ButtonBuzzer::keyBeep();
    KInputPanelEvent request(KInputPanelEvent::TagRequest);
    request.setInputInfo(keyboardRequest(), this);
    if (ApplicationInputContext *context = ApplicationInputContext::application()) {
        context->setFocusWidget(nullptr);
        context->filterEvent(&request);
    } else {
        qDebug() << objectName() << "asks for a keyboard, but no input context is installed";
    }
    // The touch is finished once the keyboard was asked for, so the release is run by hand to stop
    // the delay and clear its mark. It gets a null event too.
    mouseReleaseEvent(nullptr);
}

void KTextInputDisplay::mouseReleaseEvent(QMouseEvent *)
{
    stopProcess();
    setDelayElapsed(false);
}

void KTextInputDisplay::delayLabelTimeUp()
{
    setDelayElapsed(true);
    mousePressEvent(nullptr);
}

bool KTextInputDisplay::event(QEvent *event)
{
    // Only the editor is told about hiding, and the event still goes on to the base class.
    if (event->type() == QEvent::Hide && !isPanelRuntime())
        emit hideWidget();
    return KControlBaseObject::event(event);
}

// --- painting ----------------------------------------------------------------

void KTextInputDisplay::startBlinkingOnce()
{
    if (!m_blinkPending)
        return;
    m_blinkPending = false;
    startBlinkTimers();
}

void KTextInputDisplay::paintFrameParts(QPainter &painter)
{
    const int lineWidth = currentLinePen().pen().width();
    // Gathers what the callback's drawing depends on, such as size, pixel ratio, brushes, frame
    // and font, and passes it along with the callback. Something new that affects the drawing
    // belongs in here as well. The callback has to draw on the target it is given, not on the
    // outer painter.
    FrameLook look;
    look.size = size();
    look.pixelRatio = devicePixelRatioF();
    look.lineWidth = lineWidth;
    look.fill = ThemePaint::qtBrush(this, currentFillBrush(), rect());
    look.line = ThemePaint::qtPen(this, currentLinePen(), rect());
    look.frame = frameStyleOption();
    look.glass = m_glassEffect;
    look.gradient = m_extraGradient;
    look.font = font();
    look.direction = layoutDirection();
    look.style = style();
    m_frameParts.paint(painter, this, look, [this, lineWidth](QPainter &target) {
        // An elliptical frame gets neither the separate background nor the special effect.
        const bool ellipse = describesEllipse(frameStyleDescription());
        if (!ellipse)
            drawBackground(target, lineWidth);
        drawFrame(target, lineWidth);
        if (!ellipse)
            drawSpecialEffect(target, lineWidth);
    });
}

void KTextInputDisplay::paintEvent(QPaintEvent *)
{
    startBlinkingOnce();
    QPainter painter(this);
    paintFrameParts(painter);

    const int length = getReadStringLength();
    QString shown = m_text;
    // The editor shows sample letters for an empty text: a length of 10 gives "abcdefghij", and
    // more than 52 still gives 52 letters.
    if (!isPanelRuntime() && shown.isEmpty())
        shown = QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz").left(qMax(0, length));
    // The stored text is cut too, not just the painted copy, so text() returns the short form
    // after a paint. A negative length counts as 0.
    if (length < m_text.size()) {
        m_text = m_text.left(qMax(0, length));
        shown = m_text;
    }

    if (m_encode == QLatin1String("QR code")) {
        // A text no symbol holds is reported once, not at every paint.
        if (!m_text.isEmpty() && m_text != m_textWithoutSymbol) {
            // The symbol is square, so the shorter side decides: a display of 200 by 120 gets a
            // symbol of 120. This branch returns before the star masking, which applies to plain
            // text only.
            const int side = qMin(width(), height());
            if (!paintQR(painter, QSize(side, side), m_text, m_qrecc, Qt::black))
                m_textWithoutSymbol = m_text;
        }
        return;
    }
    const QRect textRect = getDisplayRect(currentLinePen().pen().width())
                               .adjusted(TextMargin, TextMargin, -TextMargin, -TextMargin);
    painter.setPen(fontPen(textRect));
    painter.setFont(font());
    if (m_useStarChar) {
        // The stars are counted after a round trip through the encoding, so they match the
        // characters that encoding yields. Four bytes per character leave enough room for UTF-8: 5
        // characters get 20 bytes.
        const int stars = InputTextCodec::decode(InputTextCodec::encode(shown, m_encode, shown.size() * 4), m_encode)
                              .size();
        painter.drawText(textRect, hAlign() | vAlign(), QString(stars, QLatin1Char('*')));
    } else {
        painter.drawText(textRect, hAlign() | vAlign() | Qt::TextWordWrap, shown);
    }
}
