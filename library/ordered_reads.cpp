#include "library/ordered_reads.h"

#include <algorithm>
#include <thread>

#include "library/ordered_work.h"
#include "library/row_reading.h"

namespace axo::library {
namespace {

// Paths in flight per worker: every worker stays busy while a slow file holds up the order.
constexpr size_t kWindowPerWorker = 32;

}  // namespace

bool ReadRowsInOrder(const std::vector<std::string>& paths, const ReadSettings& settings,
                     const ScanServices& services, const std::atomic<bool>& cancel,
                     const std::function<void(size_t index, std::optional<LibraryRow> row)>& take) {
  if (paths.empty()) return !cancel.load();
  const unsigned workers = std::clamp<size_t>(settings.workers, 1, paths.size());
  OrderedWork work(kWindowPerWorker * workers);
  std::thread feeder([&] {
    for (const std::string& path : paths) {
      if (cancel.load() || !work.Push(path)) break;
    }
    work.EndOfInput();
  });
  std::vector<std::thread> readers;
  for (unsigned i = 0; i < workers; ++i) {
    readers.emplace_back([&] {
      if (services.set_thread_priority) services.set_thread_priority(settings.priority_level);
      size_t place = 0;
      std::string path;
      while (!cancel.load() && work.Take(&place, &path))
        work.Complete(place, ReadLibraryRow(path, services));
    });
  }
  std::optional<LibraryRow> row;
  for (size_t index = 0; !cancel.load() && work.Next(&row); ++index) take(index, std::move(row));
  work.Cancel();
  feeder.join();
  for (std::thread& reader : readers) reader.join();
  return !cancel.load();
}

}  // namespace axo::library
