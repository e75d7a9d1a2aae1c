/*
 * Converts property elements of a form tree to QVariant values and back. For reading, the
 * domPropertyToVariant overload that takes a meta-object handles the kinds that need the
 * property's declaration or a working directory, along with palettes and brushes, and passes the
 * rest to the simpler overload. For writing, variantToDomProperty tries enumerations first, then
 * plain value types, then palettes and brushes, and last the system's own types, which it selects
 * by property name. Those six types share ids from systemTypeId, which readers and writers must
 * ask for under the same names. Kinds and types that cannot be converted give a warning and an
 * invalid variant or a null element.
 */
#include "properties.h"

#include "addressinfo.h"
#include "bordertype.h"
#include "customtype.h"
#include "kaction.h"
#include "kcolor.h"
#include "style.h"
#include "domxml.h"
#include "ui4.h"

#include <QAbstractScrollArea>
#include <QBrush>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QKeySequence>
#include <QLocale>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPalette>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSizePolicy>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace {

// A translation is looked up by context and exact source text together, so rewording a message
// detaches it from its existing translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("QFormBuilder", text);
}

void uiLibWarning(const QString &text)
{
    // The text goes in as an argument and not as the format, because it can contain names from a
    // form and a percent sign in them would be taken as a conversion.
    qWarning("Designer: %s", qPrintable(text));
}

// Meta-type ids of the system's value types, registered under their class
// names on first use.
template <typename T>
int systemTypeId(const char *name)
{
    // There is one static per type T, so the first call registers the type and later calls return
    // the same id whatever name they pass. Each type therefore has to be asked for under one name
    // throughout.
    static const int id = qRegisterMetaType<T>(name);
    return id;
}

// ---- Enumerations stored by key ----

// The meta-object of Qt's own enumerations (cursor shapes, brush styles).
const QMetaObject &qtNamespace()
{
    // staticQtMetaObject is a protected member of QObject, so a local subclass is needed to reach
    // it.
    struct QtEnums : QObject
    {
        static const QMetaObject &meta() { return staticQtMetaObject; }
    };
    return QtEnums::meta();
}

// The value of `key` in the enumeration `enumName` of `meta`; an unknown key
// warns and gives the enumeration's first value.
int enumValueOrFirst(const QMetaObject &meta, const char *enumName, const QString &key)
{
    // The fallback goes by position in the declaration and not by the number zero: key(0) and
    // value(0) are the entry declared first, LinearGradient for a gradient's Type. An empty key
    // matches nothing and takes the same path, warning included.
    const QMetaEnum enumerator = meta.enumerator(meta.indexOfEnumerator(enumName));
    bool ok = false;
    const int value = enumerator.keyToValue(key.toUtf8().constData(), &ok);
    if (ok)
        return value;
    uiLibWarning(tr("The enumeration-value '%1' is invalid. The default value '%2' will be used instead.")
                     .arg(key, QLatin1String(enumerator.key(0))));
    return enumerator.value(0);
}

// The reverse of enumValueOrFirst, but without a warning: a value that has no key gives an empty
// text.
QString enumKey(const QMetaObject &meta, const char *enumName, int value)
{
    return QLatin1String(meta.enumerator(meta.indexOfEnumerator(enumName)).valueToKey(value));
}

// The entry at `position` of a key list; a value without a key is written
// as the empty text, as the address element of the project files does.
QString keyAt(const QStringList &keys, int position)
{
    // The position is the enumeration's numeric value, so this works only for enumerations whose
    // values count up from zero in the order of the key list. Positions outside the list, negative
    // ones included, give the default: with three keys, position 3 yields the empty text.
    return keys.value(position, QStringLiteral(""));
}

// ---- Colours ----

QColor readColor(const DomColor *color)
{
    // A null element gives an invalid QColor, which callers that want another default have to
    // check for themselves. Without an alpha attribute the colour stays opaque, since the
    // three-argument constructor sets alpha to 255.
    if (!color)
        return QColor();
    QColor result(color->elementRed(), color->elementGreen(), color->elementBlue());
    if (color->hasAttributeAlpha())
        result.setAlpha(color->attributeAlpha());
    return result;
}

// Alpha is written only when it differs from 255, matching readColor's default: an alpha of 128
// gets the attribute, an opaque colour does not. An invalid colour has zero components and full
// alpha, so it is written as opaque black. The new element is meant to be handed to a parent
// element at once.
DomColor *writeColor(const QColor &color)
{
    auto *element = new DomColor;
    element->setElementRed(color.red());
    element->setElementGreen(color.green());
    element->setElementBlue(color.blue());
    if (color.alpha() != 255)
        element->setAttributeAlpha(color.alpha());
    return element;
}

// ---- Brushes and palettes ----

QGradient readGradient(const DomGradient *dom)
{
    // The type decides which attributes matter: radial uses centre, focal point and radius,
    // conical uses centre and angle, and everything else start and end points. An unknown type has
    // already become linear through the fallback.
    const auto type = static_cast<QGradient::Type>(
        enumValueOrFirst(QGradient::staticMetaObject, "Type", dom->attributeType()));
    QGradient gradient;
    switch (type) {
    case QGradient::RadialGradient:
        gradient = QRadialGradient(QPointF(dom->attributeCentralX(), dom->attributeCentralY()), dom->attributeRadius(),
                                   QPointF(dom->attributeFocalX(), dom->attributeFocalY()));
        break;
    case QGradient::ConicalGradient:
        gradient = QConicalGradient(QPointF(dom->attributeCentralX(), dom->attributeCentralY()), dom->attributeAngle());
        break;
    default:
        gradient = QLinearGradient(QPointF(dom->attributeStartX(), dom->attributeStartY()),
                                   QPointF(dom->attributeEndX(), dom->attributeEndY()));
        break;
    }
    // Spread and coordinate mode have to follow the switch, because each branch replaces the whole
    // gradient object and would discard them. Assigning a derived gradient to the base loses
    // nothing, as the subclasses keep their data in QGradient.
    gradient.setSpread(static_cast<QGradient::Spread>(
        enumValueOrFirst(QGradient::staticMetaObject, "Spread", dom->attributeSpread())));
    gradient.setCoordinateMode(static_cast<QGradient::CoordinateMode>(
        enumValueOrFirst(QGradient::staticMetaObject, "CoordinateMode", dom->attributeCoordinateMode())));
    // setColorAt sorts stops by position and replaces a stop at an equal position, so of two stops
    // at 0.5 the later one stays. Positions outside 0 to 1 are refused by Qt with a warning.
    for (const DomGradientStop *stop : dom->elementGradientStop())
        gradient.setColorAt(stop->attributePosition(), readColor(stop->elementColor()));
    return gradient;
}

