/*
 * Builds one row of the message list, a word-wrapped label beside a remove button of fixed size.
 * The row does not remove itself: it emits removeClicked() and leaves dropping the entry to the
 * listener.
 */
#include "messagecenteritemwidget.h"

#include "buttonbuzzer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

MessageCenterItemWidget::MessageCenterItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_removeButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("MessageCenterItemWidget"));
    resize(153, 61);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout_2"));
    layout->setContentsMargins(0, 0, 0, 0);

    // The tests find the label and the button by their object names.
    m_label->setObjectName(QStringLiteral("label_msg"));
    QFont labelFont;
    labelFont.setPointSize(8);
    labelFont.setBold(true);
    m_label->setFont(labelFont);
    m_label->setWordWrap(true);
    m_label->setText(tr("TextLabel"));
    layout->addWidget(m_label);

    m_removeButton->setObjectName(QStringLiteral("pushButton_remove"));
    m_removeButton->setMinimumSize(40, 60);
    m_removeButton->setMaximumSize(40, 60);
    QFont buttonFont(QStringLiteral("Aharoni"));
    buttonFont.setBold(true);
    m_removeButton->setFont(buttonFont);
    m_removeButton->setText(QStringLiteral("X"));
    layout->addWidget(m_removeButton);

    setWindowTitle(tr("Form"));
    // The beep comes with the press, the removal only with a release on the button, so sliding off
    // it beeps and removes nothing.
    connect(m_removeButton, &QPushButton::pressed, this, &MessageCenterItemWidget::makeBeep);
    connect(m_removeButton, &QPushButton::clicked, this, &MessageCenterItemWidget::removeClicked);

    // Children inherit the family unless they set one: the label becomes unifont in its own bold 8
    // point, the button keeps its family.
    QFont unifont = font();
    unifont.setFamily(QStringLiteral("unifont"));
    setFont(unifont);
}

void MessageCenterItemWidget::setMessage(const QString &text)
{
    m_label->setText(text);
}

QString MessageCenterItemWidget::message() const
{
    return m_label->text();
}

void MessageCenterItemWidget::makeBeep()
{
    ButtonBuzzer::keyBeep();
}
