#ifndef GIFFIXTURE_H
#define GIFFIXTURE_H

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>

// Tiny animated GIFs made by the tests: each frame is one plain colour.
namespace GifFixture {

QByteArray animation(const QSize &size, const QList<QColor> &frames, int delayCentiseconds = 5);

} // namespace GifFixture

#endif // GIFFIXTURE_H
