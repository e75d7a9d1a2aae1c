#ifndef KXYTRENDWIDGET_H
#define KXYTRENDWIDGET_H

#include "chartbackdrop.h"
#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "extraccompilejob.h"
#include "kcontrolbaseobject.h"
#include "multiconnectinterface.h"

#include <QTimer>
#include <QVector>

#include <functional>

class HTimeTickWidget;
class KXYTrend2;
class KXYTrendCurve;
class TagSystem;
struct armKXYTrendData;

// The trend of the screens: curves of tag values over a scrolling time
// axis. In the editor it is the trend's settings over a plot engine that
// can simulate samples; restored from a compiled screen it samples the
// live values of its curve tags once a second (the data logger will feed
// it logged data once the panel has one) and draws them over the picture
// of its frame, axes and grid taken when the screen was compiled.
class KXYTrendWidget : public KControlBaseObject,
                       public ConnectObserverInterface,
                       public ExtracCompileJobInterface,
                       public MultiConnectInterface
{
    Q_OBJECT
    Q_INTERFACES(ExtracCompileJobInterface)
    Q_PROPERTY(bool enableGridX READ gridX WRITE setGridX)
    Q_PROPERTY(bool enableGridY READ gridY WRITE setGridY)
    Q_PROPERTY(bool enablePointMarker READ pointMarker WRITE setPointMarker)
    Q_PROPERTY(int minValueY READ minValueY WRITE setMinValueY)
    Q_PROPERTY(int maxValueY READ maxValueY WRITE setMaxValueY)
    Q_PROPERTY(int majorStepX READ majorStepX WRITE setMajorStepX)
    Q_PROPERTY(int minorStepX READ minorStepX WRITE setMinorStepX)
    Q_PROPERTY(int majorStepY READ majorStepY WRITE setMajorStepY)
    Q_PROPERTY(int minorStepY READ minorStepY WRITE setMinorStepY)
    Q_PROPERTY(bool Simulate READ simulate WRITE setSimulate STORED false)
    Q_PROPERTY(int selectedPart READ selectedPart WRITE setSelectedPart)
    Q_PROPERTY(int displayWindow READ displayWindow WRITE setDisplayWindow)
    Q_PROPERTY(int tickTimeFormat READ tickTimeFormat WRITE setTickTimeFormat)
    Q_PROPERTY(int tagID READ getTagID WRITE setTagID)
    Q_PROPERTY(QFont font READ partFont WRITE setPartFont)
    Q_PROPERTY(int lineMarkerType READ lineMarkerType WRITE setLineMarkerType)
    Q_PROPERTY(int decimalShift READ decimalShift WRITE setDecimalShift)
    Q_PROPERTY(int loadingBufferBoundary READ loadingBufferBoundary WRITE setLoadingBufferBoundary)
    // The tag of each curve; the editor sets them through the project stream.
    Q_PROPERTY(QVariantList curveTags READ curveTags WRITE setCurveTags STORED false DESIGNABLE false)

public:
    // A run-time trend keeps at most this many samples, whatever its
    // loading buffer boundary says.
    static constexpr int MaxRunTimeSamples = 100000;

    explicit KXYTrendWidget(QWidget *parent = nullptr);
    ~KXYTrendWidget() override;

    KXYTrend2 *engine() const { return m_engine; }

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
    // Restores the run-time trend a compiled screen holds and starts sampling.
    void initWidget(KDataStream &stream) override;
    bool isRestored() const { return m_restored; }

    void rescaleFont(double factor) override;
    void resetFontFamily() override;

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    // In the editor the trend reports no command; restored, the commands
    // of its curve tags, which link control polls for it.
    CommunicatorCommand *command() override { return commandAt(0); }
    int numberOfCommunicateCommand() override;
    CommunicatorCommand *commandAt(int index) override;
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override { return false; }
    bool isBitType() override { return false; }

    // The curve tags (and, for a group trend, its switch tag), through
    // which a run-time trend gets its live values.
    bool hadLinkData(int linkId) override;
    QStringList keys(int linkId) override;
    QList<int> MultiConnectInterfaceTags() override;

    bool runCompile(QStringList &errors, QStringList &warnings) override;
    virtual QList<int> usedTagList() const { return {}; }

    int getTagID() const;
    void setTagID(int tag) { m_storedTagId = tag; }
    int storedTagID() const { return m_storedTagId; }
    bool isCurveVisible(int tag);
    void setCurveVisible(bool) {}
    void updateValue() {}

    // Run time: takes one sample of every curve's latest value now.
    void sampleNow();
    QVector<unsigned int> sampleTimes() const { return m_times; }

    bool gridX() const;
    bool gridY() const;
    bool pointMarker() const;
    int minValueY() const;
    int maxValueY() const;
    int majorStepX() const;
    int minorStepX() const;
    int majorStepY() const;
    int minorStepY() const;
    bool simulate() const;
    int selectedPart() const { return m_selectedPart; }
    int displayWindow() const;
    int tickTimeFormat() const;
    int lineMarkerType() const;
    int decimalShift() const;
    int loadingBufferBoundary() const;
    QVariantList curveTags() const;

public slots:
    void setGridX(bool on);
    void setGridY(bool on);
    void setPointMarker(bool on);
    void setMinValueY(int value);
    void setMaxValueY(int value);
    void setMajorStepX(int seconds);
    void setMinorStepX(int seconds);
    void setMajorStepY(int value);
    void setMinorStepY(int value);
    void setSimulate(bool);
    void setSelectedPart(int part) { m_selectedPart = part; }
    void setDisplayWindow(int seconds);
    void setTickTimeFormat(int format);
    void setLineMarkerType(int type);
    void setDecimalShift(int shift);
    void setLoadingBufferBoundary(int samples);
    void setCurveTags(const QVariantList &tags);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // What a group trend writes and reads after the curve records.
    virtual void writeTrailer(KDataStream &) {}
    virtual void readTrailer(KDataStream &) {}
    // The tags whose values reach the widget through the links.
    virtual QList<int> observedTags() const;
    virtual void resizeCurves(int count);
    // The commands a restored trend has polled: those of its curve tags.
    virtual QList<CommunicatorCommand *> runTimeCommands() const;
    // The commands it reports in the editor.
    virtual int designCommandCount() const { return 0; }
    virtual CommunicatorCommand *designCommand() { return &m_nullCommand; }

    TagSystem *tagSystem() const;
    // `command` filled from the tag while it still names no device word.
    void fillFromTag(CommunicatorCommand &command, int tag) const;

private:
    KXYTrendCurve *selectedCurve() const;
    // Changes the fonts of both axes, the widget and every curve.
    void changeFonts(const std::function<QFont(QFont)> &change);
    void relayoutEngine();
    void startRunTime(const armKXYTrendData &record);
    void paintRunTime(QPainter &painter);

    KXYTrend2 *m_engine;
    int m_selectedPart = 0;
    int m_storedTagId = -1;
    CommunicatorCommand m_nullCommand = CommunicatorCommand::defaultCommand();

    // Run time.
    bool m_restored = false;
    ChartBackdrop m_backdrop;
    HTimeTickWidget *m_timeAxis = nullptr;
    QString m_noteFormat;
    KPen m_markerPen;
    KPen m_notePen;
    QFont m_noteFont;
    bool m_markers = true;
    int m_bufferBound = 1000;
    QTimer m_sampleTimer;
    QVector<unsigned int> m_times;
    QVector<qint64> m_latest;
    mutable TagSystem *m_tagSystem = nullptr;
};

#endif // KXYTRENDWIDGET_H
