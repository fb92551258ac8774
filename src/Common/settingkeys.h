#pragma once

// The names in the settings files, spelled as the files hold them: every read and write of a
// setting names its file, group and key from here.
namespace Settings {

// The settings files, by the names they have in the application directory.
constexpr char kPellion[] = "Pellion.ini";
constexpr char kConfig[] = "Config.ini";
constexpr char kMaterial[] = "material.ini";
// A project's settings: the one being saved, the one opened last and one being unpacked.
constexpr char kProjectSaved[] = "project/config.ini";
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

} // namespace Settings
