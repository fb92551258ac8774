/*
 * Checks PostionForm, a frameless dialog that shows an item's width and height in millimetres or
 * inches and turns edited values back into scene units. setUnit writes the unit to Pellion.ini
 * before each form is built, and setUIElement fills the two fields from a scene rect. The tests
 * then type into the fields, the way a user does, to check that the other side follows the shown
 * item's proportions. Pressing btnCertern emits Sig_WH, and QSignalSpy captures it so the
 * conversion back to scene units can be checked.
 */
#include "testsupport.h"

#include "Common/settings.h"
#include "UICompment/renderarea/postionform.h"
#include "UICompment/titlebar.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace TestSupport;

Q_DECLARE_METATYPE(QRectF)

namespace {

// Returns false when the window is not exposed in time, so callers wrap it in QVERIFY before any
// focus change or key click.
bool showAndWait(QWidget &window)
{
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// Looks the line edit up by object name, so every name used here must match the form's object
// names exactly.
QLineEdit *field(PostionForm &form, const char *name)
{
    return form.findChild<QLineEdit *>(name);
}

// Types a value the way a user does: select all, type, Return.
void typeInto(QLineEdit *edit, const QString &text)
{
    // Focus and select-all come first so the typed text replaces the whole field instead of being
    // added to it; Return then commits the edit.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// A null QString leaves the unit key unwritten, which the "no unit is mm" rows rely on to test the
// default; an empty but non-null string would still be written.
void setUnit(const QString &unit)
{
    if (!unit.isNull())
        Settings::setValue("Pellion.ini", "mode", "unit", unit);
}

} // namespace

class TestPostionForm : public QObject
{
    Q_OBJECT
private slots:
    // The form shows its own TitleBar as the first item of a vertical layout with no spacing and
    // no margins, above the frame named framePos. The bar's label repeats the window title, and
    // both size fields read 0 before any item is set.
    void windowCarriesTheTitleBar()
    {
        TestDirs dirs;
        PostionForm form;
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(form.windowTitle(), QString("PositionEdit"));
        auto *bar = form.findChild<TitleBar *>();
        QVERIFY(bar);
        auto *layout = qobject_cast<QVBoxLayout *>(form.layout());
        QVERIFY(layout);
        QCOMPARE(layout->itemAt(0)->widget(), bar);
        QCOMPARE(layout->itemAt(1)->widget()->objectName(), QString("framePos"));
        QCOMPARE(layout->spacing(), 0);
        QCOMPARE(layout->contentsMargins(), QMargins());
        QCOMPARE(bar->findChild<QLabel *>("whiteLabel")->text(), QString("PositionEdit"));
        QCOMPARE(form.windowIcon().pixmap(16).toImage(),
                 QIcon(":/Source/icon/logo.png").pixmap(16).toImage());
        QCOMPARE(field(form, "lineEditW")->text(), QString("0"));
        QCOMPARE(field(form, "lineEditH")->text(), QString("0"));
    }

    // Shown sizes are scene sizes at 10 units per millimetre and 254 per inch: 640 gives 640 / 10
    // = 64 in mm and 640 / 254 = 2.51969 in inch. Only the exact lowercase "inch" selects inches,
    // so no stored unit, "cm" and "Inch" all show millimetres, and 254 shows as 25.4.
    void fillShowsTheRectInTheUnit_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::newRow("mm") << "mm" << QRectF(0, 0, 640, 480) << "64"
                            << "48";
        // The x and y of 30 play no part; 125 and 33.3 show as 12.5 and 3.33, with no trailing
        // zeros.
        QTest::newRow("mm fraction") << "mm" << QRectF(30, 30, 125, 33.3) << "12.5"
                                     << "3.33";
        QTest::newRow("inch") << "inch" << QRectF(0, 0, 640, 480) << "2.51969"
                              << "1.88976";
        QTest::newRow("no unit is mm") << QString() << QRectF(0, 0, 640, 480) << "64"
                                       << "48";
        QTest::newRow("other unit is mm") << "cm" << QRectF(0, 0, 640, 480) << "64"
                                          << "48";
        QTest::newRow("Inch is not inch") << "Inch" << QRectF(0, 0, 254, 254) << "25.4"
                                          << "25.4";
        // A zero width shows as a plain 0 and leaves the height untouched.
        QTest::newRow("zero width") << "mm" << QRectF(0, 0, 0, 480) << "0"
                                    << "48";
    }
    // Storing the unit before constructing the form is enough for setUIElement to use it, and the
    // form fills its fields without being shown.
    void fillShowsTheRectInTheUnit()
    {
        QFETCH(QString, unit);
        QFETCH(QRectF, rect);
        TestDirs dirs;
        setUnit(unit);
        PostionForm form;
        form.setUIElement(rect);
        QTEST(field(form, "lineEditW")->text(), "width");
        QTEST(field(form, "lineEditH")->text(), "height");
    }

    // OK reverses the fill and emits Sig_WH once, with the width as x and the height as y. The
    // rounding in the shown text stays in the result: 2.51969 * 254 = 640.00126 and 1.88976 * 254
    // = 479.99904. Blanks around a number are accepted. Zero, negative, non-numeric, empty,
    // comma-decimal, infinite and NaN entries emit nothing.
    void okSendsTheSizeInSceneUnits_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QPointF>("size");
        QTest::newRow("mm") << "mm"
                            << "64"
                            << "48" << true << QPointF(640, 480);
        QTest::newRow("inch") << "inch"
                              << "2.51969"
                              << "1.88976" << true << QPointF(640.00126, 479.99904);
        QTest::newRow("no unit is mm") << QString() << "32"
                                       << "24" << true << QPointF(320, 240);
        // "px" is not a known unit, so 1.5 and 2 are read as millimetres and give 15 and 20.
        QTest::newRow("other unit is mm") << "px"
                                          << "1.5"
                                          << "2" << true << QPointF(15, 20);
        QTest::newRow("blanks around") << "mm"
                                       << " 3 "
                                       << "4" << true << QPointF(30, 40);
        QTest::newRow("zero width") << "mm"
                                    << "0"
                                    << "48" << false << QPointF();
        QTest::newRow("zero height") << "mm"
                                     << "64"
                                     << "0" << false << QPointF();
        QTest::newRow("negative") << "mm"
                                  << "-64"
                                  << "48" << false << QPointF();
        QTest::newRow("not a number") << "mm"
                                      << "abc"
                                      << "48" << false << QPointF();
        QTest::newRow("empty") << "inch"
                               << ""
                               << "" << false << QPointF();
        QTest::newRow("comma") << "mm"
                               << "6,4"
                               << "48" << false << QPointF();
        QTest::newRow("infinite") << "mm"
                                  << "inf"
                                  << "48" << false << QPointF();
        QTest::newRow("nan") << "mm"
                             << "nan"
                             << "nan" << false << QPointF();
    }
    void okSendsTheSizeInSceneUnits()
    {
        QFETCH(QString, unit);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(bool, sent);
        QFETCH(QPointF, size);
        TestDirs dirs;
        setUnit(unit);
        PostionForm form;
        // The spy is attached before the click so an emission during it is counted; the SIGNAL
        // string must match the signal's exact signature.
        QSignalSpy spy(&form, SIGNAL(Sig_WH(QPointF)));
        field(form, "lineEditW")->setText(width);
        field(form, "lineEditH")->setText(height);
        QTest::mouseClick(form.findChild<QPushButton *>("btnCertern"), Qt::LeftButton);
        QCOMPARE(spy.count(), sent ? 1 : 0);
        if (sent) {
            const QPointF got = spy.at(0).at(0).toPointF();
            // Compared within 1e-9 rather than exactly because the inch rows multiply decimals;
            // the failure message prints both coordinates to 12 significant digits so a near miss
            // shows.
            QVERIFY2(qAbs(got.x() - size.x()) < 1e-9 && qAbs(got.y() - size.y()) < 1e-9,
                     qPrintable(QString("%1, %2").arg(got.x(), 0, 'g', 12).arg(got.y(), 0, 'g', 12)));
        }
    }

