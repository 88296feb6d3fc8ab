// The MIDI learn window over a fake of the MIDI controllers, on the offscreen platform.
#include "ui/midi_learn_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "platform/ini_store.h"
#include "tests/ui/fake_learn_port.h"

namespace axo::ui {
namespace {

using testing::FakeLearnPort;

class MidiLearnWindowTest : public ::testing::Test {
 protected:
  MidiLearnWindowTest() : ini_(dir_.filePath("axo.ini").toStdString()) {}

  MidiLearnWindow* Open(midi::LearnPort* port) {
    auto* window = new MidiLearnWindow(nullptr, ini_, port, [] {});
    windows_.emplace_back(window);
    window->show();
    return window;
  }

  QTemporaryDir dir_;
  IniStore ini_;
  std::vector<std::unique_ptr<MidiLearnWindow>> windows_;
};

TEST_F(MidiLearnWindowTest, TheNextPressedControlGetsTheChosenCommandOnTheChosenDeck) {
  FakeLearnPort port;
  port.Receive("Pad", "90 30 7f");  // before Learn: not learned
  MidiLearnWindow* window = Open(&port);
  window->targets()->setCurrentText("pause");
  window->decks()->setCurrentIndex(2);  // F2
  window->StartLearning();
  port.Receive("Pad", "80 30 00");  // a release: the window waits on
  window->Refresh();
  EXPECT_TRUE(port.learned.empty());
  EXPECT_TRUE(window->status().startsWith("note off 48, channel 1: press"))
      << window->status().toStdString();
  port.Receive("Pad", "91 24 7f");
  window->Refresh();
  ASSERT_EQ(port.learned.size(), 1u);
  EXPECT_EQ(port.learned[0].first, "Pad");
  const midi::Rule& rule = port.learned[0].second;
  EXPECT_EQ(rule.command, "pause");
  EXPECT_EQ(rule.number, 36);
  EXPECT_EQ(rule.channel, 2);
  EXPECT_EQ(rule.deck, 2);
  EXPECT_EQ(window->status().toStdString(),
            "note on 36, channel 2 of Pad now sends pause; written to /data/controllers/pad.json");
  port.Receive("Pad", "90 25 7f");  // learning is over
  window->Refresh();
  EXPECT_EQ(port.learned.size(), 1u);
  QImage shot = window->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  shot.save(dir_.filePath("learn.png"));
}

TEST_F(MidiLearnWindowTest, AControlIsLearnedFromAFaderAndAFailedWriteIsShown) {
  FakeLearnPort port;
  port.fail_with = "/data/controllers/pad.json: Permission denied";
  MidiLearnWindow* window = Open(&port);
  window->targets()->setCurrentText("volume (control)");
  window->StartLearning();
  port.Receive("Pad", "b0 07 30");
  window->Refresh();
  ASSERT_EQ(port.learned.size(), 1u);
  ASSERT_NE(port.learned[0].second.control, nullptr);
  EXPECT_EQ(port.learned[0].second.control->name, "volume");
  EXPECT_TRUE(port.learned[0].second.takeover);
  EXPECT_EQ(window->status().toStdString(),
            "Not written: /data/controllers/pad.json: Permission denied");
}

TEST_F(MidiLearnWindowTest, WithoutMidiInputsItSaysHowToEnableOne) {
  MidiLearnWindow* window = Open(nullptr);
  EXPECT_TRUE(window->status().contains("midi_inputs"));
  window->StartLearning();  // does nothing
  window->Refresh();
}

}  // namespace
}  // namespace axo::ui
