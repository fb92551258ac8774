#include <QApplication>
#include <QIcon>
#include <QLabel>

// Start-up of the application shell is still to come; until then a plain window shows that
// the build and its resources work.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(QObject::tr("Pellion"));
    window.setWindowTitle(QStringLiteral("Pellion"));
    window.setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));
    window.setAlignment(Qt::AlignCenter);
    window.setMinimumSize(480, 320);
    window.show();
    return app.exec();
}
