#include "testsupport.h"

#include "Common/messagebox.h"

#include <QApplication>
#include <QTimer>

// Tests whose only faults are a misspelt string connection and a notice that no spy sees.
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

    void unseenNotice()
    {
        MessageBox::information(nullptr, QStringLiteral("提示"), QStringLiteral("nobody looks"));
        QVERIFY(true);
    }
};

PELLION_TEST_MAIN(BrokenConnect)
#include "brokenconnect.moc"
