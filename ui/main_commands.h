// Command numbers of the main window's menu and of the track context menu.
#pragma once

namespace axo::ui {

enum MainCommand : int {
  kCmdExit = 40001,
  kCmdTextFileLabel = 40002,
  kCmdDocumentation = 40003,
  kCmdAbout = 40004,
  kCmdChangelog = 40005,
  kCmdVersion = 40006,
  kCmdOnlineLabel = 40007,
  kCmdWebsite = 40008,
  kCmdLicense = 40009,
  kCmdPreferences = 40015,
  kCmdLoadTrack = 40034,
  kCmdSystemStats = 40035,
  kCmdScanLibrary = 40073,
  // Beyond the numbers above and the track menu's.
  kCmdRecordMix = 40201,
  kCmdKeyboardMap = 40202,
  kCmdAnalyseLibrary = 40203,
  kCmdUpdateLibrary = 40204,
  kCmdMidiLearn = 40205,
  kCmdReopenAudio = 40206,
};

enum TrackMenuCommand : int {
  kCmdEjectTrack = 40112,
  kCmdTrackLoad = 40113,
  kCmdTrackPause = 40129,
  kCmdTrackPlay = 40130,
  kCmdTrackStop = 40131,
  kCmdTrackHeadphones = 40132,
  kCmdTrackPlayReverse = 40133,
  kCmdTrackReverse = 40135,
};

}  // namespace axo::ui
