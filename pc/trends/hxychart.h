#ifndef HXYCHART_H
#define HXYCHART_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "kcontrolbaseobject.h"
#include "plotpainting.h"

#include <QHash>
#include <QPixmap>
#include <QRect>
#include <QTransform>
#include <QVector>

#include <memory>

class KXYCurve;
class TagSystem;

// The XY chart of the PC runtime, restored from its compiled record: its
// curves over the background picture rendered when the project was
// compiled. Each time the link reports the start bit on, it reads, for
// every visible curve, a series of values from consecutive device
// addresses and plots them against their index or as X/Y pairs. A curve
// may be hidden by a visible tag of its own, whose value is kept as the
// link reports it, so painting never waits for the device. Reads go through
// "ReadData" actions, which the host runs before the emit returns.
// GUI thread only.
class HXYChart : public KControlBaseObject, public ConnectObserverInterface
{
    Q_OBJECT
    Q_PROPERTY(int tagID READ getTagID WRITE setTagID)

public:
    // A sample count from the sample tag is cut to this.
    static constexpr int MaxSamples = 1000;

    explicit HXYChart(QWidget *parent = nullptr);
    ~HXYChart() override;

    // The record is written by the editor's chart.
    void compileDataExport(KDataStream &) override {}
    void initWidget(KDataStream &stream) override;
    QList<int> getTags() override { return {}; }
    void setTags(QList<int> &) override {}

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    CommunicatorCommand *command() override { return commandAt(0); }
    // The start bit, then the visible tag of every curve that has one.
    int numberOfCommunicateCommand() override;
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override { return false; }
    bool isBitType() override;
    CommunicatorCommand *commandAt(int index) override;
    using QWidget::update;

    KCurveStyle getCurveStyle() const { return m_curveStyle; }
    void setCurveStyle(KCurveStyle style, bool repaint);
    int chartType() const { return m_chartType; }
    void setChartType(int type) { m_chartType = type; }
    int getSampleAmount() const { return m_sampleAmount; }
    void setSampleAmount(int amount) { m_sampleAmount = amount; }
    int getSampleTag() const { return m_sampleTag; }
    void setSampleTag(int tag) { m_sampleTag = tag; }
    bool isUseSampleTag() const { return m_useSampleTag; }
    void setUseSampleTag(bool use) { m_useSampleTag = use; }
    int getStartTag() const { return m_startTag; }
    // The chart is attached by its tag id, which follows the start tag.
    void setStartTag(int tag);
    int getTagID() const { return m_tagId; }
    void setTagID(int tag) { m_tagId = tag; }
    QRect plotRect() const { return m_plot; }
    QTransform plotTransform() const { return m_transform; }
    int minimumX() const { return m_minimumX; }
    const QVector<KXYCurve *> &curves() const { return m_curves; }

    static void setCommunicatorCommand(CommunicatorCommand *target, const CommunicatorCommand &source);
    bool isCurveNameExist(const QString &name) const;
    // Whether the curve is shown: a visible tag below 1 always is; any
    // other reads its tag now and keeps the answer for painting.
    bool isCurveVisible(int curve);
    // The values at `count` addresses from the tag's on, `step` apart.
    QList<int> getTagValue(int tag, int step);
    // A sampling when `on`.
    void setStart(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The first paint: the background, the start and visible-tag commands.
    void init();
    TagSystem *tagSystem() const;
    void refresh(CommunicatorCommand &command, int tag) const;
    QByteArray readNow(const CommunicatorCommand &command, int tag);
    qint64 tagValueNow(int tag);
    // The curve whose visible-tag command has `address`; -1 when none.
    int curveWatching(const QString &address) const;
    bool shownNow(int curve) const;

    int m_chartType = 0;
    bool m_useSampleTag = false;
    int m_sampleAmount = 0;
    int m_sampleTag = -1;
    int m_startTag = -1;
    int m_tagId = -1;
    KCurveStyle m_curveStyle = KCurveStyle::Lines;
    QPixmap m_background;
    int m_backgroundIndex = -1;
    QTransform m_transform;
    QRect m_plot;
    std::unique_ptr<CommunicatorCommand> m_startCommand;
    QVector<KXYCurve *> m_curves;
    int m_minimumX = 0;
    // The last value of each curve's visible tag, by curve.
    QHash<int, bool> m_visible;
    mutable TagSystem *m_tagSystem = nullptr;
};

#endif // HXYCHART_H
