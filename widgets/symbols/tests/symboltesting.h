#ifndef SYMBOLTESTING_H
#define SYMBOLTESTING_H

#include "symbolclasses.h"
#include "symbolrecipe.h"
#include "themetesting.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QResizeEvent>

#include <memory>

// Shared steps of the symbol tests.
namespace SymbolTesting {

// A symbol of any catalogue class, KSymbol79 included, with no parent.
inline std::unique_ptr<SVGObject> make(const char *className)
{
#define MAKE_IF_NAMED(Name)                      \
    if (qstrcmp(className, #Name) == 0)          \
        return std::make_unique<Name>();
    SYMBOL_CLASSES(MAKE_IF_NAMED)
#undef MAKE_IF_NAMED
    return nullptr;
}

// Resizes a shown symbol, so that the resize event comes at once with its old size.
inline void resizeShown(QWidget &widget, const QSize &size)
{
    widget.resize(size);
    QApplication::processEvents();
}

inline void sendResize(QWidget &widget, const QSize &size, const QSize &oldSize)
{
    QResizeEvent event(size, oldSize);
    QApplication::sendEvent(&widget, &event);
}

using ThemeTesting::solidBrush;
using ThemeTesting::solidPen;

// What the widget paints, on a transparent ground, at its own size.
inline QImage rendered(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
    return image;
}

} // namespace SymbolTesting

#endif // SYMBOLTESTING_H
