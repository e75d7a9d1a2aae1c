/*
 * Builds the panel's widgets in code and exposes their values through plain getters and setters.
 * The widgets are the only store: a setter writes to a widget, a getter reads it back, and no copy
 * is kept beside them. The constructor first creates the children, then lets Qt connect their
 * signals to the on_... slots by object name. Those slots all lead to toolTipChanged(), a virtual
 * hook that does nothing here.
 */
#include "addmultipletagspanel.h"

#include "formchild.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

// The panel's child widgets, laid out as its form describes them.
struct AddMultipleTagsForm
{
    // Plain pointers that own nothing: the widgets belong to the panel's widget tree and are
    // deleted with it. They are null until setupUi() has run.
    QLineEdit *prefixLineEdit;
    QLineEdit *postfixLineEdit;
    QRadioButton *sequentialRadioButton;
    QSpinBox *numberOfDigitsSpinBox;
    QSpinBox *startAtSpinBox;
    QRadioButton *sameAsPLCAddressRadioButton;
    QSpinBox *addressIncrementSpinBox;
    QSpinBox *totalTagsSpinBox;
    QTextEdit *toolTipTextEdit;

    void setupUi(QWidget *panel)
    {
        panel->setObjectName(QStringLiteral("AddMultipleTagsPanel"));
        panel->resize(321, 275);
        // This struct is no QObject and has no tr() of its own; going through the panel's class
        // puts the texts in that class's translation context.
        panel->setWindowTitle(AddMultipleTagsPanel::tr("Add Multiple Tags Panel"));
        auto *verticalLayout_3 = formChild<QVBoxLayout>(panel, "verticalLayout_3");
        verticalLayout_3->setContentsMargins(0, 0, 0, 0);

        auto *group = formChild<QGroupBox>(panel, "addMultipleTagsGroupBox",
            AddMultipleTagsPanel::tr("Add Multiple Tags"));
        auto *verticalLayout_2 = formChild<QVBoxLayout>(group, "verticalLayout_2");

        QHBoxLayout *names = row(verticalLayout_2, "horizontalLayout");
        names->addWidget(formChild<QLabel>(group, "prefixLabel", AddMultipleTagsPanel::tr("Prefix: ")));
        prefixLineEdit = formChild<QLineEdit>(group, "prefixLineEdit");
        // Set before the slots are connected, so filling in the starting values does not call
        // toolTipChanged().
        prefixLineEdit->setText(QStringLiteral("T"));
        names->addWidget(prefixLineEdit);
        names->addWidget(formChild<QLabel>(group, "postfixLabel", AddMultipleTagsPanel::tr("Suffix: ")));
        postfixLineEdit = formChild<QLineEdit>(group, "postfixLineEdit");
        names->addWidget(postfixLineEdit);

        QHBoxLayout *sequential = row(verticalLayout_2, "horizontalLayout_4");
        // A fixed 20 pixel indent, while the expanding spacer in the numbering row takes the spare
        // width and pushes its fields to the right. The layout owns the spacer.
        sequential->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        sequentialRadioButton = formChild<QRadioButton>(group, "sequentialRadioButton",
            AddMultipleTagsPanel::tr("Sequential:"));
        sequentialRadioButton->setChecked(true);
        sequential->addWidget(sequentialRadioButton);

        QHBoxLayout *numbering = row(verticalLayout_2, "horizontalLayout_2");
        numbering->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        numbering->addWidget(formChild<QLabel>(group, "numberOfDigitsLabel",
            AddMultipleTagsPanel::tr("Decimal Points: ")));
        numberOfDigitsSpinBox = spinBox(group, "numberOfDigitsSpinBox", 999, 2);
        numbering->addWidget(numberOfDigitsSpinBox);
        numbering->addWidget(formChild<QLabel>(group, "startAtLabel", AddMultipleTagsPanel::tr("Start at: ")));
        startAtSpinBox = spinBox(group, "startAtSpinBox", 999, 1);
        numbering->addWidget(startAtSpinBox);

        QHBoxLayout *plcAddress = row(verticalLayout_2, "horizontalLayout_5");
        plcAddress->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        // Shares its parent with the sequential button, so Qt treats the two as exclusive:
        // checking one clears the other. Moving one into another container would break that.
        sameAsPLCAddressRadioButton =
            formChild<QRadioButton>(group, "sameAsPLCAddressRadioButton",
                AddMultipleTagsPanel::tr("Same as PLC address:"));
        plcAddress->addWidget(sameAsPLCAddressRadioButton);

        QHBoxLayout *steps = row(verticalLayout_2, "horizontalLayout_3");
        steps->addWidget(formChild<QLabel>(group, "addressIncrementLabel",
            AddMultipleTagsPanel::tr("Address Increment: ")));
        addressIncrementSpinBox = spinBox(group, "addressIncrementSpinBox", 999, 1);
        steps->addWidget(addressIncrementSpinBox);
        steps->addWidget(formChild<QLabel>(group, "totalTagsLabel", AddMultipleTagsPanel::tr("Total Tags: ")));
        totalTagsSpinBox = spinBox(group, "totalTagsSpinBox", 65535, 16);
        steps->addWidget(totalTagsSpinBox);
        verticalLayout_3->addWidget(group);

        auto *frame = formChild<QFrame>(panel, "frame");
        frame->setFrameShape(QFrame::Panel);
        frame->setFrameShadow(QFrame::Sunken);
        frame->setLineWidth(3);
        frame->setMidLineWidth(1);
        auto *verticalLayout = formChild<QVBoxLayout>(frame, "verticalLayout");
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        // The form is private and defined only in this file, so a subclass cannot reach the text
        // area through it; it can look the widget up as a child of the panel.
        toolTipTextEdit = formChild<QTextEdit>(frame, "toolTipTextEdit");
        toolTipTextEdit->setReadOnly(true);
        QFont font = toolTipTextEdit->font();
        font.setPointSize(11);
        toolTipTextEdit->setFont(font);
        verticalLayout->addWidget(toolTipTextEdit);
        verticalLayout_3->addWidget(frame);
    }

