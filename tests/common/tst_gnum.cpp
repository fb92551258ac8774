/*
 * Checks that GNum writes a double exactly as QString::number(v, 'g', 6) does. That means six
 * significant digits, fixed form from 1e-4 up to below 1e6, exponent form outside that range, and
 * trailing zeros dropped. gEdges compares both forms of GNum::g against fixed texts: one writes
 * into a caller's buffer of G_MAX chars and returns the end of what it wrote, the other returns a
 * QString. gInPlaceIsQtsG compares the buffer form with Qt itself over fixed values and 600,000
 * random ones.
 */
#include "testsupport.h"

#include "Common/gnum.h"

#include <cmath>
#include <random>

class TestGNum : public QObject
{
    Q_OBJECT
private slots:
    // Edges of the numbers written in place, as Qt writes them.
    void gEdges_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("whole") << 30.0 << "30";
        QTest::newRow("six whole digits") << 123456.0 << "123456";
        QTest::newRow("trailing zeros of the whole part") << 120000.0 << "120000";
        QTest::newRow("fraction") << 30.05 << "30.05";
        // 0.1f widened to double is not 0.1, but rounding to six significant digits brings the sum
        // back to 30.1.
        QTest::newRow("float placed in double") << 30.0 + double(0.1f) << "30.1";
        QTest::newRow("negative") << -12.5 << "-12.5";
        QTest::newRow("smallest without exponent") << 1e-4 << "0.0001";
        QTest::newRow("small with six digits") << 0.000123456789 << "0.000123457";
        QTest::newRow("below 1e-4") << 9.99999e-5 << "9.99999e-05";
        // 9.999996e-5 rounds at six digits to 1.00000e-4, and its exponent of -4 puts it back into
        // fixed form.
        QTest::newRow("rounds up to 1e-4") << 9.999996e-5 << "0.0001";
        QTest::newRow("1e-5") << 1e-5 << "1e-05";
        QTest::newRow("largest without exponent") << 999999.0 << "999999";
        // 999999.5 rounds at six digits to 1000000, and its exponent of 6 moves it into exponent
        // form.
        QTest::newRow("rounds up to 1e6") << 999999.5 << "1e+06";
        QTest::newRow("1e6") << 1e6 << "1e+06";
        QTest::newRow("large") << 123456789.0 << "1.23457e+08";
        QTest::newRow("huge") << 1e300 << "1e+300";
        QTest::newRow("tiny") << 3.0517578125e-05 << "3.05176e-05";
        // 100.0625 is exactly representable in binary, so the sixth digit is a true tie, which is
        // rounded away from zero to 100.063.
        QTest::newRow("binary tie rounds away from zero") << 100.0625 << "100.063";
        QTest::newRow("negative binary tie") << -100.0625 << "-100.063";
        // The stored double lies a little below the decimal 99.99995, so it rounds down rather
        // than up to 100.
        QTest::newRow("just below a tie") << 99.99995 << "99.9999";
        QTest::newRow("rounds to the next power of ten") << 9.999995 << "10";
        QTest::newRow("rounds to the next power of ten below 1") << 0.09999999 << "0.1";
        QTest::newRow("power of ten") << 0.1 << "0.1";
        QTest::newRow("sixteenths") << 12.3125 << "12.3125";
        QTest::newRow("not a number") << std::nan("") << "nan";
        QTest::newRow("infinity") << double(INFINITY) << "inf";
        QTest::newRow("negative infinity") << -double(INFINITY) << "-inf";
    }
    void gEdges()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        char out[GNum::G_MAX];
        // The length comes from the end pointer the in-place form returns, so no terminating zero
        // is needed in the buffer.
        QCOMPARE(QString::fromLatin1(out, int(GNum::g(value, out) - out)), text);
        QCOMPARE(GNum::g(value), text);
    }

    // The bytes written in place are those of QString::number(v, 'g', 6), ties of the binary
    // value at the sixth digit (Qt rounds them away from zero) and exponents included.
    void gInPlaceIsQtsG()
    {
        // A fixed seed gives every run the same values, so any failure can be repeated.
        std::mt19937_64 random(21);
        std::uniform_real_distribution<double> unit(0, 1);
        QVector<double> values{0,         -0.0,      1e-4,   9.99999e-5,   1e6,
                               999999.5,  100.0625,  0.0625, 12.3125,      -100.0625,
                               1e-5,      123456789, 1e300,  std::nan(""), INFINITY,
                               -INFINITY, 0.1,       2.5,    99.99995,     3.0517578125e-05};
        for (int i = 0; i < 200000; ++i) {
            // coordinates as the filter makes them, ties of sixteenths, and anything at all
            values << std::round(unit(random) * 4000) / 10 + double(float(unit(random) * 400));
            // These are multiples of 1/16 divided by 10^0 to 10^5; the undivided ones are exact
            // binary values that can tie at the sixth digit.
            values << std::round(unit(random) * 1e7) / 16 / std::pow(10.0, int(unit(random) * 6));
            // Mantissas in [0, 1) are scaled by 2^-40 up to 2^39 with alternating sign, which
            // reaches below 1e-4 and above 1e6, and so both exponent forms.
            values << std::ldexp(unit(random), int(unit(random) * 80) - 40) * (i % 2 ? 1 : -1);
        }
        for (double v : values) {
            char text[GNum::G_MAX];
            const QByteArray written(text, int(GNum::g(v, text) - text));
            // The first mismatch fails with the value written to 17 significant digits, which is
            // enough to tell any two doubles apart, followed by the bytes GNum wrote.
            if (written != QString::number(v, 'g', 6).toLatin1())
                QFAIL(qPrintable(QString("%1: %2").arg(v, 0, 'g', 17).arg(QString::fromLatin1(written))));
        }
    }
};

PELLION_TEST_MAIN(TestGNum)
#include "tst_gnum.moc"
