#ifndef KDIALOG_H
#define KDIALOG_H

#include "extraccompilejob.h"
#include "kcontrolbaseobject.h"

#include <QPointer>
#include <QRect>

class KDialogTitle;
class QVBoxLayout;

// The container of a popup sub-screen: an optional title bar above one
// content page. On the panel the title bar's buttons minimise, maximise or
// restore and close the dialog, a two-tap move on the title moves it (within
// the panel limits, when the host set them), and a drag on the body moves a
// dialog in its normal state. A modal dialog moves into a full-screen
// background that its parent (the host's screen container) shows over
// everything. The host's screen flow learns what happened from the signals.
class KDialog : public KControlBaseObject, public ExtracCompileJobInterface
{
    Q_OBJECT
    Q_INTERFACES(ExtracCompileJobInterface)
    Q_PROPERTY(bool isShowTitle READ isShowTitle WRITE setIsShowTitle)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(bool minButton READ minBtn WRITE setMinBtn)
    Q_PROPERTY(bool maxButton READ maxBtn WRITE setMaxBtn)
    Q_PROPERTY(bool cancelButton READ cancelBtn WRITE setCancelBtn)
    Q_PROPERTY(bool isModeless READ getIsModeless WRITE setIsModeless)
    Q_PROPERTY(int state READ getState)
    Q_PROPERTY(int panelMaxWidth READ getPanelMaxWidth WRITE setPanelMaxWidth)
    Q_PROPERTY(int panelMaxHeight READ getPanelMaxHeight WRITE setPanelMaxHeight)

public:
    enum State { Maximized = 0, Minimized = 1, Normal = 2, Closed = 3 };
    // A modal dialog moves into its background this long after it is read.
    static constexpr int ModalDelayMs = 100;
    static constexpr int MinimizedWidth = 200;

    // The form editor's and form builder's dialog: its page comes by addPage.
    explicit KDialog(QWidget *parent = nullptr);
    // The compiled screen's dialog, with its content page made; the flag
    // only tells the constructors apart.
    KDialog(bool compiled, QWidget *parent);
    ~KDialog() override;

    QSize sizeHint() const override { return QSize(200, 150); }

    int count() const { return 1; }
    int currentIndex() const { return 0; }
    QWidget *widget(int) const { return m_page; }
    QWidget *container() const { return m_page; }
    KDialogTitle *titleBar() const { return m_title; }

    QString title() const;
    bool isShowTitle() const;
    void setIsShowTitle(const bool &show);
    bool minBtn() const;
    bool maxBtn() const;
    bool cancelBtn() const;
    bool getIsModeless() const { return m_modeless; }
    void setIsModeless(bool modeless) { m_modeless = modeless; }
    int getState() const { return m_state; }
    int getPanelMaxWidth() const { return m_panelMaxWidth; }
    void setPanelMaxWidth(int width) { m_panelMaxWidth = width; }
    int getPanelMaxHeight() const { return m_panelMaxHeight; }
    void setPanelMaxHeight(int height) { m_panelMaxHeight = height; }
    // The full-screen background of a modal dialog, once made.
    QWidget *backgroundWidget() const { return m_background; }

    KColorMapping *defaultColorTheme() override;
    void setDefaultColorTheme(KColorMapping *theme);
    using KControlBaseObject::setFillBrush;
    void setFillBrush(const KBrush &brush) override;

    void widgetStreamExport(KDataStream &stream) override;
    void widgetStreamImport(KDataStream &stream) override;
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;
    int countContainer() override { return 1; }
    QWidget *getContainer(int) override { return m_page; }
    bool addWidgetToContainer(int index, QWidget *child) override;
    QVector<int> getI18nStringIds() override;
    void setI18nString(int id, int language, QString &text) override;
    I18nString getI18nString(int id) override;
    void renewI18nStringIds() override;
    void rescaleFont(double factor) override;
    void resetFontFamily() override;

    bool runCompile(QStringList &errors, QStringList &warnings) override;

    // The last global position of a drag on a dialog's body, shared by all
    // dialogs; (-1, -1) while no drag is going on.
    static QPoint lastPoint();
    static void setLastPoint(const QPoint &point);

signals:
    void hideKDialog();
    void minimumizeKDialog();
    void raiseKDialog(int screenId);
    void doModelBackground(QWidget *widget, QPoint point);
    void rmModelBackground(QWidget *widget);

public slots:
    void addPage(QWidget *page);
    void setTitle(const QString &title);
    void setMinBtn(bool shown);
    void setMaxBtn(bool shown);
    void setCancelBtn(bool shown);
    void closeButtonPressSlot();
    // Moves by `distance`, kept on the panel: never left of or above 0 and,
    // for each limit the host set (above 0), not past it.
    void newPositionSlot(QPoint distance);
    void maxButtonPressSlot();

private slots:
    void minButtonPressSlot();
    void delayAddbackgroundWidget();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void construct(QWidget *titleParent, bool compiled);
    int screenId() const { return property("screenID").toInt(); }
    bool runtime() const;

    int m_state = Normal;
    QWidget *m_page = nullptr;
    QVBoxLayout *m_pageLayout = nullptr;
    KDialogTitle *m_title = nullptr;
    QRect m_savedGeometry;
    KColorMapping *m_theme = nullptr;
    bool m_paletteSet = false;
    int m_panelMaxWidth = 0;
    int m_panelMaxHeight = 0;
    bool m_modeless = true;
    QPointer<QWidget> m_background;
};

#endif // KDIALOG_H
