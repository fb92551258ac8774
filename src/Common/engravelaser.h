#pragma once

#include <QString>
#include <QVariant>

// The engrave values of a "laser" group: "Config.ini" [laser] for the next job, or a project's.
// Read afresh at every call, as every setting is, and kept as stored: a missing key gives its
// default.
struct EngraveLaser {
    // "carv_type": the picture as it is, or a dithered copy of it (the panel's "黑白", "灰度").
    enum PictureType { Plain = 0, Dithered = 1 };

    QVariant pictureType; // "carv_type"
    QVariant power;       // "p_power", percent
    QVariant powerTime;   // "p_power_time", the dwell per dark pixel
    QVariant moveSpeed;   // "p_move_speed"
    QVariant rowStep;     // "r_per_pixcel", rows
    QVariant columnStep;  // "v_per_pixcel", columns

    // The picture type as the list index that the panel selects and a project stores: a text
    // that is no whole number gives 0.
    int pictureIndex() const;

    // The raster's numbers: the whole part of what was typed, 0 for a text that is no number.
    struct Whole {
        int pictureType = 0;
        int power = 0;
        int powerTime = 0;
        int rowStep = 0;
        int columnStep = 0;
    };
    Whole whole() const;

    static EngraveLaser current();
    // The "laser" group of a settings file of the application directory.
    static EngraveLaser read(const QString &file);
};
