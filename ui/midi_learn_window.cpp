#include "ui/midi_learn_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <set>

#include "controls/deck_controls.h"
#include "midi/deck_actions.h"

namespace axo::ui {
namespace {

constexpr PlacementKeys kLearnKeys{"midi_learn_wnd_x", 60,  "midi_learn_wnd_y", 60,
                                   "midi_learn_wnd_w", 540, "midi_learn_wnd_h", 460};
constexpr int kRefreshMs = 100;
constexpr const char* kNoInputs =
    "No MIDI input is enabled. Add its port to \"midi_inputs\" in the preferences and restart AXO; "
    "\"axo-tool midi list\" names the ports.";

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Each button command once, in the key table's order, those that take an argument too, the
// library's load, then the continuous controls.
void FillTargets(QComboBox* targets) {
  std::set<std::string_view> listed;
  for (const DeckControl& control : DeckControls()) {
    const bool button =
        midi::IsButtonCommand(control.name) || control.argument != ControlArgument::kNone;
    if (!button || !listed.insert(control.name).second) continue;
    targets->addItem(Text(control.name), QStringLiteral("command"));
  }
  targets->addItem(QStringLiteral("library-load"), QStringLiteral("command"));
  for (const midi::ContinuousControl& control : midi::ContinuousControls()) {
    targets->addItem(Text(control.name) + QStringLiteral(" (control)"), QStringLiteral("control"));
  }
}

// The arguments the keys of `name` give, in the key table's order: the hot cues 1 to 8, the beat
// loops' lengths; the text stays editable for any other.
void FillArguments(QComboBox* arguments, std::string_view name) {
  arguments->clear();
  const DeckControl* first = FindDeckControl(name);
  const ControlArgument kind = first != nullptr ? first->argument : ControlArgument::kNone;
  arguments->setEnabled(kind != ControlArgument::kNone);
  arguments->lineEdit()->setPlaceholderText(Text(ArgumentPlaceholder(kind)));
  for (const DeckControl& control : DeckControls()) {
    if (control.name != name || kind == ControlArgument::kNone) continue;
    const QString text = QString::fromStdString(ArgumentText(kind, control.command.value));
    if (arguments->findText(text) < 0) arguments->addItem(text);
  }
}

void FillDecks(QComboBox* decks) {
  decks->addItem(QStringLiteral("current deck"));
  for (int deck = 1; deck <= 12; ++deck) decks->addItem(QStringLiteral("F%1").arg(deck));
}

}  // namespace

std::string DescribeMessage(const midi::Message& message) {
  const std::string channel = ", channel " + std::to_string(message.channel);
  const std::string number = std::to_string(message.number);
  const std::string value = " = " + std::to_string(message.value);
  switch (message.kind) {
    case midi::MessageKind::kNoteOn:
      return "note on " + number + channel;
    case midi::MessageKind::kNoteOff:
      return "note off " + number + channel;
    case midi::MessageKind::kControlChange:
      return "CC " + number + value + channel;
    case midi::MessageKind::kPitchBend:
      return "pitch bend" + value + channel;
  }
  return {};
}

MidiLearnWindow::MidiLearnWindow(QWidget* owner, IniStore& ini, midi::LearnPort* port,
                                 std::function<void()> on_closed)
    : SecondaryWindow(owner, ini, kLearnKeys, QSize(540, 460), true, std::move(on_closed)),
      port_(port),
      targets_(new QComboBox(this)),
      arguments_(new QComboBox(this)),
      decks_(new QComboBox(this)),
      learn_(new QPushButton(QStringLiteral("&Learn"), this)),
      status_(new QLabel(this)),
      messages_(new QListWidget(this)),
      notes_(new QListWidget(this)) {
  setObjectName(QStringLiteral("midi_learn_superhost"));
  setWindowTitle(QStringLiteral("MIDI learn"));
  FillTargets(targets_);
  arguments_->setEditable(true);
  FillDecks(decks_);
  TargetChosen();
  status_->setWordWrap(true);
  // Room for the two lines a learned rule's file takes, which the lists below would squeeze.
  status_->setMinimumHeight(2 * status_->fontMetrics().lineSpacing());
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Command or control:"), targets_);
  form->addRow(QStringLiteral("Argument:"), arguments_);
  form->addRow(QStringLiteral("Deck:"), decks_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(learn_);
  layout->addWidget(status_);
  layout->addWidget(new QLabel(QStringLiteral("Last messages:"), this));
  layout->addWidget(messages_, 2);
  layout->addWidget(new QLabel(QStringLiteral("Notes:"), this));
  layout->addWidget(notes_, 1);
  connect(learn_, &QPushButton::clicked, this, &MidiLearnWindow::StartLearning);
  connect(targets_, &QComboBox::currentIndexChanged, this, &MidiLearnWindow::TargetChosen);
  if (port_ == nullptr) {
    learn_->setEnabled(false);
    status_->setText(QString::fromUtf8(kNoInputs));
    return;
  }
  status_->setText(QStringLiteral("Choose what to learn, press Learn, then move a control."));
  connect(&timer_, &QTimer::timeout, this, &MidiLearnWindow::Refresh);
  timer_.start(kRefreshMs);
  Refresh();
}

void MidiLearnWindow::TargetChosen() {
  const midi::LearnTarget target = ChosenTarget();
  FillArguments(arguments_, target.command);
  decks_->setEnabled(!midi::ForNoDeck(target));
}

void MidiLearnWindow::StartLearning() {
  if (port_ == nullptr) return;
  const midi::LearnTarget target = ChosenTarget();
  if (target.control == nullptr) {
    const std::string problem = midi::ButtonCommandProblem(target.command, target.argument);
    if (!problem.empty()) return status_->setText(QString::fromStdString(problem));
  }
  const std::vector<midi::ReceivedMessage> recent = port_->Recent();
  learn_after_ = recent.empty() ? 0 : recent.back().sequence;
  learning_ = true;
  status_->setText(QStringLiteral("Move a control of the controller now..."));
}

void MidiLearnWindow::Refresh() {
  if (port_ == nullptr) return;
  const std::vector<midi::ReceivedMessage> recent = port_->Recent();
  ShowMessages(recent);
  if (learning_) {
    for (const midi::ReceivedMessage& received : recent) {
      if (received.sequence <= learn_after_) continue;
      LearnFrom(received);
      break;
    }
  }
  const std::vector<std::string> notes = port_->Notes();
  for (size_t i = static_cast<size_t>(notes_->count()); i < notes.size(); ++i)
    notes_->addItem(QString::fromStdString(notes[i]));
}

midi::LearnTarget MidiLearnWindow::ChosenTarget() const {
  midi::LearnTarget target;
  const std::string name = targets_->currentText().section(QLatin1Char(' '), 0, 0).toStdString();
  if (targets_->currentData().toString() == QStringLiteral("control")) {
    target.control = midi::FindContinuousControl(name);
  } else {
    target.command = name;
    if (arguments_->isEnabled())
      target.argument = arguments_->currentText().trimmed().toStdString();
  }
  target.deck = decks_->isEnabled() ? decks_->currentIndex() : 0;
  return target;
}

void MidiLearnWindow::LearnFrom(const midi::ReceivedMessage& received) {
  std::string reason;
  const std::optional<midi::Rule> rule =
      midi::LearnedRule(received.message, ChosenTarget(), &reason);
  if (!rule) {
    // Waits for the next message: a release or a stray message does not end the learning.
    learn_after_ = received.sequence;
    status_->setText(QString::fromStdString(DescribeMessage(received.message) + ": " + reason));
    return;
  }
  learning_ = false;
  std::string written, message;
  if (!port_->Learn(received.port, *rule, &written, &message)) {
    status_->setText(QString::fromStdString("Not written: " + message));
    return;
  }
  const std::string argument = rule->argument.empty() ? "" : " " + rule->argument;
  status_->setText(QString::fromStdString(
      DescribeMessage(received.message) + " of " + received.port + " now sends " +
      targets_->currentText().toStdString() + argument + "; written to " + written));
}

void MidiLearnWindow::ShowMessages(const std::vector<midi::ReceivedMessage>& recent) {
  for (const midi::ReceivedMessage& received : recent) {
    if (received.sequence <= shown_) continue;
    shown_ = received.sequence;
    messages_->addItem(QString::fromStdString(received.port + ": " +
                                              DescribeMessage(received.message) +
                                              (received.mapped ? "" : " (unmapped)")));
  }
  while (messages_->count() > static_cast<int>(midi::ControllerHub::kRecentCount))
    delete messages_->takeItem(0);
  messages_->scrollToBottom();
}

}  // namespace axo::ui
