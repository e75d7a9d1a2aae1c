// Renders every symbol class, each fitted into a cell under its class and
// object name, into one PNG for a person to look over: symbolsheet <file.png>.

#include "symbolclasses.h"
#include "symbolrecipe.h"
#include "symbolkinds.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTextStream>

namespace {

// Builds one live widget per catalogue row on a single parent widget, then grabs that parent as
// the picture. A row's index gives its cell, its natural size the box centred in that cell, and
// its class and object names the label underneath. Symbols and labels are children of the sheet
// and go with it. The exit code is 0 for a written file, 1 for a failed save and 2 for a wrong
// argument count.
const int Columns = 12;
const int Cell = 130;
const int Picture = 110;
const int LabelHeight = 34;

QWidget *symbolOf(const char *className, QWidget *parent)
{
    // KSymbol79 is known to no factory; build it directly like code would.
    if (qstrcmp(className, "KSymbol79") == 0)
        return new KSymbol79(parent);
    return SymbolKinds::create(QString::fromLatin1(className), parent);
}

} // namespace

int main(int argc, char *argv[])
{
    // This has to come before the QApplication, which picks its platform plugin when it is built.
    // A value the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: symbolsheet <file.png>\n";
        return 2;
    }

    const std::vector<SymbolRecipe> &recipes = SymbolCatalogue::recipes();
    // Rounds up so that a part-filled last row still gets space: 116 recipes give (116 + 11) / 12
    // = 10 rows.
    const int rows = int(recipes.size() + Columns - 1) / Columns;
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    sheet.setPalette(QPalette(Qt::white));
    sheet.resize(Columns * Cell, rows * (Cell + LabelHeight));

    QFont small = sheet.font();
    small.setPixelSize(10);
    for (size_t i = 0; i < recipes.size(); ++i) {
        const SymbolRecipe &recipe = recipes[i];
        // Index 13 falls in column 1 of row 1, so its cell starts at (130, 164).
        const QPoint cell(int(i % Columns) * Cell, int(i / Columns) * (Cell + LabelHeight));
        QSize size = recipe.naturalSize;
        // Only shrinks, never enlarges: 183 x 74 becomes 110 x 44, while 48 x 80 would stay as it
        // is.
        if (size.width() > Picture || size.height() > Picture)
            size.scale(Picture, Picture, Qt::KeepAspectRatio);
        QWidget *symbol = symbolOf(recipe.className, &sheet);
        symbol->setGeometry(QRect(cell + QPoint((Cell - size.width()) / 2, (Cell - size.height()) / 2), size));

        const QString className = QLatin1String(recipe.className);
        const QString name = symbol->objectName();
        auto *label = new QLabel(name == className ? name : className + QLatin1Char('\n') + name, &sheet);
        label->setFont(small);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setGeometry(cell.x(), cell.y() + Cell, Cell, LabelHeight);
    }
    sheet.show();
    if (!sheet.grab().save(QString::fromLocal8Bit(argv[1]))) {
        QTextStream(stderr) << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
