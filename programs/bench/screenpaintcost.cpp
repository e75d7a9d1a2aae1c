#include "screenpaintcost.h"

#include "controllertesting.h"
#include "controlkinds.h"
#include "kcompileddata.h"
#include "kcompiledscreen.h"
#include "knuminputdisplay.h"
#include "kwidgetextrasetting.h"
#include "processclock.h"
#include "startupproject.h"
#include "testhost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPainter>
#include <QStaticText>
#include <QtEndian>

#include <functional>
#include <memory>

namespace {

// The least a widget can do to show a number: its text laid out once per
// value and drawn as it is.
class LeastDisplay : public QWidget
{
public:
    using QWidget::QWidget;

    void show(quint16 value)
    {
        m_text.setText(QString::number(value));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawStaticText(QPointF(2, 2), m_text);
    }

private:
    QStaticText m_text;
};

// The same value on every tag for a round, one more each round: every
// display changes every round, mostly in its last digit, as a counting
// device's registers do.
quint16 valueOfRound(int round)
{
    return quint16(round % 100000);
}

// Rounds of `showRound` and the repaint after each until `windowMs` have
// passed; the CPU seconds per value shown.
double secondsPerValue(int windowMs, int values, const std::function<void(int)> &showRound)
{
    // The first rounds lay out and paint every width of number once.
    for (int round = 0; round < 20; ++round) {
        showRound(round);
        QApplication::processEvents();
    }
    const double before = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    int rounds = 0;
    while (wall.elapsed() < windowMs) {
        showRound(20 + rounds++);
        QApplication::processEvents();
    }
    return (processCpuSeconds() - before) / (double(rounds) * values);
}

QJsonObject projectOf(int displays)
{
    QJsonArray tags;
    const QStringList names = StartUpProject::tagNames(1, displays);
    for (int n = 1; n <= displays; ++n)
        tags.append(QJsonObject{{"id", n}, {"name", names.at(n - 1)}, {"link", StartUpProject::FirstLinkId},
                                {"type", 4}, {"address", QStringLiteral("HR%1").arg(n)}});
    // A link that is never started: the values come from the bench.
    const QJsonObject link{{"id", StartUpProject::FirstLinkId}, {"name", "PLC"}, {"port", 2000},
                           {"driver", "mb_tcp_slave_drv"}};
    const QJsonObject node{{"id", 1}, {"link", StartUpProject::FirstLinkId}, {"station", 1}, {"default", 1}};
    return {{"links", QJsonArray{link}},
            {"nodes", QJsonArray{node}},
            {"tags", tags},
            {"screens", QJsonArray{StartUpProject::displayScreen(displays)}}};
}

} // namespace

ScreenPaintCost::Figures ScreenPaintCost::measure(int displays, int windowMs)
{
    Figures figures;
    ControlKinds::registerAll();
    ControllerProject project(projectOf(displays), {});
    TestHost host;
    if (!project.isValid()) {
        figures.missing = project.error();
        return figures;
    }
    KCompiledScreenLoader loader;
    if (!KCompiledScreenFile::readObjectPool(*KCompiledData::getInstance()) || !loader.open(1)) {
        figures.missing = QStringLiteral("the screen of displays cannot be read");
        return figures;
    }
    // As the host's screen controller lays a screen out.
    QWidget screen;
    screen.setObjectName(loader.record().name);
    screen.resize(loader.record().geometry.size());
    screen.setAutoFillBackground(true);
    QMap<QString, QObject *> objects{{screen.objectName(), &screen}};
    KWidgetExtraSetting extra;
    if (!loader.build(&screen, objects, extra)) {
        figures.missing = loader.errorText();
        return figures;
    }
    const QList<KNumInputDisplay *> shown = screen.findChildren<KNumInputDisplay *>();
    if (shown.size() != displays) {
        figures.missing = QStringLiteral("the screen holds %1 displays").arg(shown.size());
        return figures;
    }
    screen.show();
    QApplication::processEvents();
    QStringList keys;
    for (KNumInputDisplay *display : shown)
        keys << display->commandAt(KNumInputDisplay::ValueCommand)->stringKey();
    figures.displaySecondsPerValue = secondsPerValue(windowMs, displays, [&](int round) {
        QByteArray bytes(2, '\0');
        qToLittleEndian(valueOfRound(round), bytes.data());
        for (int i = 0; i < shown.size(); ++i)
            shown.at(i)->update(nullptr, keys.at(i), bytes);
    });
    screen.hide();

    QWidget leastScreen;
    leastScreen.resize(screen.size());
    leastScreen.setAutoFillBackground(true);
    QList<LeastDisplay *> least;
    for (KNumInputDisplay *display : shown) {
        auto *widget = new LeastDisplay(&leastScreen);
        widget->setGeometry(display->geometry());
        widget->setFont(display->font());
        least << widget;
    }
    leastScreen.show();
    QApplication::processEvents();
    figures.leastSecondsPerValue = secondsPerValue(windowMs, displays, [&](int round) {
        for (LeastDisplay *widget : qAsConst(least))
            widget->show(valueOfRound(round));
    });
    return figures;
}
