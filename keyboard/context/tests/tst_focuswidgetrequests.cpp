// Plain Qt input widgets with the focus get a keyboard with no code of
// their own: a touch opens the keyboard that suits the widget, and the
// confirmed entry goes back into the widget.
#include "contexttesting.h"
#include "inputpanelcontext.h"
#include "numinputpanel.h"
#include "testhost.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <limits>

namespace {

class FocusRequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.controller().setPanelSize(800, 480);
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *widget : std::initializer_list<QWidget *>{lineEdit, textEdit, comboBox, spinBox, doubleSpinBox})
            layout->addWidget(widget);
        comboBox->setEditable(true);
        comboBox->addItems({"first", "second"});
        spinBox->setRange(-50, 50);
        doubleSpinBox->setRange(0, 10);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Gives `widget` the focus and touches it. The test platform hands the
    // activation to another window when a keyboard closes: take it back.
    InputPanel *touch(QWidget *widget)
    {
        QApplication::setActiveWindow(&window);
        widget->setFocus();
        QWidget *touched = widget->focusProxy() ? widget->focusProxy() : widget;
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
            touched = spin->findChild<QLineEdit *>();
        QTest::mouseClick(touched, Qt::LeftButton);
        return context.currentVisibleInputPanel();
    }

    TestHost host;
    InputPanelContext context{&host.controller()};
    QWidget window;
    QLineEdit *lineEdit = new QLineEdit("typed before");
    QTextEdit *textEdit = new QTextEdit("some notes");
    QComboBox *comboBox = new QComboBox;
    QSpinBox *spinBox = new QSpinBox;
    QDoubleSpinBox *doubleSpinBox = new QDoubleSpinBox;
};

} // namespace

TEST_F(FocusRequests, EachWidgetGetsItsKeyboardAndTheEntryBack)
{
    struct Case
    {
        QWidget *widget;
        int keyboardType;
        QString startText;
        QString typed;
        std::function<QString()> result;
    };
    const Case cases[] = {
        {lineEdit, InputPanel::WideCharacter, "", "ABC", [&] { return lineEdit->text(); }},
        {textEdit, InputPanel::WideCharacter, "some notes", "XYZ", [&] { return textEdit->toPlainText(); }},
        {comboBox, InputPanel::WideCharacter, "first", "THIRD", [&] { return comboBox->currentText(); }},
        {spinBox, InputPanel::DecimalNumeric, "0", "-42", [&] { return QString::number(spinBox->value()); }},
        {doubleSpinBox, InputPanel::DecimalNumeric, "0.00", "2.5",
         [&] { return QString::number(doubleSpinBox->value()); }},
    };
    for (const Case &c : cases) {
        InputPanel *keyboard = touch(c.widget);
        ASSERT_NE(keyboard, nullptr) << c.widget->metaObject()->className();
        EXPECT_EQ(keyboard->checkType(), c.keyboardType) << c.widget->metaObject()->className();
        EXPECT_EQ(entryText(keyboard), c.startText) << c.widget->metaObject()->className();
        ASSERT_TRUE(typeOn(keyboard, c.typed)) << c.widget->metaObject()->className();
        EXPECT_FALSE(keyboard->isVisible());
        EXPECT_EQ(c.result(), c.typed) << c.widget->metaObject()->className();
    }
}

TEST_F(FocusRequests, TheCharacterKeyboardIsCachedAndCentred)
{
    InputPanel *first = touch(lineEdit);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pos(), InputPanelContext::keyboardPosition({800, 480}, first->size(), false));
    first->close();
    EXPECT_EQ(touch(textEdit), first);
}

TEST_F(FocusRequests, TheNarrowPortraitKeyboardGoesToTheTop)
{
    host.controller().setPanelSize(272, 480);
    InputPanel *keyboard = touch(lineEdit);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->getCharKeyboardType(), 1);
    EXPECT_EQ(keyboard->pos(), QPoint((272 - keyboard->width() + 1) / 2, 0));
}

TEST_F(FocusRequests, WidgetPropertiesSteerTheKeyboard)
{
    lineEdit->setProperty("BaseSystem", "Hex");
    auto *keypad = qobject_cast<NumInputPanel *>(touch(lineEdit));
    ASSERT_NE(keypad, nullptr);
    EXPECT_EQ(keypad->getBase(), 16);
    ASSERT_TRUE(typeOn(keypad, "FF"));
    EXPECT_EQ(lineEdit->text(), QStringLiteral("255"));

    // An integer validator without a base asks for digits, at most ten.
    lineEdit->setProperty("BaseSystem", QVariant());
    lineEdit->setValidator(new QIntValidator(lineEdit));
    InputPanel *digits = touch(lineEdit);
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->checkType(), InputPanel::DecimalNumeric);
    EXPECT_EQ(digits->charNum(), 10);
}

