// The windows' AnalysisPort over the player's AnalysisService: the files of the media library,
// read from axo.db, analysed in the background.
#pragma once

#include <memory>
#include <string>

#include "analysis/analysis_service.h"
#include "ui/analysis_port.h"

namespace axo {

class LibraryAnalysisPort : public ui::AnalysisPort {
 public:
  LibraryAnalysisPort(std::shared_ptr<analysis::AnalysisService> service, std::string library_db);

  bool StartLibraryAnalysis() override;
  ui::AnalysisProgress LibraryAnalysisProgress() override;
  void CancelLibraryAnalysis() override;

 private:
  const std::shared_ptr<analysis::AnalysisService> service_;
  const std::string library_db_;
};

// The player's analysis: analysis.db in `data_folder`, files opened through the plug-ins at the
// analysis rate, its threads at idle priority.
std::shared_ptr<analysis::AnalysisService> CreatePlayerAnalysis(const std::string& data_folder);

}  // namespace axo
