// Lets a command wait out the mix that may be running on the audio output's thread, so that what
// that mix takes from a Track's queue is known once it returns. The mixing thread never waits.
#pragma once

namespace axo {

class MixFence {
 public:
  // Returns once a mix that was running when it was called has ended (or after a bound, should
  // the output's thread be held up inside one); at once when none was running.
  virtual void AwaitRunningMix() const = 0;

 protected:
  ~MixFence() = default;
};

}  // namespace axo
