// A JACK server of the test's own: jackd with its dummy driver, which needs no sound card, named
// after the process and made the default server of the process and of the programs it starts.
// The destructor ends it. Where jackd (Debian's jackd2) is missing or does not start, problem()
// says why, for the test to skip.
#pragma once

#include <jack/jack.h>
#include <sys/types.h>

#include <string>

namespace axo::testing {

class JackDummyServer {
 public:
  JackDummyServer();
  ~JackDummyServer();
  JackDummyServer(const JackDummyServer&) = delete;
  JackDummyServer& operator=(const JackDummyServer&) = delete;

  // "" once the server answers.
  const std::string& problem() const { return problem_; }
  // A client of the test's own on the server, to look at its ports; null with a problem.
  jack_client_t* probe() const { return probe_; }

 private:
  void Spawn(const std::string& name);

  pid_t server_ = 0;
  jack_client_t* probe_ = nullptr;
  std::string problem_;
};

}  // namespace axo::testing
