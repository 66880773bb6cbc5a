// The mixer heard through the recording output: gains, pan, pitch,
// distance, the voice limit, volumes, music and pause.
#include "engine/audio/Mixer.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioRecorder.hpp"

namespace {

using engine::AudioClip;
using engine::AudioRecorder;
using engine::VoiceParams;

// A mono clip holding `value` for `frames` frames.
AudioClip Constant(float value, std::size_t frames) {
  AudioClip c;
  c.samples.assign(frames, value);
  // Runs after the samples are in place, since the levels are measured from them.
  c.MeasureLevels();
  return c;
}

// Output is interleaved stereo, so frame n has its left value at 2n and its right one at 2n + 1.
// Frames count on across Render calls, and the frame asked for must already be rendered.
float Left(const AudioRecorder& r, std::size_t frame) {
  return r.samples()[2 * frame];
}
float Right(const AudioRecorder& r, std::size_t frame) {
  return r.samples()[2 * frame + 1];
}

TEST(Mixer, AVoiceSoundsAtItsVolumeAndPan) {
  struct Case {
    float volume, pan, left, right;
  } cases[] = {
      {1, 0, 0.5f, 0.5f}, {0.5f, 0, 0.25f, 0.25f}, {1, 1, 0, 0.5f}, {1, -1, 0.5f, 0}, {0, 0, 0, 0},
  };
  const AudioClip clip = Constant(0.5f, 4000);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "volume " << c.volume << " pan " << c.pan);
    // A new recorder for each case, so that frames count from 0 and no earlier voice is heard.
    AudioRecorder rec;
    VoiceParams p;
    p.volume = c.volume;
    p.pan = c.pan;
    rec.mixer().Play(clip, p);
    rec.Render(1000);
    // From its first frame: a voice starts at its gain.
    for (std::size_t frame : {0u, 500u, 999u}) {
      EXPECT_NEAR(Left(rec, frame), c.left, 1e-4f);
      EXPECT_NEAR(Right(rec, frame), c.right, 1e-4f);
    }
  }
}

// At pitch 2 the 4000 frames are used up after 2000 of output. The readings keep about 10 frames
// clear of that end: 1989 still sounds, and Peak, which looks from the given frame on, finds
// silence from 2010.
TEST(Mixer, PitchPlaysTheClipFasterAndItEndsInSilence) {
  AudioRecorder rec;
  const AudioClip clip = Constant(0.5f, 4000);
  VoiceParams p;
  p.pitch = 2;
  const engine::VoiceId id = rec.mixer().Play(clip, p);
  rec.Render(1990);
  EXPECT_NEAR(Left(rec, 1989), 0.5f, 1e-4f);
  rec.Render(2000);
  EXPECT_FLOAT_EQ(rec.Peak(2010), 0.0f);
  EXPECT_FALSE(rec.mixer().IsPlaying(id));
  EXPECT_EQ(rec.mixer().playingVoices(), 0);
}

// Between the limits the gain is near / distance, as in 4 / 16 = 0.25. Without the taper a
// distance of 39 would give 4 / 39, about 0.1, which the bound of 0.05 rules out.
TEST(Mixer, DistanceAttenuatesBetweenTheNearAndFarLimits) {
  struct Case {
    float distance, gain;
  } cases[] = {{0, 1}, {4, 1}, {8, 0.5f}, {16, 0.25f}, {40, 0}, {100, 0}};
  for (const Case& c : cases)
    EXPECT_NEAR(engine::DistanceGain(c.distance, 4, 40), c.gain, 1e-5f) << c.distance;
  // The last quarter tapers to 0, so nothing drops out with a jump.
  EXPECT_LT(engine::DistanceGain(39, 4, 40), 0.05f);
}

TEST(Mixer, ASpatialVoiceIsPannedToTheListenersSide) {
  AudioRecorder rec;
  const AudioClip clip = Constant(0.5f, 4000);
  rec.mixer().SetListener({10, 0, 0}, {0, 0, -1});  // facing +x: its right is -z
  VoiceParams p;
  p.spatial = true;
  // Seen from the listener this is (0, 0, -8), straight along its right. The clip's 0.5 times the
  // gain 4 / 8 gives 0.25 on that side.
  p.position = {10, 0, -8};  // 8 away on the right
  p.minDistance = 4;
  rec.mixer().Play(clip, p);
  rec.Render(600);
  EXPECT_NEAR(Right(rec, 300), 0.25f, 1e-3f);  // half gain at twice the near limit
  EXPECT_LT(Left(rec, 300), 0.1f);
}

