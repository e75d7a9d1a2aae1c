#ifndef HXYTREND_H
#define HXYTREND_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "kcontrolbaseobject.h"
#include "trendrecordbuffer.h"

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QTimer>
#include <QTransform>

#include <memory>

class BeginTimeDialog;
class HTimeTickWidget;
class KXYTrendCurve;
class TagSystem;
struct armKXYTrendData;

// The trend of the PC runtime: the records of one data-logger group as
// curves over a time axis. Restored from its compiled record, it loads the
// group's newest records on its first paint and older ones in the
// background, follows new records while running, moves its window on
// request, shows a cursor whose press writes the curves' values at that
// record to their output tags, hides curves by their bit tags, and opens
// the visible-curves and begin-time dialogs. It reads and writes tags only
// through "ReadData" and "WriteDataRead" actions, which the host runs
// before the emit returns. GUI thread only.
class HXYTrend : public KControlBaseObject, public ConnectObserverInterface
{
    Q_OBJECT
    Q_PROPERTY(int tagID READ getTagID WRITE setTagID)

public:
    // The second argument is not used.
    explicit HXYTrend(QWidget *parent = nullptr, int unused = 0);
    ~HXYTrend() override;

    // The record is written by the editor's trend.
    void compileDataExport(KDataStream &) override {}
    void initWidget(KDataStream &stream) override;

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    bool testAddressHit(const QString &) override { return true; }
    CommunicatorCommand *command() override { return commandAt(0); }
    // The hide tags of the curves, or the fallback tag when none has one.
    int numberOfCommunicateCommand() override;
    bool isReadonce() override { return false; }
    bool isBitType() override { return false; }
    CommunicatorCommand *commandAt(int index) override;
    using QWidget::update;

    int getDisplayWindow() const;
    void setDisplayWindow(int seconds);
    unsigned int getBeginTime() const;
    QString getTickTimeFormat() const;
    bool isCurveVisible(int index) const;
    // The operator's choice: a curve with a hide tag has it written.
    void setCurveVisible(int index, bool visible);
    // The name of the curve's element in the group; empty without one.
    virtual QString getCurveDisplayName(int index);
    int getTagID() const;
    void setTagID(int tag) { m_storedTagId = tag; }

    const QList<KXYTrendCurve *> &curves() const { return m_curves; }
    TrendRecordBuffer &buffer() { return m_buffer; }
    HTimeTickWidget *timeAxis() const { return m_timeAxis; }
    int loggerGroup() const { return m_group; }
    QRect plotRect() const { return m_plot; }
    bool isRunning() const { return m_running; }
    bool isLoadingHistory() const { return m_historyTimer.isActive(); }
    int cursorIndex() const { return m_cursorIndex; }
    int cursorTime() const { return m_cursorTime; }

signals:
    void addGlobalsWidget(QWidget *widget, QPoint position, bool modal);
    void removeGlobalWidget(QWidget *widget);

public slots:
    void triggerDataTracing();
    void triggerCurveVisible();
    // 0 takes the seconds from the data of the QAction that sent it.
    void triggerChangeView(int delta = 0);
    void triggerSetBeginTime();
    void triggerDataUpdate(int group, QByteArray record);
    virtual void triggerDataClear(int group);
    void triggerSimulate();
    void simulateupdate();
    void cancel();
    void makeSound();
    void triggerDataTracingStart();
    void triggerDataTracingStop();
    void updateBuffer();

protected:
    // The name, in the current language, of element `column` of the logger
    // group; empty when the group has no such element.
    QString elementName(int group, int column) const;
    // The first paint: background, logger, curve tags, the newest records.
    virtual void init();
    // All of init but the loading.
    void prepare();
    // Loads the newest `count` records of the shown group; false, after a
    // debug line naming `operation`, when the logger lacks the group.
    bool loadGroup(int count, const char *operation);
    void setLoggerGroup(int group) { m_group = group; }
    // Whether the curve takes samples from the group's records.
    virtual bool curveTakesSamples(int) const { return true; }
    // The begin-time dialog of this kind of trend.
    virtual std::unique_ptr<BeginTimeDialog> newBeginTimeDialog();
    TagSystem *tagSystem() const;
    // `command` from the tag while it names no device word; false when unknown.
    bool lookUp(CommunicatorCommand &command, int tag) const;
    QByteArray readTag(const CommunicatorCommand &command, int tag);

    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *) override {}
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void readRecord(const armKXYTrendData &record);
    void readCurveTags();
    void writeTag(const CommunicatorCommand &command, int tag, const QByteArray &bytes);
    void trimBuffer();
    void showNewest(bool now);
    // The affine transform of the window shown now.
    QTransform windowTransform() const;
    QPointF pointAt(const QTransform &transform, int index, int sample) const;
    // The painter pen of a theme pen over the plot.
    QPen themePen(KPen pen);
    void paintCurves(QPainter &painter, int from, int to);
    void paintCursor(QPainter &painter, int from, int to);
    // The begin-time dialog's wait; false when the trend went during it.
    bool waitWhileShown(QWidget *dialog);

    // A trend without a background picture loads on its first paint too.
    bool m_initialised = false;
    bool m_showMarkers = true;
    bool m_running = true;
    int m_storedTagId = -1;
    HTimeTickWidget *m_timeAxis;
    int m_backgroundIndex = -1;
    QRect m_plot;
    QTransform m_transform;
    int m_group = -1;
    QString m_cursorLabelFormat;
    QPixmap m_background;
    QList<KXYTrendCurve *> m_curves;
    int m_cursorTime = -1;
    CommunicatorCommand m_fallbackCommand = CommunicatorCommand::defaultCommand();
    QTimer m_simulationTimer;
    int m_cursorIndex = -1;
    bool m_cancelled = false;
    bool m_beginDialogOpen = false;
    int m_historyDepth = 0;
    QTimer m_historyTimer;
    TrendRecordBuffer m_buffer{m_curves};
    mutable TagSystem *m_tagSystem = nullptr;
};

#endif // HXYTREND_H
