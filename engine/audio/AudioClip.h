// A sound recording: 16-bit or float samples, mono or stereo, loaded from WAV or made in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rw {

class AudioClip {
 public:
  enum class SampleFormat { Int16, Float32 };

  // A clip whose samples are read from a WAV file on first use (LoadAudioData).
  static std::shared_ptr<AudioClip> FromFile(std::filesystem::path path);
  // A clip made from interleaved float samples in [-1, 1]; channels is 1 or 2.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleaved,
                                                int channels, int frequency);

  // Relative clip paths are looked up in these folders, in order, after the path as given.
  static void AddSearchPath(std::filesystem::path folder);
  static std::vector<std::filesystem::path> SearchPaths();
  // The file a relative or absolute clip path names, or empty when it is nowhere to be found.
  static std::filesystem::path Resolve(const std::filesystem::path& path);

  // Limits of a WAV file that is read (docs/content.md): a few bytes may otherwise claim
  // gigabytes of samples.
  static constexpr std::uint32_t kMaxDataBytes = 64u << 20;
  static constexpr int kMaxChannels = 8;
  static constexpr int kMaxFrequency = 384000;
  // Reads only the WAV header: an empty string when the file is a sound this engine can play,
  // else what is wrong (a content fault, found at load instead of at the first play).
  static std::string CheckWavFile(const std::filesystem::path& file);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  const std::filesystem::path& Path() const { return path_; }

  // Reads and converts the samples once. Throws AudioError naming the file when it cannot.
  void LoadAudioData();
  bool IsLoaded() const { return loaded_; }

  // These load the data first when needed. A clip whose file cannot be read logs the error once
  // and then reads as empty (no samples), so playing it is silent rather than fatal.
  int Samples();  // sample frames per channel
  int Frequency();
  int Channels();
  float Length();  // seconds
  SampleFormat Format();
  const std::vector<std::uint8_t>& Data();  // interleaved samples in Format()

  // The sample at a frame and channel as a float in [-1, 1].
  float SampleAt(int frame, int channel);

  // The OpenAL buffer holding the samples, 0 when no device is open. Made on first use.
  unsigned Buffer();
  // Drops the OpenAL buffer (the device is closing); the samples stay.
  void ReleaseBuffer();

 private:
  AudioClip() = default;
  void RequireLoaded() const;

  std::string name_;
  std::filesystem::path path_;
  bool loaded_ = false;
  mutable bool failed_ = false;
  int samples_ = 0;
  int frequency_ = 0;
  int channels_ = 0;
  SampleFormat format_ = SampleFormat::Int16;
  std::vector<std::uint8_t> data_;
  unsigned buffer_ = 0;
  std::uint64_t bufferDevice_ = 0;  // the device generation the buffer belongs to
};

}  // namespace rw
