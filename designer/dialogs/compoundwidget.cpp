/*
 * Builds a row of child widgets once, in the constructor, and hands them out again as typed
 * pointers. Both constructors fill m_children through their createWidget() overload, which ends in
 * layOut(). The order of m_children is the contract: the accessors expect the label at index 0 and
 * the editor at index 1. They test m_type first, so a described row yields null from each of them
 * and is read through getChildren().
 */
#include "compoundwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <functional>

CompoundWidget::CompoundWidget(CompoundType type, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
{
    createWidget(type);
}

CompoundWidget::CompoundWidget(const QString &description, QWidget *parent)
    : QWidget(parent)
    , m_type(DescribedType)
{
    createWidget(description);
}

void CompoundWidget::createWidget(CompoundType type)
{
    switch (type) {
    case LineEditType:
        m_children = {new QLabel(this), new QLineEdit(this)};
        break;
    case ComboBoxType:
        m_children = {new QLabel(this), new QComboBox(this)};
        break;
    case SpinBoxType:
        m_children = {new QLabel(this), new QSpinBox(this)};
        break;
    case DescribedType:
        break;
    }
    layOut();
}

void CompoundWidget::createWidget(const QString &description)
{
    struct Kind
    {
        const char *word;
        std::function<QWidget *(QWidget *)> make;
    };
    static const Kind kinds[] = {
        {"label", [](QWidget *parent) { return new QLabel(parent); }},
        {"check", [](QWidget *parent) { return new QCheckBox(parent); }},
        {"combo", [](QWidget *parent) { return new QComboBox(parent); }},
        {"line", [](QWidget *parent) { return new QLineEdit(parent); }},
        {"spin", [](QWidget *parent) { return new QSpinBox(parent); }},
        {"radio", [](QWidget *parent) { return new QRadioButton(parent); }},
        {"tool", [](QWidget *parent) { return new QToolButton(parent); }},
    };
    // "label_SpinBox" gives a QLabel and a QSpinBox. A part that holds several words takes the
    // first match in the table, so "checklabel" becomes a label, not a check box.
    for (const QString &part : description.split(QLatin1Char('_'))) {
        QWidget *child = nullptr;
        for (const Kind &kind : kinds) {
            if (part.contains(QLatin1String(kind.word), Qt::CaseInsensitive)) {
                child = kind.make(this);
                break;
            }
        }
        // An unknown part still gets a widget, so the index of a child equals the index of its
        // part in the description.
        m_children.append(child ? child : new QLabel(QStringLiteral("Can't define"), this));
    }
    layOut();
}

void CompoundWidget::layOut()
{
    auto *layout = new QHBoxLayout;
    for (QWidget *child : qAsConst(m_children))
        layout->addWidget(child);
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);
}

template <typename Child>
Child *CompoundWidget::secondChildOf(CompoundType type) const
{
    // at() requires a valid index, so the size is tested before it; asking for another type than
    // the row's own gives null.
    return m_type == type && m_children.size() > 1 ? qobject_cast<Child *>(m_children.at(1)) : nullptr;
}

QLabel *CompoundWidget::childLabel() const
{
    const bool typed = m_type == LineEditType || m_type == ComboBoxType || m_type == SpinBoxType;
    return typed && !m_children.isEmpty() ? qobject_cast<QLabel *>(m_children.first()) : nullptr;
}

QLineEdit *CompoundWidget::childLineEdit() const
{
    return secondChildOf<QLineEdit>(LineEditType);
}

QComboBox *CompoundWidget::childComboBox() const
{
    return secondChildOf<QComboBox>(ComboBoxType);
}

QSpinBox *CompoundWidget::childSpinBox() const
{
    return secondChildOf<QSpinBox>(SpinBoxType);
}
