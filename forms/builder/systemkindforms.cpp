/*
 * Carries the properties of the system's kinds around Qt's form builder, which cannot handle them,
 * in both directions. For loading, prepareForm() strips them from the document and holds their
 * values, and setHeldProperties() puts the values on the live objects once Qt's builder has made
 * them. For saving, finishSavedForm() parses what Qt's writer produced, adds the missing values
 * from the live objects and writes the result to the device. Document elements and live objects
 * are matched by object name alone. Preparation also removes layouts of classes that the builder
 * cannot create.
 */
#include "systemkindforms.h"

#include "formdocument.h"
#include "properties.h"
#include "ui4.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QMetaProperty>

namespace {

// findChild() searches only below the object it is called on, so the root has to be compared
// separately. When several descendants share a name, just one of them is returned.
QObject *objectByName(QObject *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    return root->findChild<QObject *>(name);
}

// The object an element stands for. Qt's writer names objects by their
// "objectName" property instead of the name attribute.
template <typename Element>
QString nameOf(const Element *element)
{
    // The name attribute wins when both forms are present. An "objectName" property counts only if
    // it is of the string kind; with neither, the result is a null string.
    if (element->hasAttributeName())
        return element->attributeName();
    for (const DomProperty *property : element->elementProperty()) {
        if (property->attributeName() == QLatin1String("objectName") && property->kind() == DomProperty::String)
            return property->elementString()->text();
    }
    return QString();
}

// Whether the builder can build the layout; Qt's builder's warning when not.
bool isBuildable(const DomLayout *layout)
{
    // A failed check logs a warning, so calling this twice for one layout would report it twice.
    if (isBuildableLayoutClass(layout->attributeClass()))
        return true;
    qWarning("%s", qPrintable(QCoreApplication::translate("QFormBuilder", "The layout type `%1' is not supported.")
                                  .arg(layout->attributeClass())));
    return false;
}

// Takes the layouts out that the builder cannot build, with their items.
template <typename Element, typename Child>
void dropUnbuildableLayouts(Element *element, QList<Child *> (Element::*get)() const,
                            void (Element::*set)(const QList<Child *> &), const DomLayout *(*layoutOf)(const Child *))
{
    // `layoutOf` gives null for a child that is no layout, and such a child is always kept. The
    // loop runs over a copy of the list, so deleting a child does not disturb it.
    const QList<Child *> all = (element->*get)();
    QList<Child *> kept;
    for (Child *child : all) {
        const DomLayout *layout = layoutOf(child);
        if (!layout || isBuildable(layout))
            kept.append(child);
        else
            delete child;
    }
    // Needed whenever a child was deleted, since the element's own list would otherwise still
    // point to it.
    if (kept.size() != all.size())
        (element->*set)(kept);
}

// A plain function, so that its address fits the `layoutOf` parameter above.
const DomLayout *layoutOfItem(const DomLayoutItem *item)
{
    return item->elementLayout();
}

// The widgets a layout holds, those of the layouts in it included, taken out.
QList<DomWidget *> takeLaidOutWidgets(DomLayout *layout)
{
    // Taking a widget detaches it from its item, so it survives when the caller deletes the
    // layout. Document order is kept: a layout with A, a nested layout of B and C, then D gives A,
    // B, C, D. Spacers are not taken and go with the layout.
    QList<DomWidget *> widgets;
    for (DomLayoutItem *item : layout->elementItem()) {
        if (item->elementWidget())
            widgets.append(item->takeElementWidget());
        else if (item->elementLayout())
            widgets += takeLaidOutWidgets(item->elementLayout());
    }
    return widgets;
}

// A layout of a class the builder cannot build goes, but what it lays out
// stays, as plain children of its widget: Qt's writer saves a dock
// widget's contents in the dock's own layout.
void unwrapUnbuildableLayouts(DomWidget *widget)
{
    const QList<DomLayout *> all = widget->elementLayout();
    QList<DomLayout *> kept;
    // Starts from the children the widget already has, and the freed ones follow: a child A and an
    // unbuildable layout holding B and C end as A, B, C.
    QList<DomWidget *> children = widget->elementWidget();
    for (DomLayout *layout : all) {
        if (isBuildable(layout)) {
            kept.append(layout);
        } else {
            children += takeLaidOutWidgets(layout);
            delete layout;
        }
    }
    // Both lists change together. Setting only the layouts would lose the freed widgets; setting
    // neither would leave pointers to deleted layouts.
    if (kept.size() != all.size()) {
        widget->setElementLayout(kept);
        widget->setElementWidget(children);
    }
}

// Walks the tree and takes every property of the system's kinds out of it.
class SystemKindCollector
{
public:
    QVector<HeldProperty> held;

