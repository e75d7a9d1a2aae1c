#ifndef PANELMODEL_H
#define PANELMODEL_H

// The kind of panel the runtime runs on, as far as the links need it. The
// platform layer registers the panel's answers at start-up; until then the
// PC answers: not an x86 panel, panel type 0.
class PanelModel
{
public:
    virtual ~PanelModel();

    virtual bool isX86HMI() const = 0;
    virtual int panelType() const = 0;

    // Socket pairs of each link's line protocol on this panel.
    static int linePairCount();
    // An x86 panel or one of panel types 4 and 5: the panels that serve
    // many links and let their clients run without pauses.
    static bool isFastPanel(bool x86Panel, int panelType);
    // The same for this panel.
    static bool isFastPanel();

    // Null when none is registered.
    static PanelModel *instance();
    // Not owned; null goes back to the PC answers.
    static void setInstance(PanelModel *model);
};

#endif // PANELMODEL_H
