// Loading WAV files through SDL into mono or stereo 16-bit or float samples, and their AL buffers.
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include <SDL.h>
#include <spdlog/spdlog.h>

#include "engine/audio/AL.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioError.h"

namespace rw {
namespace {

// Turns WAV files or in-memory floats into interleaved mono or stereo samples and hands them to
// OpenAL on demand. A clip from FromFile holds just a path until an accessor calls RequireLoaded,
// which runs LoadAudioData: Resolve finds the file, CheckWavFile vets its header, then SDL decodes
// and converts it. Buffer uploads the result, ties it to the current device generation and
// registers the clip with AudioDevice, which drops the buffer on closing. The search folders are
// one list shared by all clips and built on first use.
std::vector<std::filesystem::path>& Folders() {
  static std::vector<std::filesystem::path> folders = [] {
    std::vector<std::filesystem::path> v;
#ifdef RW_GENERATED_CONTENT_DIR
    v.emplace_back(RW_GENERATED_CONTENT_DIR);
#endif
    return v;
  }();
  return folders;
}

// The error_code overload makes a missing or unreachable path read as false instead of throwing.
bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromFile(std::filesystem::path path) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  // The name is taken before path is moved from; "music/theme.wav" gives "theme".
  clip->name_ = path.stem().string();
  clip->path_ = std::move(path);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleaved,
                                                  int channels, int frequency) {
  if (channels != 1 && channels != 2) {
    throw AudioError("audio clip " + name + ": channels must be 1 or 2, not " +
                     std::to_string(channels));
  }
  if (frequency <= 0) {
    throw AudioError("audio clip " + name + ": frequency must be above 0");
  }
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  // Integer division drops an incomplete last frame: 7 floats in stereo make 3 frames, so 24 bytes
  // are copied and the seventh float is left out.
  clip->samples_ = static_cast<int>(interleaved.size() / static_cast<std::size_t>(channels));
  clip->format_ = SampleFormat::Float32;
  clip->data_.resize(static_cast<std::size_t>(clip->samples_) * channels * sizeof(float));
  std::memcpy(clip->data_.data(), interleaved.data(), clip->data_.size());
  // Marks the clip as loaded so that LoadAudioData returns at once and does not look for a file;
  // path_ is empty here.
  clip->loaded_ = true;
  return clip;
}

void AudioClip::AddSearchPath(std::filesystem::path folder) {
  auto& f = Folders();
  // Duplicates are found by comparing the paths as written, so two spellings of one folder are
  // both kept.
  if (std::find(f.begin(), f.end(), folder) == f.end()) f.push_back(std::move(folder));
}

std::vector<std::filesystem::path> AudioClip::SearchPaths() {
  return Folders();
}

std::filesystem::path AudioClip::Resolve(const std::filesystem::path& path) {
  if (IsFile(path)) return path;
  // An absolute path gets no folder search, because joining a folder with an absolute path yields
  // that same path again.
  if (path.is_absolute()) return {};
  for (const auto& folder : Folders()) {
    if (IsFile(folder / path)) return folder / path;
  }
  return {};
}

// Walks the RIFF chunks until "data" and checks sizes against the limits and the real file length,
// without reading any samples. With a 16-byte "fmt " chunk, offset goes 12, 20, 36, 44, so the
// samples must fit in the file from byte 44 on.
std::string AudioClip::CheckWavFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot be read";
  std::error_code ec;
  // If the size cannot be read, ec is set and the two comparisons with fileSize below are skipped.
  const std::uintmax_t fileSize = std::filesystem::file_size(file, ec);
  auto u32 = [](const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
  };
  auto u16 = [](const unsigned char* p) { return unsigned(p[0]) | (unsigned(p[1]) << 8); };
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
    return "not a WAV file (no RIFF/WAVE header)";
  }
  bool haveFormat = false;
  std::uintmax_t offset = 12;
  for (;;) {
    unsigned char chunk[8];
    if (!in.read(reinterpret_cast<char*>(chunk), 8))
      return haveFormat ? "no \"data\" chunk" : "no \"fmt \" chunk";
    const std::uint32_t size = u32(chunk + 4);
    offset += 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16))
        return "a \"fmt \" chunk too short";
      const unsigned tag = u16(fmt), channels = u16(fmt + 2), bits = u16(fmt + 14);
      const std::uint32_t rate = u32(fmt + 4);
      if (tag != 1 && tag != 3 && tag != 0xFFFE)
        return "sample format " + std::to_string(tag) + " (PCM or float only)";
      if (channels < 1 || int(channels) > kMaxChannels)
        return std::to_string(channels) + " channels (1 to " + std::to_string(kMaxChannels) + ")";
      if (rate < 1 || rate > std::uint32_t(kMaxFrequency))
        return "a rate of " + std::to_string(rate) + " Hz (1 to " + std::to_string(kMaxFrequency) +
               ")";
      if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return std::to_string(bits) + " bits a sample";
      haveFormat = true;
      // Skips what is left of the chunk after the 16 bytes read, plus the pad byte that RIFF puts
      // after an odd size; a size of 18 skips 2 more.
      in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return "a \"data\" chunk before the \"fmt \" chunk";
      if (size > kMaxDataBytes)
        return std::to_string(size) + " bytes of samples (at most " +
               std::to_string(kMaxDataBytes) + ")";
      if (!ec && offset + size > fileSize)
        return "claims " + std::to_string(size) + " bytes of samples, the file is shorter";
      return {};
    } else {
      in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
    }
    offset += size + (size & 1);
    // Seeking beyond the end of a file stream does not fail by itself, so the running offset is
    // what reveals a chunk that is too long.
    if (!ec && offset > fileSize) return "a chunk runs past the end of the file";
  }
}

