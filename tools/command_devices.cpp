#include <cstdio>
#include <string>

#include "plugin_host/plugin_host.h"
#include "tools/commands.h"
#include "tools/json_line.h"
#include "tools/per_file_runner.h"

namespace axo::tool {
namespace {

struct Printing {
  bool printed = true;
  int devices = 0;
};

void PrintDevice(const AudioDeviceInfo* device, void* context) {
  JsonLine line;
  line.String("name", device->name != nullptr ? device->name : "")
      .String("host_api", device->host_api != nullptr ? device->host_api : "")
      .Integer("channels", device->channels)
      .Number("default_sample_rate", device->default_sample_rate);
  auto* printing = static_cast<Printing*>(context);
  printing->printed = PrintResultLine(line.Text()) && printing->printed;
  ++printing->devices;
}

}  // namespace

int RunDevices(const ToolHost&, const ToolArguments&) {
  bool listed = false;
  Printing printing;
  for (const auto& [record, name] : Registrations()) {
    if (name != "audio_devices") continue;
    const auto* registration = static_cast<const AudioDeviceListRegistration*>(record);
    if (registration->List != nullptr && registration->List(&PrintDevice, &printing) != 0)
      listed = true;
  }
  if (!listed) {
    std::fprintf(stderr, "axo-tool: no audio output plug-in could list its devices\n");
    return 1;
  }
  // An empty list is no answer to "which device": nothing would play.
  if (printing.devices == 0) {
    std::fprintf(stderr, "axo-tool: no audio output device found\n");
    return 1;
  }
  return printing.printed ? 0 : 1;
}

}  // namespace axo::tool