DomGradient *writeGradient(const QGradient &gradient)
{
    auto *dom = new DomGradient;
    const QMetaObject &meta = QGradient::staticMetaObject;
    dom->setAttributeType(enumKey(meta, "Type", gradient.type()));
    dom->setAttributeSpread(enumKey(meta, "Spread", gradient.spread()));
    dom->setAttributeCoordinateMode(enumKey(meta, "CoordinateMode", gradient.coordinateMode()));
    // The type is checked before each cast, since the accessors of a subclass are meaningful only
    // for its own type. The attributes written match those that readGradient uses for that type.
    switch (gradient.type()) {
    case QGradient::LinearGradient: {
        const auto &linear = static_cast<const QLinearGradient &>(gradient);
        dom->setAttributeStartX(linear.start().x());
        dom->setAttributeStartY(linear.start().y());
        dom->setAttributeEndX(linear.finalStop().x());
        dom->setAttributeEndY(linear.finalStop().y());
        break;
    }
    case QGradient::RadialGradient: {
        const auto &radial = static_cast<const QRadialGradient &>(gradient);
        dom->setAttributeCentralX(radial.center().x());
        dom->setAttributeCentralY(radial.center().y());
        dom->setAttributeFocalX(radial.focalPoint().x());
        dom->setAttributeFocalY(radial.focalPoint().y());
        dom->setAttributeRadius(radial.radius());
        break;
    }
    case QGradient::ConicalGradient: {
        const auto &conical = static_cast<const QConicalGradient &>(gradient);
        dom->setAttributeCentralX(conical.center().x());
        dom->setAttributeCentralY(conical.center().y());
        dom->setAttributeAngle(conical.angle());
        break;
    }
    default:
        break;
    }
    // For a gradient without stops, Qt reports black at 0 and white at 1, so these two are written
    // out as if they had been set.
    QList<DomGradientStop *> stops;
    for (const QGradientStop &stop : gradient.stops()) {
        auto *element = new DomGradientStop;
        element->setAttributePosition(stop.first);
        element->setElementColor(writeColor(stop.second));
        stops.append(element);
    }
    dom->setElementGradientStop(stops);
    return dom;
}

// A null element gives the empty brush. The style is looked up before the kind is known, so a bad
// style key warns even for a gradient, where the result does not use it: QBrush then takes its
// style from the gradient's type.
QBrush readBrush(const DomBrush *brush)
{
    if (!brush)
        return QBrush();
    const auto style = static_cast<Qt::BrushStyle>(
        enumValueOrFirst(qtNamespace(), "BrushStyle", brush->attributeBrushStyle()));
    switch (brush->kind()) {
    case DomBrush::Color:
        return QBrush(readColor(brush->elementColor()), style);
    case DomBrush::Gradient:
        return QBrush(readGradient(brush->elementGradient()));
    default:
        // A texture brush names a pixmap file; without one it is its style alone.
        return QBrush(style);
    }
}

// QBrush::gradient returns null unless the style is one of the gradient patterns, so every other
// brush goes out as its colour plus the style name, for example "SolidPattern".
DomBrush *writeBrush(const QBrush &brush)
{
    auto *element = new DomBrush;
    element->setAttributeBrushStyle(enumKey(qtNamespace(), "BrushStyle", brush.style()));
    if (brush.gradient())
        element->setElementGradient(writeGradient(*brush.gradient()));
    else
        element->setElementColor(writeColor(brush.color()));
    return element;
}

// Looked up by name once and then kept, because both reading and writing ask for it for every
// role.
const QMetaEnum &colorRoles()
{
    static const QMetaEnum roles = QPalette::staticMetaObject.enumerator(
        QPalette::staticMetaObject.indexOfEnumerator("ColorRole"));
    return roles;
}

// Applies both forms to the same palette, with the role entries second, so an entry that names a
// role wins over a bare colour at its position. Each call also marks the role as set in the
// palette, which is what writeColorGroup tests later. An absent group leaves the palette as it is,
// and role names that are not known are skipped without a warning.
void readColorGroup(const DomColorGroup *group, QPalette::ColorGroup target, QPalette &palette)
{
    if (!group)
        return;
    // The older form lists bare colours, one per role in role order.
    const QList<DomColor *> colors = group->elementColor();
    // The position is the role number: the third colour, at index 2, becomes Light. Surplus
    // colours are ignored, as they would be cast to roles that do not exist.
    for (int role = 0; role < colors.size() && role < QPalette::NColorRoles; ++role)
        palette.setColor(target, static_cast<QPalette::ColorRole>(role), readColor(colors.at(role)));
    for (const DomColorRole *colorRole : group->elementColorRole()) {
        bool ok = false;
        const int role = colorRoles().keyToValue(colorRole->attributeRole().toLatin1().constData(), &ok);
        if (ok)
            palette.setBrush(target, static_cast<QPalette::ColorRole>(role), readBrush(colorRole->elementBrush()));
    }
}

DomColorGroup *writeColorGroup(const QPalette &palette, QPalette::ColorGroup group)
{
    auto *element = new DomColorGroup;
    QList<DomColorRole *> roles;
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colorRole = static_cast<QPalette::ColorRole>(role);
        // The palette has one bit per role, telling whether it was set explicitly: for Window,
        // role 10, this tests 0x400. Writing only these roles keeps colours inherited from the
        // application out of the form. The bits do not distinguish groups, so a role set in one
        // group is written in all three. NoRole lies inside the counted range and has to be left
        // out by name.
        if (!(palette.resolve() & (1u << role)) || colorRole == QPalette::NoRole)
            continue;
        auto *roleElement = new DomColorRole;
        roleElement->setAttributeRole(QLatin1String(colorRoles().valueToKey(role)));
        roleElement->setElementBrush(writeBrush(palette.brush(group, colorRole)));
        roles.append(roleElement);
    }
    element->setElementColorRole(roles);
    return element;
}

