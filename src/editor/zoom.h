#pragma once
// The zoom levels of the editing view and the zoom that fits a size into a
// window.
#include "platform/geometry.h"

inline constexpr int kMinZoom = 10;
inline constexpr int kMaxZoom = 1600;
inline constexpr int kInitialZoom = 400;  // a new view's zoom before it first fits the label
inline constexpr int kZoomLevels[] = {10, 25, 50, 67, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1200, 1600};

int ClampZoom(int zoom);
// The next level above zoom (a zoom between two levels goes to the upper
// one); the highest level stays.
int ZoomLevelAbove(int zoom);
// The next level below (between two levels: the lower one); the lowest stays.
int ZoomLevelBelow(int zoom);
// The zoom at which a size of `size` pixels at 100 % fits a window of
// `client` pixels less the rulers; `margin` percent less. Kept between the
// limits; a size without width or height counts as one pixel.
int ZoomToFit(CSize client, CSize size, int margin);
