/*
 * Opens on-screen keyboards for the widget with the focus, for text requests and for tag requests.
 * An event filter on the application passes touches and requests to filterEvent(), which sorts
 * them by kind; each path then fetches a keyboard from generateInputPanel(), hands it a start text
 * and ends in finishOpening(). Keyboards are built once and kept by key, so whatever one use
 * changes has to be set again at the next. The paths share m_inputInfo, m_focusWidget and
 * m_currentKey: the first two must be set before generateInputPanel() reads them, and the third
 * tells afterwards which keyboard is current. Screen painting is off from finishOpening() until
 * the keyboard reports that it closed.
 */
#include "inputpanelcontext.h"

#include "charforms.h"
#include "communicatorcommand.h"
#include "inputpanel.h"
#include "keyboardfit.h"
#include "kactionioaccessparameterhelper.h"
#include "khost.h"
#include "kinputinfo.h"
#include "kinputpanelevent.h"
#include "numinputpanel.h"
#include "tagsystem.h"
#include "tagvaluecodec.h"
#include "tagvaluescaling.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextEdit>

using namespace KInputInfo;

namespace {

// Serves two ends: finding the entry line inside a keyboard, and recognising it as the focus
// widget so that a keyboard never opens a keyboard for itself.
const QLatin1String entryLineName("lineEdit_keyBoard");
const QLatin1String noUpdateObserverMark("#noUpdateObserver");

// The number type a tag request's keypad gets from the tag's data type.
int numberTypeOf(int dataType)
{
    switch (dataType) {
    case TagDataType::UInt8:
    case TagDataType::UInt16:
    case TagDataType::UInt32:
        return UnsignedInt;
    case TagDataType::Float:
        return Float;
    case TagDataType::Double:
        return Double;
    default:
        return SignedInt;
    }
}

// The switch has no default, so a compiler can warn about a new base without a case. Decimal
// leaves the switch and shares the final return.
int keypadKindOf(BaseSystem base)
{
    switch (base) {
    case BaseSystem::Hex:
        return InputPanelContext::HexKind;
    case BaseSystem::Oct:
        return InputPanelContext::OctKind;
    case BaseSystem::Bcd:
        return InputPanelContext::BcdKind;
    case BaseSystem::Decimal:
        break;
    }
    return InputPanelContext::DecimalKind;
}

// DigitStringKind falls to the default as well: a digit string is typed on the decimal keypad.
NumericKeypad::BaseSystem keypadBaseOf(int kind)
{
    switch (kind) {
    case InputPanelContext::HexKind:
        return NumericKeypad::Hexadecimal;
    case InputPanelContext::OctKind:
        return NumericKeypad::Octal;
    case InputPanelContext::BcdKind:
        return NumericKeypad::Bcd;
    default:
        return NumericKeypad::Decimal;
    }
}

// What QLineEdit allows unless told otherwise: no limit of the widget's own.
constexpr int LineEditDefaultMaxLength = 32767;

// Relies on the order of the enum: the keypad kinds must stay in one unbroken run from
// DigitStringKind to BcdKind. The static casts to NumInputPanel depend on it too.
bool isKeypadKind(int kind)
{
    return kind >= InputPanelContext::DigitStringKind && kind <= InputPanelContext::BcdKind;
}

// The widget that asks for a keyboard: spin boxes and combo boxes hand
// their focus to an inner line edit.
QWidget *askingWidget(QWidget *focus)
{
    if (auto *edit = qobject_cast<QLineEdit *>(focus)) {
        if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            return spinBox;
        auto *comboBox = qobject_cast<QComboBox *>(edit->parentWidget());
        // The parent alone does not prove that an edit is the box's own editor, hence the
        // comparison with lineEdit(). Returning the outer widget lets openForFocusWidget() see the
        // spin box with its range instead of a bare line edit.
        if (comboBox && comboBox->lineEdit() == edit)
            return comboBox;
    }
    return focus;
}

QLineEdit *entryLineOf(InputPanel *panel)
{
    return panel->findChild<QLineEdit *>(entryLineName);
}

} // namespace

InputPanelContext::InputPanelContext(KScreenControllerInterface *screens, QObject *parent)
    : ApplicationInputContext(parent)
    , m_screenController(screens)
{
    setApplication(this);
    // Installed on the application, the filter sees the events of the widgets before they do, so
    // eventFilter() has to turn away unrelated ones quickly.
    qApp->installEventFilter(this);
}

