// hmi_keyboard_preview: opens the on-screen character keyboard of a panel
// size, as a panel would show it, and prints what the operator confirms.
//
//   hmi_keyboard_preview [--panel WxH] [--color NAME] [--text TEXT]
//                        [--limit N] [--model NAME] [--screenshot FILE]
//
// With --screenshot the keyboard is saved as PNG once it is shown and the
// program ends; otherwise it runs until "ENT" (the text goes to standard
// output, exit status 0), "ESC" or the idle time-out (exit status 1).

#include "inputpanel.h"
#include "platform.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>

namespace {

bool parseSize(const QString &text, QSize &size)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d{2,5})[xX](\\d{2,5})$")).match(text);
    if (!match.hasMatch())
        return false;
    size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    return true;
}

int fail(const QString &message)
{
    QTextStream(stderr) << "hmi_keyboard_preview: " << message << '\n';
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The keyboard starts as a tool window, which does not keep an
    // application alive: closing its warning box must not end the program.
    app.setQuitOnLastWindowClosed(false);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the on-screen character keyboard of a panel size."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption panel(QStringLiteral("panel"), QStringLiteral("Panel size."), QStringLiteral("WxH"),
                                   QStringLiteral("800x480"));
    const QCommandLineOption color(QStringLiteral("color"), QStringLiteral("Base colour of the keyboard."),
                                   QStringLiteral("NAME"), QStringLiteral("#5c7fa3"));
    const QCommandLineOption text(QStringLiteral("text"), QStringLiteral("Start text."), QStringLiteral("TEXT"));
    const QCommandLineOption limit(QStringLiteral("limit"), QStringLiteral("Longest entry."), QStringLiteral("N"),
                                   QStringLiteral("32"));
    const QCommandLineOption model(QStringLiteral("model"), QStringLiteral("Panel model name."), QStringLiteral("NAME"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Save the keyboard as PNG."),
                                        QStringLiteral("FILE"));
    parser.addOptions({help, panel, color, text, limit, model, screenshot});
    // Every bad argument ends with status 2; status 1 is the operator's ESC
    // or the time-out.
    if (!parser.parse(app.arguments()))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

    QSize panelSize;
    if (!parseSize(parser.value(panel), panelSize))
        return fail(QStringLiteral("--panel wants WIDTHxHEIGHT, not \"%1\"").arg(parser.value(panel)));
    QColor baseColor(parser.value(color));
    if (!baseColor.isValid())
        return fail(QStringLiteral("unknown colour \"%1\"").arg(parser.value(color)));
    bool limitOk = false;
    const int maxLength = parser.value(limit).toInt(&limitOk);
    if (!limitOk || maxLength < 0)
        return fail(QStringLiteral("--limit wants a number of characters"));

    Platform::getInstance()->setPanelSettings(parser.value(model), 0,
                                              QStringLiteral("%1X%2").arg(panelSize.width()).arg(panelSize.height()));
    InputPanel keyboard(panelSize);
    keyboard.changeColorBase(baseColor);
    keyboard.setCharNum(maxLength);
    if (parser.isSet(text))
        keyboard.setDefaultText(parser.value(text));

    int status = 1;
    QObject::connect(&keyboard, &InputPanel::characterGenerated, [&](const QString &entered) {
        QTextStream(stdout) << entered << '\n';
        status = 0;
    });
    QObject::connect(&keyboard, &InputPanel::closeWidget, &app, &QApplication::quit, Qt::QueuedConnection);
    keyboard.show();

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QTimer::singleShot(500, &keyboard, [&] {
            status = keyboard.grab().save(file, "PNG") ? 0 : 1;
            if (status != 0)
                QTextStream(stderr) << "hmi_keyboard_preview: cannot write " << file << '\n';
            app.quit();
        });
    }
    app.exec();
    return status;
}
