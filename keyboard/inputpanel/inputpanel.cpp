/*
 * Builds the on-screen keyboard from a form and runs it. A click goes through the signal mapper to
 * buttonClicked, which acts on the key's value; hardware keys come through the handler, which is
 * installed on the application when the keyboard shows and ends in a click or in appendKey. Both
 * paths share m_defaultTextPending: while it is set, the next typed character replaces the entry.
 * Closing only hides the widget, so ENT and ESC empty the line for the next use. The idle ticker
 * closes a keyboard left alone.
 */
#include "inputpanel.h"

#include "idleticker.h"
#include "keyboardhandler.h"
#include "keypadpanel.h"
#include "keytable.h"
#include "khost.h"
#include "kcolormanagement.h"
#include "kkeyboardbutton.h"
#include "kstandardcolortheme.h"
#include "messageboxhook.h"
#include "zqseriesled.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>

#include <algorithm>
#include <limits>

// Outside any namespace: the macro declares the resource's init function.
static void initResources()
{
    // Qt needs this explicit call when the resources are linked in from a static library; the
    // window icon is loaded from a ":/inputpanel/" path.
    Q_INIT_RESOURCE(inputpanel);
}

namespace {

// Keys that edit, page or confirm, and the point and minus keys: never
// scrambled.
bool isFixedKey(const QString &value)
{
    static const QStringList fixed = {QStringLiteral("ALT"), QStringLiteral("CLR"), QStringLiteral("DEL"),
                                      QStringLiteral("ESC"), QStringLiteral("& "),  QStringLiteral("CAP"),
                                      QStringLiteral("ENT"), QStringLiteral("."),   QStringLiteral("-")};
    return fixed.contains(value);
}

// In the panel runtime the screen controller's theme, which the host keeps
// as the colour management's default; elsewhere the theme around the key.
KStandardColorTheme *keyboardTheme(KKeyboardButton *firstKey)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && app->property("wxr_env").isValid() && KHost::screenController())
        return KColorManagement::getGlobalManagement()->getDefaultColorTheme();
    // Null when the key's theme is of another class; changeColorBase(int) then leaves the colours
    // alone.
    return dynamic_cast<KStandardColorTheme *>(firstKey->defaultColorTheme());
}

} // namespace

InputPanel::InputPanel()
    : QWidget(nullptr, Qt::Tool),
      m_charNum(std::numeric_limits<int>::max()),
      m_randomSource([](int bound) { return int(QRandomGenerator::global()->bounded(bound)); })
{
    initResources();
    // setIdleTicker starts the new ticker only if it replaces a running one. There is none yet,
    // hence the start below.
    setIdleTicker(new TimerIdleTicker);
    m_idleTicker->start();
}

InputPanel::InputPanel(QSize panelSize)
    : InputPanel()
{
    m_formWidget = new QWidget;
    const CharForms::Kind kind = CharForms::kindForPanel(panelSize);
    m_charForm.reset(CharForms::create(kind));
    m_charForm->setupUi(m_formWidget);
    m_charKeyboardType = kind;

    m_formWidget->setParent(this);
    // Looked up by object name. A form without this line leaves the pointer null, which the
    // methods using it test for.
    m_lineEdit = m_formWidget->findChild<QLineEdit *>(QStringLiteral("lineEdit_keyBoard"));
    if (m_lineEdit)
        m_lineEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_stackedWidget = m_formWidget->findChild<QStackedWidget *>(QStringLiteral("stacked_widget"));
    if (KeypadPanel::isKeypadModel())
        KeypadPanel::hideKeyButtons(m_formWidget);
    // Equal limits fix the window at the form's size. Code that resizes the keyboard has to change
    // the limits first, as KeyboardFit::shrinkToFit does.
    setMinimumSize(m_formWidget->size());
    setMaximumSize(m_formWidget->size());

    // The form and its kind must be set by now: the handler reads checkType() once, in its
    // constructor, and with -1 it would ignore the hardware keys. setSignalMap comes after it
    // because keys are registered only with an existing handler.
    m_keyBoardHandler = new KeyBoardHandler(this);
    setSignalMap();

    setWindowIcon(QIcon(QStringLiteral(":/inputpanel/keyboard_icon")));
    setWindowTitle(tr("Character keyboard"));
    setWindowFlags(Qt::FramelessWindowHint);
    // The form's placeholder caption is no limit; until one is set none shows.
    clearCharNum();
    m_idleSeconds = 0;
    m_idleTicker->start();
}

InputPanel::~InputPanel()
{
    // A keyboard can be destroyed while shown, without the Close event that otherwise detaches the
    // handler, so it is detached here before it is deleted.
    qApp->removeEventFilter(m_keyBoardHandler);
    delete m_formWidget;
    delete m_keyBoardHandler;
}

