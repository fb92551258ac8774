#pragma once

#include <QString>

#include <type_traits>

// Finds the move of a line of path G-code as the placement filter's patterns read it: the cutting
// move "G1 [wds]* *X([0-9]*.[0-9]*) *Y([0-9]*.[0-9]*)" and the travel move the same with "G0",
// with the numbers as QString::toFloat() reads them. Lines come as char (plain ASCII) or ushort
// (UTF-16) ranges.
namespace MoveScanner {

struct Move {
    float x, y;
};

// The move a pass takes of a line: the one it prefers (first, "1" for the cutting move, "0" for
// the travel move), else the other; axis 0 when the line has neither. x is the text of its x.
template <typename Ch> struct LineMove {
    char axis = 0;
    Move at{0, 0};
    const Ch *x = nullptr, *xEnd = nullptr;
};

template <typename Ch> LineMove<Ch> lineMove(const Ch *begin, const Ch *end, char first);

template <typename Ch> bool startsWith(const Ch *begin, const Ch *end, const char *text)
{
    for (; *text; ++text, ++begin)
        if (begin == end || *begin != Ch(*text))
            return false;
    return true;
}

// A line's text, for the log.
template <typename Ch> QString lineText(const Ch *begin, const Ch *end)
{
    if constexpr (std::is_same_v<Ch, char>)
        return QString::fromLatin1(begin, int(end - begin));
    else
        return QString(reinterpret_cast<const QChar *>(begin), int(end - begin));
}

} // namespace MoveScanner
