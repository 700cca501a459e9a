/*
 * Checks full-screen switching and screen orientation against the host's simulated display, which
 * starts at 320 x 240. Orientation calls change both the display and the starting and wanted
 * values in the shell state, so the tests read both sides. Whether a turn succeeds depends on the
 * host's rotatable setting.
 */
#include "platform/qx_fullscreen.h"

#include "host/host_display.h"
#include "qx_shell_fixture.h"

namespace {

using FullScreen = ShellRun;

// Switching off also clears the wanted state, so the later restore has nothing to bring back.
TEST_F(FullScreen, SwitchingOffDisablesUntilSwitchedOnAgain) {
  EXPECT_EQ(QXSetFullScreen(1), 0);
  EXPECT_EQ(QXIsFullScreenActive(), 1);
  EXPECT_TRUE(HostTaskBarHidden());
  EXPECT_EQ(QXSetFullScreen(0), 1);
  EXPECT_EQ(QXIsFullScreenActive(), 0);
  EXPECT_FALSE(HostTaskBarHidden());
  QXRestoreFullScreen();
  EXPECT_EQ(QXIsFullScreenActive(), 0);
  EXPECT_EQ(QXGetFullScreenWanted(), 0);
}

TEST_F(FullScreen, OrientationOfADisplayThatCannotRotate) {
  EXPECT_FALSE(QXCanRotateScreen());
  EXPECT_EQ(QXGetScreenOrientation(), 4u);  // 320 x 240: landscape, the way a wide mode turns a display
  // The results differ by cause: 2 for the value 7, 0 when nothing has to change, -1 when the
  // display refuses.
  EXPECT_EQ(QXSetScreenOrientation(7, false), 2);
  EXPECT_EQ(QXSetScreenOrientation(4, false), 0);  // already so
  EXPECT_EQ(QXSetScreenOrientation(1, true), -1);  // refused
  EXPECT_EQ(QXCompareScreenSize(240, 240), QX_ORIENTATION_ANY);
  EXPECT_EQ(QXCompareScreenSize(240, 320), 1u);
  QXSetOrientationSetting(4);
  EXPECT_EQ(QXCompareScreenSize(320, 240), 4u);

  EXPECT_EQ(QXFitScreenOrientation(240, 240), 2u);  // a square mode never rotates
  EXPECT_EQ(QXFitScreenOrientation(320, 240), 2u);  // already landscape
  // A portrait mode: the change is tried and refused, and the wanted orientation becomes the target.
  EXPECT_EQ(QXFitScreenOrientation(240, 320), 1u);
  EXPECT_EQ(QXGetShellState().startingOrientation, 4u);
  EXPECT_EQ(QXGetShellState().wantedOrientation, 1u);
  EXPECT_EQ(QXGetScreenOrientation(), 4u);
  EXPECT_FALSE(QXIsScreenOrientationSuitable());
  EXPECT_EQ(QXRestoreScreenOrientation(), 0u);
}

TEST_F(FullScreen, RotatableDisplayTurnsAndComesBack) {
  HostSettings s = settings_;
  s.rotatable = true;
  HostSetSettings(s);
  EXPECT_TRUE(QXCanRotateScreen());
  // Stores 4 as the starting orientation before the turn to 1; the restore below returns to that
  // value.
  QXRememberScreenOrientation();
  EXPECT_EQ(QXGetShellState().startingOrientation, 4u);
  EXPECT_EQ(QXGetOrientationSetting(), 4u);
  EXPECT_EQ(QXSetScreenOrientation(1, true), 0);
  EXPECT_EQ(QXGetScreenOrientation(), 1u);
  EXPECT_EQ(QXRestoreScreenOrientation(), 0u);
  EXPECT_EQ(QXGetScreenOrientation(), 4u);
}

}  // namespace
