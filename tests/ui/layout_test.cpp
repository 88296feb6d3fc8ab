#include <gtest/gtest.h>

#include "ui/main_layout.h"
#include "ui/panel_geometry.h"

namespace axo::ui {
namespace {

TEST(MainLayout, FourColumnsThreeRowsAndTheLibraryBelow) {
  const MainLayout layout = ComputeMainLayout(QSize(1026, 1000), false);
  const int xs[] = {2, 258, 514, 770};
  const int ys[] = {2, 274, 546};
  for (int k = 0; k < kTrackCount; ++k) {
    EXPECT_EQ(layout.panels[k], QRect(xs[k % 4], ys[k / 4], 254, 270)) << "panel " << k + 1;
  }
  EXPECT_EQ(layout.library, QRect(0, 818, 1026, 1000 - 816));
}

TEST(MainLayout, CompactViewAndAnOddWidth) {
  const MainLayout layout = ComputeMainLayout(QSize(803, 500), true);
  // (803 - 2) / 4 = 200 by integer division.
  EXPECT_EQ(layout.panels[0], QRect(2, 2, 198, 62));
  EXPECT_EQ(layout.panels[5], QRect(202, 66, 198, 62));
  EXPECT_EQ(layout.panels[11], QRect(602, 130, 198, 62));
  EXPECT_EQ(layout.library, QRect(0, 194, 803, 500 - 192));
}

TEST(PanelGeometry, EdgesFollowTheirAnchors) {
  const PanelGeometry built = ComputePanelGeometry(kPanelBuildWidth, false);
  EXPECT_EQ(built.labels[kL1Track], QRect(QPoint(5, 5), QPoint(104, 24)));
  EXPECT_EQ(built.buttons[kLoad], QRect(QPoint(185, 245), QPoint(224, 264)));
  EXPECT_FALSE(built.load_visible);

  const PanelGeometry wide = ComputePanelGeometry(330, false);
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
  EXPECT_FALSE(ComputePanelGeometry(254, false).load_visible);
  EXPECT_FALSE(ComputePanelGeometry(270, false).load_visible);  // touching: 225 is not left of 225
  EXPECT_TRUE(ComputePanelGeometry(271, false).load_visible);
}

TEST(PanelGeometry, CompactViewMovesTheTimeIntoTheFirstRow) {
  const PanelGeometry g = ComputePanelGeometry(254, true);
  const QRect& l1 = g.labels[kL1Track];
  EXPECT_EQ(g.labels[kL4Time], QRect(QPoint(l1.right() + 1, l1.top()),
                                     QPoint(g.labels[kL2Title].right(), l1.bottom())));
  EXPECT_TRUE(g.time_right_aligned);
}

}  // namespace
}  // namespace axo::ui
