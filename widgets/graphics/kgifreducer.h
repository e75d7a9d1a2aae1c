#ifndef KGIFREDUCER_H
#define KGIFREDUCER_H

#include <QByteArray>
#include <QSize>
#include <QString>

// Shrinks an animated picture with an outside image converter that takes
// ImageMagick's arguments ("-sample 50%x50% source result"). The files live
// in a private temporary folder that is removed afterwards; the converter is
// started with an argument list, never through a shell. Any failure gives
// back the picture unreduced.
class KGifReducer
{
public:
    // The application property naming the converter program; without it the
    // converter is looked up on PATH.
    static const char *ConverterProperty;

    // The converter to run, or an empty text when none is found.
    static QString converterProgram();

    // A file name part made of the object name's letters, digits, '-' and '_'.
    static QString sanitisedName(const QString &objectName);

    // "-sample" geometry: whole percentages of the natural size, truncated.
    static QString sampleGeometry(const QSize &scaled, const QSize &natural);

    // The picture reduced from `natural` to `scaled`, or `picture` itself.
    static QByteArray reduce(const QByteArray &picture, const QSize &scaled, const QSize &natural,
                             const QString &objectName);
};

#endif // KGIFREDUCER_H