QPalette readPalette(const DomPalette *dom)
{
    // Roles that the form does not mention keep the values of a default-constructed palette.
    QPalette palette;
    readColorGroup(dom->elementActive(), QPalette::Active, palette);
    readColorGroup(dom->elementInactive(), QPalette::Inactive, palette);
    readColorGroup(dom->elementDisabled(), QPalette::Disabled, palette);
    palette.setCurrentColorGroup(QPalette::Active);
    return palette;
}

// ---- Pixmaps and icons ----

QString resolvedPath(const QString &path, const QString &workingDirectory)
{
    // Paths starting with a colon are Qt resources and are left alone, as are absolute ones.
    // Otherwise "icons/a.png" with the working directory "/forms" becomes "/forms/icons/a.png".
    // Without a working directory a relative path stays relative to the process's current one.
    if (path.startsWith(QLatin1Char(':')) || QFileInfo(path).isAbsolute() || workingDirectory.isEmpty())
        return path;
    return QDir(workingDirectory).absoluteFilePath(path);
}

// Handles exactly two kinds, as anything but a pixmap is taken to be an icon set. Callers have to
// check the kind first.
QVariant readResource(const DomProperty *property, const QString &workingDirectory)
{
    if (property->kind() == DomProperty::Pixmap)
        return QPixmap(resolvedPath(property->elementPixmap()->text(), workingDirectory));
    const DomResourceIcon *icon = property->elementIconSet();
    QIcon result;
    // Pairs each of the eight possible children with the icon mode and state it stands for, so
    // that one loop adds whichever are present to a single icon.
    const struct { DomResourcePixmap *pixmap; QIcon::Mode mode; QIcon::State state; } files[] = {
        {icon->elementNormalOff(), QIcon::Normal, QIcon::Off},     {icon->elementNormalOn(), QIcon::Normal, QIcon::On},
        {icon->elementDisabledOff(), QIcon::Disabled, QIcon::Off}, {icon->elementDisabledOn(), QIcon::Disabled, QIcon::On},
        {icon->elementActiveOff(), QIcon::Active, QIcon::Off},     {icon->elementActiveOn(), QIcon::Active, QIcon::On},
        {icon->elementSelectedOff(), QIcon::Selected, QIcon::Off}, {icon->elementSelectedOn(), QIcon::Selected, QIcon::On},
    };
    // Remembers whether any of the children was there, since only then is the element's own text
    // ignored.
    bool any = false;
    for (const auto &file : files) {
        if (!file.pixmap)
            continue;
        result.addFile(resolvedPath(file.pixmap->text(), workingDirectory), QSize(), file.mode, file.state);
        any = true;
    }
    // The oldest form names one file as the element's own text.
    if (!any && !icon->text().isEmpty())
        result = QIcon(resolvedPath(icon->text(), workingDirectory));
    // QIcon belongs to Qt's GUI library, and QVariant has no constructor for it, hence fromValue.
    return QVariant::fromValue(result);
}

// ---- Fonts ----

QFont readFont(const DomFont *font)
{
    // Only settings present in the element are applied. Each setter marks its setting as explicit
    // in the font, so the others remain open to inheritance from the parent widget and are not
    // written by writeFont. Empty families and sizes or weights of zero or less count as not
    // given.
    QFont result;
    if (font->hasElementFamily() && !font->elementFamily().isEmpty())
        result.setFamily(font->elementFamily());
    if (font->hasElementPointSize() && font->elementPointSize() > 0)
        result.setPointSize(font->elementPointSize());
    if (font->hasElementWeight() && font->elementWeight() > 0)
        result.setWeight(font->elementWeight());
    if (font->hasElementItalic())
        result.setItalic(font->elementItalic());
    // Applied after the weight, so bold wins when both are present: a weight of 57 with bold false
    // ends as Normal.
    if (font->hasElementBold())
        result.setWeight(font->elementBold() ? QFont::Bold : QFont::Normal);
    if (font->hasElementUnderline())
        result.setUnderline(font->elementUnderline());
    if (font->hasElementStrikeOut())
        result.setStrikeOut(font->elementStrikeOut());
    if (font->hasElementKerning())
        result.setKerning(font->elementKerning());
    if (font->hasElementAntialiasing())
        result.setStyleStrategy(font->elementAntialiasing() ? QFont::PreferDefault : QFont::NoAntialias);
    // Comes after the antialiasing flag, which sets the same strategy, so a strategy given by name
    // replaces it.
    if (font->hasElementStyleStrategy())
        result.setStyleStrategy(static_cast<QFont::StyleStrategy>(
            enumValueOrFirst(QFont::staticMetaObject, "StyleStrategy", font->elementStyleStrategy())));
    return result;
}

DomFont *writeFont(const QFont &font)
{
    auto *element = new DomFont;
    // The mask holds a bit for each setting made explicitly on this font. Writing the others too
    // would fix the current defaults in the form, and it would no longer follow the application
    // font.
    const uint resolved = font.resolve();
    if (resolved & QFont::WeightResolved) {
        element->setElementBold(font.bold());
        element->setElementWeight(font.weight());
    }
    if (resolved & QFont::FamilyResolved)
        element->setElementFamily(font.family());
    if (resolved & QFont::StyleResolved)
        element->setElementItalic(font.italic());
    // A font sized in pixels reports -1 as its point size; readFont ignores such a value.
    if (resolved & QFont::SizeResolved)
        element->setElementPointSize(font.pointSize());
    if (resolved & QFont::StrikeOutResolved)
        element->setElementStrikeOut(font.strikeOut());
    if (resolved & QFont::UnderlineResolved)
        element->setElementUnderline(font.underline());
    if (resolved & QFont::KerningResolved)
        element->setElementKerning(font.kerning());
    if (resolved & QFont::StyleStrategyResolved)
        element->setElementStyleStrategy(enumKey(QFont::staticMetaObject, "StyleStrategy", font.styleStrategy()));
    return element;
}

