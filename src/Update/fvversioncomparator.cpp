/*
 * Decides which of two version strings is newer. SplitVersionString cuts each string into parts by
 * the byte classes of typeOfByte. CompareVersions then walks both part lists in step, comparing
 * digit runs numerically and text runs byte by byte. Classes are ASCII only: digits are numbers,
 * ASCII whitespace and punctuation are separators, and every other byte is text, each byte of a
 * multibyte UTF-8 character included.
 */
#include "fvversioncomparator.h"

#include <cstring>

namespace {

FvVersionComparator::CharacterType typeOfByte(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return FvVersionComparator::kNumberType;
    // The range from '\t' to '\r' is tab, line feed, vertical tab, form feed and carriage return.
    const bool space = c == ' ' || (c >= '\t' && c <= '\r');
    // The four ranges are the ASCII punctuation blocks around digits and letters: '!' to '/', ':'
    // to '@', '[' to '`', '{' to '~'.
    const bool punct = (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
                       (c >= 0x7B && c <= 0x7E);
    return space || punct ? FvVersionComparator::kSeparatorType : FvVersionComparator::kStringType;
}

// Digit runs of any length: leading zeros do not count, then the longer run is the larger
// number, and runs of one length compare digit by digit.
int compareNumbers(const QByteArray &a, const QByteArray &b)
{
    int i = 0;
    // Stops one short of the end so an all-zero run keeps one '0'; "007" vs "10" trims to "7"
    // (length 1) against "10" (length 2) and gives -1.
    while (i < a.size() - 1 && a.at(i) == '0')
        ++i;
    int j = 0;
    while (j < b.size() - 1 && b.at(j) == '0')
        ++j;
    const int lengthA = a.size() - i;
    const int lengthB = b.size() - j;
    if (lengthA != lengthB)
        return lengthA > lengthB ? 1 : -1;
    // On equal-length digit runs, byte order is numeric order, since '0' to '9' are consecutive.
    const int order = std::memcmp(a.constData() + i, b.constData() + j, size_t(lengthA));
    return order > 0 ? 1 : (order < 0 ? -1 : 0);
}

int compareText(const QByteArray &a, const QByteArray &b)
{
    // A run that is a prefix of the other is older, as in "rc" against "rcx".
    const int common = qMin(a.size(), b.size());
    const int order = std::memcmp(a.constData(), b.constData(), size_t(common));
    if (order != 0)
        return order > 0 ? 1 : -1;
    if (a.size() == b.size())
        return 0;
    return a.size() > b.size() ? 1 : -1;
}

} // namespace

FvVersionComparator::CharacterType FvVersionComparator::TypeOfCharacter(const QByteArray &character)
{
    if (character.isEmpty())
        return kStringType;
    return typeOfByte(static_cast<unsigned char>(character.at(0)));
}

std::vector<QByteArray> FvVersionComparator::SplitVersionString(const QByteArray &version)
{
    std::vector<QByteArray> parts;
    if (version.isEmpty())
        return parts;
    QByteArray current(1, version.at(0));
    CharacterType previous = TypeOfCharacter(current);
    for (int i = 1; i < version.size(); ++i) {
        const char c = version.at(i);
        const CharacterType type = typeOfByte(static_cast<unsigned char>(c));
        // A separator never grows, so each separator byte is its own part; "1.10b2" splits into
        // "1", ".", "10", "b", "2", and "1..2" into "1", ".", ".", "2".
        if (previous == kSeparatorType || type != previous) {
            parts.push_back(current);
            current = QByteArray(1, c);
        } else {
            current.append(c);
        }
        previous = type;
    }
    parts.push_back(current);
    return parts;
}

int FvVersionComparator::CompareVersions(QByteArray versionA, QByteArray versionB)
{
    const std::vector<QByteArray> partsA = SplitVersionString(versionA);
    const std::vector<QByteArray> partsB = SplitVersionString(versionB);
    const size_t common = qMin(partsA.size(), partsB.size());
    for (size_t i = 0; i < common; ++i) {
        const QByteArray &a = partsA[i];
        const QByteArray &b = partsB[i];
        const CharacterType typeA = TypeOfCharacter(a);
        const CharacterType typeB = TypeOfCharacter(b);
        if (typeA == typeB) {
            int order = 0;
            // Two separators compare equal whatever their bytes, so "1.2" and "1-2" are the same
            // version.
            if (typeA == kNumberType)
                order = compareNumbers(a, b);
            else if (typeA == kStringType)
                order = compareText(a, b);
            if (order != 0)
                return order;
        } else if (typeA == kStringType || typeB == kStringType) {
            // A part that is not text is newer than one that is.
            return typeA == kStringType ? -1 : 1;
        } else {
            // A number is newer than a separator.
            return typeA == kNumberType ? 1 : -1;
        }
    }
    // "1.0" against "1.0b" has B going on with "b", text, so A is newer (+1); "1.0" against
    // "1.0.1" has B going on with ".", so A is older (-1).
    if (partsA.size() == partsB.size())
        return 0;
    // The longer version goes on: older when it goes on with text, newer otherwise.
    if (partsA.size() > partsB.size())
        return TypeOfCharacter(partsA[common]) == kStringType ? -1 : 1;
    return TypeOfCharacter(partsB[common]) == kStringType ? 1 : -1;
}