int InputPanel::checkType() const
{
    if (!m_charForm)
        return -1;
    return CharForms::isNarrow(CharForms::Kind(m_charKeyboardType)) ? Character : WideCharacter;
}

void InputPanel::hideInput()
{
    if (m_lineEdit)
        m_lineEdit->setEchoMode(QLineEdit::Password);
}

void InputPanel::showInput()
{
    if (m_lineEdit)
        m_lineEdit->setEchoMode(QLineEdit::Normal);
}

void InputPanel::setDefaultText(const QString &text)
{
    QString shown = text;
    // Only NULs at the end go: "AB" followed by two NULs shows as "AB", while one between
    // characters stays.
    while (shown.endsWith(QChar(0)))
        shown.chop(1);
    if (m_lineEdit)
        m_lineEdit->setText(shown);
    m_defaultTextPending = true;
}

void InputPanel::setCharNum(int n)
{
    m_charNum = n;
    setWindowTitle(tr("Character keyboard") + QLatin1Char('(') + tr("Max.") + QLatin1Char(':') + QString::number(n)
                   + QLatin1Char(')'));
    if (!m_charForm)
        return;
    const QString limit = tr("Max") + QLatin1Char(':') + QString::number(n);
    // For n = 8 this form shows "8" in the label and "Max:8" as the placeholder; the other forms
    // show "Max:8" in the label.
    if (m_charKeyboardType == CharForms::Char_272_480) {
        m_charForm->label_stringLength->setText(QString::number(n));
        m_charForm->lineEdit_keyBoard->setPlaceholderText(limit);
    } else {
        m_charForm->label_stringLength->setText(limit);
    }
}

void InputPanel::clearCharNum()
{
    // The largest int serves as no limit, since the length test for "ENT" then refuses nothing.
    m_charNum = std::numeric_limits<int>::max();
    setWindowTitle(tr("Character keyboard"));
    if (!m_charForm)
        return;
    m_charForm->label_stringLength->clear();
    if (m_charKeyboardType == CharForms::Char_272_480)
        m_charForm->lineEdit_keyBoard->setPlaceholderText(QString());
}

void InputPanel::appendKey(const QString &text)
{
    if (!m_lineEdit)
        return;
    // With the default "12", the keys "5" and "6" give "5" and then "56": only the first one
    // replaces.
    if (m_defaultTextPending) {
        m_lineEdit->setText(text);
        m_defaultTextPending = false;
    } else {
        m_lineEdit->setText(m_lineEdit->text() + text);
    }
}

QString InputPanel::keyValue(const QPushButton *key)
{
    return KeyTable::keyValue(key);
}

void InputPanel::setKeyValue(QPushButton *key, const QString &value)
{
    KeyTable::setKeyValue(key, value);
}

void InputPanel::switchBtnTxt_Val(QPushButton *first, QPushButton *second)
{
    // The first key's text and value are saved before they are overwritten. Swapping a key with
    // itself changes nothing, which randomKey relies on, as it may draw the very key it is at.
    const QString firstText = first->text();
    const QString firstValue = keyValue(first);
    first->setText(second->text());
    setKeyValue(first, keyValue(second));
    second->setText(firstText);
    setKeyValue(second, firstValue);
}

void InputPanel::filterFuncKey(QList<QPushButton *> &keys)
{
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [](const QPushButton *key) {
                                  const QString value = keyValue(key);
                                  // A swap with a disabled key would move a character to where it
                                  // cannot be pressed.
                                  return value.isEmpty() || !key->isEnabled() || isFixedKey(value);
                              }),
               keys.end());
}

void InputPanel::randomKey()
{
    QList<QPushButton *> pool = allKeys();
    filterFuncKey(pool);
    // Walks a copy, because the pool shrinks while partners are drawn from it.
    const QList<QPushButton *> walk = pool;
    for (QPushButton *key : walk) {
        // A key is drawn as partner at most once. Ten keys make eight swaps, the pool falling from
        // 10 to 2; with two keys or fewer nothing moves.
        if (pool.size() <= 2)
            break;
        // The source must stay within 0 to size - 1, as takeAt needs a valid index.
        QPushButton *partner = pool.takeAt(m_randomSource(pool.size()));
        switchBtnTxt_Val(key, partner);
    }
}

void InputPanel::transformKeyboard()
{
    for (QPushButton *key : allKeys()) {
        const QString value = keyValue(key);
        // Longer values such as "DEL" or "CAP" name functions and must not change. Digits, signs
        // and letters outside A to Z are left alone further down.
        if (value.size() != 1)
            continue;
        const QChar letter = value.at(0);
        QString changed;
        if (letter >= QLatin1Char('A') && letter <= QLatin1Char('Z'))
            changed = letter.toLower();
        else if (letter >= QLatin1Char('a') && letter <= QLatin1Char('z'))
            changed = letter.toUpper();
        else
            continue;
        // Text and value change together, since the value is what buttonClicked enters.
        key->setText(changed);
        setKeyValue(key, changed);
    }
    m_caseSwapped = !m_caseSwapped;
}

