#include "testsupport.h"

#include <QApplication>
#include <QTimer>

// A test whose only fault is a misspelt string connection.
class BrokenConnect : public QObject
{
    Q_OBJECT
private slots:
    void misspeltSlot()
    {
        QTimer timer;
        connect(&timer, SIGNAL(timeout()), this, SLOT(noSuchSlot()));
        QVERIFY(true);
    }
};

PELLION_TEST_MAIN(BrokenConnect)
#include "brokenconnect.moc"
