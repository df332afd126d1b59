#include "editor/zoom.h"

#include <algorithm>

#include "editor/ruler.h"

int ClampZoom(int zoom) { return std::clamp(zoom, kMinZoom, kMaxZoom); }

int ZoomLevelAbove(int zoom)
{
    for (int level : kZoomLevels)
        if (level > zoom) return level;
    return kMaxZoom;
}

int ZoomLevelBelow(int zoom)
{
    int below = kMinZoom;
    for (int level : kZoomLevels)
        if (level < zoom) below = level;
    return below;
}

int ZoomToFit(CSize client, CSize size, int margin)
{
    const int w = std::max(1, size.cx), h = std::max(1, size.cy);
    const int byWidth = (client.cx - kRulerBand) * 100 / w;
    const int byHeight = (client.cy - kRulerBand) * 100 / h;
    return ClampZoom(std::min(byWidth, byHeight) - margin);
}