// ---- Size policies and locales ----

QSizePolicy readSizePolicy(const DomSizePolicy *policy)
{
    QSizePolicy result;
    result.setHorizontalStretch(policy->elementHorStretch());
    result.setVerticalStretch(policy->elementVerStretch());
    // Each direction can come as a numeric child or as an attribute with the policy's name, and
    // the number wins if there is one. The attribute "Expanding" and the number 7 give the same
    // policy. The number is cast as it is, whereas an unknown name falls back to the first policy
    // with a warning.
    auto policyOf = [](bool hasNumber, int number, const QString &key) {
        return static_cast<QSizePolicy::Policy>(
            hasNumber ? number : enumValueOrFirst(QSizePolicy::staticMetaObject, "Policy", key));
    };
    result.setHorizontalPolicy(policyOf(policy->hasElementHSizeType(), policy->elementHSizeType(),
                                        policy->attributeHSizeType()));
    result.setVerticalPolicy(policyOf(policy->hasElementVSizeType(), policy->elementVSizeType(),
                                      policy->attributeVSizeType()));
    return result;
}

// Language and country are resolved separately, so an unknown country does not affect the language
// that was read.
QLocale readLocale(const DomLocale *locale)
{
    return QLocale(static_cast<QLocale::Language>(
                       enumValueOrFirst(QLocale::staticMetaObject, "Language", locale->attributeLanguage())),
                   static_cast<QLocale::Country>(
                       enumValueOrFirst(QLocale::staticMetaObject, "Country", locale->attributeCountry())));
}

// ---- The system's kinds ----

// An action's parameters are Qt's plain values. Anything else in the stream
// came from a crafted form: decoding it could construct any type that a
// library registered, so such an action is dropped whole.
KAction readAction(const QString &text)
{
    const KAction action(text);
    const KACTION_PACKDATA items = action.getSetting();
    for (const auto &parameters : items) {
        for (const QVariant &value : parameters) {
            // Ids from QMetaType::User upwards belong to types registered at run time; Qt's
            // built-in types lie below. One such value is enough to give up all the items: of
            // three, two with plain parameters are dropped along with the third.
            if (value.userType() >= QMetaType::User)
                return KAction();
        }
    }
    return action;
}

// Builds the value in a local object and copies it into a variant by its registered id. That id is
// what valueAs and writeSystemValueByType compare later, so it has to come from systemTypeId here
// too. Any other kind gives an invalid variant.
QVariant readSystemKind(const DomProperty *property)
{
    switch (property->kind()) {
    case DomProperty::CustomType: {
        const DomCustomType *dom = property->elementCustomType();
        CustomType value;
        value.setId(dom->elementID());
        value.setText(dom->elementText());
        return QVariant(systemTypeId<CustomType>("CustomType"), &value);
    }
    case DomProperty::BorderType: {
        BorderType value;
        value.setBorderInfo(BorderType::toBorderInfo(property->elementBorderType()->elementBorderInfo()));
        return QVariant(systemTypeId<BorderType>("BorderType"), &value);
    }
    case DomProperty::Style: {
        const DomStyle *dom = property->elementStyle();
        Style value;
        // The form has no elements for the two flags. They are derived from the texts: a non-empty
        // one sets both the text and its flag, an empty one leaves the style's defaults.
        if (!dom->elementInherit().isEmpty()) {
            value.setIsInherit(true);
            value.setInherit(dom->elementInherit());
        }
        if (!dom->elementGradientColor().isEmpty()) {
            value.setIsGradient(true);
            value.setGradient(dom->elementGradientColor());
        }
        // A missing colour child keeps the style's default colour.
        const Style defaults;
        // readColor alone would turn an absent child into an invalid colour, so the null check has
        // to come before it.
        auto colorOr = [](const DomColor *color, const QColor &fallback) {
            return color ? readColor(color) : fallback;
        };
        value.setBorderColor(colorOr(dom->elementBorderColor(), defaults.getBorderColor()));
        value.setTextColor(colorOr(dom->elementTextColor(), defaults.getTextColor()));
        value.setBackgroundColor(colorOr(dom->elementBackgroundColor(), defaults.getBackgroundColor()));
        return QVariant(systemTypeId<Style>("Style"), &value);
    }
    case DomProperty::AddressInfo: {
        const DomAddressInfo *dom = property->elementAddressInfo();
        AddressInfo value;
        // Connection, component type and access flag are stored as key names and converted by
        // AddressInfo; address, length and priority are taken over as they stand.
        value.setConnection(AddressInfo::toConnection(dom->elementConnection()));
        value.setAddress(dom->elementAddress());
        value.setLength(dom->elementLength());
        value.setComponentType(AddressInfo::toComponentType(dom->elementComponentType()));
        value.setRWFlag(AddressInfo::toRWFlag(dom->elementRWFlag()));
        value.setPriority(dom->elementPriority());
        return QVariant(systemTypeId<AddressInfo>("AddressInfo"), &value);
    }
    case DomProperty::KAction: {
        KAction value;
        // When readAction rejects the parameters, the property still becomes a KAction variant,
        // with the settings of a default KAction, and not an invalid one.
        value.setting(readAction(property->elementKAction()->elementData()).getSetting());
        return QVariant(systemTypeId<KAction>("KAction"), &value);
    }
    case DomProperty::KColor: {
        const DomKColor *dom = property->elementKColor();
        KColor value;
        // A missing colour child keeps the default colour.
        if (dom->elementKColor())
            value.setColor(readColor(dom->elementKColor()));
        value.setFactor(dom->elementScale());
        value.setColor(dom->elementIndex());
        value.setSpec(KColor::toSpec(dom->elementType()));
        return QVariant(systemTypeId<KColor>("KColor"), &value);
    }
    default:
        return QVariant();
    }
}

