#pragma once

// The names of the working files, spelled as they stand on disk: every place that writes, reads
// or removes one names it from here.
namespace WorkFiles {

// In the application directory (AppDir::file).
constexpr char kJob[] = "show.gcode";              // the job file the streamer sends
constexpr char kSelfTest[] = "firsttest.gcode";    // the self-test job, shipped beside the program
constexpr char kPicture[] = "24bit.jpg";           // the opened picture as the canvas shows it
constexpr char kPictureCopy[] = "24bit.png";       // the same, kept lossless for a picture with alpha
constexpr char kText[] = "font1.jpg";              // the last text drawn into a picture
constexpr char kDithered[] = "dear.png";           // the dithered copy of the last engraved picture
constexpr char kQrCode[] = "qr.png";               // the upload address as a QR symbol
constexpr char kRotated[] = "r_%1.png";            // a picture turned by %1 degrees
constexpr char kProjectStaging[] = "project";      // the project being saved, before it is packed
constexpr char kProjectOpened[] = "ds";            // the project opened last, unpacked
constexpr char kProjectUnpacked[] = "ds.unpacked"; // a project being opened, before it replaces that

// In the working directory: the pieces job preparation makes for item %1, and what it makes on
// the way to them.
constexpr char kDrawingPath[] = "svg_%1.gcode";
constexpr char kPicturePath[] = "pic_%1.gcode";
constexpr char kDrawingPiece[] = "printsvg_%1.gcode";
constexpr char kPicturePiece[] = "printpic_%1.gcode";
constexpr char kTraced[] = "out.svg";        // a picture traced into outlines
constexpr char kDxfBitmap[] = "saveDXF.bmp"; // a DXF drawing drawn into a bitmap

} // namespace WorkFiles
