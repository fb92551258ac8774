#include "testsupport.h"

#include "Common/gnum.h"

#include <cmath>
#include <random>

class TestGNum : public QObject
{
    Q_OBJECT
private slots:
    // The bytes written in place are those of QString::number(v, 'g', 6), ties of the binary
    // value at the sixth digit (Qt rounds them away from zero) and exponents included.
    void gInPlaceIsQtsG()
    {
        std::mt19937_64 random(21);
        std::uniform_real_distribution<double> unit(0, 1);
        QVector<double> values{0,         -0.0,      1e-4,   9.99999e-5,   1e6,
                               999999.5,  100.0625,  0.0625, 12.3125,      -100.0625,
                               1e-5,      123456789, 1e300,  std::nan(""), INFINITY,
                               -INFINITY, 0.1,       2.5,    99.99995,     3.0517578125e-05};
        for (int i = 0; i < 200000; ++i) {
            // coordinates as the filter makes them, ties of sixteenths, and anything at all
            values << std::round(unit(random) * 4000) / 10 + double(float(unit(random) * 400));
            values << std::round(unit(random) * 1e7) / 16 / std::pow(10.0, int(unit(random) * 6));
            values << std::ldexp(unit(random), int(unit(random) * 80) - 40) * (i % 2 ? 1 : -1);
        }
        for (double v : values) {
            char text[GNum::G_MAX];
            const QByteArray written(text, int(GNum::g(v, text) - text));
            if (written != QString::number(v, 'g', 6).toLatin1())
                QFAIL(qPrintable(QString("%1: %2").arg(v, 0, 'g', 17).arg(QString::fromLatin1(written))));
        }
    }
};

PELLION_TEST_MAIN(TestGNum)
#include "tst_gnum.moc"