template <typename T>
T valueAs(const QVariant &value, const char *typeName)
{
    // A value of another type gives a default-constructed T. This matters to writeSystemValue,
    // which chooses the type by property name: a KColor stored under the name "bordertype" is
    // written as a default BorderType.
    return value.userType() == systemTypeId<T>(typeName) ? value.value<T>() : T();
}

// This and the following write functions each create one element, fill it and hand it to the
// property; nothing here deletes it afterwards. Handing it over also decides the property's kind.
void writeCustomType(const CustomType &value, DomProperty *property)
{
    auto *dom = new DomCustomType;
    dom->setElementText(value.getText());
    dom->setElementID(value.getId());
    property->setElementCustomType(dom);
}

void writeBorderType(const BorderType &value, DomProperty *property)
{
    auto *dom = new DomBorderType;
    // Writes the key at the border value's position, so value 2 writes the third key;
    // readSystemKind turns the name back through toBorderInfo.
    dom->setElementBorderInfo(keyAt(BorderType::getEnumStringList(QStringLiteral("BorderInfo")), value.getBorderInfo()));
    property->setElementBorderType(dom);
}

// All three colours are written, even those that equal the defaults. The gradient and inherit
// texts go out as they are, and their flags are not stored, as reading infers them from non-empty
// text.
void writeStyle(const Style &value, DomProperty *property)
{
    auto *dom = new DomStyle;
    dom->setElementBorderColor(writeColor(value.getBorderColor()));
    dom->setElementTextColor(writeColor(value.getTextColor()));
    dom->setElementBackgroundColor(writeColor(value.getBackgroundColor()));
    dom->setElementGradientColor(value.getGradient());
    dom->setElementInherit(value.getInherit());
    property->setElementStyle(dom);
}

void writeAddressInfo(const AddressInfo &value, DomProperty *property)
{
    // Fetches the key list of one of AddressInfo's enumerations by its name, which has to match
    // the enumeration's spelling exactly.
    auto keys = [](const char *enumName) { return AddressInfo::getEnumStringList(QLatin1String(enumName)); };
    auto *dom = new DomAddressInfo;
    dom->setElementAddress(value.getAddress());
    dom->setElementConnection(keyAt(keys("Connection"), value.getConnection()));
    dom->setElementLength(value.getLength());
    dom->setElementPriority(value.getPriority());
    dom->setElementComponentType(keyAt(keys("ComponentType"), value.getComponentType()));
    dom->setElementRWFlag(keyAt(keys("RWFlag"), value.getRWFlag()));
    property->setElementAddressInfo(dom);
}

void writeAction(const KAction &value, DomProperty *property)
{
    auto *dom = new DomKAction;
    // The exported text is the same form that readAction passes to KAction's constructor.
    dom->setElementData(value.exportStringData());
    property->setElementKAction(dom);
}

void writeKColor(const KColor &value, DomProperty *property)
{
    auto *dom = new DomKColor;
    dom->setElementKColor(writeColor(value.getColor()));
    dom->setElementIndex(value.getIndex());
    dom->setElementScale(value.getFactor());
    dom->setElementType(keyAt(KColor::getSpecList(), value.getSpec()));
    property->setElementKColor(dom);
}

// Values of the system's types are written by the property's name.
void writeSystemValue(const QString &name, const QVariant &value, DomProperty *property)
{
    // Entries have to be in lower case, because the property name is lowered before the
    // comparison: "ClickAction" is looked up as "clickaction". A new action property needs an
    // entry here, or only its name gets written.
    static const QStringList actionNames{
        QStringLiteral("clickedaction"), QStringLiteral("pressedaction"), QStringLiteral("releasedaction"),
        QStringLiteral("onaction"),      QStringLiteral("offaction"),     QStringLiteral("clickaction"),
        QStringLiteral("toggledaction")};
    const QString lower = name.toLower();
    // The name alone chooses the element, and valueAs then supplies a default value if the type
    // does not fit.
    if (lower == QLatin1String("customtype"))
        writeCustomType(valueAs<CustomType>(value, "CustomType"), property);
    else if (lower == QLatin1String("bordertype"))
        writeBorderType(valueAs<BorderType>(value, "BorderType"), property);
    else if (lower == QLatin1String("styles"))
        writeStyle(valueAs<Style>(value, "Style"), property);
    else if (lower == QLatin1String("addressinfo") || lower == QLatin1String("ctrlenable"))
        writeAddressInfo(valueAs<AddressInfo>(value, "AddressInfo"), property);
    else if (actionNames.contains(lower))
        writeAction(valueAs<KAction>(value, "KAction"), property);
    else if (lower == QLatin1String("zqcolor"))
        writeKColor(valueAs<KColor>(value, "KColor"), property);
    // Under any other name the element keeps its name alone.
}

// Values of the system's types written by their type, whatever the name.
bool writeSystemValueByType(const QVariant &value, DomProperty *property)
{
    // Returns false for any other type, and the property is then untouched, so the caller can
    // still try something else.
    const int type = value.userType();
    if (type == systemTypeId<CustomType>("CustomType"))
        writeCustomType(value.value<CustomType>(), property);
    else if (type == systemTypeId<BorderType>("BorderType"))
        writeBorderType(value.value<BorderType>(), property);
    else if (type == systemTypeId<Style>("Style"))
        writeStyle(value.value<Style>(), property);
    else if (type == systemTypeId<AddressInfo>("AddressInfo"))
        writeAddressInfo(value.value<AddressInfo>(), property);
    else if (type == systemTypeId<KAction>("KAction"))
        writeAction(value.value<KAction>(), property);
    else if (type == systemTypeId<KColor>("KColor"))
        writeKColor(value.value<KColor>(), property);
    else
        return false;
    return true;
}

// Only the exception is recorded: the notr attribute marks a text that must not be translated, and
// leaving it out means that it may be.
DomString *writeString(const QString &text, bool translatable)
{
    auto *dom = new DomString;
    dom->setText(text);
    if (!translatable)
        dom->setAttributeNotr(QStringLiteral("true"));
    return dom;
}

