#include "gnum.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace GNum {

QString g(double v)
{
    return QString::number(v, 'g', 6);
}

QString printfG(double v)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6);
    return QString::fromLatin1(text, result.ec == std::errc() ? int(result.ptr - text) : 0);
}

QString f1(double v)
{
    char text[F1_MAX];
    return QString::fromLatin1(text, int(f1(v, text) - text));
}

char *f1(double v, char *out)
{
    // to_chars rounds like printf and ignores the locale; QString::number rounds ties away from zero.
    const auto result = std::to_chars(out, out + F1_MAX, v, std::chars_format::fixed, 1);
    return result.ec == std::errc() ? result.ptr : out;
}

char *f1(float v, char *out)
{
    // Ten times a float is exact in double precision, so its nearest whole number (an exact tie
    // to the even one) holds the digits.
    const double tenfold = double(v) * 10.0;
    if (!(std::fabs(tenfold) < 9.0e15))
        return f1(double(v), out);
    double whole = std::floor(std::fabs(tenfold));
    const double rest = std::fabs(tenfold) - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) == 1.0))
        whole += 1.0;
    auto tenths = uint64_t(whole);
    if (std::signbit(v))
        *out++ = '-';
    char digits[20];
    int count = 0;
    for (uint64_t units = tenths / 10; count == 0 || units; units /= 10)
        digits[count++] = char('0' + units % 10);
    while (count)
        *out++ = digits[--count];
    *out++ = '.';
    *out++ = char('0' + tenths % 10);
    return out;
}

} // namespace GNum
