#include "midi/controller_hub.h"

#include <algorithm>

#include "platform/spsc_ring.h"
#include "platform/thread_priority.h"

namespace axo::midi {
namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

struct ControllerHub::Input {
  Input(ControllerHub& owner, PortName name, size_t capacity)
      : hub(owner), port(std::move(name)), ring(capacity) {}

  ControllerHub& hub;
  PortName port;
  SpscRing<Event> ring;
  std::atomic<uint64_t> dropped{0};
  const Mapping* mapping = nullptr;
  std::unique_ptr<Translator> translator;
  std::unique_ptr<LedOutputs> leds;
  std::unique_ptr<OutputConnection> output;
  // Last: destroyed first, so that no event arrives into a ring being destroyed.
  std::unique_ptr<InputConnection> connection;
};

ControllerHub::ControllerHub(PortBackend& backend, HubSettings settings, ActionSink& sink,
                             NoteSink notes)
    : backend_(backend), settings_(std::move(settings)), sink_(sink), notes_(std::move(notes)) {}

ControllerHub::~ControllerHub() { Stop(); }

void ControllerHub::Start() {
  if (thread_.joinable()) return;
  stop_.store(false);
  thread_ = std::thread([this] { Run(); });
}

void ControllerHub::Stop() {
  if (!thread_.joinable()) return;
  stop_.store(true);
  wake_.Signal();
  thread_.join();
  std::lock_guard lock(shared_lock_);
  for (const auto& input : inputs_) stats_.dropped += input->dropped.exchange(0);
  inputs_.clear();
}

std::vector<ReceivedMessage> ControllerHub::Recent() const {
  std::lock_guard lock(shared_lock_);
  std::vector<ReceivedMessage> recent = recent_;
  // recent_ is a ring by sequence number; hand it out oldest first.
  std::sort(recent.begin(), recent.end(),
            [](const auto& a, const auto& b) { return a.sequence < b.sequence; });
  return recent;
}

HubStats ControllerHub::Stats() const {
  std::lock_guard lock(shared_lock_);
  return stats_;
}

void ControllerHub::ReplaceMappings(std::vector<Mapping> mappings) {
  {
    std::lock_guard lock(shared_lock_);
    new_mappings_ = std::make_unique<std::vector<Mapping>>(std::move(mappings));
  }
  wake_.Signal();
}

void ControllerHub::OnEvent(const uint8_t* bytes, size_t size, void* context) {
  auto* input = static_cast<Input*>(context);
  // Longer events are SysEx, shorter ones running status or system messages: none maps.
  if (size > 3) return;
  Event event{};
  std::copy(bytes, bytes + size, event.bytes);
  event.size = static_cast<uint8_t>(size);
  event.arrival_ns = NowNs();
  if (input->ring.Push(1, [&event](Event* item, size_t) { *item = event; }) == 0) {
    input->dropped.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  input->hub.wake_.Signal();
}

void ControllerHub::Run() {
  using Clock = std::chrono::steady_clock;
  ApplyThreadPriorityLevel(settings_.priority_level);
  RequestRealtimeWakeUps();  // where refused, the nice value above is what there is
  Rescan();
  Clock::time_point next_rescan = Clock::now() + settings_.rescan_interval;
  Clock::time_point next_leds = Clock::now();
  while (!stop_.load()) {
    wake_.Wait(std::min(next_rescan, next_leds) - Clock::now());
    for (const auto& input : inputs_) Drain(*input);
    TakeNewMappings();
    const Clock::time_point now = Clock::now();
    if (now >= next_leds) {
      UpdateLeds();
      next_leds = now + settings_.led_interval;
    }
    if (now >= next_rescan) {
      Rescan();
      next_rescan = now + settings_.rescan_interval;
    }
  }
}

void ControllerHub::Drain(Input& input) {
  size_t count = input.ring.readable();
  if (count == 0) return;
  int64_t max_latency = 0;
  int64_t total_latency = 0;
  uint64_t late = 0;
  for (size_t i = 0; i < count; ++i) {
    const Event& event = *input.ring.Item(i);
    const std::optional<Message> message = ParseMessage({event.bytes, event.size});
    if (!message) continue;
    const Action action = input.translator->Translate(*message, sink_.CurrentDeck(), sink_);
    const bool mapped = action.kind != ActionKind::kUnmapped;
    if (mapped) sink_.Apply(action);
    const int64_t latency = NowNs() - event.arrival_ns;
    max_latency = std::max(max_latency, latency);
    total_latency += latency;
    late += latency > settings_.latency_budget.count();
    Record(input, *message, mapped);
  }
  input.ring.Pop(count);
  std::lock_guard lock(shared_lock_);
  stats_.received += count;
  stats_.max_latency_ns = std::max(stats_.max_latency_ns, max_latency);
  stats_.total_latency_ns += total_latency;
  stats_.late += late;
}

void ControllerHub::Record(const Input& input, const Message& message, bool mapped) {
  std::lock_guard lock(shared_lock_);
  ReceivedMessage received{++sequence_, input.port.name, message, mapped};
  if (recent_.size() < kRecentCount) {
    recent_.push_back(std::move(received));
  } else {
    recent_[received.sequence % kRecentCount] = std::move(received);
  }
}

bool ControllerHub::Wanted(const PortName& port) const {
  return std::any_of(
      settings_.inputs.begin(), settings_.inputs.end(),
      [&port](const std::string& pattern) { return PortMatches(pattern, port.name); });
}

void ControllerHub::Rescan() {
  const std::vector<PortName> listed = backend_.Inputs();
  const auto is_listed = [&listed](const PortName& port) {
    return std::find(listed.begin(), listed.end(), port) != listed.end();
  };
  uint64_t dropped = 0;
  for (const auto& input : inputs_) dropped += input->dropped.exchange(0);
  std::erase_if(inputs_, [&](const std::unique_ptr<Input>& input) {
    if (is_listed(input->port)) return false;
    notes_("MIDI input " + input->port.name + " went away; it is used again when it comes back");
    return true;
  });
  std::erase_if(refused_, [&](const std::string& name) {
    return std::none_of(listed.begin(), listed.end(),
                        [&name](const PortName& port) { return port.name == name; });
  });
  std::vector<PortName> outputs;
  bool outputs_listed = false;
  for (const PortName& port : listed) {
    const bool open = std::any_of(inputs_.begin(), inputs_.end(),
                                  [&port](const auto& input) { return input->port == port; });
    if (open || !Wanted(port) ||
        std::find(refused_.begin(), refused_.end(), port.name) != refused_.end())
      continue;
    if (!outputs_listed) outputs = backend_.Outputs();
    outputs_listed = true;
    Open(port, outputs);
  }
  std::lock_guard lock(shared_lock_);
  stats_.open_inputs = static_cast<int>(inputs_.size());
  stats_.dropped += dropped;
}

void ControllerHub::Open(const PortName& port, const std::vector<PortName>& outputs) {
  auto input = std::make_unique<Input>(*this, port, settings_.ring_capacity);
  AttachMapping(*input, outputs);
  std::string error;
  input->connection = backend_.OpenInput(port, &ControllerHub::OnEvent, input.get(), &error);
  if (input->connection == nullptr) {
    notes_("MIDI input " + port.name + " did not open: " + error);
    refused_.push_back(port.name);
    return;
  }
  if (input->mapping == nullptr) notes_("MIDI input " + port.name + ": no mapping file is for it");
  inputs_.push_back(std::move(input));
}

void ControllerHub::AttachMapping(Input& input, const std::vector<PortName>& outputs) {
  input.mapping = MappingForPort(settings_.mappings, input.port.name);
  input.translator = std::make_unique<Translator>(input.mapping);
  input.leds = std::make_unique<LedOutputs>(input.mapping);
  input.output.reset();
  if (input.mapping == nullptr) return;
  const bool has_leds = std::any_of(input.mapping->rules.begin(), input.mapping->rules.end(),
                                    [](const Rule& rule) { return rule.has_led; });
  if (!has_leds) return;
  for (const PortName& output : outputs) {
    const bool fits =
        output.api == input.port.api &&
        (input.mapping->output.empty() ? output.name == input.port.name
                                       : PortMatches(input.mapping->output, output.name));
    if (!fits) continue;
    std::string error;
    input.output = backend_.OpenOutput(output, &error);
    if (input.output == nullptr) notes_("MIDI output " + output.name + " did not open: " + error);
    return;
  }
}

void ControllerHub::TakeNewMappings() {
  std::unique_ptr<std::vector<Mapping>> mappings;
  {
    std::lock_guard lock(shared_lock_);
    mappings = std::move(new_mappings_);
  }
  if (mappings == nullptr) return;
  settings_.mappings = std::move(*mappings);
  const std::vector<PortName> outputs = backend_.Outputs();
  for (const auto& input : inputs_) AttachMapping(*input, outputs);
}

void ControllerHub::UpdateLeds() {
  const int current = sink_.CurrentDeck();
  std::vector<std::vector<uint8_t>> messages;
  for (const auto& input : inputs_) {
    if (input->output == nullptr) continue;
    messages.clear();
    input->leds->Update(
        current, [this](const Led& led, int deck) { return sink_.State(led, deck); }, &messages);
    for (const auto& bytes : messages) input->output->Send(bytes);
  }
}

}  // namespace axo::midi
