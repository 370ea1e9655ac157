// The sound device: where no device opens, playing is silent and immediate.
#include "terminal/sound_device.h"

#include <gtest/gtest.h>

#include <chrono>

namespace durvo {
namespace {

using std::chrono::microseconds;

TEST(SoundDevice, PlayingSaysNothingOnStderr) {
  ::testing::internal::CaptureStderr();
  play_on_sound_device({{0, microseconds{1000}}});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace durvo
