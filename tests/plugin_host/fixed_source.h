// A media source that delivers nothing and answers fixed facts; for the registry and loader tests.
#pragma once

#include <string>

#include "plugin_host/plugin_api.h"

namespace axo::testing {

class FixedSource : public MediaSource {
 public:
  FixedSource(std::string type, std::string path, double rate)
      : type_(std::move(type)), path_(std::move(path)), rate_(rate) {}
  const char* GetType() override { return type_.c_str(); }
  const char* GetFilePath() override { return path_.c_str(); }
  int GetChannels() override { return 2; }
  double GetSampleRate() override { return rate_; }
  double GetLength() override { return 0; }
  int GetBitsPerSample() override { return 16; }
  double GetPosition() override { return 0; }
  void Seek(double) override {}
  int ReadSamples(double*, int) override { return 0; }

 private:
  std::string type_;
  std::string path_;
  double rate_;
};

}  // namespace axo::testing