    // The ratio comes from the item passed to setUIElement. For 640 x 480, a width of 32 gives 32
    // * 480 / 640 = 24, a height of 12 gives 12 * 640 / 480 = 16, and a width of 10 gives 7.5.
    // Text that is not a number stays as typed and sets the other field to 0. A zero side in the
    // reference leaves the other field at its filled value, 48 or 64.
    void ratioLockFollowsTheShownItem_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        const QRectF item(0, 0, 640, 480);
        QTest::newRow("width") << item << "lineEditW"
                               << "32"
                               << "32"
                               << "24";
        QTest::newRow("height") << item << "lineEditH"
                                << "12"
                                << "16"
                                << "12";
        QTest::newRow("fraction") << item << "lineEditW"
                                  << "10"
                                  << "10"
                                  << "7.5";
        QTest::newRow("not a number gives 0") << item << "lineEditW"
                                              << "x"
                                              << "x"
                                              << "0";
        QTest::newRow("zero width reference") << QRectF(0, 0, 0, 480) << "lineEditW"
                                              << "5"
                                              << "5"
                                              << "48";
        QTest::newRow("zero height reference") << QRectF(0, 0, 640, 0) << "lineEditH"
                                               << "5"
                                               << "64"
                                               << "5";
    }
    // Shown before typing because typeInto moves focus; the unit is fixed to mm so the row texts
    // are millimetres.
    void ratioLockFollowsTheShownItem()
    {
        QFETCH(QRectF, rect);
        QFETCH(QString, edited);
        QFETCH(QString, typed);
        TestDirs dirs;
        setUnit("mm");
        PostionForm form;
        QVERIFY(showAndWait(form));
        form.setUIElement(rect);
        typeInto(field(form, qPrintable(edited)), typed);
        QTEST(field(form, "lineEditW")->text(), "width");
        QTEST(field(form, "lineEditH")->text(), "height");
    }

    // Each edit follows the proportions of the item given to setUIElement, 508 x 254 scene units.
    // At 254 per inch, a width of 3 gives a height of 1.5, and a height of 4 then gives a width of
    // 8.
    void repeatedEditsKeepTheFirstProportions()
    {
        TestDirs dirs;
        setUnit("inch");
        PostionForm form;
        QVERIFY(showAndWait(form));
        QSignalSpy spy(&form, SIGNAL(Sig_WH(QPointF)));
        form.setUIElement(QRectF(0, 0, 508, 254)); // 2 x 1 inch
        typeInto(field(form, "lineEditW"), "3");
        QCOMPARE(field(form, "lineEditH")->text(), QString("1.5"));
        typeInto(field(form, "lineEditH"), "4");
        QCOMPARE(field(form, "lineEditW")->text(), QString("8"));
        // leaving the field by focus also locks the ratio
        field(form, "lineEditW")->setFocus();
        field(form, "lineEditW")->selectAll();
        QTest::keyClicks(field(form, "lineEditW"), "1");
        field(form, "lineEditH")->setFocus();
        QCOMPARE(field(form, "lineEditH")->text(), QString("0.5"));
        // OK sends 1 and 0.5 inch as 254 and 127 scene units, and the form stays visible
        // afterwards.
        QTest::mouseClick(form.findChild<QPushButton *>("btnCertern"), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toPointF(), QPointF(254, 127));
        QVERIFY(form.isVisible());
    }

    // With no item set, the references are 1 by 1, so a width of 7 gives an equal height of 7.
    void referencesStartAtOne()
    {
        TestDirs dirs;
        setUnit("mm");
        PostionForm form;
        QVERIFY(showAndWait(form));
        typeInto(field(form, "lineEditW"), "7");
        QCOMPARE(field(form, "lineEditH")->text(), QString("7"));
    }

    // A language switch keeps the size the fields show.
    void languageUpdateKeepsTheFields()
    {
        TestDirs dirs;
        setUnit("mm");
        PostionForm form;
        QVERIFY(showAndWait(form));
        QSignalSpy spy(&form, SIGNAL(Sig_WH(QPointF)));
        form.setUIElement(QRectF(0, 0, 640, 480));
        // After the switch, the title and the bar's label read the untranslated "Form", while the
        // fields keep 64 and 48 from the item.
        form.languageUpdate();
        QCOMPARE(form.windowTitle(), QString("Form"));
        QCOMPARE(form.findChild<TitleBar *>()->findChild<QLabel *>("whiteLabel")->text(), QString("Form"));
        QCOMPARE(field(form, "lineEditW")->text(), QString("64"));
        QCOMPARE(field(form, "lineEditH")->text(), QString("48"));
        // OK still converts the kept text back to 640 by 480.
        QTest::mouseClick(form.findChild<QPushButton *>("btnCertern"), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toPointF(), QPointF(640, 480));
        // the proportions of the item shown last stay
        typeInto(field(form, "lineEditW"), "32");
        QCOMPARE(field(form, "lineEditH")->text(), QString("24"));
    }
};

// The macro from testsupport.h builds the test's main for this class; the moc include supplies the
// Q_OBJECT code for a class defined in a .cpp file.
PELLION_TEST_MAIN(TestPostionForm)
#include "tst_postionform.moc"