// AudioDevice keeps a raw pointer to each clip with a buffer, so the clip has to unregister before
// its memory goes.
AudioClip::~AudioClip() {
  ReleaseBuffer();
}

// The members are set only after the last step that can throw, so a failed load leaves the clip
// empty with loaded_ still false.
void AudioClip::LoadAudioData() {
  if (loaded_) return;
  const std::filesystem::path file = Resolve(path_);
  if (file.empty()) {
    std::string where;
    for (const auto& folder : Folders()) where += " " + folder.string();
    throw AudioError("audio clip " + path_.string() + ": file not found (looked in the current " +
                     "folder" + (where.empty() ? std::string() : " and" + where) + ")");
  }
  // Runs before SDL_LoadWAV so that an oversized or cut-off data chunk is refused before SDL
  // allocates memory for it.
  if (const std::string bad = CheckWavFile(file); !bad.empty()) {
    throw AudioError("audio clip " + file.string() + ": " + bad);
  }
  SDL_AudioSpec wav{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &wav, &buffer, &length)) {
    throw AudioError("audio clip " + file.string() + ": " + SDL_GetError());
  }
  // Float files and those decoded to more than 16 bits become float, which keeps their precision;
  // 8-bit and 16-bit ones become 16-bit integers.
  const bool wantFloat = SDL_AUDIO_ISFLOAT(wav.format) || SDL_AUDIO_BITSIZE(wav.format) > 16;
  const SDL_AudioFormat target = wantFloat ? AUDIO_F32SYS : AUDIO_S16SYS;
  const int channels = std::min<int>(wav.channels, 2);
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, target,
                                      static_cast<Uint8>(channels), wav.freq);
  if (built < 0) {
    SDL_FreeWAV(buffer);
    throw AudioError("audio clip " + file.string() + ": cannot convert: " + SDL_GetError());
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate stage, length
  // times len_mult.
  std::vector<std::uint8_t> work(static_cast<std::size_t>(length) * std::max(cvt.len_mult, 1));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  int outLength = static_cast<int>(length);
  // Zero from SDL_BuildAudioCVT means the data already has the target format and is used as it is.
  if (built > 0) {
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0) {
      throw AudioError("audio clip " + file.string() + ": cannot convert: " + SDL_GetError());
    }
    outLength = cvt.len_cvt;
  }
  const int bytesPerFrame = channels * (wantFloat ? 4 : 2);
  // Cuts the data to whole frames: 10 bytes of 16-bit stereo, at 4 bytes a frame, become 2 frames
  // in 8 bytes.
  work.resize(static_cast<std::size_t>(outLength / bytesPerFrame) * bytesPerFrame);
  data_ = std::move(work);
  format_ = wantFloat ? SampleFormat::Float32 : SampleFormat::Int16;
  channels_ = channels;
  frequency_ = wav.freq;
  samples_ = outLength / bytesPerFrame;
  loaded_ = true;
}

