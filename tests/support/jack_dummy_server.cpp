#include "tests/support/jack_dummy_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace axo::testing {
namespace {

constexpr const char* kJackd = "/usr/bin/jackd";

}  // namespace

JackDummyServer::JackDummyServer() {
  if (!std::filesystem::exists(kJackd)) {
    problem_ = std::string(kJackd) + " is missing (Debian package jackd2)";
    return;
  }
  const std::string name = "axo-test-" + std::to_string(getpid());
  setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
  Spawn(name);
  // The probe's attempts while the server comes up would each print a complaint.
  jack_set_error_function([](const char*) {});
  for (int attempt = 0; attempt < 100 && probe_ == nullptr; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    probe_ = jack_client_open("axo-test-probe", JackNoStartServer, nullptr);
  }
  if (probe_ == nullptr) problem_ = "jackd -d dummy did not start on this machine";
}

JackDummyServer::~JackDummyServer() {
  if (probe_ != nullptr) jack_client_close(probe_);
  jack_set_error_function(nullptr);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

// No shell; the server's chatter goes to /dev/null.
void JackDummyServer::Spawn(const std::string& name) {
  std::vector<std::string> args = {kJackd, "--no-realtime", "-n", name, "-d", "dummy",
                                   "-r",   "44100",         "-p", "256"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&server_, kJackd, &actions, nullptr, argv.data(), environ) != 0) server_ = 0;
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace axo::testing
