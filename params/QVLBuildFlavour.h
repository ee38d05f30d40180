// The one place that knows which host format this library is compiled for.
// Each CMake target defines QVL_BUILD_FLAVOUR (0 Pro Tools, 1 VST3, 2 Audio Unit); code asks
// the constants below instead of testing the macro.
#pragma once

#ifndef QVL_BUILD_FLAVOUR
#error "QVL_BUILD_FLAVOUR must be defined by the build (0 Pro Tools, 1 VST3, 2 Audio Unit)"
#endif

namespace Quorvale {

enum class EQVLBuildFlavour { kProTools = 0, kVST3 = 1, kAudioUnit = 2 };

constexpr EQVLBuildFlavour kQVLBuildFlavour = static_cast<EQVLBuildFlavour>(QVL_BUILD_FLAVOUR);
constexpr bool kQVLIsProToolsBuild = kQVLBuildFlavour == EQVLBuildFlavour::kProTools;
constexpr bool kQVLIsVST3Build = kQVLBuildFlavour == EQVLBuildFlavour::kVST3;
constexpr bool kQVLIsAudioUnitBuild = kQVLBuildFlavour == EQVLBuildFlavour::kAudioUnit;

// First parameter key / host index: Pro Tools counts its controls from 1, the others from 0.
constexpr long kQVLFirstParameterIndex = kQVLIsProToolsBuild ? 1 : 0;

// Name of the flavour, for tools and test output.
constexpr const char* kQVLBuildFlavourName =
    kQVLIsProToolsBuild ? "Pro Tools" : (kQVLIsVST3Build ? "VST3" : "Audio Unit");

}  // namespace Quorvale

// Symbol visibility of what only the Pro Tools bundle exports (hidden in the other flavours).
#if QVL_BUILD_FLAVOUR == 0
#define QVL_PROTOOLS_ONLY_EXPORT __attribute__((visibility("default")))
#else
#define QVL_PROTOOLS_ONLY_EXPORT __attribute__((visibility("hidden")))
#endif