InputPanelContext::~InputPanelContext()
{
    // The panels are built without being given a parent, so nothing else here would delete them.
    deleteAllInputPanel();
}

void InputPanelContext::setFocusWidget(QWidget *widget)
{
    m_focusWidget = widget;
}

bool InputPanelContext::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The isWidgetType() test is what makes the static_cast below valid; windows and other plain
    // objects receive events here as well.
    if ((type != QEvent::MouseButtonRelease && type != QEvent::RequestSoftwareInputPanel) || !watched->isWidgetType())
        return false;
    // Only the widget with the focus asks, as a Qt 4 input context was
    // handed the events of the focus widget alone, and a touch asks only
    // where text can be entered: a read-only text or a button (the OK of a
    // box over the keyboard) keeps its release.
    QWidget *focus = QApplication::focusWidget();
    auto *widget = static_cast<QWidget *>(watched);
    // Descendants count because a touch on a text edit is delivered to its viewport while the edit
    // itself has the focus.
    if (!focus || (widget != focus && !focus->isAncestorOf(widget)))
        return false;
    if (type == QEvent::MouseButtonRelease && !focus->testAttribute(Qt::WA_InputMethodEnabled))
        return false;
    // Must come before filterEvent(): openForFocusWidget() and steering() both work from the focus
    // widget. A true result then consumes the event, so the widget does not receive it.
    setFocusWidget(askingWidget(focus));
    return filterEvent(event);
}

bool InputPanelContext::filterEvent(const QEvent *event)
{
    const KInputPanelEvent *request = KInputPanelEvent::asRequest(event);
    const QEvent::Type type = event->type();
    if (!request && type != QEvent::MouseButtonRelease && type != QEvent::RequestSoftwareInputPanel)
        return type == QEvent::CloseSoftwareInputPanel;
    // One keyboard at a time: while one is visible, a further request is consumed without touching
    // it.
    if (currentVisibleInputPanel())
        return true;
    m_requestType = type;
    if (!request)
        return openForFocusWidget(type);
    if (type == KInputPanelEvent::TextRequest)
        return openForTextRequest(*request);
    return openForTagRequest(*request);
}

// --- requests by event -------------------------------------------------------

bool InputPanelContext::openForTextRequest(const KInputPanelEvent &request)
{
    m_inputInfo = request.getInputInfo();
    InputPanel *panel = generateInputPanel(CharacterKind);
    // Set at each opening, because the kept keyboard may still carry the limit of a tag or a line
    // edit.
    panel->setCharNum(50);
    if (isPasswordText(m_inputInfo)) {
        if (QLineEdit *entryLine = entryLineOf(panel))
            entryLine->setEchoMode(QLineEdit::Password);
    }
    panel->setDefaultText(m_inputInfo.value(QLatin1String(OriginalText)).toString());
    finishOpening(panel);
    return true;
}

bool InputPanelContext::openForTagRequest(const KInputPanelEvent &request)
{
    // Null when the sender is not a widget; the request is still served.
    m_focusTarget = qobject_cast<QWidget *>(request.sender());
    m_inputInfo = request.getInputInfo();
    TagSystem *tags = TagSystem::instance();
    if (!tags) {
        qWarning() << "InputPanelContext: no tag database for a keyboard request";
        return false;
    }
    const int tag = tagId(m_inputInfo);
    const int dataType = tags->getDataTypeByID(tag);
    // The recipe text flag outweighs the data type: with it set, even a tag of a number type gets
    // the text keyboard.
    const bool numeric = !m_inputInfo.value(QLatin1String(RecipeTextCase)).toBool() && dataType != TagDataType::Ascii;
    // Not every path below fills this: a tag with access mode 0 is not read, and recipe text is
    // not stored. Without the clearing, the bytes of an earlier tag would remain.
    m_openedBytes.clear();
    m_openedText = numeric ? openNumericKeypad(tag, dataType) : openTextKeyboard(tag);
    // Both opening functions went through generateInputPanel(), which set m_currentKey, so this is
    // the keyboard just prepared.
    InputPanel *panel = currentInputPanel();
    panel->setDefaultText(m_openedText);
    finishOpening(panel);
    return true;
}

