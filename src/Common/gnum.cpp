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
    const int down = shift - (5 - exponent); // from 33 to 57 in the range served
    // Half up: the whole part of twice the value plus one, halved.
    return (uint64_t(scaled >> (down - 1)) + 1) >> 1;
}

// "000" to "999", each followed by the count of its trailing zeros.
struct Triples {
    char text[1000][4];
    constexpr Triples() : text()
    {
        for (int i = 0; i < 1000; ++i) {
            text[i][0] = char('0' + i / 100);
            text[i][1] = char('0' + i / 10 % 10);
            text[i][2] = char('0' + i % 10);
            text[i][3] = char(i == 0 ? 3 : i % 100 == 0 ? 2 : i % 10 == 0 ? 1 : 0);
        }
    }
};
constexpr Triples kTriples;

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
    // The six digits three at a time, and how many are left without the trailing zeros.
    const auto six = uint32_t(digits);
    const uint32_t high = six / 1000, low = six % 1000;
    char text[16];
    std::memcpy(text, kTriples.text[high], 4);
    std::memcpy(text + 3, kTriples.text[low], 4);
    std::memcpy(text + 6, "0000000000", 10);
    const int used = low ? 6 - kTriples.text[low][3] : 3 - kTriples.text[high][3];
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
    return fixed(v, 1, out);
}

char *fixed(float v, int decimals, char *out)
{
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    decimals = decimals < 1 ? 1 : decimals > 6 ? 6 : decimals;
    // A float times a power of ten up to a million is exact in double precision, so its nearest
    // whole number (an exact tie to the even one) holds the digits.
    const double scaled = double(v) * kScale[decimals];
    if (!(std::fabs(scaled) < 9.0e15)) {
        const auto result = std::to_chars(out, out + F1_MAX, double(v), std::chars_format::fixed, decimals);
        return result.ec == std::errc() ? result.ptr : out;
    }
    double whole = std::floor(std::fabs(scaled));
    const double rest = std::fabs(scaled) - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) == 1.0))
        whole += 1.0;
    const auto units = uint64_t(whole);
    if (std::signbit(v))
        *out++ = '-';
    char digits[24];
    int count = 0;
    const auto divisor = uint64_t(kScale[decimals]);
    for (uint64_t integral = units / divisor; count == 0 || integral; integral /= 10)
        digits[count++] = char('0' + integral % 10);
    while (count)
        *out++ = digits[--count];
    *out++ = '.';
    uint64_t fraction = units % divisor;
    for (int i = decimals - 1; i >= 0; --i) {
        out[i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    return out + decimals;
}

} // namespace GNum
