#ifndef QRPAINTING_H
#define QRPAINTING_H

#include <QColor>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// Paints the QR symbol of `text` into the area of `size` at the painter's
// origin, in `color`, leaving one module of quiet zone on each side. The
// error-correction level goes by its exact name: "High", "Quartile",
// "Medium", anything else low. A text no symbol can hold draws nothing and
// is reported through throwError. Returns whether a symbol was drawn.
bool paintQR(QPainter &painter, QSize size, const QString &text, QString errorCorrection, QColor color);

// The geometry of paintQR for a symbol of `modules` x `modules` whose dark
// modules `isDark(x, y)` tells.
void paintQrModules(QPainter &painter, QSize size, int modules, const std::function<bool(int, int)> &isDark,
                    const QColor &color);

// Reports an error of the QR encoder as one critical message:
// QR -ERROR: "<message>".
void throwError(QString message);

// False when this build has no QR encoder (libqrcodegencpp missing).
bool qrEncoderAvailable();

#endif // QRPAINTING_H
