#ifndef WIDGETPROPERTYCOMMAND_H
#define WIDGETPROPERTYCOMMAND_H

#include "kstylecommands.h"

#include <QVariant>

// One property of a widget set by a dialog of the style editor; several of
// them make one undo step as a macro of the form's history.
class SetWidgetPropertyCommand : public KStyleCommand<QWidget, QVariant>
{
public:
    explicit SetWidgetPropertyCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}

    void init(const QString &text, QWidget *widget, const char *name, const QVariant &newValue);

protected:
    void apply(const QVariant &value) override;

private:
    QByteArray m_name;
};

#endif // WIDGETPROPERTYCOMMAND_H
