// The unit's own properties through which the view reaches presets, texts, values beyond the
// parameters and float data. All are global scope, element 0; the records are native (the view
// and the unit run in one process).
//
//   id     name                               access   size  data
//   64001  kQVLProperty_SaveUserPreset        set      8     the data pointer is the CFStringRef name
//   64002  kQVLProperty_SaveUserPresetAs      set      8     as 64001
//   64003  kQVLProperty_DeleteUserPreset      set      8     as 64001
//   64008  kQVLProperty_UserPresets           get      8     CFArrayRef of AUPreset*; released by the view
//   64009  kQVLProperty_FactoryPresets        get      8     as 64008
//   64010  kQVLProperty_ParameterText         set      8     address of a CFStringRef variable holding the
//                                                            parameter index; the unit puts the text there
//   64011  kQVLProperty_Message               set      8     address of a CFStringRef variable holding a
//                                                            message; the unit may put its reply there
//   64012  kQVLProperty_FactoryPresetInfos    get      8     CFArrayRef of CFStringRef; released by the view
//   64013  kQVLProperty_UserPresetInfos       get      8     as 64012
//   64014  kQVLProperty_SelectedPreset        get/set  32    QVLSelectedPresetRecord
//   71000  kQVLProperty_ParameterValue        get      16    QVLParameterValueRequest
//   71001  kQVLProperty_GetCustomFloatData    get      24    QVLCustomFloatDataRequest
//   71002  kQVLProperty_SetCustomFloatData    set      24    QVLCustomFloatDataRequest
//
// Preset numbers are global: the factory presets 0 to 7, then the user presets in list order.
// Strings put in place of the view's in 64010 and 64011 belong to the view, which releases its
// own and any replacement once; the unit never releases the view's string.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audiounit/AUComponent.h"

namespace Quorvale {

enum : AudioUnitPropertyID {
  kQVLProperty_SaveUserPreset = 64001,
  kQVLProperty_SaveUserPresetAs = 64002,
  kQVLProperty_DeleteUserPreset = 64003,
  kQVLProperty_UserPresets = 64008,
  kQVLProperty_FactoryPresets = 64009,
  kQVLProperty_ParameterText = 64010,
  kQVLProperty_Message = 64011,
  kQVLProperty_FactoryPresetInfos = 64012,
  kQVLProperty_UserPresetInfos = 64013,
  kQVLProperty_SelectedPreset = 64014,
  kQVLProperty_ParameterValue = 71000,
  kQVLProperty_GetCustomFloatData = 71001,
  kQVLProperty_SetCustomFloatData = 71002,
};

// 64014: the selected preset's number; the other 28 bytes are sent as zeros.
struct QVLSelectedPresetRecord {
  int32_t number;
  uint8_t reserved[28];
};
static_assert(sizeof(QVLSelectedPresetRecord) == 32, "64014 carries 32 bytes");
static_assert(offsetof(QVLSelectedPresetRecord, number) == 0, "number first");

// 71000: the value of an index beyond the parameters.
struct QVLParameterValueRequest {
  int32_t index;
  int32_t padding;
  double value;
};
static_assert(sizeof(QVLParameterValueRequest) == 16, "71000 carries 16 bytes");
static_assert(offsetof(QVLParameterValueRequest, value) == 8, "value at byte 8");

// 71001 and 71002: a block of float data. With null data a 71001 get answers the number of
// floats available in count; with data it copies up to count floats and answers how many.
struct QVLCustomFloatDataRequest {
  float* data;
  int64_t id;
  int64_t count;
};
static_assert(sizeof(QVLCustomFloatDataRequest) == 24, "71001 and 71002 carry 24 bytes");
static_assert(offsetof(QVLCustomFloatDataRequest, id) == 8, "id at byte 8");
static_assert(offsetof(QVLCustomFloatDataRequest, count) == 16, "count at byte 16");

// The size of the 64001 to 64013 payloads: one pointer.
constexpr UInt32 kQVLPointerPropertySize = 8;
static_assert(sizeof(void*) == kQVLPointerPropertySize, "64-bit builds only");

}  // namespace Quorvale
