// The MIDI learn window over a fake of the MIDI controllers, on the offscreen platform.
#include "ui/midi_learn_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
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

TEST_F(MidiLearnWindowTest, ACommandTakesTheArgumentChosenForIt) {
  FakeLearnPort port;
  MidiLearnWindow* window = Open(&port);
  EXPECT_FALSE(window->arguments()->isEnabled());  // the first command, pitch-down, takes none
  window->targets()->setCurrentText("hotcue");
  ASSERT_TRUE(window->arguments()->isEnabled());
  ASSERT_EQ(window->arguments()->count(), 8);  // the digit keys' hot cues
  EXPECT_EQ(window->arguments()->itemText(0), "1");
  window->arguments()->setCurrentText("9");
  window->StartLearning();
  EXPECT_EQ(window->status().toStdString(),
            "\"hotcue\" needs an \"argument\": a hot cue from 1 to 8");
  port.Receive("Pad", "90 2c 7f");
  window->Refresh();
  EXPECT_TRUE(port.learned.empty());  // not learning

  window->arguments()->setCurrentText("3");
  window->decks()->setCurrentIndex(4);
  window->StartLearning();
  port.Receive("Pad", "90 2d 7f");
  window->Refresh();
  ASSERT_EQ(port.learned.size(), 1u);
  EXPECT_EQ(port.learned[0].second.command, "hotcue");
  EXPECT_EQ(port.learned[0].second.argument, "3");
  EXPECT_EQ(port.learned[0].second.deck, 4);
  EXPECT_EQ(window->status().toStdString(),
            "note on 45, channel 1 of Pad now sends hotcue 3; written to "
            "/data/controllers/pad.json");

  window->targets()->setCurrentText("beatloop");
  EXPECT_EQ(window->arguments()->currentText(), "1");
  // For a person to look at, beside the other windows' pictures.
  QDir().mkpath(AXO_TEST_ARTEFACT_DIR);
  EXPECT_TRUE(window->grab().save(QStringLiteral(AXO_TEST_ARTEFACT_DIR "/midi-learn.png")));
}

TEST_F(MidiLearnWindowTest, TheMasterSectionsControlsAreLearnedForNoDeck) {
  FakeLearnPort port;
  MidiLearnWindow* window = Open(&port);
  window->decks()->setCurrentIndex(3);
  for (const char* target : {"master-gain (control)", "crossfader (control)"}) {
    SCOPED_TRACE(target);
    window->targets()->setCurrentText(target);
    EXPECT_FALSE(window->decks()->isEnabled());
    EXPECT_FALSE(window->arguments()->isEnabled());
    window->StartLearning();
    port.Receive("Pad", "b0 0e 40");
    window->Refresh();
  }
  ASSERT_EQ(port.learned.size(), 2u);
  EXPECT_EQ(port.learned[0].second.control->name, "master-gain");
  EXPECT_EQ(port.learned[1].second.control->name, "crossfader");
  for (const auto& [learned_port, rule] : port.learned) {
    EXPECT_EQ(rule.deck, 0);
    EXPECT_TRUE(rule.takeover);
  }
  window->targets()->setCurrentText("volume (control)");
  EXPECT_TRUE(window->decks()->isEnabled());
}

TEST_F(MidiLearnWindowTest, WithoutMidiInputsItSaysHowToEnableOne) {
  MidiLearnWindow* window = Open(nullptr);
  EXPECT_TRUE(window->status().contains("midi_inputs"));
  window->StartLearning();  // does nothing
  window->Refresh();
}

}  // namespace
}  // namespace axo::ui
