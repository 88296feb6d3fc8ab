#include "plugin_host/plugin_registry.h"

#include <gtest/gtest.h>

#include <string>

#include "plugin_host/plugin_host.h"
#include "tests/plugin_host/fixed_source.h"

namespace axo {
namespace {

MediaSource* Declines(const char*) { return nullptr; }
MediaSource* AcceptsAsFirst(const char*) { return new testing::FixedSource("first", "", 48000); }
MediaSource* AcceptsAsSecond(const char*) { return new testing::FixedSource("second", "", 48000); }
MediaSource* AcceptsAsThird(const char*) { return new testing::FixedSource("third", "", 48000); }

class PluginRegistryTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearRegistry(); }

  // One array, so the records' addresses ascend with their index.
  InputRegistration inputs_[4] = {{nullptr, Declines},
                                  {nullptr, AcceptsAsFirst},
                                  {nullptr, AcceptsAsSecond},
                                  {nullptr, AcceptsAsThird}};
};

TEST_F(PluginRegistryTest, NullNamesAndRecordsAreRefused) {
  EXPECT_EQ(RegisterRecord(nullptr, &inputs_[0]), 0);
  EXPECT_EQ(RegisterRecord("input", nullptr), 0);
  EXPECT_EQ(RegistrationCount(), 0u);
}

TEST_F(PluginRegistryTest, ARecordRegisteredTwiceAnswersToItsSecondNameOnly) {
  EXPECT_EQ(RegisterRecord("tag", &inputs_[1]), 1);
  EXPECT_EQ(RegisterRecord("input", &inputs_[1]), 1);
  EXPECT_EQ(RegistrationCount(), 1u);
  ASSERT_NE(RegisteredName(&inputs_[1]), nullptr);
  EXPECT_EQ(*RegisteredName(&inputs_[1]), "input");
}

TEST_F(PluginRegistryTest, TheNameIsCopiedAtRegistration) {
  char name[] = "input";
  RegisterRecord(name, &inputs_[1]);
  name[0] = 'X';
  MediaSource* source = CreateSourceForFile("a.rec");
  ASSERT_NE(source, nullptr);
  delete source;
}

TEST_F(PluginRegistryTest, RecordsAreAskedInAddressOrderAndTheFirstAnswerWins) {
  // In the order of registration record 2 would answer, in its reverse record 3; only ascending
  // addresses let record 1 answer after record 0 declines.
  RegisterRecord("input", &inputs_[2]);
  RegisterRecord("input", &inputs_[1]);
  RegisterRecord("input", &inputs_[3]);
  RegisterRecord("input", &inputs_[0]);
  MediaSource* source = CreateSourceForFile("any.rec");
  ASSERT_NE(source, nullptr);
  EXPECT_STREQ(source->GetType(), "first");
  delete source;
}

TEST_F(PluginRegistryTest, ARecordWithoutACreateFunctionIsPassedOver) {
  InputRegistration empty[2] = {{nullptr, nullptr}, {nullptr, AcceptsAsSecond}};
  TagRegistration no_tags = {nullptr};
  AudioStreamerRegistration no_streamer = {nullptr};
  PitchShifterRegistration no_shifter = {nullptr};
  RegisterRecord("input", &empty[0]);
  RegisterRecord("input", &empty[1]);
  RegisterRecord("tag", &no_tags);
  RegisterRecord("audio_streamer", &no_streamer);
  RegisterRecord("pitch_shift:soundtouch", &no_shifter);
  MediaSource* source = CreateSourceForFile("any.rec");
  ASSERT_NE(source, nullptr);
  EXPECT_STREQ(source->GetType(), "second");
  delete source;
  EXPECT_EQ(CreateTagReaderForFile("any.rec"), nullptr);
  EXPECT_EQ(CreateAudioStreamer(), nullptr);
  EXPECT_EQ(CreatePitchShifter(), nullptr);
}

TEST_F(PluginRegistryTest, OnlyTheExactNameIsAsked) {
  RegisterRecord("Input", &inputs_[1]);
  RegisterRecord("input ", &inputs_[2]);
  RegisterRecord("input", &inputs_[0]);
  EXPECT_EQ(CreateSourceForFile("any.rec"), nullptr);
  EXPECT_EQ(CreateTagReaderForFile("any.rec"), nullptr);
  EXPECT_EQ(CreateAudioStreamer(), nullptr);
  EXPECT_EQ(CreatePitchShifter(), nullptr);
}

TEST_F(PluginRegistryTest, ClearingForgetsEveryRecord) {
  RegisterRecord("input", &inputs_[1]);
  ClearRegistry();
  EXPECT_EQ(RegistrationCount(), 0u);
  EXPECT_EQ(CreateSourceForFile("any.rec"), nullptr);
}

}  // namespace
}  // namespace axo
