#ifndef KTAB_H
#define KTAB_H

#include "armrecords.h"
#include "extraccompilejob.h"
#include "kcontrolmultistatebaseobject.h"
#include "singletagobserver.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QTabWidget>

class TabWidget;

// The compiled record of a tab container: this head, then one page record
// per page.
struct armKTabHead
{
    int tagId = -1;
    int tabPosition = 0;  // QTabWidget::TabPosition
    int pageCount = 0;
    armKColorThemeMultiStateObjectBase_P theme;
    armKControlMultiStateBaseObject common;
};
static_assert(sizeof(armKTabHead) == 72, "tab head size");
static_assert(offsetof(armKTabHead, theme) == 12 && offsetof(armKTabHead, common) == 24, "tab head layout");

struct armKTabPage
{
    armI18nString text;   // the tab's text per language
    armI18nString image;  // the tab's pre-rendered text image per language
    armKTMData style;     // the look of the page's state
};
static_assert(sizeof(armKTabPage) == 1092, "tab page record size");

// A screen container of up to 32 pages behind a row of tabs. Page k is
// control state k: the state's look colours tab k and page k's
// background. Tab texts are compiled per page position, so removing a page
// does not move them. The current page may follow a tag (the page tag);
// every change of the current page writes its index back to that tag. The
// operator's presses and keys on the tabs ask the security gate first.
class KTab : public KControlMultiStateBaseObject, public SingleTagObserver, public ExtracCompileJobInterface
{
    Q_OBJECT
    Q_INTERFACES(ExtracCompileJobInterface)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex)
    Q_PROPERTY(QString pageTitle READ pageTitle WRITE setPageTitle STORED false)
    Q_PROPERTY(QTabWidget::TabPosition tabPosition READ tabPosition WRITE setTabPosition)
    Q_PROPERTY(int count READ count)
    Q_PROPERTY(QString currentTabName READ currentTabName WRITE setCurrentTabName)
    Q_PROPERTY(int tagID READ tagID WRITE setTagID)
    // The project compiler's side: plain page texts (every language alike),
    // one page per text, compiled into the page text records.
    Q_PROPERTY(QStringList pageTitles READ pageTitles WRITE setPageTitles DESIGNABLE false STORED false)

public:
    static constexpr int MaxPages = 32;
    // The theme colour of a page whose state has no fill, by page position.
    static int defaultPageColor(int position);

    explicit KTab(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(200, 150); }

    int count() const;
    int currentIndex() const;
    QWidget *widget(int index);
    Q_INVOKABLE QWidget *currentWidget() { return widget(currentIndex()); }
    // Ignored when the container holds 32 pages already. The label is not
    // used: tab texts are the compiled page texts.
    void insertTab(int index, QWidget *page, const QIcon &icon, QString &label);
    void removeTab(int index) { removePage(index); }
    QString textAt(int index) const;
    QString tabText(int index) const { return textAt(index); }
    QString text() const;
    QString pageTitle() const { return text(); }
    armI18nString textImage(int index) const;
    // A blank 8-bit image of the container's size.
    QImage getTextImage(int page, int language, KColorMapping *theme) const;
    QIcon tabIcon(int index) const;
    void setTabIcon(int index, const QIcon &icon);
    void setTabToolTip(int index, const QString &tip);
    void setTabWhatsThis(int index, const QString &text);
    // Tab texts come only from the compiled records.
    void setTabText(int, const QString &) {}
    QTabWidget::TabPosition tabPosition() const;
    void setTabPosition(QTabWidget::TabPosition position);
    QString currentTabName() const;
    void setCurrentTabName(const QString &name);
    // Follows tag `id`; -1 keeps the present tag.
    void setTagID(int id);
    void setCommunicatorCommand(const CommunicatorCommand &command);
    TabWidget *tabWidget() const { return m_tabs; }

    QStringList pageTitles() const { return m_sourceTitles; }
    // Adds or removes trailing pages so that there is one per text (at most
    // 32).
    void setPageTitles(const QStringList &titles);

    void setCurrentControlState(int state) override;
    using KControlMultiStateBaseObject::setFillBrush;
    void setFillBrush(const KBrush &brush, int state) override;

    // The tab container has no settings stream: its compiled record holds
    // everything.
    void widgetStreamExport(KDataStream &) override {}
    void widgetStreamImport(KDataStream &) override {}
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;
    int countContainer() override { return count(); }
    QWidget *getContainer(int index) override;
    bool addWidgetToContainer(int index, QWidget *child) override;
    QVector<int> getI18nStringIds() override { return QVector<int>(count(), 0); }
    void rescaleFont(double) override {}

    QList<int> getUsedTagId(int kind);

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool on) override;
    using QWidget::update;

    bool runCompile(QStringList &errors, QStringList &warnings) override;

    bool canNavigate() override { return true; }
    bool needFocus() override { return true; }
    void focusIn() override {}
    void focusOut() override {}
    void doNavigationAction(NavigationAction action) override;

public slots:
    void setPageTitle(const QString &) {}
    void addPage(QWidget *page) { insertPage(count(), page); }
    void insertPage(int index, QWidget *page);
    void removePage(int index);
    void setCurrentIndex(int index);

signals:
    void currentIndexChanged(int index);
    void pageTitleChanged(const QString &pageTitle);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

protected slots:
    // Every change of the current tab ends here and writes the page tag.
    void setCurrentState(int state);

private slots:
    void selected(QMouseEvent *event);

private:
    static int currentLanguage(QWidget *widget);
    // The operator's route to another page: the security gate decides.
    bool operatorMayChangePage();
    void writePageTag(int page);
    void refreshTabLooks(bool quiet);

    TabWidget *m_tabs;
    armI18nString m_pageText[MaxPages];
    armI18nString m_pageImage[MaxPages];
    QList<bool> m_backgroundApplied;
    QStringList m_sourceTitles;

    friend class TabBar;
};

#endif // KTAB_H
