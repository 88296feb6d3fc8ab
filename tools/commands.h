// One function per command; each returns the exit status.
#pragma once

#include "tools/tool_arguments.h"
#include "tools/tool_host.h"

namespace axo::tool {

int RunPlugins(const ToolHost& host, const ToolArguments& arguments);
int RunDevices(const ToolHost& host, const ToolArguments& arguments);
int RunInfo(const ToolHost& host, const ToolArguments& arguments);
int RunTags(const ToolHost& host, const ToolArguments& arguments);
int RunDecode(const ToolHost& host, const ToolArguments& arguments);
int RunLoudness(const ToolHost& host, const ToolArguments& arguments);
int RunWaveform(const ToolHost& host, const ToolArguments& arguments);
int RunRender(const ToolHost& host, const ToolArguments& arguments);
int RunScan(const ToolHost& host, const ToolArguments& arguments);
int RunLibrary(const ToolHost& host, const ToolArguments& arguments);
int RunMidi(const ToolHost& host, const ToolArguments& arguments);
int RunSession(const ToolHost& host, const ToolArguments& arguments);
// `axo-tool session --list-commands`: needs no plug-ins.
int ListSessionCommands();
int RunAnalyze(const ToolHost& host, const ToolArguments& arguments);
int RunSetlist(const ToolHost& host, const ToolArguments& arguments);

}  // namespace axo::tool
