#ifndef KPANEL_H
#define KPANEL_H

#include "extraccompilejob.h"
#include "kcontrolbaseobject.h"

class QVBoxLayout;

// The compiled record of a panel.
struct armKPanel
{
    int contentOffset = 0;
    armKControlBaseObject common;
};
static_assert(sizeof(armKPanel) == 108 && offsetof(armKPanel, common) == 4, "panel record size and layout");

// A single-page container drawn as a themed fill with an optional border.
// The widgets in it are its direct children; after a compiled panel is read
// its first paint moves them inwards by the border offset.
class KPanel : public KControlBaseObject, public ExtracCompileJobInterface
{
    Q_OBJECT
    Q_INTERFACES(ExtracCompileJobInterface)
    // The project compiler's side: how far the children sit inside the border.
    Q_PROPERTY(int contentOffset READ contentOffset WRITE setContentOffset DESIGNABLE false)

public:
    explicit KPanel(QWidget *parent = nullptr);
    KPanel(bool compiled, QWidget *parent);

    QSize sizeHint() const override { return QSize(200, 150); }

    int count() const { return 1; }
    int currentIndex() const { return 0; }
    QWidget *container() { return this; }
    int contentOffset() const { return m_contentOffset; }
    void setContentOffset(int offset) { m_contentOffset = offset; }

    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;
    int countContainer() override { return 1; }
    QWidget *getContainer(int) override { return this; }
    bool addWidgetToContainer(int index, QWidget *child) override;

    bool runCompile(QStringList &errors, QStringList &warnings) override;

public slots:
    void addPage(QWidget *) {}

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_pageLayout = nullptr;
    int m_contentOffset = 0;
    bool m_needsRelayout = false;
};

#endif // KPANEL_H
