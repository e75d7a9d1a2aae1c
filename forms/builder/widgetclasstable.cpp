/*
 * Keeps a fixed list of class names and, apart from it, a hash from class name to creator
 * function. Neither side checks the other: a listed name may have no creator, and a creator may be
 * registered under an unlisted name. Both live in function-local statics built on first use, so
 * code that runs during static initialisation can already use them.
 */
#include "widgetclasstable.h"

#include <QHash>

namespace {

void appendNumbered(QStringList &names, const QString &stem, int first, int last)
{
    for (int number = first; number <= last; ++number)
        names.append(stem + QString::number(number));
}

QStringList buildClassNames()
{
    // Position has meaning here: a name's row is its index plus 1, so inserting one shifts the
    // rows after it.
    QStringList names{
        "QCheckBox", "QComboBox", "QDateTimeEdit", "QDateEdit", "QTimeEdit", "QDial", "QDialog", "QDockWidget",
        "QFrame", "QGroupBox", "QScrollArea", "QLCDNumber", "QLabel", "QLineEdit", "QListView", "QListWidget",
        "QMainWindow", "QMdiArea", "QMenu", "QMenuBar", "QProgressBar", "QPushButton", "QRadioButton",
        "QCommandLinkButton", "QScrollBar", "QSlider", "QSpinBox", "QDoubleSpinBox", "QTabWidget", "QTableView",
        "QTableWidget", "QTextBrowser", "QTextEdit", "QPlainTextEdit", "QToolBar", "QToolBox", "QToolButton",
        "QTreeView", "QTreeWidget", "QWidget", "QWorkspace", "QSplitter",
        "KGroupWidget", "KResizeGroupWidget",
        "QStackedWidget", "QStatusBar", "QDialogButtonBox", "QFontComboBox", "QCalendarWidget", "QColumnView",
        "KKeyboardLabel", "KButton", "KMultiStateButton", "KCodeEditor", "KPulseButton", "KJogButton",
        "KRecipeSelector", "KNumInputDisplay", "KKeyboardButton", "KTextInputDisplay", "KCommandButton", "KLamp",
        "KHorizontalBar", "KVerticalBar", "KTable", "KAlarmTable", "KAlarmHistoryTable", "KCurrentAlarmTable",
        "KDeviceInformationTable", "KUserSecurityTable", "KWidgetTable", "KRecipeTable", "KDatalogTable",
        "KDialWidget", "KHLine", "KVLine", "KRec", "KEllipse", "KStaticText", "KStaticPicture", "KGifDisplay",
        "KXYChartWidget", "KMarqueeText", "KSlider", "KTracePad", "KHandLine", "KHandCurve1", "KHandCurve2",
        "KHandCurve3", "KPipeLine", "KHandVector", "KBlock1", "KList", "KXYTrendWidget", "KGroupTrendWidget",
        "KTfrm"};
    // KBlock1 stands in the list above as row 92, hence the start at 2. The runs end at rows 115,
    // 120, 132 and 210, and the last three names make 213.
    appendNumbered(names, QStringLiteral("KBlock"), 2, 20);
    appendNumbered(names, QStringLiteral("KShowBox"), 1, 5);
    appendNumbered(names, QStringLiteral("KArrow"), 1, 12);
    appendNumbered(names, QStringLiteral("KSymbol"), 1, 78);
    names << QStringLiteral("QWizard") << QStringLiteral("QWizardPage") << QStringLiteral("QGraphicsView");
    return names;
}

QHash<QString, WidgetClassTable::Creator> &creators()
{
    static QHash<QString, WidgetClassTable::Creator> registered;
    return registered;
}

} // namespace

namespace WidgetClassTable {

const QStringList &classNames()
{
    static const QStringList names = buildClassNames();
    return names;
}

bool isKClassRow(const QString &className)
{
    // The letter test is cheap and rules out the Q rows; contains() then searches the list for the
    // exact, case-sensitive name.
    return className.startsWith(QLatin1Char('K')) && classNames().contains(className);
}

// `creator` must hold a callable function, because create() calls it without testing it for
// emptiness.
void registerCreator(const QString &className, Creator creator)
{
    creators().insert(className, std::move(creator));
}

void unregisterCreator(const QString &className)
{
    creators().remove(className);
}

bool hasCreator(const QString &className)
{
    return creators().contains(className);
}

QWidget *create(const QString &className, QWidget *parent)
{
    // constFind() leaves the hash untouched on a miss, where operator[] would add an empty
    // creator.
    const auto creator = creators().constFind(className);
    return creator == creators().constEnd() ? nullptr : (*creator)(parent);
}

} // namespace WidgetClassTable