TEST(Mixer, OverTheLimitTheQuietestVoiceIsStolen) {
  AudioRecorder rec(4);
  const AudioClip clip = Constant(0.1f, 44100);
  VoiceParams p;
  // Looping keeps the voices from ending by themselves, so one that is gone was stolen.
  p.loop = true;
  std::vector<engine::VoiceId> ids;
  for (float volume : {0.4f, 0.2f, 0.8f, 0.6f}) {
    p.volume = volume;
    ids.push_back(rec.mixer().Play(clip, p));
  }
  rec.Render(256);
  ASSERT_EQ(rec.mixer().playingVoices(), 4);

  p.volume = 1;
  const engine::VoiceId loud = rec.mixer().Play(clip, p);
  // The stolen voice is at 0.1 * 0.2 = 0.02, the bound on the steps checked below. That check
  // starts by comparing frames 256 and 257, because the new voice enters at its full gain on frame
  // 256, a step of 0.1.
  rec.Render(256);
  EXPECT_TRUE(rec.mixer().IsPlaying(loud));
  EXPECT_FALSE(rec.mixer().IsPlaying(ids[1])) << "the 0.2 voice goes";
  for (std::size_t i : {0u, 2u, 3u}) EXPECT_TRUE(rec.mixer().IsPlaying(ids[i])) << i;

  // A voice quieter than all that play is the one left out.
  p.volume = 0.1f;
  // The quietest voice still playing has 0.4, so 0.1 displaces nothing.
  const engine::VoiceId quiet = rec.mixer().Play(clip, p);
  rec.Render(256);
  EXPECT_FALSE(rec.mixer().IsPlaying(quiet));
  EXPECT_EQ(rec.mixer().playingVoices(), 4);
  // The stolen voice faded out within a block: no jump larger than its own level.
  for (std::size_t i = 257; i < 512; ++i)
    EXPECT_LT(std::abs(Left(rec, i) - Left(rec, i - 1)), 0.02f) << i;
}

TEST(Mixer, StopFadesALoopOut) {
  AudioRecorder rec;
  const AudioClip clip = Constant(0.5f, 1000);
  VoiceParams p;
  p.loop = true;
  const engine::VoiceId id = rec.mixer().Play(clip, p);
  rec.Render(5000);  // several times round
  EXPECT_NEAR(Left(rec, 4999), 0.5f, 1e-4f);
  // The fade starts at frame 5000: it must still be heard at 5100 and be over by 5256.
  rec.mixer().Stop(id);
  rec.Render(1000);
  EXPECT_FALSE(rec.mixer().IsPlaying(id));
  EXPECT_FLOAT_EQ(rec.Peak(5256), 0.0f);
  EXPECT_GT(Left(rec, 5100), 0.0f) << "a ramp, not a cut";
}

// The expected value is master * (effects * 0.2 + music * 0.3), as in 0.5 * (0.2 + 0.3) = 0.25.
TEST(Mixer, VolumesScaleEffectsAndMusicAndMasterMutesAll) {
  struct Case {
    float master, music, effects, expected;  // effect 0.2 + music 0.3
  } cases[] = {
      {1, 1, 1, 0.5f}, {1, 0, 1, 0.2f}, {1, 1, 0, 0.3f}, {0.5f, 1, 1, 0.25f}, {0, 1, 1, 0}};
  const AudioClip effect = Constant(0.2f, 44100), music = Constant(0.3f, 44100);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.master << " " << c.music << " " << c.effects);
    AudioRecorder rec;
    rec.mixer().SetMasterVolume(c.master);
    rec.mixer().SetMusicVolume(c.music);
    rec.mixer().SetEffectsVolume(c.effects);
    rec.mixer().Play(effect, {});
    rec.mixer().PlayMusic(&music, 0.01f);
    // Long enough for the music's 0.01 s fade-in to be over by frame 4000, and short enough that
    // the effect, which does not loop, still plays.
    rec.Render(4410);
    EXPECT_NEAR(Left(rec, 4000), c.expected, 1e-3f);
  }
}

