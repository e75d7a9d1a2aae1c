#include "numericformbuilder.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

const char *const NumericFormBuilder::keyValueProperty = "keyValue";

namespace {

// Keeps the widget's height-for-width flag, as a generated form does.
void setMinimumPolicy(QWidget *widget)
{
    QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
}

// A font that sets only the point size, so that the family stays the form's.
void setOwnPointSize(QWidget *widget, int pointSize)
{
    if (pointSize <= 0)
        return;
    QFont font;
    font.setPointSize(pointSize);
    widget->setFont(font);
}

QString translated(const NumericFormSpec &spec, const QString &source)
{
    return QCoreApplication::translate(spec.name.toUtf8().constData(), source.toUtf8().constData());
}

} // namespace

NumericFormBuilder::NumericFormBuilder(KeyFactory keyFactory)
    : m_keyFactory(std::move(keyFactory))
{
}

NumericForm NumericFormBuilder::build(NumericFormKind kind, QWidget *widget) const
{
    const NumericFormSpec &spec = NumericForms::spec(kind);
    NumericForm form;
    form.spec = &spec;
    form.widget = widget;

    if (widget->objectName().isEmpty())
        widget->setObjectName(spec.name);
    widget->resize(spec.size);
    if (spec.minimumSizePolicy) {
        setMinimumPolicy(widget);
        widget->setMinimumSize(0, 0);
        widget->setMaximumSize(9999, 9999);
    }
    widget->setFont(QFont(spec.fontFamily, spec.pointSize));

    auto key = spec.keys.cbegin();
    for (const QString &member : spec.memberOrder) {
        if (member == QLatin1String(NumericForms::entryLineName)) {
            form.entryLine = new QLineEdit(widget);
            form.entryLine->setObjectName(member);
            form.entryLine->setGeometry(spec.entryLine);
            form.entryLine->setMinimumSize(0, 25);
            setOwnPointSize(form.entryLine, spec.entryLinePointSize);
            form.entryLine->setFocusPolicy(Qt::NoFocus);
            form.entryLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else if (member == QLatin1String(NumericForms::rangeLabelName)) {
            form.rangeLabel = new QLabel(widget);
            form.rangeLabel->setObjectName(member);
            form.rangeLabel->setGeometry(spec.rangeLabel);
            setOwnPointSize(form.rangeLabel, spec.rangeLabelPointSize);
            form.rangeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            Q_ASSERT(key != spec.keys.cend() && key->objectName == member);
            QPushButton *button = m_keyFactory(widget);
            button->setObjectName(member);
            button->setGeometry(key->geometry);
            setMinimumPolicy(button);
            button->setMinimumSize(key->minimumSize);
            button->setMaximumSize(key->maximumSize);
            button->setFocusPolicy(Qt::NoFocus);
            form.keys.append(button);
            if (member == QLatin1String(NumericForms::pointKeyName))
                form.pointKey = button;
            ++key;
        }
    }
    retranslate(form);
    return form;
}

void NumericFormBuilder::retranslate(const NumericForm &form)
{
    const NumericFormSpec &spec = *form.spec;
    form.widget->setWindowTitle(translated(spec, spec.windowTitle));
    form.rangeLabel->setText(translated(spec, QStringLiteral("Value Range")));
    for (int i = 0; i < form.keys.size(); ++i) {
        form.keys.at(i)->setText(translated(spec, spec.keys.at(i).label));
        form.keys.at(i)->setProperty(keyValueProperty, translated(spec, spec.keys.at(i).keyValue));
    }
}
