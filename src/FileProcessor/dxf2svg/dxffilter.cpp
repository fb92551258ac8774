#include "dxffilter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace DxfFilter {

namespace {

const char *const kept[] = {"SECTION",  "ENDSEC", "EOF",    "TABLE",  "ENDTAB", "LAYER",
                            "BLOCK",    "ENDBLK", "LINE",   "ARC",    "CIRCLE", "LWPOLYLINE",
                            "POLYLINE", "VERTEX", "SEQEND", "INSERT", "POINT",  "3DFACE"};

std::string trimmed(const std::string &s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool groupCode(const std::string &line, long *code)
{
    const std::string s = trimmed(line);
    if (s.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    *code = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool isKept(const std::string &record)
{
    return std::find(std::begin(kept), std::end(kept), record) != std::end(kept);
}

} // namespace

std::string keepDrawable(const std::string &text)
{
    std::istringstream in(text);
    std::string out;
    out.reserve(text.size());
    // A vertex takes at least four lines ("10", x, "20", y), so no real count is larger.
    const long maxVertices = long(std::count(text.begin(), text.end(), '\n') / 4 + 1);
    std::string codeLine, value;
    bool keep = true;
    std::string record;
    while (std::getline(in, codeLine)) {
        long code = 0;
        if (!groupCode(codeLine, &code) || !std::getline(in, value))
            break;
        value = trimmed(value);
        if (code == 0) {
            record = value;
            keep = isKept(record);
        }
        if (!keep)
            continue;
        if (record == "LWPOLYLINE" && code == 90) {
            long count = 0;
            if (groupCode(value, &count) && count > maxVertices)
                value = std::to_string(maxVertices);
        }
        out += std::to_string(code);
        out += '\n';
        out += value;
        out += '\n';
    }
    return out;
}

bool readFile(const std::string &path, std::string *text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    text->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

} // namespace DxfFilter
