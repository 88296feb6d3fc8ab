#include "ui/changelog_window.h"

#include <QVBoxLayout>

#include "ui/file_text.h"

namespace axo::ui {
namespace {

constexpr PlacementKeys kChangelogKeys{"changelog_wnd_x", 0, "changelog_wnd_y", 50};

}  // namespace

ChangelogWindow::ChangelogWindow(QWidget* owner, IniStore& ini, const std::string& path,
                                 std::function<void()> on_closed)
    : SecondaryWindow(owner, ini, kChangelogKeys, QSize(620, 505), false, std::move(on_closed)),
      // The changelog has no second pane to switch to.
      pane_(new TextPane(PaneKind::kReadOnly,
                         {nullptr, [this] { RequestClose(); }, nullptr, nullptr}, this)) {
  setObjectName(QStringLiteral("changelog_superhost"));
  setWindowTitle(QStringLiteral("AXO changelog"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pane_);
  pane_->SetLines(FileLines::ReadFile(path).shown());
  pane_->FocusText();
}

}  // namespace axo::ui
