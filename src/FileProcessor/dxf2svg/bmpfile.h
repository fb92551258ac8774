#pragma once

#include <QString>

#include <opencv2/core.hpp>

// Writes a picture of three 8-bit channels (blue, green, red) as an uncompressed 24-bit Windows
// bitmap, byte for byte as OpenCV's image codecs write a ".bmp", without loading them.
namespace BmpFile {

// False for another kind of picture, one without pixels, or a file that cannot be written
// whole; nothing is left of the file then.
bool write(const cv::Mat &image, const QString &path);

} // namespace BmpFile