void InputPanel::changePage()
{
    if (!m_stackedWidget)
        return;
    // A page is made current before it is tested, and a disabled one is passed over at once. With
    // pages 0 to 3 and page 2 disabled, page 1 leads to 3 and 3 to 0. Page 0 is taken without a
    // test, which also ends the loop.
    for (int index = m_stackedWidget->currentIndex() + 1;; ++index) {
        if (index >= m_stackedWidget->count()) {
            m_stackedWidget->setCurrentIndex(0);
            return;
        }
        m_stackedWidget->setCurrentIndex(index);
        if (m_stackedWidget->widget(index)->isEnabled())
            return;
    }
}

void InputPanel::showFirstLayout()
{
    // A second swap undoes the first and clears m_caseSwapped.
    if (m_caseSwapped)
        transformKeyboard();
    if (m_stackedWidget)
        m_stackedWidget->setCurrentIndex(0);
}

void InputPanel::setIdleTicker(IdleTicker *ticker)
{
    // Read before the old ticker is deleted, so that a running count goes on with the new one.
    const bool running = m_idleTicker && m_idleTicker->isActive();
    delete m_idleTicker;
    m_idleTicker = ticker;
    m_idleTicker->setParent(this);
    connect(m_idleTicker, &IdleTicker::ticked, this, &InputPanel::onIdleTick);
    if (running)
        m_idleTicker->start();
}

void InputPanel::setRandomSource(std::function<int(int)> source)
{
    m_randomSource = std::move(source);
}

void InputPanel::changeColorBase(int index)
{
    const QList<KKeyboardButton *> keys = findChildren<KKeyboardButton *>();
    if (keys.isEmpty())
        return;
    const KStandardColorTheme *theme = keyboardTheme(keys.first());
    // Without a theme the list is empty, so no index is in range and the colours stay as they are.
    const QVector<QColor> baseColors = theme ? theme->getBaseColor() : QVector<QColor>();
    if (index < 0 || index >= baseColors.size())
        return;
    changeColorBase(baseColors.at(index));
}

void InputPanel::changeColorBase(const QColor &color)
{
    const QList<KKeyboardButton *> keys = findChildren<KKeyboardButton *>();
    if (keys.isEmpty())
        return;
    const KKeyboardButton *first = keys.first();
    int hue = 0;
    int saturation = 0;
    int lightness = 0;
    color.getHsl(&hue, &saturation, &lightness);
    // The text keeps the hue and lies 128 away in lightness for contrast: 200 gives 72, 100 gives
    // 228. The split at 127 keeps the result within 0 to 255.
    const QColor textColor = QColor::fromHsl(hue, saturation, lightness > 127 ? lightness - 128 : lightness + 128);
    // The background is 50 lighter, up to 250: 100 gives 150, 199 gives 249 and 200 gives 250.
    // Once this colour is valid, paintEvent fills with it.
    m_backgroundColor = QColor::fromHsl(hue, saturation, lightness > 199 ? 250 : lightness + 50);

    QPalette keyPalette;
    keyPalette.setColor(first->backgroundRole(), color);
    keyPalette.setColor(first->foregroundRole(), QColor(textColor.name()));
    for (KKeyboardButton *key : keys)
        key->setPalette(keyPalette);

    QPalette own = palette();
    own.setColor(first->foregroundRole(), textColor);
    setPalette(own);
    // A bare keyboard has no form until a derived class sets one, and not every form need have
    // this label.
    if (auto *range = m_formWidget ? m_formWidget->findChild<QLabel *>(QStringLiteral("range_label")) : nullptr) {
        QPalette rangePalette = range->palette();
        rangePalette.setColor(range->foregroundRole(), textColor);
        range->setPalette(rangePalette);
    }
    update();
}

void InputPanel::externInput(const QByteArray &input)
{
    if (m_lineEdit)
        m_lineEdit->setText(QString::fromUtf8(input));
}

void InputPanel::setSignalMap()
{
    // Call this once, when the form is complete: a second call would connect each key to the
    // mapper again, and one click would then act twice. The handler gets the key values as they
    // are at this moment.
    for (QPushButton *key : allKeys()) {
        m_signalMapper.setMapping(key, key);
        connect(key, &QPushButton::clicked, &m_signalMapper, qOverload<>(&QSignalMapper::map));
        if (m_keyBoardHandler)
            m_keyBoardHandler->addKey(keyValue(key), key);
    }
    connect(&m_signalMapper, &QSignalMapper::mappedWidget, this, &InputPanel::buttonClicked, Qt::UniqueConnection);
}