// Setting failed_ stops the accessors from trying the file again and repeating the log line. A
// direct call to LoadAudioData ignores failed_ and does try again.
void AudioClip::RequireLoaded() const {
  if (loaded_ || failed_) return;
  try {
    const_cast<AudioClip*>(this)->LoadAudioData();
  } catch (const AudioError& e) {
    failed_ = true;
    spdlog::error("{}", e.what());
  }
}

int AudioClip::Samples() {
  RequireLoaded();
  return samples_;
}

int AudioClip::Frequency() {
  RequireLoaded();
  return frequency_;
}

int AudioClip::Channels() {
  RequireLoaded();
  return channels_;
}

float AudioClip::Length() {
  RequireLoaded();
  // A clip that failed to load has frequency 0, and its length is then 0 instead of a division by
  // zero.
  return frequency_ > 0 ? static_cast<float>(samples_) / static_cast<float>(frequency_) : 0.0f;
}

AudioClip::SampleFormat AudioClip::Format() {
  RequireLoaded();
  return format_;
}

const std::vector<std::uint8_t>& AudioClip::Data() {
  RequireLoaded();
  return data_;
}

float AudioClip::SampleAt(int frame, int channel) {
  RequireLoaded();
  if (frame < 0 || frame >= samples_ || channel < 0 || channel >= channels_) return 0.0f;
  // Frame 3, channel 1 of a stereo clip is sample 7, at byte 14 for 16-bit data and byte 28 for
  // float.
  const std::size_t index = static_cast<std::size_t>(frame) * channels_ + channel;
  if (format_ == SampleFormat::Float32) {
    float v;
    std::memcpy(&v, data_.data() + index * 4, 4);
    return v;
  }
  std::int16_t v;
  std::memcpy(&v, data_.data() + index * 2, 2);
  // Dividing by 32768 maps -32768 to exactly -1 and 16384 to 0.5; the largest value, 32767, stays
  // just below 1.
  return static_cast<float>(v) / 32768.0f;
}

unsigned AudioClip::Buffer() {
  if (!AudioDevice::HasOpenAL()) return 0;
  // A buffer id means something only in the context that made it, so one from an older generation
  // is not reused.
  if (buffer_ != 0 && bufferDevice_ == AudioDevice::Generation()) return buffer_;
  RequireLoaded();
  if (!loaded_ || data_.empty()) return 0;
  ALenum format = 0;
  if (format_ == SampleFormat::Float32) {
    if (!alIsExtensionPresent(kAlFloat32Extension)) return 0;
    format = channels_ == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
  } else {
    format = channels_ == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  }
  // Clears any earlier error, so that the check after the upload reports on these calls alone.
  alGetError();
  ALuint id = 0;
  alGenBuffers(1, &id);
  alBufferData(id, format, data_.data(), static_cast<ALsizei>(data_.size()), frequency_);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &id);
    return 0;
  }
  buffer_ = id;
  bufferDevice_ = AudioDevice::Generation();
  AudioDevice::RegisterBuffer(this);
  return buffer_;
}

void AudioClip::ReleaseBuffer() {
  if (buffer_ == 0) return;
  // Asks IsOpen because HasOpenAL would open a device just to release a buffer.
  if (bufferDevice_ == AudioDevice::Generation() && AudioDevice::IsOpen()) {
    ALuint id = buffer_;
    alDeleteBuffers(1, &id);
  }
  buffer_ = 0;
  AudioDevice::UnregisterBuffer(this);
}

}  // namespace rw