// Fills `property` for the plain value types; false for any other.
bool applySimpleProperty(const QVariant &v, bool translateString, DomProperty *property)
{
    // Switches on the built-in type. Palettes, brushes and run-time registered types all reach the
    // default branch, which leaves the property unchanged so that variantToDomProperty can handle
    // them. The string flag affects only texts and key sequences.
    switch (v.type()) {
    case QVariant::String:
        property->setElementString(writeString(v.toString(), translateString));
        return true;
    case QVariant::ByteArray:
        // The bytes are taken to be UTF-8, as they are when the element is read back.
        property->setElementCstring(QString::fromUtf8(v.toByteArray()));
        return true;
    case QVariant::Int:
        property->setElementNumber(v.toInt());
        return true;
    case QVariant::UInt:
        property->setElementUInt(v.toUInt());
        return true;
    case QVariant::LongLong:
        property->setElementLongLong(v.toLongLong());
        return true;
    case QVariant::ULongLong:
        property->setElementULongLong(v.toULongLong());
        return true;
    case QVariant::Double:
        property->setElementDouble(v.toDouble());
        return true;
    case QVariant::Bool:
        property->setElementBool(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    case QVariant::Char: {
        auto *dom = new DomChar;
        // A character is stored as its code number, so "A" is written as 65.
        dom->setElementUnicode(v.toChar().unicode());
        property->setElementChar(dom);
        return true;
    }
    case QVariant::Point: {
        auto *dom = new DomPoint;
        dom->setElementX(v.toPoint().x());
        dom->setElementY(v.toPoint().y());
        property->setElementPoint(dom);
        return true;
    }
    case QVariant::PointF: {
        auto *dom = new DomPointF;
        dom->setElementX(v.toPointF().x());
        dom->setElementY(v.toPointF().y());
        property->setElementPointF(dom);
        return true;
    }
    case QVariant::Color:
        property->setElementColor(writeColor(v.value<QColor>()));
        return true;
    case QVariant::Size: {
        auto *dom = new DomSize;
        dom->setElementWidth(v.toSize().width());
        dom->setElementHeight(v.toSize().height());
        property->setElementSize(dom);
        return true;
    }
    case QVariant::SizeF: {
        auto *dom = new DomSizeF;
        dom->setElementWidth(v.toSizeF().width());
        dom->setElementHeight(v.toSizeF().height());
        property->setElementSizeF(dom);
        return true;
    }
    case QVariant::Rect: {
        const QRect r = v.toRect();
        auto *dom = new DomRect;
        dom->setElementX(r.x());
        dom->setElementY(r.y());
        dom->setElementWidth(r.width());
        dom->setElementHeight(r.height());
        property->setElementRect(dom);
        return true;
    }
    case QVariant::RectF: {
        const QRectF r = v.toRectF();
        auto *dom = new DomRectF;
        dom->setElementX(r.x());
        dom->setElementY(r.y());
        dom->setElementWidth(r.width());
        dom->setElementHeight(r.height());
        property->setElementRectF(dom);
        return true;
    }
    case QVariant::Font:
        property->setElementFont(writeFont(v.value<QFont>()));
        return true;
    case QVariant::Cursor:
        // Stored by the name of the shape, such as "ArrowCursor". Reading also accepts a cursor
        // given as a number.
        property->setElementCursorShape(enumKey(qtNamespace(), "CursorShape", v.value<QCursor>().shape()));
        return true;
    case QVariant::KeySequence:
        // Shares the string element with ordinary texts. On reading, only the declared type of the
        // property tells the two apart, so a key sequence comes back as one only through the
        // overload with a meta-object. The portable form gives the same text on every platform,
        // for example "Ctrl+S".
        property->setElementString(
            writeString(v.value<QKeySequence>().toString(QKeySequence::PortableText), translateString));
        return true;
    case QVariant::Locale: {
        const QLocale locale = v.toLocale();
        auto *dom = new DomLocale;
        dom->setAttributeLanguage(enumKey(QLocale::staticMetaObject, "Language", locale.language()));
        dom->setAttributeCountry(enumKey(QLocale::staticMetaObject, "Country", locale.country()));
        property->setElementLocale(dom);
        return true;
    }
    case QVariant::SizePolicy: {
        const QSizePolicy policy = v.value<QSizePolicy>();
        auto *dom = new DomSizePolicy;
        dom->setElementHorStretch(policy.horizontalStretch());
        dom->setElementVerStretch(policy.verticalStretch());
        // Policies go out as names in attributes, never as the numeric children that
        // readSizePolicy also understands.
        dom->setAttributeHSizeType(enumKey(QSizePolicy::staticMetaObject, "Policy", policy.horizontalPolicy()));
        dom->setAttributeVSizeType(enumKey(QSizePolicy::staticMetaObject, "Policy", policy.verticalPolicy()));
        property->setElementSizePolicy(dom);
        return true;
    }
    case QVariant::Date: {
        const QDate date = v.toDate();
        auto *dom = new DomDate;
        dom->setElementYear(date.year());
        dom->setElementMonth(date.month());
        dom->setElementDay(date.day());
        property->setElementDate(dom);
        return true;
    }
    case QVariant::Time: {
        const QTime time = v.toTime();
        auto *dom = new DomTime;
        // Times are kept to the second: 12:30:15.250 is read back as 12:30:15. The date and time
        // element below has the same resolution, and it stores no time zone.
        dom->setElementHour(time.hour());
        dom->setElementMinute(time.minute());
        dom->setElementSecond(time.second());
        property->setElementTime(dom);
        return true;
    }
    case QVariant::DateTime: {
        const QDateTime dateTime = v.toDateTime();
        auto *dom = new DomDateTime;
        dom->setElementHour(dateTime.time().hour());
        dom->setElementMinute(dateTime.time().minute());
        dom->setElementSecond(dateTime.time().second());
        dom->setElementYear(dateTime.date().year());
        dom->setElementMonth(dateTime.date().month());
        dom->setElementDay(dateTime.date().day());
        property->setElementDateTime(dom);
        return true;
    }
    case QVariant::Url: {
        auto *dom = new DomUrl;
        // The address is wrapped in a string element without the notr mark, so it counts as
        // translatable.
        dom->setElementString(writeString(v.toUrl().toString(), true));
        property->setElementUrl(dom);
        return true;
    }
    case QVariant::StringList: {
        auto *dom = new DomStringList;
        dom->setElementString(v.toStringList());
        property->setElementStringList(dom);
        return true;
    }
    default:
        return false;
    }
}

QString msgCannotWriteProperty(const QString &name, const QVariant &value)
{
    // Both arguments go into one call of arg, which fills the places together; with two calls, a
    // "%2" inside the property name would be replaced as well.
    return tr("The property %1 could not be written. The type %2 is not supported yet.")
        .arg(name, QLatin1String(value.typeName()));
}

// Strips a class qualifier: "QFrame::HLine" and "Qt.AlignLeft" name their last part.
QString stripQualifier(const QString &text)
{
    // The colon is tried first: in "QFrame::HLine" the last one is at index 7, so the text from
    // index 8 remains. In a name without any separator the search for a dot gives -1, and mid(0)
    // returns the whole text.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0)
        return text.mid(colon + 1);
    return text.mid(text.lastIndexOf(QLatin1Char('.')) + 1);
}

// Returns an invalid property, never an error, when there is no meta-object or it has no property
// of that name, as for dynamic properties. Callers therefore have to test isValid.
QMetaProperty findProperty(const QMetaObject *meta, const QString &name)
{
    return meta ? meta->property(meta->indexOfProperty(name.toUtf8().constData())) : QMetaProperty();
}

} // namespace

