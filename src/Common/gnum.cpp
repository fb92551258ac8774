#include "gnum.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace GNum {

QString g(double v)
{
    return QString::number(v, 'g', 6);
}

namespace {

// The six significant digits of |v| rounded as Qt rounds (half up, on the exact binary value),
// for 10^exponent <= |v| < 10^(exponent + 1) with exponent from -4 to 5: |v| is a whole number
// times a power of two, so |v| * 10^(5 - exponent) is worked out exactly in 128 bits.
uint64_t sixDigits(double v, int exponent)
{
    static constexpr uint64_t fives[] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int biased = int(bits >> 52 & 0x7ff); // normal: |v| >= 1e-4
    const uint64_t mantissa = (bits & ((uint64_t(1) << 52) - 1)) | uint64_t(1) << 52;
    const int shift = 1075 - biased; // |v| = mantissa / 2^shift
    const unsigned __int128 scaled = (unsigned __int128)mantissa * fives[5 - exponent];
    const int down = shift - (5 - exponent); // > 0 in the range served
    const unsigned __int128 whole = scaled >> down;
    const unsigned __int128 rest = scaled - (whole << down);
    return uint64_t(whole) + (rest >= (unsigned __int128)1 << (down - 1) ? 1 : 0);
}

// "00" to "99".
constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                          "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                          "8081828384858687888990919293949596979899";

char *qtG(double v, char *out)
{
    const QByteArray text = g(v).toLatin1();
    const int length = std::min(int(text.size()), G_MAX);
    std::memcpy(out, text.constData(), size_t(length));
    return out + length;
}

} // namespace

char *g(double v, char *out)
{
    // Qt's "%g" for the numbers coordinates are; others (an exponent, no number) are left to Qt
    // itself.
    const double magnitude = std::fabs(v);
    if (!(magnitude >= 1e-4 && magnitude < 999999.0)) {
        if (v != 0)
            return qtG(v, out);
        *out = '0'; // negative zero too
        return out + 1;
    }
    int exponent = magnitude >= 1 ? (magnitude >= 1e3 ? (magnitude >= 1e4 ? (magnitude >= 1e5 ? 5 : 4) : 3)
                                                      : (magnitude >= 1e2   ? 2
                                                         : magnitude >= 1e1 ? 1
                                                                            : 0))
                                  : (magnitude >= 1e-1   ? -1
                                     : magnitude >= 1e-2 ? -2
                                     : magnitude >= 1e-3 ? -3
                                                         : -4);
    uint64_t digits = sixDigits(v, exponent);
    // The guess of the exponent can be one off at a power of ten, and rounding can reach the next.
    if (digits < 100000 && exponent > -4)
        digits = sixDigits(v, --exponent);
    if (digits >= 1000000) {
        digits = 100000;
        ++exponent;
    }
    if (digits < 100000) // below 1e-4 after all
        return qtG(v, out);
    // The six digits two at a time, and how many are left without the trailing zeros.
    const auto six = uint32_t(digits);
    const uint32_t top = six / 10000, rest = six % 10000, middle = rest / 100, low = rest % 100;
    char text[16];
    std::memcpy(text, kPairs + 2 * top, 2);
    std::memcpy(text + 2, kPairs + 2 * middle, 2);
    std::memcpy(text + 4, kPairs + 2 * low, 2);
    std::memcpy(text + 6, "0000000000", 10);
    const int used = low ? (low % 10 ? 6 : 5) : middle ? (middle % 10 ? 4 : 3) : (top % 10 ? 2 : 1);
    if (std::signbit(v))
        *out++ = '-';
    // Fixed-size copies: out holds G_MAX characters, and only what is returned counts.
    if (exponent < 0) {
        std::memcpy(out, "0.000", 5);
        out += 1 - exponent;
        std::memcpy(out, text, 8);
        return out + used;
    }
    const int whole = exponent + 1;
    std::memcpy(out, text, 8);
    if (used <= whole)
        return out + whole;
    out[whole] = '.';
    std::memcpy(out + whole + 1, text + whole, 8);
    return out + used + 1;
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
