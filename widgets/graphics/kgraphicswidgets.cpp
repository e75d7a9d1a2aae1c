/*
 * Maps class names to functions that construct the widgets, so that callers can create one from
 * its name alone. Both functions walk the same table, so a listed name is also one that can be
 * created.
 */
#include "kgraphicswidgets.h"

#include "kbars.h"
#include "kdialwidget.h"
#include "kgifdisplay.h"
#include "kmarqueetext.h"
#include "kprimitives.h"
#include "kslider.h"
#include "kstatictext.h"

namespace {

// A constructor has no address to store, so each instantiation of this function stands in for one
// in the table.
template<typename Widget>
QWidget *make(QWidget *parent)
{
    return new Widget(parent);
}

struct Entry
{
    const char *name;
    QWidget *(*create)(QWidget *parent);
};

// A new widget needs only a line here; classNames() returns the names in this order.
const Entry entries[] = {
    {"KStaticText", make<KStaticText>},
    {"KMarqueeText", make<KMarqueeText>},
    {"KGifDisplay", make<KGifDisplay>},
    {"KHLine", make<KHLine>},
    {"KVLine", make<KVLine>},
    {"KRec", make<KRec>},
    {"KEllipse", make<KEllipse>},
    {"KHorizontalBar", make<KHorizontalBar>},
    {"KVerticalBar", make<KVerticalBar>},
    {"KSlider", make<KSlider>},
    {"KDialWidget", make<KDialWidget>},
};

} // namespace

namespace KGraphicsWidgets {

QStringList classNames()
{
    QStringList names;
    for (const Entry &entry : entries)
        names.append(QLatin1String(entry.name));
    return names;
}

QWidget *create(const QString &className, QWidget *parent)
{
    for (const Entry &entry : entries) {
        if (className == QLatin1String(entry.name))
            return entry.create(parent);
    }
    return nullptr;
}

} // namespace KGraphicsWidgets