TEST(Mixer, MusicVariantsSwitchInStepAndFadeOut) {
  AudioRecorder rec;
  // Two loops of one length whose samples tell their position.
  AudioClip a, b;
  const std::size_t length = 8000;
  // The sign tells which loop sounds and the size tells its place. The level readings come before
  // frame 8000, so no loop has come round and the place equals the frame number.
  for (std::size_t i = 0; i < length; ++i) {
    a.samples.push_back(0.5f * float(i) / length);
    b.samples.push_back(-0.5f * float(i) / length);
  }
  a.MeasureLevels();
  b.MeasureLevels();
  rec.mixer().PlayMusic(&a, 0.01f);
  rec.Render(3000);
  EXPECT_NEAR(Left(rec, 2000), 0.5f * 2000 / length, 1e-3f);
  // The flag makes b take over a's place. At frame 5000 it then reads -0.3125; started from its
  // beginning at frame 3000 it would be at 2000 and read -0.125.
  rec.mixer().PlayMusic(&b, 0.01f, true);
  rec.Render(3000);
  EXPECT_EQ(rec.mixer().music(), &b);
  EXPECT_NEAR(Left(rec, 5000), -0.5f * 5000 / length, 2e-3f) << "b goes on from a's place";
  // Asking for the playing loop again changes nothing; nullptr fades out.
  rec.mixer().PlayMusic(&b, 0.01f, false);
  // A restart at frame 6000 would leave b at place 500 by frame 6500, reading about -0.03 instead
  // of -0.41.
  rec.Render(1000);
  EXPECT_NEAR(Left(rec, 6500), -0.5f * 6500 / length, 2e-3f);
  rec.mixer().PlayMusic(nullptr, 0.01f);
  rec.Render(2000);
  EXPECT_EQ(rec.mixer().music(), nullptr);
  EXPECT_FLOAT_EQ(rec.Peak(7600), 0.0f);
}

TEST(Mixer, PausedMixesSilenceAndHoldsItsPlace) {
  AudioRecorder rec;
  AudioClip ramp;
  for (int i = 0; i < 10000; ++i) ramp.samples.push_back(float(i) / 20000);
  ramp.MeasureLevels();
  rec.mixer().Play(ramp, {});
  rec.Render(1000);
  rec.mixer().SetPaused(true);
  // The silence holds from frame 1000 itself, so the pause leaves no tail. Frame 4000 then plays
  // sample 1000, which is 0.05; a voice that ran on unheard would be at sample 4000 and 0.2.
  rec.Render(3000);
  EXPECT_FLOAT_EQ(rec.Peak(1000), 0.0f);
  rec.mixer().SetPaused(false);
  rec.Render(10);
  EXPECT_NEAR(Left(rec, 4000), 1000.0f / 20000, 1e-4f) << "it goes on where it stopped";
}

TEST(Mixer, WithoutAnOutputTheGamesCallsDoNothing) {
  ASSERT_EQ(engine::Audio::mixer(), nullptr);
  const AudioClip clip = Constant(0.5f, 100);
  // Id 0 means that no voice was started. The four calls that follow give no result to check; the
  // test is that they return.
  EXPECT_EQ(engine::Audio::Play(clip, {}), 0u);
  engine::Audio::Stop(7);
  engine::Audio::SetVolumes(0.5f, 0.5f, 0.5f);
  engine::Audio::PlayMusic(&clip, 1);
  engine::Audio::SetPaused(true);
  {
    // The recorder is the output only while it lives, so the mixer is there inside this block and
    // gone after it.
    AudioRecorder rec;
    EXPECT_EQ(engine::Audio::mixer(), &rec.mixer());
    EXPECT_NE(engine::Audio::Play(clip, {}), 0u);
    EXPECT_EQ(rec.CountPlayed(&clip), 1);
  }
  EXPECT_EQ(engine::Audio::mixer(), nullptr);
}

}  // namespace
