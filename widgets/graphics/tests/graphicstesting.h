#ifndef GRAPHICSTESTING_H
#define GRAPHICSTESTING_H

#include "themetesting.h"

#include <QByteArray>
#include <QImage>

class KCompiledData;
class QWidget;

// Shared steps of the graphic widget tests.
namespace GraphicsTesting {

using ThemeTesting::solidBrush;
using ThemeTesting::solidPen;

// What the widget paints, at its own size.
QImage rendered(QWidget *widget);

// Hands the objects a compiler pool gathered to the panel's pool, as a
// compiled project does when it loads.
void loadIntoPanel(KCompiledData &compiler);

// A PNG of 10 x 10 transparent pixels with a black 4 x 4 square in its
// top left corner: an image entry whose tinting shows.
QByteArray cornerMarkPng();

// A compiled-screen stream of `version` holding `body`.
QByteArray compiledStream(const QByteArray &body, int version);

} // namespace GraphicsTesting

#endif // GRAPHICSTESTING_H
