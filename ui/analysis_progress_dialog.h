// The modal "Analysing media library" dialog: how many of the library's files are done, every
// 200 ms, until the analysis ends; Cancel, Esc or the close box stop it. It closes and deletes
// itself; `on_closed` runs first, so its owner can forget it and show the new figures.
#pragma once

#include <functional>

#include "platform/ini_store.h"
#include "ui/analysis_port.h"
#include "ui/progress_dialog_base.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace axo::ui {

class AnalysisProgressDialog : public ProgressDialogBase {
 public:
  AnalysisProgressDialog(AnalysisPort& analysis, IniStore& ini, QWidget* owner,
                         std::function<void()> on_closed);

  void Poll();
  QLabel* status_label() const { return status_; }
  QProgressBar* progress_bar() const { return bar_; }
  QPushButton* cancel_button() const { return cancel_; }

 protected:
  void reject() override;

 private:
  AnalysisPort& analysis_;
  QLabel* status_;
  QProgressBar* bar_;
  QPushButton* cancel_;
};

}  // namespace axo::ui
