// The SVG geometry reader on any input: it either refuses the document or gives a model whose
// paths are whole cubic chains of finite points.
#include "FileProcessor/svg2gcode/svggeometry.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), int(size));
    for (const char *units : {"mm", "px"}) {
        NSVGimage *image = nsvgParse(document, units, units[0] == 'm' ? 0.1f : 96.0f);
        if (!image)
            continue;
        for (const NSVGshape &shape : image->shapes) {
            for (const NSVGpath &path : shape.paths) {
                if (path.npts < 4 || (path.npts - 1) % 3 != 0 || path.pts.size() != size_t(path.npts) * 2)
                    std::abort();
                for (float v : path.pts) {
                    if (!std::isfinite(v))
                        std::abort();
                }
            }
        }
        nsvgDelete(image);
    }
    return 0;
}
