#ifndef KTABEDITOR_H
#define KTABEDITOR_H

#include "kdesignerpropertysheet.h"
#include "ktab.h"
#include "ktabpagecommands.h"

#include <QMap>
#include <QPoint>
#include <QPointer>

#include <QtDesigner/private/qdesigner_utils_p.h>

class QAction;
class QDesignerFormEditorInterface;
class QMenu;
class QTabBar;

namespace qdesigner_internal {
class PromotionTaskMenu;
using AddKTabPageCommand = AddKTabPageCommandOf<KTab>;
using DeleteKTabPageCommand = DeleteKTabPageCommandOf<KTab>;
using MoveKTabPageCommand = MoveKTabPageCommandOf<KTab>;
} // namespace qdesigner_internal

// The tab container on a form: a click on another tab switches the page
// undoably, and the container's context menu gets the page entries
// (delete the page, insert one before or after it, promote it). Lives as a
// child of the container.
class KTabEventFilter : public QObject
{
    Q_OBJECT

public:
    static void install(KTab *tab);
    static KTabEventFilter *eventFilterOf(const KTab *tab);
    // The container's filter adds its entries; the page submenu, or null
    // when the container has no filter or no page.
    static QMenu *addTabWidgetContextMenuActions(const KTab *tab, QMenu *menu);

    QMenu *addContextMenuActions(QMenu *menu);
    QTabBar *tabBar() const;
    QDesignerFormWindowInterface *formWindow() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void removeCurrentPage();
    void addPage();
    void addPageAfter();

private:
    explicit KTabEventFilter(KTab *tab);
    void pushAddPage(qdesigner_internal::AddKTabPageCommand::InsertionMode mode);

    KTab *m_tab;
    mutable QPointer<QTabBar> m_tabBar;
    QPoint m_pressPoint;
    bool m_mousePressed = false;
    QAction *m_deleteAction;
    QAction *m_insertBeforeAction;
    QAction *m_insertAfterAction;
    qdesigner_internal::PromotionTaskMenu *m_pagePromotion;
};

// The tab container's property sheet: the text, name, icon, tool tip and
// what's-this of the current page, as properties of the container. The
// editor keeps the values per page; the tabs show the compiled page texts.
class KTabPropertySheet : public KDesignerPropertySheet
{
    Q_OBJECT

public:
    enum TabWidgetProperty {
        PropertyCurrentTabText,
        PropertyCurrentTabName,
        PropertyCurrentTabIcon,
        PropertyCurrentTabToolTip,
        PropertyCurrentTabWhatsThis,
        PropertyTabWidgetNone
    };

    struct PageData
    {
        qdesigner_internal::PropertySheetStringValue text;
        qdesigner_internal::PropertySheetStringValue tooltip;
        qdesigner_internal::PropertySheetStringValue whatsthis;
        qdesigner_internal::PropertySheetIconValue icon;
    };

    KTabPropertySheet(KTab *tab, QObject *parent);

    static TabWidgetProperty tabWidgetPropertyFromName(const QString &name);
    // False for the five page properties.
    static bool checkProperty(const QString &name);

    void setProperty(int index, const QVariant &value) override;
    QVariant property(int index) const override;
    bool reset(int index) override;
    bool isEnabled(int index) const override;

    // Puts this sheet before the others for tab containers.
    static void registerExtension(QExtensionManager *manager);

private:
    KTab *m_tab;
    QMap<QWidget *, PageData> m_pageToData;
};

namespace KTabEditor {

// What the editor needs for tab containers: the event filter on each one
// made for a form, and the property sheet.
void install(QDesignerFormEditorInterface *core);

} // namespace KTabEditor

#endif // KTABEDITOR_H
