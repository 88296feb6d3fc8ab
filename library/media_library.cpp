#include "library/media_library.h"

namespace axo::library {

MediaLibrary::MediaLibrary(MediaLibrarySettings settings, ScanServices services)
    : watch_(settings.watch),
      scanner_(settings.scanner, std::move(services)),
      query_(settings.scanner.db_path, settings.query_limit, settings.analysis_db_path) {}

bool MediaLibrary::StartScan() {
  if (scanner_.Running()) return false;
  if (query_.is_open()) query_.Close();
  if (scanner_.started()) scanner_.Stop();
  // When the scanner does not open, the progress display finds no scan running at its first look
  // and the list is refilled from whatever the file holds.
  if (scanner_.Open()) scanner_.RequestScan();
  return true;
}

bool MediaLibrary::StartUpdate() {
  if (scanner_.Running()) return false;
  query_.EndResult();
  if (scanner_.started()) scanner_.Stop();
  if (scanner_.Open(PassKind::kUpdate)) scanner_.RequestScan();
  return true;
}

void MediaLibrary::CancelScan(LibraryList& list) {
  if (scanner_.Running()) {
    scanner_.RequestCancel();
    scanner_.Stop();
  }
  ReopenAndShowAll(list);
}

void MediaLibrary::FinishScan(LibraryList& list) {
  if (!scanner_.Running()) scanner_.Stop();
  ReopenAndShowAll(list);
}

void MediaLibrary::ShowAll(LibraryList& list) {
  if (query_.QueryAll()) {
    list.FillList(query_);
  } else {
    list.EmptyList();
  }
}

void MediaLibrary::ReopenAndShowAll(LibraryList& list) {
  if (!query_.is_open()) query_.Open();
  ShowAll(list);
}

}  // namespace axo::library

namespace axo::library {

std::vector<std::string> MediaLibrary::StartWatching() {
  if (!watch_) return {};
  const ScanPassSettings& pass = scanner_.settings().pass;
  watcher_ = std::make_unique<FolderWatcher>(FolderWatchSettings{pass.roots, pass.extensions});
  return watcher_->Start();
}

bool MediaLibrary::Poll() {
  if (watcher_ && watcher_->TakeChanged()) update_wanted_ = true;
  bool changed = false;
  if (background_update_ && !scanner_.Running()) {
    background_update_ = false;
    scanner_.Stop();
    changed = scanner_.last_update().committed;
  }
  if (update_wanted_ && !scanner_.Running()) {
    update_wanted_ = false;
    background_update_ = StartUpdate();
  }
  return changed;
}

}  // namespace axo::library