QString InputPanelContext::openNumericKeypad(int tag, int dataType)
{
    TagSystem *tags = TagSystem::instance();
    QVariant max;
    QVariant min;
    tags->getMaxMinValue(tag, max, min);
    const int numType = numberTypeOf(dataType);
    m_inputInfo.insert(QLatin1String(NumType), numType);
    // Limits in the request win and the tag's own fill the gaps: a request with only a maximum of
    // 100 keeps 100 and takes the tag's minimum. They are stored before the keypad is fetched
    // because steering() may read them from m_inputInfo.
    if (!m_inputInfo.contains(QLatin1String(MinValue)))
        m_inputInfo.insert(QLatin1String(MinValue), min);
    if (!m_inputInfo.contains(QLatin1String(MaxValue)))
        m_inputInfo.insert(QLatin1String(MaxValue), max);
    max = m_inputInfo.value(QLatin1String(MaxValue));
    min = m_inputInfo.value(QLatin1String(MinValue));

    const int kind = keypadKindOf(baseSystem(m_inputInfo));
    auto *keypad = static_cast<NumInputPanel *>(generateInputPanel(kind));
    const int places = m_inputInfo.value(QLatin1String(FloatPlaces)).toInt();
    // The conversions pick the overload of setMaxMinVal(), so the limits reach the keypad in the
    // tag's own kind of number.
    switch (dataType) {
    case TagDataType::Float:
        keypad->setMaxMinVal(max.toFloat(), min.toFloat(), places);
        break;
    case TagDataType::Double:
        keypad->setMaxMinVal(max.toDouble(), min.toDouble(), places);
        break;
    case TagDataType::UInt64:
        // Its maximum does not fit the signed range.
        keypad->setMaxMinVal(max.toULongLong(), min.toULongLong(), places, 20);
        break;
    default:
        keypad->setMaxMinVal(max.toLongLong(), min.toLongLong(), places, 20);
        break;
    }

    QVariant value;
    // With access mode 0 the value stays invalid, which later converts to 0 or to an empty text.
    if (tags->getAccessModeByID(tag) != 0) {
        m_openedBytes = readTag(tagCommand(tag, false), tags->getCommunicatorID(tag));
        tags->byteArray2Var(tag, m_openedBytes, value);
    }
    if (hasScaling(m_inputInfo)) {
        value = TagValueScaling::doScaleAndOffset(value, m_inputInfo.value(QLatin1String(TagScale)).toDouble(),
                                                  m_inputInfo.value(QLatin1String(TagOffset)).toInt(), numType);
    }
    if (dataType == TagDataType::Float || dataType == TagDataType::Double)
        return TagValueCodec::toText(value);
    // BCD holds one decimal digit in four bits, so its digits are read off in base 16: the value
    // 4660 is 0x1234 and stands for 1234.
    if (kind == HexKind || kind == BcdKind)
        return tags->toBaseSystemStringFromLongLong(tag, value.toLongLong(), 16);
    if (kind == OctKind)
        return tags->toBaseSystemStringFromLongLong(tag, value.toLongLong(), 8);
    return TagValueScaling::withDecimalPlaces(value.toString(), places);
}

