// The two class IDs of the VST3 plug-in and the factory's maker information (the web site is
// the editor's maker setting, scheme and host only). The class IDs are
// fixed for good: host sessions and saved states carry the processor's.
#pragma once

#include "platform/vst3/funknown.h"

namespace Quorvale {

inline constexpr Steinberg::FUID kQVLFretForgeProcessorUID{0x05D1888A, 0xE3BFFCEE, 0x45452C85,
                                                          0x939C4405};
inline constexpr Steinberg::FUID kQVLFretForgeControllerUID{0x6AD4BD23, 0xABE371E3, 0x91F53138,
                                                           0xB6374996};

inline constexpr char kQVLVST3Vendor[] = "Quorvale";
inline constexpr char kQVLVST3Email[] = "mailto:support@quorvale.example";
inline constexpr char kQVLVST3ProcessorName[] = "Velvet Grind";
inline constexpr char kQVLVST3ControllerName[] = "Velvet GrindController";
inline constexpr char kQVLVST3SubCategories[] = "Fx";
inline constexpr char kQVLVST3Version[] = "1.0.0.4";
inline constexpr char kQVLVST3SDKVersion[] = "VST 3.5.1";

}  // namespace Quorvale
