#pragma once

// The running build's version (the project's version in CMake).
#ifndef PELLION_VERSION
#define PELLION_VERSION "0"
#endif

// The names in the settings files, spelled as the files hold them: every read and write of a
// setting names its file, group and key from here.
namespace Settings {

// The settings files, by the names they have in the application directory.
constexpr char kPellion[] = "Pellion.ini";
constexpr char kConfig[] = "Config.ini";
constexpr char kMaterial[] = "material.ini";
// A project's settings: the one opened last and one being unpacked.
constexpr char kProjectOpened[] = "ds/config.ini";
constexpr char kProjectUnpacked[] = "ds.unpacked/config.ini";

namespace Group {
constexpr char kMode[] = "mode";     // "Pellion.ini"
constexpr char kFont[] = "font";     // "Pellion.ini"
constexpr char kLaser[] = "laser";   // "Config.ini" and a project's
constexpr char kUpdate[] = "update"; // "Config.ini"
// "material.ini" holds one group per material, named as the material ("Wood", ...).
} // namespace Group

namespace Key {
// "Pellion.ini" [mode]
constexpr char kSerial[] = "serial";
constexpr char kShowSerial[] = "showserial";
constexpr char kLanguage[] = "language";
constexpr char kMode[] = "mode";
constexpr char kUnit[] = "unit";
// "Pellion.ini" [font]
constexpr char kFont[] = "font";
constexpr char kFontSize[] = "font_size";

// "Config.ini" [laser]: the job kind, the material and the engrave values
constexpr char kPrintKind[] = "kPrint";
constexpr char kMaterial[] = "material";
constexpr char kMaterialIndex[] = "m_value";
constexpr char kPictureType[] = "carv_type";
constexpr char kEngravePower[] = "p_power";
constexpr char kPowerTime[] = "p_power_time";
constexpr char kMoveSpeed[] = "p_move_speed";
constexpr char kRowStep[] = "r_per_pixcel";
constexpr char kColumnStep[] = "v_per_pixcel";
// "Config.ini" [laser]: the last opened folder, the picture scale and the login passwords
constexpr char kDir[] = "dir";
constexpr char kScale[] = "scale";
constexpr char kPass[] = "pass";
constexpr char kRecoveryPass[] = "recovery_pass";
constexpr char kPassLost[] = "pass_lost";

// "material.ini" [<material>], and a project's [laser] for a cut
constexpr char kTimes[] = "times";
constexpr char kPowerHigh[] = "laserPowerHigh";
constexpr char kPowerLow[] = "laserPowerLow";
constexpr char kSpeed[] = "laserSpeed";
constexpr char kTravelSpeed[] = "laserTravelSpeed";

// "Config.ini" [update]
constexpr char kUrl[] = "url";
constexpr char kVersion[] = "version";
constexpr char kPageZh[] = "page_zh";
constexpr char kPageEn[] = "page_en";

// A project's [laser]: the print kind and the material's group name beside its display text
constexpr char kType[] = "type";
constexpr char kMaterialKey[] = "materialKey";
// A project's item groups
constexpr char kName[] = "name";
constexpr char kBfont[] = "bfont";
constexpr char kX[] = "x";
constexpr char kY[] = "y";
constexpr char kWidth[] = "width";
constexpr char kHeight[] = "height";
} // namespace Key

// Values with a meaning of their own.
namespace Value {
// [mode] "unit"
constexpr char kMillimetre[] = "mm";
constexpr char kInch[] = "inch";
// [mode] "language"
constexpr char kChinese[] = "zh";
constexpr char kEnglish[] = "en";
// [mode] "mode"
constexpr char kNormal[] = "normal";
constexpr char kExpert[] = "expert";
// [laser] "kPrint"
constexpr char kCut[] = "Cut";
constexpr char kCarve[] = "Carve";
} // namespace Value

// What a setting holds, as its readers take it. A missing key reads as the setting's default; a
// value that its kind cannot take reads as the empty value of its kind (an empty text, false, 0).
enum class Kind {
    Text,   // a text
    Flag,   // "true" or "false"
    Index,  // an entry of a list, as a whole number
    Whole,  // a number as typed ("33.5"), read as its whole part (SettingNumber::whole)
    Number, // a number, 0 unless finite
};

// One setting: its file, group and key, what it holds and what a missing key reads as (the value
// of a fresh installation; nullptr: the kind's empty value). A group of nullptr is one of several
// groups of the same keys (a material's), named with each read and write.
template <Kind K> struct Setting {
    const char *file;
    const char *group;
    const char *key;
    const char *byDefault;
};

// Every setting of the application's own files, declared once.
namespace Declared {
// "Pellion.ini" [mode]
constexpr Setting<Kind::Text> kSerial{kPellion, Group::kMode, Key::kSerial, nullptr};
constexpr Setting<Kind::Flag> kShowSerial{kPellion, Group::kMode, Key::kShowSerial, "false"};
constexpr Setting<Kind::Text> kLanguage{kPellion, Group::kMode, Key::kLanguage, nullptr};
constexpr Setting<Kind::Text> kMode{kPellion, Group::kMode, Key::kMode, Value::kNormal};
constexpr Setting<Kind::Text> kUnit{kPellion, Group::kMode, Key::kUnit, Value::kMillimetre};
// "Pellion.ini" [font]
constexpr Setting<Kind::Index> kFont{kPellion, Group::kFont, Key::kFont, nullptr};
constexpr Setting<Kind::Index> kFontSize{kPellion, Group::kFont, Key::kFontSize, "0"};

// "Config.ini" [laser]
constexpr Setting<Kind::Text> kPrintKind{kConfig, Group::kLaser, Key::kPrintKind, Value::kCut};
constexpr Setting<Kind::Text> kMaterial{kConfig, Group::kLaser, Key::kMaterial, "Wood"};
constexpr Setting<Kind::Index> kMaterialIndex{kConfig, Group::kLaser, Key::kMaterialIndex, "0"};
constexpr Setting<Kind::Whole> kPictureType{kConfig, Group::kLaser, Key::kPictureType, "1"};
constexpr Setting<Kind::Whole> kEngravePower{kConfig, Group::kLaser, Key::kEngravePower, "95"};
constexpr Setting<Kind::Whole> kPowerTime{kConfig, Group::kLaser, Key::kPowerTime, "6"};
constexpr Setting<Kind::Whole> kMoveSpeed{kConfig, Group::kLaser, Key::kMoveSpeed, "1200"};
constexpr Setting<Kind::Whole> kRowStep{kConfig, Group::kLaser, Key::kRowStep, "1"};
constexpr Setting<Kind::Whole> kColumnStep{kConfig, Group::kLaser, Key::kColumnStep, "1"};
constexpr Setting<Kind::Text> kDir{kConfig, Group::kLaser, Key::kDir, nullptr};
constexpr Setting<Kind::Number> kScale{kConfig, Group::kLaser, Key::kScale, "1"};
constexpr Setting<Kind::Text> kPass{kConfig, Group::kLaser, Key::kPass, nullptr};
constexpr Setting<Kind::Text> kRecoveryPass{kConfig, Group::kLaser, Key::kRecoveryPass, nullptr};
// True after a damaged "Config.ini" took the password with it, until a new one is set.
constexpr Setting<Kind::Flag> kPassLost{kConfig, Group::kLaser, Key::kPassLost, "false"};

// "material.ini" [<material>]
constexpr Setting<Kind::Whole> kTimes{Settings::kMaterial, nullptr, Key::kTimes, "1"};
constexpr Setting<Kind::Number> kPowerHigh{Settings::kMaterial, nullptr, Key::kPowerHigh, "100"};
constexpr Setting<Kind::Number> kPowerLow{Settings::kMaterial, nullptr, Key::kPowerLow, nullptr};
constexpr Setting<Kind::Whole> kSpeed{Settings::kMaterial, nullptr, Key::kSpeed, "400"};
constexpr Setting<Kind::Whole> kTravelSpeed{Settings::kMaterial, nullptr, Key::kTravelSpeed, "2000"};

// "Config.ini" [update], read and never written; a missing version is the running build's.
constexpr Setting<Kind::Text> kUrl{kConfig, Group::kUpdate, Key::kUrl, nullptr};
constexpr Setting<Kind::Text> kVersion{kConfig, Group::kUpdate, Key::kVersion, PELLION_VERSION};
constexpr Setting<Kind::Text> kPageZh{kConfig, Group::kUpdate, Key::kPageZh, nullptr};
constexpr Setting<Kind::Text> kPageEn{kConfig, Group::kUpdate, Key::kPageEn, nullptr};
} // namespace Declared

} // namespace Settings