QString InputPanelContext::openTextKeyboard(int tag)
{
    TagSystem *tags = TagSystem::instance();
    const bool recipeText = m_inputInfo.value(QLatin1String(RecipeTextCase)).toBool();
    int limit = 1;
    if (wantsDigitStringKeypad(m_inputInfo)) {
        limit = tags->getScaleByID(tag);
        // For a digit string MaxValue is a count of characters, not a largest value. It has to be
        // stored before generateInputPanel(), since both building and refreshing the keypad take
        // the count from there.
        m_inputInfo.insert(QLatin1String(MaxValue), limit);
        generateInputPanel(DigitStringKind);
    } else {
        InputPanel *panel = generateInputPanel(CharacterKind);
        limit = recipeText ? recipeInputLengthForRead(m_inputInfo) : tags->getScaleByID(tag);
        panel->setCharNum(limit);
    }

    CommunicatorCommand command = tagCommand(tag, false);
    if (recipeText) {
        // Recipe text is read as a block as long as the input may be, whatever type the tag's own
        // command names.
        command.dataType = CommunicatorCommand::BlockType;
        command.length = limit;
    }
    const QByteArray bytes = readTag(command, tags->getCommunicatorID(tag));
    if (!recipeText)
        m_openedBytes = bytes;
    // The text ends at the first zero byte: "AB" followed by two zero bytes gives "AB". Without a
    // zero byte all of it is used.
    const int end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

CommunicatorCommand InputPanelContext::tagCommand(int tag, bool forWrite) const
{
    bool found = false;
    CommunicatorCommand command = TagSystem::instance()->getCommunicatorCommandByIndex(tag, found);
    if (TagSystem::isRecipeID(tag)) {
        // The run-time number names the recipe whose field the tag addresses.
        command.auxValue = forWrite ? recipeIdForWrite(m_inputInfo) : recipeIdForRead(m_inputInfo);
        // Only a write carries the mark; an address used for reading stays as the tag system gave
        // it.
        if (forWrite && skipsObserverUpdate(m_inputInfo))
            command.address += noUpdateObserverMark;
    }
    return command;
}

QByteArray InputPanelContext::readTag(const CommunicatorCommand &command, int linkId)
{
    QByteArray bytes;
    // The signal does the reading. The map is given the addresses of the command and of the local
    // bytes, so the receiver has to fill them before emit returns, which means a direct
    // connection. Without a receiver the result is empty.
    emit kActionSignal(KActionIOAccessParameterHelper::packReadDataKActionMap(&command, &bytes, linkId));
    return bytes;
}

// --- requests from the focus widget ------------------------------------------

bool InputPanelContext::openForFocusWidget(int eventType)
{
    QWidget *widget = focusWidget();
    if (!widget || widget->objectName() == entryLineName)
        return false;

    // A line edit's content is not copied here, so its keyboard starts from an empty text, while
    // the other widgets pass on what they show.
    QString text;
    bool password = false;
    bool integerValidator = false;
    // A line edit's own limit; none for every other widget.
    int lengthLimit = -1;
    InputPanel *panel = nullptr;
    if (auto *lineEdit = qobject_cast<QLineEdit *>(widget)) {
        if (lineEdit->isReadOnly())
            return false;
        qDebug() << "InputPanelContext: keyboard for" << lineEdit->objectName();
        password = lineEdit->echoMode() == QLineEdit::Password;
        integerValidator = qobject_cast<const QIntValidator *>(lineEdit->validator());
        if (lineEdit->maxLength() < LineEditDefaultMaxLength)
            lengthLimit = lineEdit->maxLength();
    } else if (auto *textEdit = qobject_cast<QTextEdit *>(widget)) {
        if (textEdit->isReadOnly())
            return false;
        text = textEdit->toPlainText();
    } else if (auto *comboBox = qobject_cast<QComboBox *>(widget)) {
        // True without a keyboard: the request ends here, whereas a read-only text returns false
        // and lets the event go on.
        if (!comboBox->isEditable())
            return true;
        text = comboBox->currentText();
    } else if (auto *spinBox = qobject_cast<QSpinBox *>(widget)) {
        // Its arrows step the value without a keyboard.
        if (eventType == QEvent::MouseButtonRelease && spinBox->property("isClickArrowButton").toBool())
            return false;
        text = QString::number(spinBox->value());
        auto *keypad = static_cast<NumInputPanel *>(generateInputPanel(DecimalKind));
        // The spin boxes set type and range after fetching the keypad, because the kept one may
        // hold those of another widget or tag. The casts select the whole-number overload here and
        // the float one for the double spin box.
        keypad->setNumType(NumericKeypad::SignedInt);
        keypad->setMaxMinVal(qlonglong(spinBox->maximum()), qlonglong(spinBox->minimum()), 0, 10);
        panel = keypad;
    } else if (auto *doubleSpinBox = qobject_cast<QDoubleSpinBox *>(widget)) {
        text = doubleSpinBox->text();
        auto *keypad = static_cast<NumInputPanel *>(generateInputPanel(DecimalKind));
        keypad->setNumType(NumericKeypad::Float);
        keypad->setMaxMinVal(float(doubleSpinBox->maximum()), float(doubleSpinBox->minimum()), 0);
        panel = keypad;
    } else {
        return false;
    }

    // Still null for line edits, text edits and editable combo boxes. A base system property
    // decides first, then an integer validator, and otherwise characters are offered.
    if (!panel) {
        const QVariant baseSystem = widget->property(BaseSystemKey);
        if (baseSystem.isValid()) {
            panel = generateInputPanel(keypadKindOf(baseSystemNamed(baseSystem.toString())));
        } else if (integerValidator) {
            // The digit string keypad takes MaxValue as its length, so this allows ten characters.
            m_inputInfo.insert(QLatin1String(MaxValue), 10);
            panel = generateInputPanel(DigitStringKind);
        } else {
            panel = generateInputPanel(CharacterKind);
            // A kept keyboard still shows the limit of its last use.
            if (lengthLimit >= 0)
                panel->setCharNum(lengthLimit);
            else
                panel->clearCharNum();
        }
    }

    m_focusTarget = widget;
    panel->setDefaultText(text);
    if (QLineEdit *entryLine = entryLineOf(panel)) {
        const bool starred = entryLine->echoMode() == QLineEdit::Password;
        entryLine->setEchoMode(starred || password ? QLineEdit::Password : QLineEdit::Normal);
    }
    finishOpening(panel);
    return true;
}

void InputPanelContext::saveFocusWidget(QWidget *oldFocus, QWidget *newFocus)
{
    if (!newFocus)
        return;
    // This is the exact class name, so a subclass with a meta object of its own does not match and
    // becomes the focus widget like any other.
    const QByteArray className = newFocus->metaObject()->className();
    // Dialogs and buttons take the focus without asking for a keyboard.
    const bool keepsOld = className == "ZQDialog" || className == "QPushButton";
    setFocusWidget(keepsOld ? oldFocus : newFocus);
}

// --- keyboards ---------------------------------------------------------------

InputPanel *InputPanelContext::generateInputPanel(int kind)
{
    const QSize panelSize = getPanelSize();
    // Character keyboards are kept by form and keypads by kind. On an 800 x 480 panel the key is
    // Char_W, so another panel size may fetch another character keyboard but the same keypad.
    m_currentKey = kind == CharacterKind ? int(CharForms::kindForPanel(panelSize)) : kind;
    // Gives null both for a key never used and for a panel deleted meanwhile; either way a new one
    // is built.
    InputPanel *panel = m_inputPanels.value(m_currentKey);
    if (panel)
        refreshRange(panel, kind);
    else
        panel = buildInputPanel(kind, panelSize);

    // Undoes the hiding that an earlier use with UseStarChar may have left on a kept keyboard.
    panel->showInput();
    if (steering(UseStarChar).toBool())
        panel->hideInput();
    panel->setObjectName(QStringLiteral("InputPanel"));
    // Stored only now because buildInputPanel() may have changed m_currentKey to the form the
    // panel chose.
    m_inputPanels.insert(m_currentKey, panel);

    const QColor colour = keyboardColor(m_inputInfo);
    if (colour.isValid())
        panel->changeColorBase(colour);
    else
        panel->changeColorBase(keyboardColorIndex(m_inputInfo));
    return panel;
}

InputPanel *InputPanelContext::buildInputPanel(int kind, const QSize &panelSize)
{
    InputPanel *panel = nullptr;
    if (kind == DigitStringKind) {
        // Ten characters when the request names no limit.
        const int limit = m_inputInfo.value(QLatin1String(MaxValue), 10).toInt();
        panel = new NumInputPanel(NumericKeypad::Decimal, int(DigitString), QVariant(), limit, panelSize);
        panel->setCharNum(limit);
    } else if (isKeypadKind(kind)) {
        panel = new NumInputPanel(keypadBaseOf(kind), steering(NumType), steering(MinValue), steering(MaxValue),
                                  panelSize);
    } else {
        panel = new InputPanel(panelSize);
        // The panel picks its form itself, and the key follows that choice so that the keyboard is
        // found again under the form it really has.
        if (kind == CharacterKind)
            m_currentKey = panel->getCharKeyboardType();
    }
    KeyboardFit::shrinkToFit(panel, panelSize);
    // The widget being edited keeps the focus; hardware keys reach the
    // keyboard through its application-wide key handler.
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    // Connected here, where each panel passes once. In generateInputPanel() the connections would
    // pile up and a character would arrive several times.
    connect(panel, &InputPanel::characterGenerated, this, &InputPanelContext::sendCharacter);
    connect(panel, &InputPanel::keyEventGenerated, this, &InputPanelContext::sendKeyEvent);
    if (m_screenController)
        connect(m_screenController, &KScreenControllerInterface::currentScreenChanged, panel, &QWidget::close);
    return panel;
}

void InputPanelContext::refreshRange(InputPanel *panel, int kind)
{
    if (kind == DigitStringKind) {
        // Nothing is known about the new use, so the limit from the last one stays.
        if (m_inputInfo.isEmpty())
            return;
        const int limit = m_inputInfo.value(QLatin1String(MaxValue), 10).toInt();
        static_cast<NumInputPanel *>(panel)->setRangeLabel(QVariant(), limit, int(DigitString));
        panel->setCharNum(limit);
    } else if (isKeypadKind(kind) && (m_focusWidget || !m_inputInfo.isEmpty())) {
        static_cast<NumInputPanel *>(panel)->setRangeLabel(steering(MinValue), steering(MaxValue), steering(NumType));
    }
}

QVariant InputPanelContext::steering(const char *name) const
{
    // One source answers alone: with a focus widget set, a property it lacks gives an invalid
    // value and m_inputInfo is not consulted.
    return m_focusWidget ? m_focusWidget->property(name) : m_inputInfo.value(QLatin1String(name));
}

InputPanel *InputPanelContext::currentInputPanel() const
{
    return m_inputPanels.value(m_currentKey);
}

InputPanel *InputPanelContext::currentVisibleInputPanel() const
{
    if (m_inputPanels.isEmpty())
        return nullptr;
    // Expects Char_272_480 to be the lowest key and BcdKind the highest; a kind numbered outside
    // them would not be found. Gaps do no harm, as value() returns null for them without adding an
    // entry.
    for (int key = CharForms::Char_272_480; key <= BcdKind; ++key) {
        InputPanel *panel = m_inputPanels.value(key);
        if (panel && panel->isVisible())
            return panel;
    }
    return nullptr;
}

void InputPanelContext::deleteAllInputPanel()
{
    // A panel already deleted elsewhere has left a null QPointer, and deleting null does nothing.
    for (const QPointer<InputPanel> &panel : qAsConst(m_inputPanels))
        delete panel.data();
    m_inputPanels.clear();
}

QSize InputPanelContext::getPanelSize() const
{
    // Without a screen controller the size is invalid, -1 x -1.
    return m_screenController ? QSize(m_screenController->panelWidth(), m_screenController->panelHeight()) : QSize();
}

QSize InputPanelContext::screenSize()
{
    // Asked again until both sides are at least 1, then kept. An invalid size is stored as 0 x 0,
    // so the next call tries once more.
    if (m_panelWidth < 1 || m_panelHeight < 1) {
        const QSize size = getPanelSize();
        m_panelWidth = qMax(0, size.width());
        m_panelHeight = qMax(0, size.height());
        qDebug() << " m_panelWidth " << m_panelWidth << " ; panelHeight " << m_panelHeight;
    }
    return QSize(m_panelWidth, m_panelHeight);
}

// Centres the keyboard, or only its horizontal place when atTop is set. An 800 x 262 keyboard on
// an 800 x 480 screen lands at x 0 and y 218 / 2 = 109; one larger than the screen starts at 0.
QPoint InputPanelContext::keyboardPosition(const QSize &screen, const QSize &keyboard, bool atTop)
{
    // Never off the screen's top or left edge, where keys could not be reached.
    const int x = qMax(0, qRound(float(screen.width() - keyboard.width()) * 0.5f));
    const int y = atTop ? 0 : qMax(0, qRound(float(screen.height() - keyboard.height()) * 0.5f));
    return QPoint(x, y);
}

void InputPanelContext::updatePosition(QWidget *panel)
{
    const QSize screen = screenSize();
    if (!panel)
        return;
    // Moved before it is shown, so it does not appear in one place and jump to another. Only the
    // Char_272_480 form goes to the top edge.
    panel->move(keyboardPosition(screen, panel->size(), m_currentKey == CharForms::Char_272_480));
    panel->show();
}

void InputPanelContext::finishOpening(InputPanel *panel)
{
    panel->showFirstLayout();
    updatePosition(panel);
    qDebug() << "set is top paint true";
    KHost::setDisablePaint(true);
    // This runs at each opening of a kept panel, so the unique connection keeps the slot from
    // being attached again every time.
    connect(panel, &InputPanel::closeWidget, this, &InputPanelContext::enableScreenContainer, Qt::UniqueConnection);
}

void InputPanelContext::enableScreenContainer()
{
    KHost::setDisablePaint(false);
}

bool InputPanelContext::setDataToCurrentVisibleInputPanel(QByteArray data)
{
    InputPanel *panel = currentVisibleInputPanel();
    // False tells the caller that no keyboard was open to take the data.
    if (!panel)
        return false;
    panel->externInput(data);
    return true;
}
