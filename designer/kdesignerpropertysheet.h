#ifndef KDESIGNERPROPERTYSHEET_H
#define KDESIGNERPROPERTYSHEET_H

#include <QtDesigner/private/qdesigner_propertysheet_p.h>

class QExtensionManager;

// Qt Designer's property sheet for the system's widgets, with one rule more:
// a property whose name begins with "__zqeditor_p_" (editor data that must
// travel with the form, such as a widget's settings stream) always counts as
// changed, so it is always saved.
class KDesignerPropertySheet : public QDesignerPropertySheet
{
    Q_OBJECT

public:
    static const QString EditorPrivatePrefix;

    explicit KDesignerPropertySheet(QObject *object, QObject *parent = nullptr);

    bool isChanged(int index) const override;

    // Whether an object gets this sheet: an object of one of the system's
    // classes (a class name "K" followed by a capital letter anywhere in
    // its class chain). The others keep Qt's sheets.
    static bool handles(const QObject *object);
    // Puts the sheet's factory before Qt's for the property sheet and the
    // dynamic property sheet.
    static void registerExtension(QExtensionManager *manager);
};

#endif // KDESIGNERPROPERTYSHEET_H