bool isSystemPropertyKind(const DomProperty *property)
{
    // Relies on the order of the kind enumeration: the system's kinds have to stay together at its
    // end, beginning with CustomType. A plain kind added after them would be counted as one of the
    // system's.
    return property->kind() >= DomProperty::CustomType;
}

// For callers that know only the value and have no property name to go by. False means that the
// value is not one of the system's types and that the property was left as it was.
bool setSystemValueByType(DomProperty *property, const QVariant &value)
{
    return writeSystemValueByType(value, property);
}

// The list has to stay in step with writeSystemValueByType. The ids are given out at run time, so
// they can be compared but not used as case labels.
bool isSystemValueType(int userType)
{
    return userType == systemTypeId<CustomType>("CustomType") || userType == systemTypeId<BorderType>("BorderType")
           || userType == systemTypeId<Style>("Style") || userType == systemTypeId<AddressInfo>("AddressInfo")
           || userType == systemTypeId<KAction>("KAction") || userType == systemTypeId<KColor>("KColor");
}

// Needs nothing but the element itself. Enumerations, sets, palettes, brushes and pictures are not
// handled here: called directly with one of them, this overload warns and returns an invalid
// variant.
QVariant domPropertyToVariant(const DomProperty *p)
{
    switch (p->kind()) {
    case DomProperty::Bool:
        return DomXml::toBool(p->elementBool());
    case DomProperty::Color:
        return readColor(p->elementColor());
    case DomProperty::Cstring:
        return p->elementCstring().toUtf8();
    case DomProperty::Cursor:
        // The number is cast to a shape without a lookup; the CursorShape kind below goes by name
        // and falls back to the first shape with a warning.
        return QVariant::fromValue(QCursor(static_cast<Qt::CursorShape>(p->elementCursor())));
    case DomProperty::CursorShape:
        return QVariant::fromValue(QCursor(static_cast<Qt::CursorShape>(
            enumValueOrFirst(qtNamespace(), "CursorShape", p->elementCursorShape()))));
    case DomProperty::Font:
        return readFont(p->elementFont());
    case DomProperty::Point:
        return QPoint(p->elementPoint()->elementX(), p->elementPoint()->elementY());
    case DomProperty::Rect: {
        const DomRect *r = p->elementRect();
        return QRect(r->elementX(), r->elementY(), r->elementWidth(), r->elementHeight());
    }
    case DomProperty::Locale:
        return readLocale(p->elementLocale());
    case DomProperty::SizePolicy:
        return QVariant::fromValue(readSizePolicy(p->elementSizePolicy()));
    case DomProperty::Size:
        return QSize(p->elementSize()->elementWidth(), p->elementSize()->elementHeight());
    case DomProperty::String:
        return p->elementString()->text();
    case DomProperty::StringList:
        return p->elementStringList()->elementString();
    case DomProperty::Number:
        return p->elementNumber();
    case DomProperty::Double:
        return p->elementDouble();
    case DomProperty::Date: {
        // Parts that do not form a real date, such as 31 February, give an invalid QDate inside a
        // valid variant and no warning. Times out of range behave the same way.
        const DomDate *d = p->elementDate();
        return QDate(d->elementYear(), d->elementMonth(), d->elementDay());
    }
    case DomProperty::Time: {
        const DomTime *t = p->elementTime();
        return QTime(t->elementHour(), t->elementMinute(), t->elementSecond());
    }
    case DomProperty::DateTime: {
        const DomDateTime *d = p->elementDateTime();
        return QDateTime(QDate(d->elementYear(), d->elementMonth(), d->elementDay()),
                         QTime(d->elementHour(), d->elementMinute(), d->elementSecond()));
    }
    case DomProperty::PointF:
        return QPointF(p->elementPointF()->elementX(), p->elementPointF()->elementY());
    case DomProperty::RectF: {
        const DomRectF *r = p->elementRectF();
        return QRectF(r->elementX(), r->elementY(), r->elementWidth(), r->elementHeight());
    }
    case DomProperty::SizeF:
        return QSizeF(p->elementSizeF()->elementWidth(), p->elementSizeF()->elementHeight());
    case DomProperty::LongLong:
        return p->elementLongLong();
    case DomProperty::Char:
        return QChar(p->elementChar()->elementUnicode());
    case DomProperty::Url:
        // The string child can be absent, and the result is then an empty URL.
        return QUrl(p->elementUrl()->elementString() ? p->elementUrl()->elementString()->text() : QString());
    case DomProperty::UInt:
        return p->elementUInt();
    case DomProperty::ULongLong:
        return p->elementULongLong();
    case DomProperty::CustomType:
    case DomProperty::BorderType:
    case DomProperty::Style:
    case DomProperty::AddressInfo:
    case DomProperty::KAction:
    case DomProperty::KColor:
        return readSystemKind(p);
    default:
        uiLibWarning(tr("Reading properties of the type %1 is not supported yet.").arg(int(p->kind())));
        return QVariant();
    }
}

