// The plug-in host: loads the libraries in "ext", keeps what they register and finds it by name.
// Loading and unloading run on the user-interface thread during start-up and shutdown; the lookups
// only read the tables, which do not change in between, so any thread may call them without a lock.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/message_box.h"
#include "plugin_host/host_settings.h"
#include "plugin_host/input_file_type.h"
#include "plugin_host/plugin_api.h"

namespace axo {

// What the host functions answer from now on; HostSettings{} answers every default. Call it
// before LoadPlugins or after UnloadPlugins, never while a plug-in may be asking.
void SetHostSettings(const HostSettings& settings);

// Loads every "*.so" file of program_folder + "ext" and calls each one's entry point, in ascending
// byte order of the full paths. Libraries that fail to load and plug-ins that refuse are reported
// in `boxes` and skipped. False when "ext" holds no plug-in file at all, after the box saying so:
// the process must then end with exit code 1.
bool LoadPlugins(const std::string& program_folder, MessageBoxes& boxes);
// The same for the "*.so" files of `ext_folder` (ending in "/"); axo-tool's --ext.
bool LoadPluginsFromFolder(const std::string& ext_folder, MessageBoxes& boxes);

// The device sample rate the host function answers to plug-ins called on this thread, instead of
// the settings' one; 0 removes it. axo-tool opens files at the rate its command line asks for.
void SetThreadSamplerateOverride(double hz);

// The disk read settings the host function answers to plug-ins called on this thread, instead of
// the settings' ones; null removes them. The library scanner's threads read a few kilobytes of
// each of thousands of files: a read-ahead thread and its buffers per file would cost more than
// the reading.
void SetThreadDiskReadOverride(const HostSettings::DiskRead* read);

// For listings (axo-tool): the full paths of the libraries that loaded, in ascending byte order,
// and every registration as (record, name) in registry order.
std::vector<std::string> LoadedPluginPaths();
std::vector<std::pair<const void*, std::string>> Registrations();

// The kinds of file named by the plug-ins that loaded, ordered by description (ASCII case
// ignored); extensions in the order the plug-in gave them. Plug-ins that name none open files
// all the same but are in no list.
std::vector<InputFileType> InputFileTypes();
// Every extension of InputFileTypes(), each once, in that order.
std::vector<std::string> InputFileExtensions();

// Frees every plug-in library and empties the tables. No object a plug-in made may be alive.
void UnloadPlugins();

// The first object that a registration of the given name creates, asking the registrations in
// ascending order of their record addresses; null when none does. The caller owns the object and
// destroys it with delete.
MediaSource* CreateSourceForFile(const char* path);   // "input"
TagReader* CreateTagReaderForFile(const char* path);  // "tag"
AudioStreamer* CreateAudioStreamer();                 // "audio_streamer"
PitchShifter* CreatePitchShifter();                   // "pitch_shift:soundtouch"

}  // namespace axo
