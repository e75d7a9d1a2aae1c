/*
 * Turns a form into one that Qt's builder can read: it parses the form, cuts out the properties of
 * the system's kinds and serializes what is left. prepareForm() drives the work: it reads the
 * tree, sends the collector down from the top widget, then copies the held values and the custom
 * widgets' base classes into the result. The collector changes the tree in place, so the walk has
 * to finish before the tree is written. A held value is tied to its object only by name, since the
 * tree is gone once prepareForm() returns.
 */
#include "formpreparation.h"

#include "formdocument.h"
#include "properties.h"
#include "ui4.h"

#include <QBuffer>

namespace {

// Walks the tree and takes every property of the system's kinds out of it.
class SystemKindCollector
{
public:
    QVector<HeldProperty> held;

    void visit(DomWidget *widget)
    {
        // Values are held under the widget's name attribute. The widget's own properties go in
        // before those of its children, so `held` runs from the outside in.
        takeProperties(widget, widget->attributeName());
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
        for (DomRow *row : widget->elementRow())
            dropSystemKinds(row, &DomRow::elementProperty, &DomRow::setElementProperty);
        for (DomColumn *column : widget->elementColumn())
            dropSystemKinds(column, &DomColumn::elementProperty, &DomColumn::setElementProperty);
    }

private:
    void visit(DomLayout *layout)
    {
        takeProperties(layout, layout->attributeName());
        dropSystemKinds(layout, &DomLayout::elementAttribute, &DomLayout::setElementAttribute);
        // A spacer's system kinds are dropped rather than held, since no object name is recorded
        // for it.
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
        takeProperties(action, action->attributeName());
        dropSystemKinds(action, &DomAction::elementAttribute, &DomAction::setElementAttribute);
    }

    void visit(DomActionGroup *group)
    {
        takeProperties(group, group->attributeName());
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
        // The getter returns the list by value, so the loop runs over a copy while the element
        // still has its old list.
        const QList<DomProperty *> all = (element->*get)();
        QList<DomProperty *> kept;
        for (DomProperty *property : all) {
            // `take` has to run before the delete, because it reads the name and value from the
            // property.
            if (isSystemPropertyKind(property)) {
                take(property);
                delete property;
            } else {
                kept.append(property);
            }
        }
        // The sizes differ exactly when something was deleted: of 5 properties with 2 of the
        // system's kinds, 3 are kept, and 3 != 5 sets the new list. Without this the element would
        // still point to the deleted properties.
        if (kept.size() != all.size())
            (element->*set)(kept);
    }

    template <typename Element>
    void takeProperties(Element *element, const QString &objectName)
    {
        // A property that converts to no valid value is not held, yet extract() still deletes it,
        // so it reaches neither the document nor the object.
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

} // namespace

PreparedForm prepareForm(QIODevice &device)
{
    PreparedForm form;
    // When the read gives no tree, the caller gets `ok` still false, the reader's message and an
    // empty document.
    const std::unique_ptr<DomUI> ui = FormDocument::read(device, &form.errorMessage);
    if (!ui)
        return form;
    SystemKindCollector collector;
    if (ui->elementWidget())
        collector.visit(ui->elementWidget());
    form.held = collector.held;
    // insert() replaces, so a class declared twice keeps the base class of its last declaration.
    if (const DomCustomWidgets *customWidgets = ui->elementCustomWidgets()) {
        for (const DomCustomWidget *customWidget : customWidgets->elementCustomWidget())
            form.baseClasses.insert(customWidget->elementClass(), customWidget->elementExtends());
    }

    // The buffer writes straight into form.document, so nothing has to be copied back after the
    // write.
    QBuffer buffer(&form.document);
    buffer.open(QIODevice::WriteOnly);
    FormDocument::write(*ui, buffer);
    form.ok = true;
    return form;
}
