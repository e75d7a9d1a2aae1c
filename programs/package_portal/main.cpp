#include "quenithportal2.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/oem/portal.png")));
    QuenithPortal2 window;
    window.show();
    app.setQuitOnLastWindowClosed(true);
    return app.exec();
}
