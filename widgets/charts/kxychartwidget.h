#ifndef KXYCHARTWIDGET_H
#define KXYCHARTWIDGET_H

#include "chartbackdrop.h"
#include "chartrefresh.h"
#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "extraccompilejob.h"
#include "kcontrolbaseobject.h"
#include "plotpainting.h"

#include <functional>
#include <memory>

class KXYChart2;
class KXYCurve;
class TagSystem;

// The XY chart of the screens: curves whose points are read, on demand,
// from blocks of consecutive device words. Each time its start bit turns
// on, the chart reads the block of every visible curve and plots it, as
// values against the sample number or as X/Y pairs. The plot engine draws;
// the widget adds the properties, the tags, the reads and the records.
class KXYChartWidget : public KControlBaseObject,
                       public ConnectObserverInterface,
                       public ExtracCompileJobInterface
{
    Q_OBJECT
    Q_INTERFACES(ExtracCompileJobInterface)
    Q_PROPERTY(bool enableGridX READ gridX WRITE setGridX)
    Q_PROPERTY(bool enableGridY READ gridY WRITE setGridY)
    Q_PROPERTY(int curveStyle READ curveStyle WRITE setCurveStyle)
    Q_PROPERTY(int minValueX READ minValueX WRITE setMinValueX)
    Q_PROPERTY(int maxValueX READ maxValueX WRITE setMaxValueX)
    Q_PROPERTY(int minValueY READ minValueY WRITE setMinValueY)
    Q_PROPERTY(int maxValueY READ maxValueY WRITE setMaxValueY)
    Q_PROPERTY(int majorStepX READ majorStepX WRITE setMajorStepX)
    Q_PROPERTY(int minorStepX READ minorStepX WRITE setMinorStepX)
    Q_PROPERTY(int majorStepY READ majorStepY WRITE setMajorStepY)
    Q_PROPERTY(int minorStepY READ minorStepY WRITE setMinorStepY)
    Q_PROPERTY(bool useSampleTag READ useSampleTag WRITE setUseSampleTag)
    Q_PROPERTY(int sampleTag READ sampleTag WRITE setSampleTag)
    Q_PROPERTY(int sampleAmount READ sampleAmount WRITE setSampleAmount)
    Q_PROPERTY(int maxSampleCount READ maxSampleCount WRITE setMaxSampleCount)
    Q_PROPERTY(bool Simulate READ simulate WRITE setSimulate STORED false)
    Q_PROPERTY(int selectedPart READ selectedPart WRITE setSelectedPart)
    Q_PROPERTY(int chartType READ chartType WRITE setChartType)
    Q_PROPERTY(QFont font READ partFont WRITE setPartFont)
    Q_PROPERTY(int startTag READ startTag WRITE setStartTag)
    Q_PROPERTY(int tagID READ tagID WRITE setTagID)
    // The curves' data tags, address steps and visibility tags, one entry
    // per curve; the editor sets them through the project stream.
    Q_PROPERTY(QVariantList curveTags READ curveTags WRITE setCurveTags STORED false DESIGNABLE false)
    Q_PROPERTY(QVariantList curveIntervals READ curveIntervals WRITE setCurveIntervals STORED false DESIGNABLE false)
    Q_PROPERTY(QVariantList curveVisibleTags READ curveVisibleTags WRITE setCurveVisibleTags STORED false
                   DESIGNABLE false)

public:
    // A sample count above this is cut to it unless the project sets another bound.
    static constexpr int DefaultMaxSampleCount = 1000;

    explicit KXYChartWidget(QWidget *parent = nullptr);
    ~KXYChartWidget() override;

    KXYChart2 *engine() const { return m_engine; }
    QList<KXYCurve *> curves() const;

    // Selected-part styling.
    KBrush fillBrush() const override;
    KPen linePen() const override;
    KPen fontPen() const override;
    void setFillBrush(const KBrush &brush) override;
    void setLinePen(const KPen &pen) override;
    void setFontPen(const KPen &pen) override;
    QFont partFont() const;
    void setPartFont(const QFont &font);

    void widgetStreamExport(KDataStream &stream) override;
    void widgetStreamImport(KDataStream &stream) override;
    void compileDataExport(KDataStream &stream) override;
    // Restores the chart a compiled screen holds: its settings, curves and
    // the picture of its frame, axes and grid.
    void initWidget(KDataStream &stream) override;
    bool isRestored() const { return m_restored; }

    void rescaleFont(double factor) override;
    void resetFontFamily() override;

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    CommunicatorCommand *command() override { return commandAt(0); }
    int numberOfCommunicateCommand() override;
    CommunicatorCommand *commandAt(int index) override;
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override { return false; }
    bool isBitType() override;

    bool runCompile(QStringList &errors, QStringList &warnings) override;
    QList<int> getTags() override { return {}; }
    void setTags(QList<int> &) override {}
    QList<int> getUsedTagId(int) { return {}; }

    // Starts a refresh of every visible curve; the reads run one per turn
    // of the event loop and `refreshed` follows the last.
    void setStart(bool on);
    bool isRefreshing() const;
    bool isCurveVisible(int tag);
    void drawSample(bool on);
    void setScaleBoundary(int axis, int min, int max);
    bool isCurveNameExist(const QString &name) const;
    QList<int> usedTagList() const;
    QList<int> usedConnectorList();
    bool onlyOneConnector() { return usedConnectorList().size() < 2; }
    QMap<int, QList<CommunicatorCommand> > getAddressCommands();
    QMap<QString, QString> getTextFontData() const;
    static void setCommunicatorCommand(CommunicatorCommand *target, const CommunicatorCommand &source);

    bool gridX() const;
    bool gridY() const;
    int curveStyle() const;
    int minValueX() const;
    int maxValueX() const;
    int minValueY() const;
    int maxValueY() const;
    int majorStepX() const;
    int minorStepX() const;
    int majorStepY() const;
    int minorStepY() const;
    bool useSampleTag() const { return m_useSampleTag; }
    int sampleTag() const { return m_sampleTag; }
    int sampleAmount() const { return m_sampleAmount; }
    int maxSampleCount() const { return m_maxSampleCount; }
    bool simulate() const;
    int selectedPart() const { return m_selectedPart; }
    int chartType() const { return m_chartType; }
    int startTag() const { return m_startTag; }
    int tagID() const { return m_tagId; }
    QVariantList curveTags() const;
    QVariantList curveIntervals() const;
    QVariantList curveVisibleTags() const;

public slots:
    void setGridX(bool on, bool now = true);
    void setGridY(bool on, bool now = true);
    void setCurveStyle(int style, bool now = true);
    void setMinValueX(int value, bool now = true);
    void setMaxValueX(int value, bool now = true);
    void setMinValueY(int value, bool now = true);
    void setMaxValueY(int value, bool now = true);
    void setMajorStepX(int value, bool now = true);
    void setMinorStepX(int value, bool now = true);
    void setMajorStepY(int value, bool now = true);
    void setMinorStepY(int value, bool now = true);
    void setUseSampleTag(bool on) { m_useSampleTag = on; }
    void setSampleTag(int tag) { m_sampleTag = tag; }
    void setSampleAmount(int amount) { m_sampleAmount = amount; }
    void setMaxSampleCount(int count);
    void setSimulate(bool);
    void setSelectedPart(int part) { m_selectedPart = part; }
    void setChartType(int type);
    void setStartTag(int tag);
    void setTagID(int tag) { m_tagId = tag; }
    void setCurveTags(const QVariantList &tags);
    void setCurveIntervals(const QVariantList &steps);
    void setCurveVisibleTags(const QVariantList &tags);

signals:
    void refreshed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    KXYCurve *selectedCurve() const;
    // Changes the fonts of both axes, the widget and every curve.
    void changeFonts(const std::function<QFont(QFont)> &change);
    void applyRanges();
    void resizeCurves(int count);
    // Adds curves until there are `count`; a form may set any curve list first.
    void growCurves(int count);
    void repaintEngine();
    TagSystem *tagSystem();
    ChartRefresh::Settings refreshSettings() const;
    QList<KXYCurve *> commandCurves() const;
    void fillFromTag(CommunicatorCommand *command, int tag);

    KXYChart2 *m_engine;
    int m_chartType = 0;
    bool m_useSampleTag = false;
    int m_sampleAmount = 0;
    int m_sampleTag = -1;
    int m_startTag = -1;
    int m_reserved = 0;
    int m_tagId = -1;
    int m_selectedPart = 0;
    int m_maxSampleCount = DefaultMaxSampleCount;
    std::unique_ptr<CommunicatorCommand> m_startCommand;
    ChartRefresh *m_refresh = nullptr;
    bool m_restored = false;
    ChartBackdrop m_backdrop;
    TagSystem *m_tagSystem = nullptr;
};

#endif // KXYCHARTWIDGET_H