    void visit(DomWidget *widget)
    {
        // Has to come first: widgets freed from a layout become direct children here, and the
        // child loop below then collects their properties too.
        unwrapUnbuildableLayouts(widget);
        takeProperties(widget);
        dropSystemKinds(widget, &DomWidget::elementAttribute, &DomWidget::setElementAttribute);
        for (DomWidget *child : widget->elementWidget())
            visit(child);
        for (DomLayout *layout : widget->elementLayout())
            visit(layout);
        for (DomAction *action : widget->elementAction())
            visit(action);
        for (DomActionGroup *group : widget->elementActionGroup())
            visit(group);
        for (DomItem *item : widget->elementItem())
            visit(item);
        // Rows and columns are not objects with a name, so their system kinds are removed without
        // being held.
        for (DomRow *row : widget->elementRow())
            dropSystemKinds(row, &DomRow::elementProperty, &DomRow::setElementProperty);
        for (DomColumn *column : widget->elementColumn())
            dropSystemKinds(column, &DomColumn::elementProperty, &DomColumn::setElementProperty);
    }

private:
    void visit(DomLayout *layout)
    {
        takeProperties(layout);
        dropSystemKinds(layout, &DomLayout::elementAttribute, &DomLayout::setElementAttribute);
        // Runs before the walk, so no values are held for objects inside a layout that is going
        // away. A nested unbuildable layout goes with its contents, unlike one directly on a
        // widget, whose widgets are moved up.
        dropUnbuildableLayouts(layout, &DomLayout::elementItem, &DomLayout::setElementItem, layoutOfItem);
        for (DomLayoutItem *item : layout->elementItem()) {
            if (item->elementWidget())
                visit(item->elementWidget());
            else if (item->elementLayout())
                visit(item->elementLayout());
            else if (item->elementSpacer())
                dropSystemKinds(item->elementSpacer(), &DomSpacer::elementProperty, &DomSpacer::setElementProperty);
        }
    }

    void visit(DomAction *action)
    {
        takeProperties(action);
        dropSystemKinds(action, &DomAction::elementAttribute, &DomAction::setElementAttribute);
    }

    void visit(DomActionGroup *group)
    {
        takeProperties(group);
        dropSystemKinds(group, &DomActionGroup::elementAttribute, &DomActionGroup::setElementAttribute);
        for (DomAction *action : group->elementAction())
            visit(action);
        for (DomActionGroup *child : group->elementActionGroup())
            visit(child);
    }

    void visit(DomItem *item)
    {
        dropSystemKinds(item, &DomItem::elementProperty, &DomItem::setElementProperty);
        for (DomItem *child : item->elementItem())
            visit(child);
    }

    // Removes the system's kinds from one list and hands each to `take`.
    template <typename Element, typename Take>
    static void extract(Element *element, QList<DomProperty *> (Element::*get)() const,
                        void (Element::*set)(const QList<DomProperty *> &), Take take)
    {
        // The element's list is replaced only after the loop, and only if it shrank. `take` gets
        // the property while it still exists and must not keep the pointer, because the delete
        // follows at once.
        const QList<DomProperty *> all = (element->*get)();
        QList<DomProperty *> kept;
        for (DomProperty *property : all) {
            if (isSystemPropertyKind(property)) {
                take(property);
                delete property;
            } else {
                kept.append(property);
            }
        }
        if (kept.size() != all.size())
            (element->*set)(kept);
    }

    template <typename Element>
    void takeProperties(Element *element)
    {
        // The name is worked out once, before the list is changed, and shared by the values taken
        // from this element.
        const QString objectName = nameOf(element);
        // A value that cannot be converted is not held, but its property still leaves the
        // document.
        extract(element, &Element::elementProperty, &Element::setElementProperty, [&](DomProperty *property) {
            const QVariant value = domPropertyToVariant(property);
            if (value.isValid())
                held.append({objectName, property->attributeName().toUtf8(), value});
        });
    }

    // Attributes and item properties are no object's properties: the
    // system's kinds there have no one to go to.
    template <typename Element>
    static void dropSystemKinds(Element *element, QList<DomProperty *> (Element::*get)() const,
                                void (Element::*set)(const QList<DomProperty *> &))
    {
        extract(element, get, set, [](DomProperty *) {});
    }
};

// Adds the properties of the system's types back to the saved tree.
class SystemKindWriter
{
public:
    explicit SystemKindWriter(QObject *root) : m_root(root) {}

    // The walk follows the saved document, not the live object tree, so live objects without an
    // element there add nothing.
    void visit(DomWidget *widget)
    {
        addProperties(widget);
        for (DomWidget *child : widget->elementWidget())
            visit(child);
        for (DomLayout *layout : widget->elementLayout())
            visit(layout);
        for (DomAction *action : widget->elementAction())
            addProperties(action);
    }

private:
    void visit(DomLayout *layout)
    {
        addProperties(layout);
        for (DomLayoutItem *item : layout->elementItem()) {
            if (item->elementWidget())
                visit(item->elementWidget());
            else if (item->elementLayout())
                visit(item->elementLayout());
        }
    }

