#pragma once

#include <QByteArray>

#include <vector>

// Which of two version strings is newer. A version is cut into parts (runs of digits, runs of
// other text, single separators) that are compared pairwise from the left.
class FvVersionComparator
{
public:
    enum CharacterType { kNumberType, kStringType, kSeparatorType };

    // -1 when versionA is older than versionB, 0 when both count as the same, +1 when newer.
    static int CompareVersions(QByteArray versionA, QByteArray versionB);
    static std::vector<QByteArray> SplitVersionString(const QByteArray &version);
    // The class of the first byte; an empty string counts as text.
    static CharacterType TypeOfCharacter(const QByteArray &character);

private:
    FvVersionComparator() {}
};