// The meta-object may be null; enumerations and sets then cannot be resolved, and key sequences
// come back as plain strings. The working directory matters only for pixmaps and icons.
QVariant domPropertyToVariant(const QMetaObject *meta, const DomProperty *p, const QString &workingDirectory)
{
    const QString name = p->attributeName();
    switch (p->kind()) {
    case DomProperty::Enum: {
        const QString key = stripQualifier(p->elementEnum());
        // The key is resolved through the declared enumeration to an int, and an unknown key gives
        // -1 without a warning. The orientation case below applies to QFrame itself and not to its
        // subclasses, since it compares the class name; there, anything but "Horizontal" becomes a
        // vertical line.
        const QMetaProperty property = findProperty(meta, name);
        if (property.isValid())
            return property.enumerator().keyToValue(key.toUtf8().constData());
        // Lines are frames whose orientation is their frame shape.
        if (meta && qstrcmp(meta->className(), "QFrame") == 0 && name == QLatin1String("orientation"))
            return key == QLatin1String("Horizontal") ? int(QFrame::HLine) : int(QFrame::VLine);
        uiLibWarning(tr("The enumeration-type property %1 could not be read.").arg(name));
        return QVariant();
    }
    case DomProperty::Set: {
        const QMetaProperty property = findProperty(meta, name);
        if (!property.isValid()) {
            uiLibWarning(tr("The set-type property %1 could not be read.").arg(name));
            return QVariant();
        }
        // Takes several keys joined by "|" and accepts them with their scope, so nothing is
        // stripped first: "Qt::AlignRight|Qt::AlignTop" gives 0x02 | 0x20, which is 34.
        return property.enumerator().keysToValue(p->elementSet().toUtf8().constData());
    }
    case DomProperty::String: {
        // Shortcuts are stored as ordinary strings, so the declared type of the property decides
        // whether the text is parsed as a key sequence.
        const QMetaProperty property = findProperty(meta, name);
        if (property.isValid() && property.type() == QVariant::KeySequence)
            return QVariant::fromValue(QKeySequence(p->elementString()->text()));
        return domPropertyToVariant(p);
    }
    case DomProperty::Palette:
        return readPalette(p->elementPalette());
    case DomProperty::Brush:
        return readBrush(p->elementBrush());
    case DomProperty::Pixmap:
    case DomProperty::IconSet:
        return readResource(p, workingDirectory);
    default:
        return domPropertyToVariant(p);
    }
}

// Returns a new element that the caller owns, or null if the value's type cannot be written. The
// unique_ptr frees the half-built element on the failing path, which is why each success path has
// to release it.
DomProperty *variantToDomProperty(const QMetaObject *meta, const QString &name, const QVariant &value)
{
    auto property = std::make_unique<DomProperty>();
    property->setAttributeName(name);

    const QMetaProperty metaProperty = findProperty(meta, name);
    if (metaProperty.isValid()) {
        // Enumerations have to be dealt with before the plain types: their values arrive as
        // integers, and applySimpleProperty would write them as bare numbers. For instance, 1 on a
        // QFrame's frameShape is written as the key "Box". Properties declared as flags become a
        // set of keys instead.
        const bool number = value.type() == QVariant::Int || value.type() == QVariant::UInt;
        if (number && metaProperty.isEnumType()) {
            const QMetaEnum enumerator = metaProperty.enumerator();
            if (enumerator.isFlag())
                property->setElementSet(QString::fromLatin1(enumerator.valueToKeys(value.toInt())));
            else
                property->setElementEnum(QString::fromLatin1(enumerator.valueToKey(value.toInt())));
            return property.release();
        }
        const bool scrollAreaCursor = meta->inherits(&QAbstractScrollArea::staticMetaObject)
                                      && name == QLatin1String("cursor");
        // Marks the property to be set by name through setProperty instead of by a direct call to
        // its setter. That applies where the setter does not follow the usual setName pattern, and
        // also to the cursor of scroll areas. Enumerations and sets have already returned above,
        // so they never carry this mark.
        if (!metaProperty.hasStdCppSet() || scrollAreaCursor)
            property->setAttributeStdset(0);
    }

    // Object names and the style sheets of widgets are read by code and not by users, so they are
    // marked as not translatable. A styleSheet property of a class that is not a widget stays
    // translatable, as it does when no meta-object is given.
    const bool translatable = !(name == QLatin1String("objectName")
                                || (name == QLatin1String("styleSheet") && value.type() == QVariant::String
                                    && meta && meta->inherits(&QWidget::staticMetaObject)));
    if (applySimpleProperty(value, translatable, property.get()))
        return property.release();

    switch (value.type()) {
    // All three groups are written, each holding the same roles, since the palette's record of
    // explicit roles is common to them.
    case QVariant::Palette: {
        const QPalette palette = value.value<QPalette>();
        auto *dom = new DomPalette;
        dom->setElementActive(writeColorGroup(palette, QPalette::Active));
        dom->setElementInactive(writeColorGroup(palette, QPalette::Inactive));
        dom->setElementDisabled(writeColorGroup(palette, QPalette::Disabled));
        property->setElementPalette(dom);
        return property.release();
    }
    case QVariant::Brush:
        property->setElementBrush(writeBrush(value.value<QBrush>()));
        return property.release();
    // QVariant reports UserType for every type registered at run time, so this also catches types
    // that are not the system's. The choice is then made by property name, and under a name that
    // writeSystemValue does not know the element is returned with its name and no value.
    case QVariant::UserType:
        writeSystemValue(name, value, property.get());
        return property.release();
    default:
        break;
    }
    // Pixmaps and icons keep no file name that a form could refer to.
    uiLibWarning(msgCannotWriteProperty(name, value));
    // Callers have to expect null here and leave the property out of the form.
    return nullptr;
}
