#include "plugin_host/plugin_registry.h"

#include <gtest/gtest.h>

#include <string>

#include "plugin_host/plugin_host.h"

namespace axo {
namespace {

// A source that only tells which record made it.
class NamedSource : public MediaSource {
 public:
  explicit NamedSource(std::string made_by) : made_by_(std::move(made_by)) {}
  const char* GetType() override { return made_by_.c_str(); }
  const char* GetFilePath() override { return ""; }
  int GetChannels() override { return 2; }
  double GetSampleRate() override { return 48000; }
  double GetLength() override { return 0; }
  int GetBitsPerSample() override { return 16; }
  double GetPosition() override { return 0; }
  void Seek(double) override {}
  int ReadSamples(double*, int) override { return 0; }

 private:
  std::string made_by_;
};

MediaSource* Declines(const char*) { return nullptr; }
MediaSource* AcceptsAsFirst(const char*) { return new NamedSource("first"); }
MediaSource* AcceptsAsSecond(const char*) { return new NamedSource("second"); }

class PluginRegistryTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearRegistry(); }

  // One array, so the records' addresses ascend with their index.
  InputRegistration inputs_[3] = {
      {nullptr, Declines}, {nullptr, AcceptsAsFirst}, {nullptr, AcceptsAsSecond}};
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
  // Registered in reverse address order; anything else than ascending addresses would let the
  // second record answer.
  RegisterRecord("input", &inputs_[2]);
  RegisterRecord("input", &inputs_[1]);
  RegisterRecord("input", &inputs_[0]);
  MediaSource* source = CreateSourceForFile("any.rec");
  ASSERT_NE(source, nullptr);
  EXPECT_STREQ(source->GetType(), "first");
  delete source;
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
