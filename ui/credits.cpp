#include "ui/credits.h"

#include <iterator>

#include "ui/build_info.h"

namespace axo::ui {
namespace {

struct Component {
  const char* heading;
  const char* parties;  // one line each, separated by "\n"
  const char* licence;
};

// What the program and its plug-ins load: the program links Qt, cJSON, libebur128, libpng (with
// zlib) and SQLite; the input plug-ins libFLAC (with libogg), libmpg123 and libsoxr; the output
// PortAudio over ALSA and JACK; the pitch shifter SoundTouch.
constexpr Component kComponents[] = {
    {"Qt:", "The Qt Company Ltd. and other contributors", "GNU LGPL version 3"},
    {"cJSON:", "Dave Gamble and cJSON contributors", "MIT License"},
    {"libogg:", "Xiph.Org Foundation", "BSD 3-Clause License"},
    {"libFLAC:", "Josh Coalson\nXiph.Org Foundation", "BSD 3-Clause License"},
    {"libmpg123:", "Michael Hipp\nThomas Orgis and the mpg123 project", "GNU LGPL version 2.1"},
    {"libsoxr:", "Rob Sykes", "GNU LGPL version 2.1"},
    {"libpng:", "Glenn Randers-Pehrson, Cosmin Truta and contributors", "libpng License version 2"},
    {"zlib:", "Jean-loup Gailly and Mark Adler", "zlib License"},
    {"PortAudio:", "Ross Bencina, Phil Burk and contributors", "MIT License"},
    {"ALSA library:", "Jaroslav Kysela and the ALSA project", "GNU LGPL version 2.1"},
    {"JACK library:", "Paul Davis and the JACK developers", "GNU LGPL version 2.1"},
    {"SQLite:", "D. Richard Hipp and the SQLite developers", "Public domain"},
    {"SoundTouch:", "Olli Parviainen", "GNU LGPL version 2.1"},
    {"EBU R128 loudness (libebur128):", "Jan Kokemueller", "MIT License"},
};

void AddLines(std::vector<CreditsEntry>& credits, const char* lines) {
  std::string text(lines);
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    credits.push_back({text.substr(at, end - at), {}});
    at = end + 1;
  }
}

}  // namespace

std::vector<CreditsEntry> AxoCredits() {
  std::vector<CreditsEntry> credits = {
      {"AXO", "AXO - twelve decks, one keyboard"},
      {"Version: 1.05 (x64)", {}},
      {"Build timestamp: " + BuildTimestamp(), {}},
      {"Git commit: " + GitCommit(), {}},
      {},
      {"Developed by:", {}},
      {"The AXO developers", "Written for everyone who plays from the keyboard"},
      {},
  };
  for (const Component& component : kComponents) {
    credits.push_back({component.heading, {}});
    AddLines(credits, component.parties);
    credits.push_back({component.licence, {}});
    credits.push_back({});
  }
  AddLines(credits,
           "Thanks to\n"
           "everyone who tested the decks:\n"
           "the early listeners\n"
           "the night-shift DJs\n"
           "the radio volunteers\n"
           "the packagers\n"
           "and everyone who sent a bug report\n");
  AddLines(credits, "Contact:\naxo@example.org\n");
  credits.push_back({"AXO", "AXO - see you at the next start"});
  credits.push_back({"Thank you for listening.", {}});
  return credits;
}

}  // namespace axo::ui
