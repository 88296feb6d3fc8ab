// "MIDI learn": choose a deck command (with its argument, for one that takes one) or a continuous
// control and a deck, press Learn, move a control of the controller, and the rule is written into
// the port's mapping file; below, the
// last messages received and the notes about ports and mapping files. Refreshes ten times a
// second from the MIDI controllers' copies; never waits for the MIDI thread.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "midi/learn.h"
#include "midi/learn_port.h"
#include "ui/secondary_window.h"

namespace axo::ui {

class MidiLearnWindow : public SecondaryWindow {
 public:
  // `port` null: no MIDI input is enabled, and the window says how to enable one.
  MidiLearnWindow(QWidget* owner, IniStore& ini, midi::LearnPort* port,
                  std::function<void()> on_closed);

  // For tests: the same as pressing Learn, then what each refresh does.
  void StartLearning();
  void Refresh();
  QString status() const { return status_->text(); }
  QComboBox* targets() const { return targets_; }
  QComboBox* arguments() const { return arguments_; }
  QComboBox* decks() const { return decks_; }

 private:
  // Offers the chosen command's arguments, and the decks unless it is the master section's.
  void TargetChosen();
  midi::LearnTarget ChosenTarget() const;
  void LearnFrom(const midi::ReceivedMessage& received);
  void ShowMessages(const std::vector<midi::ReceivedMessage>& recent);

  midi::LearnPort* const port_;
  QComboBox* targets_;
  QComboBox* arguments_;
  QComboBox* decks_;
  QPushButton* learn_;
  QLabel* status_;
  QListWidget* messages_;
  QListWidget* notes_;
  QTimer timer_;
  bool learning_ = false;
  uint64_t learn_after_ = 0;  // the sequence number of the last message before Learn
  uint64_t shown_ = 0;        // the last message listed
};

// "note on 36, channel 1" and the like.
std::string DescribeMessage(const midi::Message& message);

}  // namespace axo::ui
