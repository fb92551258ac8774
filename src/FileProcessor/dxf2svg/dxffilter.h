#pragma once

#include <map>
#include <string>

// dxflib is not safe on hostile input in several entity readers we have no use for (splines,
// hatches, leaders, line types...), and it reads numbers it was never given as unset memory.
// Before a drawing reaches it, only the records that the adapters read are kept, empty numbers
// become 0, and every vertex of a lightweight polyline is written out in full, no more of them
// declared than given. A decimal comma in a number becomes a point.
namespace DxfFilter {

// Entities that are not drawn, by kind: those left out here, points and 3D faces, and polyline
// meshes (left out with their vertices).
struct NotDrawn {
    std::map<std::string, int> outside;                       // outside block definitions
    std::map<std::string, std::map<std::string, int>> blocks; // by block name
};

// The group text of a DXF drawing with only sections, layers, blocks and the entities that are
// drawn or printed. Reading stops at a group code that is no number.
std::string keepDrawable(const std::string &text, NotDrawn *notDrawn = nullptr);

// Reads a whole file; false when it cannot be opened.
bool readFile(const std::string &path, std::string *text);

} // namespace DxfFilter
