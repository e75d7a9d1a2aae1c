#include "kdesignerpropertysheet.h"

#include <QDesignerDynamicPropertySheetExtension>
#include <QDesignerPropertySheetExtension>
#include <QExtensionManager>

namespace {

bool isSystemClassName(const char *name)
{
    return name[0] == 'K' && name[1] >= 'A' && name[1] <= 'Z';
}

class KDesignerPropertySheetFactory : public QDesignerAbstractPropertySheetFactory
{
public:
    explicit KDesignerPropertySheetFactory(QExtensionManager *manager)
        : QDesignerAbstractPropertySheetFactory(manager)
    {
    }

private:
    QObject *createPropertySheet(QObject *object, QObject *parent) const override
    {
        return KDesignerPropertySheet::handles(object) ? new KDesignerPropertySheet(object, parent) : nullptr;
    }
};

} // namespace

const QString KDesignerPropertySheet::EditorPrivatePrefix = QStringLiteral("__zqeditor_p_");

KDesignerPropertySheet::KDesignerPropertySheet(QObject *object, QObject *parent)
    : QDesignerPropertySheet(object, parent)
{
}

bool KDesignerPropertySheet::isChanged(int index) const
{
    // Fake layout properties never carry the prefix, so testing the name
    // first cannot override their redirection to the layout's sheet.
    if (index >= 0 && index < count() && propertyName(index).startsWith(EditorPrivatePrefix))
        return true;
    return QDesignerPropertySheet::isChanged(index);
}

bool KDesignerPropertySheet::handles(const QObject *object)
{
    for (const QMetaObject *meta = object ? object->metaObject() : nullptr; meta; meta = meta->superClass()) {
        if (isSystemClassName(meta->className()))
            return true;
    }
    return false;
}

void KDesignerPropertySheet::registerExtension(QExtensionManager *manager)
{
    // The manager asks the factory registered last first.
    auto *factory = new KDesignerPropertySheetFactory(manager);
    manager->registerExtensions(factory, Q_TYPEID(QDesignerPropertySheetExtension));
    manager->registerExtensions(factory, Q_TYPEID(QDesignerDynamicPropertySheetExtension));
}
