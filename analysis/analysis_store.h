// analysis.db: what AXO has found out about each file, in a file of its own beside axo.db (which
// every scan rebuilds), so it survives rescans. One table per kind of fact, each row keyed by the
// file's canonical path and holding the size and modification time it was found for: a fact of
// a file that has changed since is not found. The schema version is the file's user_version and
// its application_id marks it as AXO's; a damaged or foreign file is set aside (renamed) and a
// new one started, so the program works on without it.
//
// Threads: any; one lock serialises the connection. Several processes may use one file at once
// (the player and axo-tool): it is in WAL mode, and a writer waits up to 5 s for another.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "analysis/file_identity.h"
#include "analysis/saved_cues.h"
#include "analysis/track_analysis.h"
#include "engine/loudness_figures.h"
#include "library/sqlite_connection.h"

namespace axo::analysis {

class AnalysisStore {
 public:
  static constexpr int kSchemaVersion = 1;
  static constexpr int kApplicationId = 0x41584f41;  // "AXOA"

  enum class OpenResult {
    kOpened,    // ready (created when it was missing)
    kSetAside,  // the file was damaged or not AXO's: renamed, and a new one is ready
    kUnusable,  // cannot be used (written by a newer AXO, not writable): closed
  };

  AnalysisStore() = default;
  AnalysisStore(const AnalysisStore&) = delete;
  AnalysisStore& operator=(const AnalysisStore&) = delete;

  // For kSetAside and kUnusable `message` gets the one line that says what happened.
  OpenResult Open(const std::string& path, std::string* message);
  bool is_open() const;

  // The tempo and key analysis of the file as it is now; none when it was not analysed so.
  std::optional<TrackAnalysis> FindAnalysis(const FileIdentity& file);
  bool SaveAnalysis(const FileIdentity& file, const TrackAnalysis& analysis);

  // The loudness a load measured; only the measured figures and mode_flags are kept, so the
  // settings' fields (normalize, reference, gain) come back as defaults.
  std::optional<LoudnessFigures> FindLoudness(const FileIdentity& file);
  bool SaveLoudness(const FileIdentity& file, const LoudnessFigures& figures);

  // The hot cues kept for the file at `path` (canonical), with the identity and audio length
  // they were saved for, whatever the file is now; none when it has none.
  std::optional<SavedCues> FindCues(const std::string& path);
  // Replaces the file's cues with `saved`'s (none: forgets them).
  bool SaveCues(const SavedCues& saved);

 private:
  enum class Check { kOurs, kEmpty, kNewer, kDamaged };
  // With the lock held. Opens `path` and makes an empty file ours; closed unless kOurs.
  Check OpenAndCheck(const std::string& path);
  Check CheckFile();
  bool CreateSchema();
  static bool SetAside(const std::string& path, const std::string& aside);
  // Runs the statements of `save` in one transaction, with the lock held.
  bool InTransaction(const std::function<bool()>& save);

  mutable std::mutex lock_;
  library::SqliteConnection db_;
};

}  // namespace axo::analysis
