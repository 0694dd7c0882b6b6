// Reading WAV files into clips: formats, channel counts, lengths and the errors for bad files.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioError.h"
#include "engine/audio/AudioFields.h"
#include "engine/content/Content.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

// Builds WAV files byte by byte in a temporary folder and checks how clips load, describe and
// refuse them. Put writes the integer fields and samples, Wav assembles a whole file from them,
// and the ClipFiles fixture stores the result in a folder it removes after each test. Damaged
// files are made by overwriting single header fields of a good one, so they depend on the fixed
// 44-byte header that Wav writes. The last test needs no file and builds its clips from memory.
void Put(std::string& s, std::uint32_t v, int bytes) {
  // Lowest byte first, as RIFF stores numbers: Put(s, 8000, 2) appends 0x40, then 0x1F.
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A PCM WAV file of the given sample width whose frames are `frames` copies of `frame`.
std::string Wav(int channels, int bits, int rate, const std::vector<std::int32_t>& frame,
                int frames) {
  std::string data;
  for (int f = 0; f < frames; ++f) {
    // The cast keeps the two's complement bits, so -16384 in 16 bits becomes the bytes 00 C0.
    for (int c = 0; c < channels; ++c) Put(data, static_cast<std::uint32_t>(frame[c]), bits / 8);
  }
  std::string s = "RIFF";
  // The RIFF size leaves out its own 8 leading bytes: 44 bytes of header minus 8 gives 36, plus
  // the samples.
  Put(s, 36 + static_cast<std::uint32_t>(data.size()), 4);
  s += "WAVEfmt ";
  Put(s, 16, 4);
  Put(s, 1, 2);
  Put(s, channels, 2);
  Put(s, rate, 4);
  // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
  Put(s, rate * channels * bits / 8, 4);
  Put(s, channels * bits / 8, 2);
  Put(s, bits, 2);
  s += "data";
  Put(s, static_cast<std::uint32_t>(data.size()), 4);
  return s + data;
}

class ClipFiles : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("rw_audio_clip_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  fs::path Write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned. A subfolder in the name must already exist.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
};

TEST_F(ClipFiles, FormatsConvertToSixteenBitOrFloat) {
  struct Case {
    const char* name;
    int channels, bits, rate;
    std::vector<std::int32_t> frame;
    int wantChannels;
    AudioClip::SampleFormat wantFormat;
    float wantFirst;  // first channel's value
  };
  // Each first sample is half of full scale: 16384 / 32768, or 2^30 / 2^31. 8-bit WAV samples are
  // unsigned around 128, so 192 means (192 - 128) / 128 = 0.5.
  const Case cases[] = {
      {"mono16", 1, 16, 22050, {16384}, 1, AudioClip::SampleFormat::Int16, 0.5f},
      {"stereo16", 2, 16, 44100, {-16384, 8192}, 2, AudioClip::SampleFormat::Int16, -0.5f},
      {"mono8", 1, 8, 8000, {192}, 1, AudioClip::SampleFormat::Int16, 0.5f},
      {"mono32", 1, 32, 48000, {1 << 30}, 1, AudioClip::SampleFormat::Float32, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A quarter of a second. For 22050 Hz the division truncates to 5512 frames, or 0.24998 s,
    // still within the tolerance on the length.
    const int frames = c.rate / 4;
    auto clip = AudioClip::FromFile(
        Write(std::string(c.name) + ".wav", Wav(c.channels, c.bits, c.rate, c.frame, frames)));
    // Creating a clip from a file does not load it yet.
    EXPECT_FALSE(clip->IsLoaded());
    clip->LoadAudioData();
    EXPECT_EQ(clip->Channels(), c.wantChannels);
    EXPECT_EQ(clip->Format(), c.wantFormat);
    EXPECT_EQ(clip->Frequency(), c.rate);
    EXPECT_EQ(clip->Samples(), frames);
    EXPECT_NEAR(clip->Length(), 0.25f, 1e-4f);
    EXPECT_NEAR(clip->SampleAt(frames / 2, 0), c.wantFirst, 0.01f);
    if (c.channels == 2) {
      // The second channel holds 8192 / 32768 = 0.25 in every frame, so any frame index would do.
      EXPECT_NEAR(clip->SampleAt(3, 1), 0.25f, 0.01f);
    }
  }
}

TEST_F(ClipFiles, RelativePathsAreFoundThroughSearchFolders) {
  fs::create_directories(dir / "audio");
  Write("audio/found.wav", Wav(1, 16, 8000, {0}, 80));
  // Made before the folder is registered, yet it reports 80 samples below, so the path must be
  // looked up later than this.
  auto clip = AudioClip::FromFile("audio/found.wav");
  EXPECT_TRUE(AudioClip::Resolve("audio/found.wav").empty());
  AudioClip::AddSearchPath(dir);
  EXPECT_EQ(AudioClip::Resolve("audio/found.wav"), dir / "audio/found.wav");
  EXPECT_EQ(clip->Samples(), 80);
}

TEST_F(ClipFiles, BadFilesNameThemselves) {
  const fs::path missing = dir / "nowhere.wav";
  const fs::path garbage = Write("garbage.wav", "RIFF this is not a sound file at all");
  for (const fs::path& p : {missing, garbage}) {
    auto clip = AudioClip::FromFile(p);
    try {
      clip->LoadAudioData();
      ADD_FAILURE() << "loaded " << p;
    } catch (const AudioError& e) {
      EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << e.what();
    }
    // A failed load must leave the clip unloaded, not half filled.
    EXPECT_FALSE(clip->IsLoaded());
  }
}

TEST_F(ClipFiles, HeadersThatClaimTooMuchAreRefusedBeforeAnySampleIsRead) {
  const std::string good = Wav(1, 16, 8000, {100}, 10);
  // Overwrites `bytes` bytes at offset `at` without changing the file's length. In this header the
  // format tag is at 20, the channel count at 22, the rate at 24 and the size of the sample data
  // at 40.
  auto patched = [&](size_t at, std::uint32_t v, int bytes) {
    std::string s = good;
    std::string b;
    Put(b, v, bytes);
    s.replace(at, bytes, b);
    return s;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;
  };
  // The good file carries 10 frames of 2 bytes, so "short.wav" claims 4000 bytes where only 20
  // follow.
  const Case cases[] = {
      {"huge.wav", patched(40, 0xF0000000u, 4), "bytes of samples (at most"},
      {"short.wav", patched(40, 4000, 4), "the file is shorter"},
      {"mute.wav", patched(22, 0, 2), "0 channels"},
      {"crowd.wav", patched(22, 100, 2), "100 channels"},
      {"still.wav", patched(24, 0, 4), "a rate of 0 Hz"},
      {"mp3.wav", patched(20, 85, 2), "sample format 85"},
  };
  // An empty string means no complaint. Checking the unpatched file first shows that the patched
  // field alone causes each refusal.
  EXPECT_EQ(AudioClip::CheckWavFile(Write("good.wav", good)), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Write(c.name, c.bytes);
    EXPECT_NE(AudioClip::CheckWavFile(file).find(c.why), std::string::npos)
        << AudioClip::CheckWavFile(file);
    // The real load must refuse the same file, not just the separate check.
    auto clip = AudioClip::FromFile(file);
    EXPECT_THROW(clip->LoadAudioData(), AudioError);
  }
}

TEST_F(ClipFiles, ADamagedSoundInContentIsAContentErrorAtLoad) {
  Write("ok.wav", Wav(1, 16, 8000, {100}, 10));
  Write("broken.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
  Content::SetRoots({dir});
  // The last two arguments say where the clip is referenced; they come back as File() and
  // Pointer() of the error, while the sound's own name is in the message.
  EXPECT_NE(LoadAudioClip("ok.wav", "scene.json", "/objects/0/clip"), nullptr);
  try {
    LoadAudioClip("broken.wav", "scene.json", "/objects/1/clip");
    ADD_FAILURE() << "a broken sound loaded";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.File(), "scene.json");
    EXPECT_EQ(e.Pointer(), "/objects/1/clip");
    EXPECT_NE(e.Message().find("\"broken.wav\": "), std::string::npos) << e.what();
  }
  // Roots and cached clips are shared by the whole process, so they are reset before the folder
  // disappears.
  Content::SetRoots({});
  ClearAudioContentCache();
}

TEST(ClipSamples, MemoryClipsCheckTheirShape) {
  // Samples are interleaved: four values in 2 channels make 2 frames, and SampleAt(1, 1) reads
  // index 1 * 2 + 1 = 3.
  auto clip = AudioClip::FromSamples("pair", {0.1f, -0.2f, 0.3f, -0.4f}, 2, 1000);
  EXPECT_EQ(clip->Samples(), 2);
  EXPECT_FLOAT_EQ(clip->SampleAt(1, 1), -0.4f);
  // A frame past the end reads as silence instead of failing.
  EXPECT_FLOAT_EQ(clip->SampleAt(5, 0), 0.0f);
  EXPECT_THROW(AudioClip::FromSamples("three", {0.0f}, 3, 1000), AudioError);
  EXPECT_THROW(AudioClip::FromSamples("norate", {0.0f}, 1, 0), AudioError);
}

}  // namespace
}  // namespace rw
