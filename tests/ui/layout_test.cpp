#include <gtest/gtest.h>

#include "ui/main_layout.h"
#include "ui/panel_geometry.h"

namespace axo::ui {
namespace {

TEST(MainLayout, FourColumnsThreeRowsAndTheLibraryBelow) {
  const MainLayout layout = ComputeMainLayout(QSize(1026, 1000), false, 0);
  const int xs[] = {2, 258, 514, 770};
  const int ys[] = {2, 274, 546};
  for (int k = 0; k < kTrackCount; ++k) {
    EXPECT_EQ(layout.panels[k], QRect(xs[k % 4], ys[k / 4], 254, 270)) << "panel " << k + 1;
  }
  EXPECT_EQ(layout.library, QRect(0, 818, 1026, 1000 - 816));
}

TEST(MainLayout, CompactViewAndAnOddWidth) {
  const MainLayout layout = ComputeMainLayout(QSize(803, 500), true, 0);
  // (803 - 2) / 4 = 200 by integer division.
  EXPECT_EQ(layout.panels[0], QRect(2, 2, 198, 62));
  EXPECT_EQ(layout.panels[5], QRect(202, 66, 198, 62));
  EXPECT_EQ(layout.panels[11], QRect(602, 130, 198, 62));
  EXPECT_EQ(layout.library, QRect(0, 194, 803, 500 - 192));
}

// A library that needs 200 pixels: three rows of full panels (818) leave it that from a client of
// 1018 on; below, the panels give way down to the compact height, and only there does the
// library get less.
TEST(MainLayout, ShortWindowsLowerThePanelsSoTheLibraryKeepsItsRows) {
  constexpr int kLibrary = 200;
  const struct {
    int client_height;
    int panel_height;
  } cases[] = {
      {1200, 270}, {1018, 270}, {1017, 269}, {740, 177}, {600, 130}, {392, 62}, {300, 62},
  };
  for (const auto& c : cases) {
    const QSize client(1366, c.client_height);
    const MainLayout layout = ComputeMainLayout(client, false, kLibrary);
    for (int k = 0; k < kTrackCount; ++k) {
      EXPECT_EQ(layout.panels[k].height(), c.panel_height) << c.client_height << " panel " << k;
      EXPECT_EQ(layout.panels[k].top(), 2 + k / 4 * (c.panel_height + 2)) << c.client_height;
    }
    EXPECT_EQ(layout.library.top(), layout.panels[11].bottom() + 3) << c.client_height;
    if (c.panel_height > kCompactPanelHeight)
      EXPECT_GE(client.height() - layout.library.top(), kLibrary) << c.client_height;
    // The compact view keeps its own height whatever the room.
    EXPECT_EQ(ComputeMainLayout(client, true, kLibrary).panels[11].height(), kCompactPanelHeight);
  }
}

TEST(PanelGeometry, EdgesFollowTheirAnchors) {
  const PanelGeometry built = ComputePanelGeometry(kPanelBuildWidth, kFullPanelHeight);
  EXPECT_EQ(built.labels[kL1Track], QRect(QPoint(5, 5), QPoint(104, 24)));
  EXPECT_EQ(built.buttons[kLoad], QRect(QPoint(185, 245), QPoint(224, 264)));
  EXPECT_FALSE(built.load_visible);

  const PanelGeometry wide = ComputePanelGeometry(330, kFullPanelHeight);
  EXPECT_EQ(wide.labels[kL1Track].right() + 1, 330 / 2 - 10);
  EXPECT_EQ(wide.labels[kL2Title].right() + 1, 325);
  EXPECT_EQ(wide.scrolling_view, QRect(5, 85, 315, 50));
  EXPECT_EQ(wide.overview_view, QRect(5, 135, 315, 50));
  EXPECT_EQ(wide.buttons[kStopButton], built.buttons[kStopButton]);
  EXPECT_EQ(wide.buttons[kLoad].left(), 285);
  EXPECT_TRUE(wide.load_visible);
  EXPECT_FALSE(wide.time_right_aligned);
}

TEST(PanelGeometry, LoadAppearsOnlyClearOfStop) {
  EXPECT_FALSE(ComputePanelGeometry(254, kFullPanelHeight).load_visible);
  EXPECT_FALSE(ComputePanelGeometry(270, kFullPanelHeight)
                   .load_visible);  // touching: 225 is not left of 225
  EXPECT_TRUE(ComputePanelGeometry(271, kFullPanelHeight).load_visible);
}

// A lower panel gives up the waveform views first (the scrolling one before the overview), then
// the gap above the buttons, then the time's own row, then what no longer fits whole.
TEST(PanelGeometry, ALowerPanelGivesUpItsPartsInOrder) {
  struct Row {
    int height;
    int scrolling;  // view heights, 0 for none
    int overview;
    int status_top;  // -1: left out
    int loudness_top;
    int buttons_top;
    bool time_in_first_row;
  };
  const Row rows[] = {
      {300, 50, 50, 185, 205, 245, false}, {270, 50, 50, 185, 205, 245, false},
      {230, 30, 30, 145, 165, 205, false}, {209, 0, 39, 124, 144, 184, false},
      {189, 0, 0, 85, 105, 145, false},    {170, 0, 0, 85, 105, 145, false},
      {160, 0, 0, 85, 105, 135, false},    {150, 0, 0, 85, 105, 125, false},
      {149, 0, 0, 65, 85, 105, true},      {124, 0, 0, 65, 85, -1, true},
      {104, 0, 0, 65, -1, -1, true},       {62, 0, 0, -1, -1, -1, true},
  };
  const auto top = [](const QRect& r) { return r.isEmpty() ? -1 : r.top(); };
  for (const Row& row : rows) {
    const PanelGeometry g = ComputePanelGeometry(254, row.height);
    EXPECT_EQ(g.scrolling_view.height(), row.scrolling) << row.height;
    EXPECT_EQ(g.overview_view.height(), row.overview) << row.height;
    if (row.overview > 0) EXPECT_EQ(g.overview_view.top(), 85 + row.scrolling) << row.height;
    EXPECT_EQ(top(g.labels[kL5Status]), row.status_top) << row.height;
    EXPECT_EQ(top(g.labels[kL6Loudness]), row.loudness_top) << row.height;
    for (int b = 0; b < kButtonCount; ++b)
      EXPECT_EQ(top(g.buttons[b]), row.buttons_top) << row.height << " button " << b;
    EXPECT_EQ(g.time_right_aligned, row.time_in_first_row) << row.height;
    EXPECT_EQ(g.labels[kL4Time].top(), row.time_in_first_row ? 5 : 65) << row.height;
    // Nothing reaches below the panel, save the third row of the compact view's text.
    for (const QRect& r : g.buttons) EXPECT_LE(r.bottom(), row.height - 1) << row.height;
    EXPECT_LE(g.labels[kL6Loudness].bottom(), row.height - 1) << row.height;
  }
}

TEST(PanelGeometry, CompactViewMovesTheTimeIntoTheFirstRow) {
  const PanelGeometry g = ComputePanelGeometry(254, kCompactPanelHeight);
  const QRect& l1 = g.labels[kL1Track];
  EXPECT_EQ(g.labels[kL4Time], QRect(QPoint(l1.right() + 1, l1.top()),
                                     QPoint(g.labels[kL2Title].right(), l1.bottom())));
  EXPECT_TRUE(g.time_right_aligned);
}

}  // namespace
}  // namespace axo::ui