void InputPanel::showWarning(const QString &text)
{
    MessageBoxHook::Request warning;
    warning.icon = QMessageBox::Warning;
    warning.title = tr("Warning");
    warning.text = text;
    // The box has a font of its own; the rest of the application keeps its.
    warning.fontFamily = QStringLiteral("unifont");
    // Ticks delivered while the box is open could close the keyboard beneath it. The seconds
    // counted so far are kept.
    m_idleTicker->stop();
    MessageBoxHook::show(warning);
    m_idleTicker->start();
    m_defaultTextPending = true;
}

void InputPanel::buttonClicked(QWidget *widget)
{
    m_idleSeconds = 0;
    auto *key = qobject_cast<QPushButton *>(widget);
    if (!key || !m_lineEdit)
        return;
    const QString value = keyValue(key);
    if (value == QLatin1String("ENT")) {
        // A text of exactly the limit passes: with 8, eight characters are accepted and nine are
        // refused. After the warning the keyboard stays open.
        if (m_charNum < m_lineEdit->text().size()) {
            showWarning(tr("Out of border length"));
            return;
        }
        // A receiver gets closeWidget before characterGenerated, and the keyboard is already
        // hidden when the text arrives. The line is cleared last because the text is read from it.
        close();
        emit characterGenerated(m_lineEdit->text());
        m_lineEdit->clear();
    } else if (value == QLatin1String("DEL")) {
        // Deleting edits the default text instead of replacing it: "123" becomes "12", and later
        // characters are appended. On an empty line chop does nothing.
        m_defaultTextPending = false;
        QString text = m_lineEdit->text();
        text.chop(1);
        m_lineEdit->setText(text);
    } else if (value == QLatin1String("TAB")) {
        emit nextFocusWidget();
    } else if (value == QLatin1String("CAP")) {
        transformKeyboard();
    } else if (value == QLatin1String("ALT")) {
        changePage();
    } else if (value == QLatin1String("CLR")) {
        m_lineEdit->clear();
        m_defaultTextPending = false;
    } else if (value == QLatin1String("ESC")) {
        // Cancelling emits no characterGenerated; the asker hears only closeWidget.
        m_lineEdit->clear();
        close();
    } else if (value == QLatin1String("& ")) {
        m_lineEdit->setText(m_lineEdit->text() + QLatin1Char(' '));
    } else {
        if (m_defaultTextPending) {
            m_lineEdit->clear();
            m_defaultTextPending = false;
        }
        QString typed = value;
        // A value holds an ampersand doubled, as button texts do; "&&" enters a single "&".
        typed.replace(QLatin1String("&&"), QLatin1String("&"));
        m_lineEdit->setText(m_lineEdit->text() + typed);
    }
}

void InputPanel::paintEvent(QPaintEvent *event)
{
    if (m_backgroundColor.isValid()) {
        QPainter painter(this);
        painter.fillRect(rect(), m_backgroundColor);
    }
    QWidget::paintEvent(event);
}

void InputPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (KeypadPanel::isKeypadModel())
        ZQseriesLED::setKeypadLED(true);
}

void InputPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (KeypadPanel::isKeypadModel())
        ZQseriesLED::setKeypadLED(false);
}

bool InputPanel::event(QEvent *event)
{
    // Close ends here and does not reach QWidget::event. Qt hides the widget after the event is
    // accepted, so an open keyboard is still visible at this point; closing a hidden one emits
    // nothing.
    if (event->type() == QEvent::Close) {
        qApp->removeEventFilter(m_keyBoardHandler);
        if (isVisible())
            emit closeWidget(this);
        event->accept();
        return true;
    }
    const bool handled = QWidget::event(event);
    // A keyboard hidden without being closed keeps the filter; the handler's own visibility test
    // then lets the keys pass.
    if (event->type() == QEvent::Show) {
        if (m_keyBoardHandler)
            qApp->installEventFilter(m_keyBoardHandler);
        m_idleSeconds = 0;
    }
    return handled;
}

void InputPanel::onIdleTick()
{
    // The ticker runs on while the keyboard is hidden, so the count is held at zero.
    if (!isVisible()) {
        m_idleSeconds = 0;
        return;
    }
    // A click resets the count but not the timer's phase, so the 40th tick comes 39 to 40 seconds
    // after the click.
    if (++m_idleSeconds >= IdleCloseSeconds)
        close();
}

QList<QPushButton *> InputPanel::allKeys() const
{
    // The search is recursive, so keys on pages not shown now are scrambled, changed in case and
    // wired as well.
    return findChildren<QPushButton *>();
}
