/*
 * Fills a given widget with the entry line, range label and keys that a form's spec describes,
 * then sets their texts. The children belong to the widget, and the returned form only points to
 * them and to the spec, so both must outlive it. Calling retranslate again renews the texts
 * without rebuilding anything.
 */
#include "numericformbuilder.h"

#include "kkeyboardbutton.h"

#include <QLabel>
#include <QLineEdit>

namespace NumericFormBuilder {

NumericForm build(NumericFormKind kind, QWidget *widget)
{
    const NumericFormSpec &spec = NumericForms::spec(kind);
    NumericForm form;
    form.spec = &spec;
    form.widget = widget;

    // A name the caller has set is kept; translation does not depend on it, as its context comes
    // from the spec's name.
    if (widget->objectName().isEmpty())
        widget->setObjectName(spec.name);
    widget->resize(spec.size);
    if (spec.minimumSizePolicy) {
        QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
        widget->setSizePolicy(policy);
        widget->setMinimumSize(0, 0);
        widget->setMaximumSize(9999, 9999);
    }
    widget->setFont(QFont(spec.fontFamily, spec.pointSize));

    // The entry line and the range label sit between keys in the member
    // order, so the keys are made one at a time.
    auto key = spec.keys.cbegin();
    for (const QString &member : spec.memberOrder) {
        if (member == QLatin1String(NumericForms::entryLineName)) {
            form.entryLine = new QLineEdit(widget);
            form.entryLine->setObjectName(member);
            form.entryLine->setGeometry(spec.entryLine);
            form.entryLine->setMinimumSize(0, 25);
            KeyTable::setOwnPointSize(form.entryLine, spec.entryLinePointSize);
            form.entryLine->setFocusPolicy(Qt::NoFocus);
            form.entryLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else if (member == QLatin1String(NumericForms::rangeLabelName)) {
            form.rangeLabel = new QLabel(widget);
            form.rangeLabel->setObjectName(member);
            form.rangeLabel->setGeometry(spec.rangeLabel);
            KeyTable::setOwnPointSize(form.rangeLabel, spec.rangeLabelPointSize);
            form.rangeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            // The iterator moves on only in this branch, so the member order must name the keys in
            // the same order as the key table. Release builds drop the assertion and do not check
            // this.
            Q_ASSERT(key != spec.keys.cend() && member == QLatin1String(key->objectName));
            // A table of one row makes one key, which keeps form.keys in step with spec.keys, as
            // retranslateKeys needs.
            KKeyboardButton *button = KeyTable::createKeys(widget, {*key}).constFirst();
            form.keys.append(button);
            if (member == QLatin1String(NumericForms::pointKeyName))
                form.pointKey = button;
            ++key;
        }
    }
    retranslate(form);
    return form;
}

void retranslate(const NumericForm &form)
{
    const NumericFormSpec &spec = *form.spec;
    // Kept in a variable because the calls below use pointers into its data.
    const QByteArray context = spec.name.toUtf8();
    form.widget->setWindowTitle(KeyTable::translate(context.constData(), spec.windowTitle.toUtf8().constData()));
    // The label is used without a null test, so each spec's member order must include it.
    form.rangeLabel->setText(KeyTable::translate(context.constData(), "Value Range"));
    KeyTable::retranslateKeys(form.keys, spec.keys, context.constData());
}

} // namespace NumericFormBuilder
