// The symbols as forms, the editor and compiled screens name them.

#include "hpixmapwidget.h"
#include "kwidgetfactory.h"
#include "symbolkinds.h"
#include "symbolrecipe.h"
#include "widgetclasstable.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Covers the two ways a symbol is made from a name. SymbolKinds::create() and the form table, once
// registerFormClasses() has filled it, build the real symbol classes. KWidgetFactory serves
// compiled screens: it is given the single kind SVGObject, which yields a picture widget instead
// of a symbol. Registration has to precede the lookups that depend on it.
TEST(SymbolKinds, ListEveryClassButKSymbol79)
{
    const QStringList names = SymbolKinds::classNames();
    // One less than the 116 rows of the catalogue.
    EXPECT_EQ(names.size(), 115);
    EXPECT_FALSE(names.contains(QStringLiteral("KSymbol79")));
    int row = 0;
    for (const SymbolRecipe &recipe : SymbolCatalogue::recipes()) {
        if (qstrcmp(recipe.className, "KSymbol79") != 0) {
            // The counter moves on only for listed classes, so the order is checked across the
            // skipped row. value() gives an empty string past the end, so a short list fails
            // without an invalid access.
            EXPECT_EQ(names.value(row++), QLatin1String(recipe.className));
        }
    }
    for (const QString &name : names)
        EXPECT_TRUE(WidgetClassTable::isKClassRow(name)) << name.toStdString();
}

TEST(SymbolKinds, CreateEveryListedClassOnItsParent)
{
    QWidget parent;
    for (const QString &name : SymbolKinds::classNames()) {
        // The parent owns the widgets and deletes them at the end of the test.
        QWidget *symbol = SymbolKinds::create(name, &parent);
        ASSERT_NE(symbol, nullptr) << name.toStdString();
        EXPECT_EQ(QLatin1String(symbol->metaObject()->className()), name);
        EXPECT_EQ(symbol->parentWidget(), &parent);
    }
    EXPECT_EQ(SymbolKinds::create(QStringLiteral("KSymbol79"), &parent), nullptr);
    // Names match case exactly, and the base class cannot be created by name here.
    EXPECT_EQ(SymbolKinds::create(QStringLiteral("ksymbol1"), &parent), nullptr);
    EXPECT_EQ(SymbolKinds::create(QStringLiteral("SVGObject"), &parent), nullptr);
}

TEST(SymbolKinds, TheFormBuilderCreatesTheListedClasses)
{
    SymbolKinds::registerFormClasses();
    QWidget parent;
    // Declared after the parent, so it is deleted first and leaves the parent's child list. The
    // other order would delete the widget twice.
    std::unique_ptr<QWidget> arrow(WidgetClassTable::create(QStringLiteral("KArrow3"), &parent));
    ASSERT_NE(arrow, nullptr);
    EXPECT_STREQ(arrow->metaObject()->className(), "KArrow3");
    EXPECT_EQ(arrow->objectName(), QLatin1String("Unregular2 Arrow"));
    EXPECT_EQ(WidgetClassTable::create(QStringLiteral("KSymbol79"), &parent), nullptr);
    for (const QString &name : SymbolKinds::classNames())
        EXPECT_TRUE(WidgetClassTable::hasCreator(name)) << name.toStdString();
}

TEST(SymbolKinds, ACompiledSymbolIsAPictureWidget)
{
    const QMap<QString, KWidgetFactory::Creator> creators = SymbolKinds::creators();
    EXPECT_EQ(creators.keys(), QStringList({"SVGObject"}));
    for (auto it = creators.cbegin(); it != creators.cend(); ++it)
        EXPECT_TRUE(KWidgetFactory::registerKind(it.key(), it.value()));
    std::unique_ptr<QWidget> widget(KWidgetFactory::createWidget(QStringLiteral("SVGObject")));
    EXPECT_NE(dynamic_cast<HPixmapWidget *>(widget.get()), nullptr);
    // The factory has no entry for the concrete class names, not even those that forms can create.
    for (const char *name : {"KSymbol1", "KSymbol79", "KBlock1"})
        EXPECT_EQ(KWidgetFactory::createWidget(QLatin1String(name)), nullptr) << name;
}
