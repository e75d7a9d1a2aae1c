/*
 * Offers the actions of a single service and finds the property that holds a control's click
 * action. The constructor builds the service entry and its actions, then registers the object as
 * the current instance; the lookups hand out plain pointers to what it owns, so these are valid
 * only while it lives. For each action, an editor widget is created, filled from a parameter map
 * and read back into one under the same key.
 */
#include "styleeditoractions.h"

#include <QLineEdit>
#include <QMetaProperty>
#include <QSpinBox>

namespace {

const QString SystemService = QStringLiteral("SystemKActionProcessor");

class SystemEntry : public KActionServiceEntry
{
public:
    const QString &displayName() const override { return m_name; }

private:
    // Kept as a member because displayName() returns a reference to it.
    const QString m_name = QStringLiteral("System");
};

// An action of the system service with at most one parameter, edited in a
// spin box (a number) or a line edit (a text).
class SystemAction : public KActionWidgetInterface
{
public:
    enum Editor { NoEditor, NumberEditor, TextEditor };

    SystemAction(const QString &name, const QString &number, Editor editor = NoEditor,
                 const QString &parameter = QString())
        : m_name(name), m_number(number), m_editor(editor), m_parameter(parameter)
    {
    }

    // The new widget has no parent, as the argument is ignored, so the caller must take ownership.
    // Null means the action has no parameter to edit.
    QWidget *createParameterEditor(QObject *) override
    {
        switch (m_editor) {
        case NumberEditor: {
            auto *box = new QSpinBox;
            // A spin box stops at 99 by default. Values outside the range are clamped on loading:
            // 70000 would show, and read back, as 65535.
            box->setRange(0, 65535);
            box->setPrefix(m_parameter + QLatin1String(": "));
            return box;
        }
        case TextEditor: {
            auto *line = new QLineEdit;
            line->setPlaceholderText(m_parameter);
            return line;
        }
        case NoEditor:
            break;
        }
        return nullptr;
    }
    QString actionName() const override { return m_name; }
    QString serviceName() const override { return SystemService; }
    QString itemNumber() const override { return m_number; }
    void loadParameters(QWidget *editor, QMap<QString, QVariant> parameters) override
    {
        // A missing key gives an invalid variant, which loads as 0 or as an empty text.
        const QVariant value = parameters.value(m_parameter);
        if (auto *box = qobject_cast<QSpinBox *>(editor))
            box->setValue(value.toInt());
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(value.toString());
    }
    QMap<QString, QVariant> readParameters(QWidget *editor) override
    {
        if (auto *box = qobject_cast<QSpinBox *>(editor))
            return {{m_parameter, box->value()}};
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            return {{m_parameter, line->text()}};
        // Reached with a null editor, as for an action without a parameter.
        return {};
    }

private:
    QString m_name;
    QString m_number;
    Editor m_editor;
    QString m_parameter;
};

} // namespace

StyleEditorActions::StyleEditorActions()
    : m_entry(std::make_unique<SystemEntry>())
{
    m_items.push_back(std::make_unique<SystemAction>(QStringLiteral("ChangeScreen"), QStringLiteral("1"),
                                                     SystemAction::NumberEditor, QStringLiteral("Screen Num")));
    m_items.push_back(std::make_unique<SystemAction>(QStringLiteral("ReturnPreviousScreen"), QStringLiteral("1")));
    m_items.push_back(std::make_unique<SystemAction>(QStringLiteral("RunMacro"), QStringLiteral("1"),
                                                     SystemAction::TextEditor, QStringLiteral("Macro Name")));
    // Comes last, so that the instance is registered with its actions in place.
    setInstance(this);
}

StyleEditorActions::~StyleEditorActions()
{
    // Another object may have registered since; its registration must stay.
    if (getInstance() == this)
        setInstance(nullptr);
}

QList<KActionWidgetInterface *> StyleEditorActions::actionItems(const QString &serviceName)
{
    QList<KActionWidgetInterface *> items;
    if (serviceName == SystemService) {
        for (const auto &item : m_items)
            items.append(item.get());
    }
    return items;
}

KActionServiceEntry *StyleEditorActions::serviceEntry(const QString &serviceName)
{
    return serviceName == SystemService ? m_entry.get() : nullptr;
}

QStringList StyleEditorActions::serviceNames()
{
    return {SystemService};
}

// Returns an empty string, not null, when nothing fits. ClickAction wins over OnAction, but the
// type must be KAction too: with a text property ClickAction and a KAction property OnAction, the
// result is "OnAction".
const char *StyleEditorActions::clickActionProperty(const QObject *control)
{
    if (!control)
        return "";
    for (const char *name : {"ClickAction", "OnAction"}) {
        const int index = control->metaObject()->indexOfProperty(name);
        if (index >= 0 && control->metaObject()->property(index).userType() == qMetaTypeId<KAction>())
            return name;
    }
    return "";
}
