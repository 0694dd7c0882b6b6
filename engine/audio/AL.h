// OpenAL headers for the audio backend. Natively that is OpenAL Soft with its extension header;
// the browser's OpenAL (over Web Audio) has no AL/alext.h, so the few extension names the engine
// uses are given here with OpenAL Soft's values. Loopback rendering is not offered there:
// alcIsExtensionPresent says so at run time and the engine falls back to silent state.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#ifdef __EMSCRIPTEN__
#define AL_FORMAT_MONO_FLOAT32 0x10010
#define AL_FORMAT_STEREO_FLOAT32 0x10011
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_HRTF_SOFT 0x1992
#define ALC_OUTPUT_LIMITER_SOFT 0x199A
#define ALC_FLOAT_SOFT 0x1406
#define ALC_STEREO_SOFT 0x1501
typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef ALCboolean (*LPALCISRENDERFORMATSUPPORTEDSOFT)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
#else
#include <AL/alext.h>
#endif

namespace rw {
// Extension names as the browser's OpenAL spells them; it compares them case-sensitively, while
// OpenAL Soft ignores case, so this one spelling works for both.
inline constexpr const char* kAlFloat32Extension = "AL_EXT_float32";
}  // namespace rw
