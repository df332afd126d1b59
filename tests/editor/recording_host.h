#pragma once
// A window for the editing view in tests: it records what the view asks of it.
#include <string>
#include <utility>
#include <vector>

#include "editor/view_state.h"

struct RecordingHost : IViewHost {
    std::vector<CRect> repaints;
    int repaintAll = 0;
    std::vector<std::pair<CSize, CPoint>> scrolls;
    std::vector<int> commands;
    std::vector<std::pair<int, std::string>> status;
    std::vector<CDrawObj*> opened;

    void InvalidateRect(const CRect& r) override { repaints.push_back(r); }
    void InvalidateAll() override { ++repaintAll; }
    void ScrollChanged(CSize area, CPoint pos) override { scrolls.emplace_back(area, pos); }
    void PostCommand(int id) override { commands.push_back(id); }
    void SetStatusText(int pane, const std::string& text) override { status.emplace_back(pane, text); }
    void OpenProperties(CDrawObj* obj) override { opened.push_back(obj); }
    void Clear() { *this = RecordingHost(); }
};
