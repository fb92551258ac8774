#include "dxffilter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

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

// Group codes whose values are texts; every other code carries a number.
bool isTextCode(long code)
{
    return (code >= 0 && code <= 9) || (code >= 100 && code <= 109) || (code >= 300 && code <= 369) ||
           (code >= 390 && code <= 399) || (code >= 410 && code <= 419) || (code >= 430 && code <= 439) ||
           (code >= 470 && code <= 481) || (code >= 999 && code <= 1009);
}

bool isKept(const std::string &record)
{
    return std::find(std::begin(kept), std::end(kept), record) != std::end(kept);
}

struct Group {
    long code;
    std::string value;
};
using Record = std::vector<Group>;

// The reader keeps the vertices of a lightweight polyline in an array of the declared count and
// takes x, y and bulge from it unset where the text gives none: every vertex gets all three,
// after the other groups, and the count is there and at most the number of vertices given.
Record lightweightPolyline(const Record &record)
{
    struct Vertex {
        std::string x, y = "0", bulge = "0";
    };
    std::vector<Vertex> vertices;
    Record result;
    for (const Group &group : record) {
        if (group.code == 10)
            vertices.push_back({group.value});
        else if (group.code == 20 || group.code == 42) {
            if (!vertices.empty())
                (group.code == 20 ? vertices.back().y : vertices.back().bulge) = group.value;
        } else
            result.push_back(group);
    }
    // Without a count of its own the reader would go on with the previous polyline's.
    bool counted = false;
    for (Group &group : result) {
        if (group.code != 90)
            continue;
        counted = true;
        // Read as the reader would (the leading digits), then written back clean and bounded.
        const long declared = std::strtol(group.value.c_str(), nullptr, 10);
        group.value = std::to_string(std::clamp(declared, 0L, long(vertices.size())));
    }
    if (!counted)
        result.push_back({90, std::to_string(vertices.size())});
    for (const Vertex &vertex : vertices) {
        result.push_back({10, vertex.x});
        result.push_back({20, vertex.y});
        result.push_back({42, vertex.bulge});
    }
    return result;
}

// Records that draw nothing of their own: the viewports of paper space, the attribute definitions
// of blocks, and the frame of sections, blocks and vertex lists.
const char *const uncounted[] = {"SECTION", "ENDSEC", "EOF",    "BLOCK",   "ENDBLK",
                                 "VERTEX",  "SEQEND", "ATTDEF", "VIEWPORT"};

std::string groupValue(const Record &record, long code)
{
    for (const Group &group : record)
        if (group.code == code)
            return group.value;
    return std::string();
}

// Where the reading stands: the section, the block definition and a polyline mesh whose vertices
// are left out with it.
struct Place {
    std::string section;
    bool inBlock = false;
    std::string block;
    bool inMesh = false;
};

// Follows the file's structure and counts what is not drawn; false for a record left out.
bool follow(const Record &record, Place *place, NotDrawn *notDrawn)
{
    if (record.empty() || record.front().code != 0)
        return true;
    const std::string &kind = record.front().value;
    if (kind == "SECTION") {
        place->section = groupValue(record, 2);
        place->inBlock = false;
    } else if (kind == "BLOCK") {
        place->inBlock = true;
        place->block = groupValue(record, 2);
    } else if (kind == "ENDBLK") {
        place->inBlock = false;
    }
    if (place->inMesh) {
        if (kind == "VERTEX")
            return false;
        place->inMesh = false;
        if (kind == "SEQEND")
            return false;
    }
    const bool drawing = place->section == "ENTITIES" || (place->section == "BLOCKS" && place->inBlock);
    if (!drawing)
        return true;
    // A polygon mesh (16) or a polyface mesh (64): its vertices are no outline.
    const bool mesh =
        kind == "POLYLINE" && (std::strtol(groupValue(record, 70).c_str(), nullptr, 10) & (16 | 64)) != 0;
    place->inMesh = mesh;
    const bool counted =
        mesh || kind == "POINT" || kind == "3DFACE" ||
        (!isKept(kind) && std::find(std::begin(uncounted), std::end(uncounted), kind) == std::end(uncounted));
    if (counted && notDrawn)
        ++(place->inBlock ? notDrawn->blocks[place->block] : notDrawn->outside)[kind];
    return !mesh;
}

void appendRecord(std::string *out, const Record &record)
{
    // Groups ahead of the first record pass as they are; of the records only the kept ones.
    if (!record.empty() && record.front().code == 0 && !isKept(record.front().value))
        return;
    const bool lightweight =
        !record.empty() && record.front().code == 0 && record.front().value == "LWPOLYLINE";
    for (const Group &group : lightweight ? lightweightPolyline(record) : record) {
        *out += std::to_string(group.code);
        *out += '\n';
        *out += group.value;
        *out += '\n';
    }
}

} // namespace

std::string keepDrawable(const std::string &text, NotDrawn *notDrawn)
{
    Place place;
    std::istringstream in(text);
    std::string out;
    out.reserve(text.size());
    Record record;
    std::string codeLine, value;
    while (std::getline(in, codeLine)) {
        long code = 0;
        if (!groupCode(codeLine, &code) || !std::getline(in, value))
            break;
        if (code == 0) {
            if (follow(record, &place, notDrawn))
                appendRecord(&out, record);
            record.clear();
        }
        // The reader sees a value up to its first zero byte, and leaves a number unset when
        // its text is empty.
        value = trimmed(value.substr(0, value.find('\0')));
        if (value.empty() && !isTextCode(code))
            value = "0";
        // Some writers put decimal commas into numbers.
        if (!isTextCode(code))
            std::replace(value.begin(), value.end(), ',', '.');
        record.push_back({code, value});
    }
    if (follow(record, &place, notDrawn))
        appendRecord(&out, record);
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
