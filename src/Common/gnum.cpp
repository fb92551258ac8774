#include "gnum.h"

#include <charconv>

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

} // namespace GNum