TEST_F(FocusRequests, APasswordLineEditKeepsItsEntryHidden)
{
    lineEdit->setEchoMode(QLineEdit::Password);
    InputPanel *keyboard = touch(lineEdit);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->findChild<QLineEdit *>("lineEdit_keyBoard")->echoMode(), QLineEdit::Password);
    keyboard->close();
    lineEdit->setEchoMode(QLineEdit::Normal);
    EXPECT_EQ(touch(lineEdit)->findChild<QLineEdit *>("lineEdit_keyBoard")->echoMode(), QLineEdit::Normal);
}

TEST_F(FocusRequests, SomeTouchesOpenNothing)
{
    comboBox->setEditable(false);
    comboBox->setFocus();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    context.setFocusWidget(comboBox);
    // Taken, but no keyboard for a combo box that cannot be edited.
    EXPECT_TRUE(context.filterEvent(&release));
    EXPECT_EQ(context.currentVisibleInputPanel(), nullptr);

    // A spin box's arrows step it without a keyboard, but it may still ask.
    spinBox->setProperty("isClickArrowButton", true);
    context.setFocusWidget(spinBox);
    EXPECT_FALSE(context.filterEvent(&release));
    QEvent request(QEvent::RequestSoftwareInputPanel);
    EXPECT_TRUE(context.filterEvent(&request));
    ASSERT_NE(context.currentVisibleInputPanel(), nullptr);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_FALSE(context.filterEvent(&press));
    QEvent close(QEvent::CloseSoftwareInputPanel);
    EXPECT_TRUE(context.filterEvent(&close));

    // No focus widget at all.
    context.currentVisibleInputPanel()->close();
    context.setFocusWidget(nullptr);
    EXPECT_FALSE(context.filterEvent(&request));
}

// Only a touch where text can be entered asks: read-only texts open
// nothing, and a button over an open keyboard (the OK of its warning box)
// keeps its release, so that it is clicked.
TEST_F(FocusRequests, ReadOnlyTextsAndButtonsKeepTheirTouches)
{
    lineEdit->setReadOnly(true);
    textEdit->setReadOnly(true);
    for (QWidget *text : std::initializer_list<QWidget *>{lineEdit, textEdit}) {
        SCOPED_TRACE(text->metaObject()->className());
        EXPECT_EQ(touch(text), nullptr);
        QEvent request(QEvent::RequestSoftwareInputPanel);
        context.setFocusWidget(text);
        EXPECT_FALSE(context.filterEvent(&request));
        EXPECT_EQ(context.currentVisibleInputPanel(), nullptr);
    }

    lineEdit->setReadOnly(false);
    ASSERT_NE(touch(lineEdit), nullptr);
    auto *button = new QPushButton("OK", &window);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    button->setFocus();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// A kept keyboard shows the limit of the widget that asks now, or none.
TEST_F(FocusRequests, TheKeyboardTakesTheLineEditsLimitOrNone)
{
    const struct
    {
        int maxLength;
        int charNum;
        QString shown;
    } cases[] = {{8, 8, "Max:8"}, {32767, std::numeric_limits<int>::max(), ""}, {12, 12, "Max:12"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.maxLength);
        lineEdit->setMaxLength(c.maxLength);
        InputPanel *keyboard = touch(lineEdit);
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(keyboard->charNum(), c.charNum);
        EXPECT_EQ(keyboard->findChild<QLabel *>("label_stringLength")->text(), c.shown);
        keyboard->close();
    }
}

TEST_F(FocusRequests, ATouchOutsideTheFocusWidgetOpensNothing)
{
    lineEdit->setFocus();
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(context.currentVisibleInputPanel(), nullptr);
}

TEST_F(FocusRequests, ScannedInputFillsTheVisibleKeyboardOnly)
{
    EXPECT_FALSE(context.setDataToCurrentVisibleInputPanel("4711"));
    InputPanel *keyboard = touch(lineEdit);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(context.setDataToCurrentVisibleInputPanel("4711"));
    EXPECT_EQ(entryText(keyboard), QStringLiteral("4711"));
}

TEST_F(FocusRequests, ADeletedTargetDropsTheEntry)
{
    InputPanel *keyboard = touch(lineEdit);
    ASSERT_NE(keyboard, nullptr);
    delete lineEdit;
    EXPECT_TRUE(typeOn(keyboard, "ABC"));
    EXPECT_FALSE(keyboard->isVisible());
}
