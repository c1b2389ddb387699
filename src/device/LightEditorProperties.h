#pragma once
// The dynamic properties a device object sets on its lighting editor
// ("LightControlItem"): devices cannot name the editor's class, so they hand
// it the records this way and the editor shows what it is given.
namespace device::light_editor {

inline constexpr const char* kDeviceKind = "lightdevicekind";      // int: device type code
inline constexpr const char* kModeNames = "lightmodes";            // QStringList: text ids
inline constexpr const char* kModesVisible = "lightmodesvisible";  // QVariantList of bool
inline constexpr const char* kLightInfo = "lightinfo";             // QVariantList: the 14 bytes
inline constexpr const char* kAudioLightInfo = "audiolightinfo";   // QVariantList: three words
inline constexpr const char* kLayoutFile = "XML\\CustomControlXML\\LightControl.xml";
inline constexpr const char* kName = "LightControlItem";

}  // namespace device::light_editor
