// Identity of the Pro Tools plug-in: the library's own codes, passed through unchanged.
#pragma once

#include "platform/digidesign/FicBase.h"

constexpr const char* kQVLManufacturerName = "Quorvale";
constexpr OSType kQVLManufacturerID = QVLFourCC("Qrvl");
constexpr const char* kQVLPlugInName = "Velvet Grind";
constexpr long kQVLPlugInVersion = 100;
constexpr long kQVLGroupGestalt = 14;
// Type IDs are the base plus 0, 1 and 2 as integers: 'QVGd', 'QVGe', 'QVGf'.
constexpr OSType kQVLBaseTypeID = QVLFourCC("QVGd");
constexpr OSType kQVLProductID = QVLFourCC("qVGd");
constexpr long kQVLPlugInCategory = 64;
constexpr long kQVLSampleRateSupport = 6;
constexpr long kQVLTypeGestaltFirst = 48;
constexpr long kQVLTypeGestaltSecond = 55;
constexpr OSType kQVLControlsChunkID = QVLFourCC("elck");
constexpr const char* kQVLViewName = "NoUIView";
constexpr const char* kQVLViewDescription = "!NoUIView[('NoID')]";