    template <typename Element>
    void addProperties(Element *element)
    {
        const QString objectName = nameOf(element);
        // An unnamed element is skipped, because findChild() with a null name matches any child
        // and would return an unrelated object.
        QObject *object = objectName.isEmpty() ? nullptr : objectByName(m_root, objectName);
        if (!object)
            return;
        // This is a copy; the additions reach the element only through setElementProperty() at the
        // end.
        QList<DomProperty *> properties = element->elementProperty();
        const QMetaObject *meta = object->metaObject();
        // Counting from 0 takes in the properties inherited from base classes. Those the class
        // declares as not stored are left out of the form.
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.isStored(object))
                add(properties, meta, QString::fromLatin1(property.name()), property.read(object));
        }
        // Dynamic properties are not part of the meta-object, so they need a pass of their own. A
        // value that setHeldProperties() set under an undeclared name is found here.
        for (const QByteArray &name : object->dynamicPropertyNames())
            add(properties, meta, QString::fromUtf8(name), object->property(name.constData()));
        element->setElementProperty(properties);
    }

    static void add(QList<DomProperty *> &properties, const QMetaObject *meta, const QString &name, const QVariant &value)
    {
        // Only the types that KFormBuilder::createProperty() held back from Qt's writer pass.
        // Adding others would write them a second time.
        if (!isSystemValueType(value.userType()))
            return;
        // A value that gives no property at all is left out of the form.
        DomProperty *property = variantToDomProperty(meta, name, value);
        if (!property)
            return;
        // The conversion writes these values by the property's name and
        // leaves other names empty; a saved form keeps the value whatever
        // its name, in the kind of its type.
        if (property->kind() == DomProperty::Unknown)
            setSystemValueByType(property, value);
        properties.append(property);
    }

    // Not owned; it has to outlive the walk.
    QObject *m_root;
};

} // namespace

// Compares the exact, case-sensitive class name, so "QBoxLayout" and an empty name are both
// refused. KFormBuilder::createLayout() asks the same function, which keeps preparation and
// building in agreement; a class added here must be one Qt's builder can create.
bool isBuildableLayoutClass(const QString &className)
{
    static const QStringList layouts{QStringLiteral("QGridLayout"), QStringLiteral("QHBoxLayout"),
                                     QStringLiteral("QStackedLayout"), QStringLiteral("QVBoxLayout"),
                                     QStringLiteral("QFormLayout")};
    return layouts.contains(className);
}

bool finishSavedForm(const QByteArray &qtDocument, QObject *root, QIODevice &device, QString *errorMessage,
                     const QHash<QString, QString> &addPageMethods)
{
    QBuffer buffer;
    buffer.setData(qtDocument);
    buffer.open(QIODevice::ReadOnly);
    // If Qt's document cannot be read back, the function returns before touching the device, with
    // the reader's message in `errorMessage`.
    const std::unique_ptr<DomUI> ui = FormDocument::read(buffer, errorMessage);
    if (!ui)
        return false;
    // The live values have to be added before the tree is written below. A document without a top
    // widget is written without them.
    if (ui->elementWidget())
        SystemKindWriter(root).visit(ui->elementWidget());
    if (DomCustomWidgets *customWidgets = ui->elementCustomWidgets()) {
        for (DomCustomWidget *customWidget : customWidgets->elementCustomWidget()) {
            // A class missing from the hash gives an empty method and is left as it is. With KTab
            // mapped to "addPage", a KTab entry that names no method gets "addPage", while one
            // that already names its own keeps it.
            const QString method = addPageMethods.value(customWidget->elementClass());
            if (!customWidget->hasElementAddPageMethod() && !method.isEmpty())
                customWidget->setElementAddPageMethod(method);
        }
    }
    FormDocument::write(*ui, device);
    return true;
}

// A null tree returns early with `ok` false and the error message set. Otherwise the walk comes
// before the write, so the document handed to Qt's builder no longer contains the system's kinds.
PreparedForm prepareForm(QIODevice &device)
{
    PreparedForm form;
    const std::unique_ptr<DomUI> ui = FormDocument::read(device, &form.errorMessage);
    if (!ui)
        return form;
    SystemKindCollector collector;
    if (ui->elementWidget())
        collector.visit(ui->elementWidget());
    form.held = collector.held;
    // Repeated declarations of one class overwrite each other, and the last base class stays.
    // KFormBuilder falls back on these when it cannot create the class itself.
    if (const DomCustomWidgets *customWidgets = ui->elementCustomWidgets()) {
        for (const DomCustomWidget *customWidget : customWidgets->elementCustomWidget())
            form.baseClasses.insert(customWidget->elementClass(), customWidget->elementExtends());
    }

    // Opened on form.document itself, so the write below fills the result directly.
    QBuffer buffer(&form.document);
    buffer.open(QIODevice::WriteOnly);
    FormDocument::write(*ui, buffer);
    form.ok = true;
    return form;
}

// Call this on the finished widget tree, as the objects are looked up by name. A name with no
// object, such as a widget the builder could not create, is passed over. Values are set in the
// order they were held, so the later of two for the same property wins; a name the class does not
// declare becomes a dynamic property.
void setHeldProperties(QObject *root, const QVector<HeldProperty> &held)
{
    for (const HeldProperty &property : held) {
        if (QObject *object = objectByName(root, property.objectName))
            object->setProperty(property.name.constData(), property.value);
    }
}
