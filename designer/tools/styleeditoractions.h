#ifndef STYLEEDITORACTIONS_H
#define STYLEEDITORACTIONS_H

#include "kactiondialog.h"

#include <memory>
#include <vector>

// The style editor's action registry: a few actions of the system service,
// each with the parameter editor the service reads. Registered for as long
// as it lives.
class StyleEditorActions : public KActionServiceInterface
{
public:
    StyleEditorActions();
    ~StyleEditorActions() override;

    QList<KActionWidgetInterface *> actionItems(const QString &serviceName) override;
    KActionServiceEntry *serviceEntry(const QString &serviceName) override;
    QStringList serviceNames() override;

    // The action property a control runs when clicked, empty for none.
    static const char *clickActionProperty(const QObject *control);

private:
    std::vector<std::unique_ptr<KActionWidgetInterface>> m_items;
    std::unique_ptr<KActionServiceEntry> m_entry;
};

#endif // STYLEEDITORACTIONS_H
