#include "qrpainting.h"

#include <QPainter>
#include <QRectF>
#include <QtDebug>

#ifdef HMI_HAVE_QRCODEGEN
#include <qrcodegen.hpp>

#include <stdexcept>
#endif

namespace {

#ifdef HMI_HAVE_QRCODEGEN
qrcodegen::QrCode::Ecc eccOf(const QString &name)
{
    if (name == QLatin1String("High"))
        return qrcodegen::QrCode::Ecc::HIGH;
    if (name == QLatin1String("Quartile"))
        return qrcodegen::QrCode::Ecc::QUARTILE;
    if (name == QLatin1String("Medium"))
        return qrcodegen::QrCode::Ecc::MEDIUM;
    return qrcodegen::QrCode::Ecc::LOW;
}
#endif

} // namespace

void throwError(QString message)
{
    qCritical().noquote() << QStringLiteral("QR -ERROR: \"%1\"").arg(message);
}

bool qrEncoderAvailable()
{
#ifdef HMI_HAVE_QRCODEGEN
    return true;
#else
    return false;
#endif
}

void paintQrModules(QPainter &painter, QSize size, int modules, const std::function<bool(int, int)> &isDark,
                    const QColor &color)
{
    const int n = qMax(1, modules);
    const qreal module = qreal(qMin(size.width(), size.height())) / (n + 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (isDark(x, y))
                painter.drawRect(QRectF((x + 1) * module, (y + 1) * module, module, module));
        }
    }
}

bool paintQR(QPainter &painter, QSize size, const QString &text, QString errorCorrection, QColor color)
{
#ifdef HMI_HAVE_QRCODEGEN
    // The symbol holds the text up to its first zero character, in the
    // local 8-bit encoding.
    const QByteArray bytes = text.toLocal8Bit();
    const QByteArray buffer = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    try {
        const qrcodegen::QrCode symbol = qrcodegen::QrCode::encodeText(buffer.constData(), eccOf(errorCorrection));
        paintQrModules(
            painter, size, symbol.getSize(), [&symbol](int x, int y) { return symbol.getModule(x, y); }, color);
        return true;
    } catch (const std::exception &error) {
        // Data too long for any version, or a segment the encoder refused:
        // no symbol rather than a wrong one.
        throwError(QString::fromLocal8Bit(error.what()));
        return false;
    }
#else
    Q_UNUSED(painter)
    Q_UNUSED(size)
    Q_UNUSED(text)
    Q_UNUSED(errorCorrection)
    Q_UNUSED(color)
    throwError(QStringLiteral("this build has no QR encoder (libqrcodegencpp)"));
    return false;
#endif
}
