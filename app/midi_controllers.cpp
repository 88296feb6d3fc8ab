#include "app/midi_controllers.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "midi/learn.h"
#include "midi/mapping_file.h"

namespace axo {
namespace {

std::vector<midi::MidiApi> ApisOf(const MidiSettings& settings) {
  if (settings.jack) return {midi::MidiApi::kAlsa, midi::MidiApi::kJack};
  return {midi::MidiApi::kAlsa};
}

}  // namespace

MidiControllers::MidiControllers(const MidiSettings& settings, midi::Decks& decks)
    : own_mappings_(settings.own_mappings),
      mappings_(ReadMappings(settings, &notes_)),
      backend_(ApisOf(settings)),
      sink_(decks, library_),
      hub_(backend_, HubSettingsOf(settings, mappings_), sink_,
           [this](const std::string& note) { AddNote(note); }) {
  for (const std::string& note : notes_) std::fprintf(stderr, "axo: %s\n", note.c_str());
  hub_.Start();
}

MidiControllers::~MidiControllers() { hub_.Stop(); }

std::vector<midi::Mapping> MidiControllers::ReadMappings(const MidiSettings& settings,
                                                         std::vector<std::string>* notes) {
  std::vector<midi::Mapping> mappings =
      midi::ReadMappingFolder(settings.own_mappings, midi::ButtonCommandProblem, notes);
  for (midi::Mapping& shipped :
       midi::ReadMappingFolder(settings.shipped_mappings, midi::ButtonCommandProblem, notes)) {
    mappings.push_back(std::move(shipped));
  }
  return mappings;
}

midi::HubSettings MidiControllers::HubSettingsOf(const MidiSettings& settings,
                                                 std::vector<midi::Mapping> mappings) {
  midi::HubSettings hub;
  hub.inputs = settings.inputs;
  hub.mappings = std::move(mappings);
  return hub;
}

void MidiControllers::AddNote(const std::string& note) {
  std::fprintf(stderr, "axo: %s\n", note.c_str());
  std::lock_guard lock(notes_lock_);
  notes_.push_back(note);
}

std::vector<std::string> MidiControllers::Notes() {
  std::lock_guard lock(notes_lock_);
  return notes_;
}

bool MidiControllers::Learn(const std::string& port, const midi::Rule& rule, std::string* written,
                            std::string* message) {
  std::error_code ignored;  // a folder that cannot be made fails the write, which says why
  std::filesystem::create_directories(own_mappings_, ignored);
  if (!midi::AddLearnedRule(&mappings_, port, rule, own_mappings_, written, message)) return false;
  hub_.ReplaceMappings(mappings_);
  return true;
}

}  // namespace axo
