#include "library/media_library.h"

namespace axo::library {

MediaLibrary::MediaLibrary(MediaLibrarySettings settings, ScanServices services)
    : scanner_(settings.scanner, std::move(services)),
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