    // Adds an empty row below the earlier ones. The new layout has no parent at first; addLayout()
    // hands it to `rows`, which then owns it.
    static QHBoxLayout *row(QVBoxLayout *rows, const char *name)
    {
        auto *layout = new QHBoxLayout;
        layout->setObjectName(QLatin1String(name));
        rows->addLayout(layout);
        return layout;
    }

    static QSpinBox *spinBox(QWidget *parent, const char *name, int maximum, int value)
    {
        auto *spin = formChild<QSpinBox>(parent, name);
        // The range comes before the value because setValue() clamps to the current range, which
        // is 0 to 99 in a new spin box: a starting value of 200 would end up as 99 if the order
        // were swapped.
        spin->setRange(0, maximum);
        spin->setValue(value);
        return spin;
    }
};

AddMultipleTagsPanel::AddMultipleTagsPanel(QWidget *parent)
    : QWidget(parent), m_form(std::make_unique<AddMultipleTagsForm>())
{
    m_form->setupUi(this);
    // Needs the finished children, because it looks for objects whose names match slots of the
    // form on_NAME_SIGNAL. Inside this constructor the meta-object is still this class's own, so
    // only slots declared here are found; a subclass's overrides are still called, as the slots
    // are virtual.
    QMetaObject::connectSlotsByName(this);
}

// Defined here and not in the header because unique_ptr needs the complete form type to delete it.
AddMultipleTagsPanel::~AddMultipleTagsPanel() = default;

QString AddMultipleTagsPanel::prefix() const { return m_form->prefixLineEdit->text(); }
// An unchanged text sends no textChanged(), so setting the same prefix again does not reach
// toolTipChanged().
void AddMultipleTagsPanel::setPrefix(const QString &prefix) { m_form->prefixLineEdit->setText(prefix); }
QString AddMultipleTagsPanel::suffix() const { return m_form->postfixLineEdit->text(); }
void AddMultipleTagsPanel::setSuffix(const QString &suffix) { m_form->postfixLineEdit->setText(suffix); }
bool AddMultipleTagsPanel::isSequential() const { return m_form->sequentialRadioButton->isChecked(); }
void AddMultipleTagsPanel::setSequential(bool sequential) { m_form->sequentialRadioButton->setChecked(sequential); }
int AddMultipleTagsPanel::numberOfDigits() const { return m_form->numberOfDigitsSpinBox->value(); }
// The spin box clamps what it is given to 0 to 999: 1500 is stored as 999 and -1 as 0, and
// numberOfDigits() returns that. The start value and the address increment have the same limits.
void AddMultipleTagsPanel::setNumberOfDigits(int digits) { m_form->numberOfDigitsSpinBox->setValue(digits); }
int AddMultipleTagsPanel::startAt() const { return m_form->startAtSpinBox->value(); }
void AddMultipleTagsPanel::setStartAt(int start) { m_form->startAtSpinBox->setValue(start); }
bool AddMultipleTagsPanel::isSameAsPLCAddress() const { return m_form->sameAsPLCAddressRadioButton->isChecked(); }
void AddMultipleTagsPanel::setSameAsPLCAddress(bool same) { m_form->sameAsPLCAddressRadioButton->setChecked(same); }
int AddMultipleTagsPanel::addressIncrement() const { return m_form->addressIncrementSpinBox->value(); }
void AddMultipleTagsPanel::setAddressIncrement(int increment) { m_form->addressIncrementSpinBox->setValue(increment); }

// The middle part of each slot name must equal the object name given in setupUi(). Renaming just
// one of them still compiles, but the slot is no longer connected.
void AddMultipleTagsPanel::on_prefixLineEdit_textChanged(QString) { toolTipChanged(); }
void AddMultipleTagsPanel::on_postfixLineEdit_textChanged(QString) { toolTipChanged(); }
// clicked() is sent for a click, not for setChecked(), so this slot answers the user's choice of
// mode.
void AddMultipleTagsPanel::on_sequentialRadioButton_clicked() { toolTipChanged(); }
void AddMultipleTagsPanel::on_numberOfDigitsSpinBox_valueChanged(int) { toolTipChanged(); }
void AddMultipleTagsPanel::on_startAtSpinBox_valueChanged(int) { toolTipChanged(); }
void AddMultipleTagsPanel::on_sameAsPLCAddressRadioButton_clicked() { toolTipChanged(); }
void AddMultipleTagsPanel::on_addressIncrementSpinBox_valueChanged(int) { toolTipChanged(); }

// A subclass fills the text area here.
void AddMultipleTagsPanel::toolTipChanged()
{
}
