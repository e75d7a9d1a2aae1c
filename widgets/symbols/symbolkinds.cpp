/*
 * Turns the class list into a list of names and a table of creators, each built on first use,
 * kept, and free of UnlistedClass. Direct creation and the form builder go through the creators,
 * while the widget factory gets a single entry that makes an HPixmapWidget.
 */
#include "symbolkinds.h"

#include "hpixmapwidget.h"
#include "symbolclasses.h"
#include "widgetclasstable.h"

#include <QHash>

#include <functional>

namespace {

using Maker = std::function<QWidget *(QWidget *parent)>;

const QString UnlistedClass = QStringLiteral("KSymbol79");

const QHash<QString, Maker> &makers()
{
    static const QHash<QString, Maker> table = [] {
        QHash<QString, Maker> all;
#define ADD_SYMBOL_MAKER(Name) all.insert(QStringLiteral(#Name), [](QWidget *parent) { return new Name(parent); });
        SYMBOL_CLASSES(ADD_SYMBOL_MAKER)
#undef ADD_SYMBOL_MAKER
        all.remove(UnlistedClass);
        return all;
    }();
    return table;
}

} // namespace

QStringList SymbolKinds::classNames()
{
    // Expanded from the class list again, since the hash behind makers() keeps no order.
    static const QStringList names = [] {
        QStringList all;
#define ADD_SYMBOL_NAME(Name) all.append(QStringLiteral(#Name));
        SYMBOL_CLASSES(ADD_SYMBOL_NAME)
#undef ADD_SYMBOL_NAME
        all.removeOne(UnlistedClass);
        return all;
    }();
    return names;
}

QWidget *SymbolKinds::create(const QString &className, QWidget *parent)
{
    const auto maker = makers().constFind(className);
    // The two iterators can be compared because makers() returns the same table on each call.
    return maker == makers().constEnd() ? nullptr : (*maker)(parent);
}

void SymbolKinds::registerFormClasses()
{
    for (auto it = makers().cbegin(); it != makers().cend(); ++it) {
        if (!WidgetClassTable::hasCreator(it.key()))
            WidgetClassTable::registerCreator(it.key(), it.value());
    }
}

QMap<QString, KWidgetFactory::Creator> SymbolKinds::creators()
{
    return {{QStringLiteral("SVGObject"), [] { return new HPixmapWidget; }}};
}
