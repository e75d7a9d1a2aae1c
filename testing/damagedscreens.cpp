#include "damagedscreens.h"

#include "fixtureproject.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <initializer_list>

namespace {

QByteArray screenFile(const QString &appDir, int id)
{
    QFile file(QDir(appDir).filePath(QStringLiteral("compile/screens/%1").arg(id)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes of screen 1 as the fixture builder compiles the description.
QByteArray compiledScreen(const QJsonObject &screen, QString *error)
{
    QTemporaryDir appDir;
    QJsonObject first = screen;
    first["id"] = 1;
    if (!FixtureProject::build(QJsonObject{{"screens", QJsonArray{first}}}, appDir.path(), error))
        return {};
    return screenFile(appDir.path(), 1);
}

QJsonArray control(const QString &kind, const QJsonArray &geometry, const QJsonObject &properties = {},
                   const QString &name = QStringLiteral("control"))
{
    return {QJsonObject{{"class", kind}, {"name", name}, {"geometry", geometry}, {"properties", properties}}};
}

QJsonObject screenOf(const QJsonArray &controls, int width = 200, int height = 100)
{
    return {{"name", "Main"}, {"width", width}, {"height", height}, {"controls", controls}};
}

QJsonObject subScreen(QJsonObject screen)
{
    screen["sub"] = true;
    return screen;
}

// The bytes of values as a record holds them (little-endian, as copied).
template<typename Value>
QByteArray recordValues(std::initializer_list<Value> values)
{
    QByteArray bytes;
    for (Value value : values)
        bytes.append(reinterpret_cast<const char *>(&value), int(sizeof(Value)));
    return bytes;
}

// A text as a control head holds it.
QByteArray streamedText(const QString &text)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    out << text;
    return bytes;
}

// The file with the bytes `offset` on from the first run of `mark`
// replaced by `to`; empty when the file has no such run.
QByteArray patched(QByteArray file, const QByteArray &mark, int offset, const QByteArray &to)
{
    const int at = file.indexOf(mark);
    return at < 0 || file.isEmpty() ? QByteArray() : file.replace(at + offset, to.size(), to);
}

} // namespace

QMap<QString, QByteArray> DamagedScreens::all(const QString &sampleProject, QString *error)
{
    // The list's control head begins with its place and size.
    const QJsonArray list{10, 10, 160, 60};
    const QByteArray listHead = recordValues<qint32>({10, 10, 160, 60});
    const QByteArray listScreen = compiledScreen(screenOf(control("KList", list)), error);
    // The dial's arc as its record holds it: the span, then the start angle;
    // before them its two bools and their padding.
    const QByteArray dialScreen = compiledScreen(screenOf(control("KDialWidget", {10, 10, 80, 80})), error);
    const QByteArray arc = recordValues<double>({240, 240});
    QTemporaryDir sampleDir;
    const QByteArray listsScreen
        = FixtureProject::buildFromFile(sampleProject, sampleDir.path(), {{"MODBUS_PORT", "1502"}}, error)
              ? screenFile(sampleDir.path(), 5)
              : QByteArray();

    const QMap<QString, QByteArray> screens{
        {"numeric-display-digit-count",
         compiledScreen(screenOf(control("KNumInputDisplay", list, {{"totalDigits", 1000000000}})), error)},
        {"dial-start-angle", patched(dialScreen, arc, 8, recordValues<double>({1e300}))},
        {"bar-decimal-shift",
         compiledScreen(screenOf(control("KHorizontalBar", list, {{"decimalShift", 1000000000}})), error)},
        // Named as its screen, the panel finds itself as its parent.
        {"container-named-its-own-parent", compiledScreen(screenOf(control("KPanel", list, {}, "Main")), error)},
        // The head names a parent no screen holds: the sub-screen's dialog
        // stays off it.
        {"dialog-of-an-unknown-parent",
         patched(compiledScreen(subScreen(screenOf(control("KDialog", list))), error),
                 streamedText("Main") + streamedText("control"), 0, streamedText("Mxin"))},
        {"screen-larger-than-any-panel", compiledScreen(screenOf({}, 20000, 20000), error)},
        {"drop-list-larger-than-any-panel", patched(listScreen, listHead, 8, recordValues<qint32>({60000, 60000}))},
        {"control-of-negative-size", patched(listScreen, listHead, 8, recordValues<qint32>({-160, -60}))},
        {"record-bool-bytes", patched(dialScreen, arc, -4, QByteArray("\2\xff", 2))},
        // The head's security display mode.
        {"record-enum-value", patched(listScreen, listHead, 36, recordValues<qint32>({-1}))},
        {"drop-list-closing-on-the-lists-screen", listsScreen},
    };
    for (auto screen = screens.begin(); screen != screens.end(); ++screen) {
        if (screen.value().isEmpty()) {
            if (error && error->isEmpty())
                *error = QStringLiteral("cannot make \"%1\"").arg(screen.key());
            return {};
        }
    }
    return screens;
}
