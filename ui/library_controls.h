// What the main window needs of the media library's window: its place below the track grid and
// the keys that work its list and search box. The library window implements it.
#pragma once

class QWidget;

namespace axo::ui {

class LibraryControls {
 public:
  virtual ~LibraryControls() = default;
  // The library window, a child of the main window's client area.
  virtual QWidget* Widget() = 0;
  // The search box, a descendant of Widget(); keys typed there go to it.
  virtual QWidget* SearchBox() = 0;
  // The height that shows the search box, the list's header and `rows` rows.
  virtual int HeightForRows(int rows) const = 0;
  virtual void ScrollSelectionIntoView() = 0;
  // Moves the current row by `rows` (down when positive), kept within the list, and selects it.
  virtual void MoveSelection(int rows) = 0;
  virtual void LoadSelectionIntoCurrentTrack() = 0;
  // Shows the search box, selects its whole text and gives it the focus.
  virtual void ShowSearch() = 0;
  virtual void HideSearch() = 0;
  virtual void RunSearch() = 0;
  // Selects the whole text of the search box; the focus stays there.
  virtual void SelectSearchText() = 0;
  // Scans the media library paths into a new library, showing the progress; nothing while a scan
  // runs.
  virtual void StartScan() = 0;
  // Analyses tempo and key of the library's files the analysis store does not know yet, showing
  // the progress; nothing while an analysis runs, or without the analysis.
  virtual void StartAnalysis() = 0;
  // Reads only what changed under the media library paths, showing the progress; nothing while a
  // scan or an update runs.
  virtual void StartUpdate() = 0;
  // The selected library rows (or the current track's file) go to the end of the active set list.
  virtual void AddSelectionToSetList() = 0;
  virtual void AddCurrentTrackToSetList() = 0;
  // On the set list shown: removes the selected entry, or moves it one place up (-1) or down (1).
  virtual void RemoveSetListEntry() = 0;
  virtual void MoveSetListEntry(int delta) = 0;
};

}  // namespace axo::ui
