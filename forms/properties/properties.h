#ifndef PROPERTIES_H
#define PROPERTIES_H

#include <QString>
#include <QVariant>

class DomProperty;
struct QMetaObject;

// Conversion between a form's property elements and typed values, both the
// kinds of Designer forms and this system's own: custom types, border kinds,
// styles, tag addresses, actions and theme colours. Warnings go to Qt's
// warning output as "Designer: <text>"; a conversion that fails gives an
// invalid value or no element.

// The kinds that need no knowledge of the target class.
QVariant domPropertyToVariant(const DomProperty *property);

// Reading for a class: enumerations, sets and key sequences are resolved
// against `meta`'s properties, palettes and brushes are built, and pixmaps
// and icons are loaded from files relative to `workingDirectory`.
QVariant domPropertyToVariant(const QMetaObject *meta, const DomProperty *property,
                              const QString &workingDirectory = QString());

// A new element for `value` under `name`, owned by the caller, or null. Values
// of this system's types are written by the property's name: "styles",
// "addressinfo", "onaction", ...
DomProperty *variantToDomProperty(const QMetaObject *meta, const QString &name, const QVariant &value);

// Whether an element holds one of this system's own kinds.
bool isSystemPropertyKind(const DomProperty *property);
// Whether values of a type are written as one of those kinds: custom types,
// border kinds, styles, tag addresses, actions and theme colours.
bool isSystemValueType(int userType);

// Gives `property` the value of one of the system's types as the kind of
// the value's type, whatever the property's name; false for any other type.
bool setSystemValueByType(DomProperty *property, const QVariant &value);

#endif // PROPERTIES_H
