/*
 * Expands the class list into constructors and destructors; each constructor looks up its
 * catalogue row by its own class name as text.
 */
#include "symbolclasses.h"

#include "symbolrecipe.h"

#define DEFINE_SYMBOL_CLASS(Name)                       \
    Name::Name(QWidget *parent)                         \
        : SVGObject(parent)                             \
    {                                                   \
        build(SymbolCatalogue::recipe(#Name));          \
    }                                                   \
    Name::~Name() = default;

SYMBOL_CLASSES(DEFINE_SYMBOL_CLASS)
