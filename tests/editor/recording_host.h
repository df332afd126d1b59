#pragma once
// A window for the editing view in tests: it records what the view asks of
// it, and its dialogs do what a test tells them (cancel by default).
#include <functional>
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
    std::vector<CDrawObj*> opened;  // property sheets
    std::vector<bool> captures;
    std::vector<ViewCursor> cursors;
    std::vector<CRect> focusRects;
    int focusHidden = 0;
    std::vector<std::pair<CPoint, std::vector<CMenuItem>>> menus;
    std::vector<CDrawObj*> dataEdited;
    int labelSetups = 0;
    CObjectClipboard* clipboard = nullptr;
    std::function<bool(CKVDoc&, CDrawObj*)> applyProperties;
    std::function<bool(CKVDoc&, CDrawObj*)> applyData;
    std::function<bool(CLabelFormat&)> applyLabelSetup;
    std::function<bool(std::vector<CVariable*>&)> applyPromptOrder;
    COLORREF chosenColour = 0;
    bool colourChosen = false;

    void InvalidateRect(const CRect& r) override { repaints.push_back(r); }
    void InvalidateAll() override { ++repaintAll; }
    void ScrollChanged(CSize area, CPoint pos) override { scrolls.emplace_back(area, pos); }
    void PostCommand(int id) override { commands.push_back(id); }
    void SetStatusText(int pane, const std::string& text) override { status.emplace_back(pane, text); }
    bool EditProperties(CKVDoc& doc, CDrawObj* obj) override
    {
        opened.push_back(obj);
        return applyProperties && applyProperties(doc, obj);
    }
    void CaptureMouse(bool capture) override { captures.push_back(capture); }
    void SetCursor(ViewCursor cursor) override { cursors.push_back(cursor); }
    void ShowFocusRect(const CRect& r) override { focusRects.push_back(r); }
    void HideFocusRect() override { ++focusHidden; }
    void ShowContextMenu(CPoint at, const std::vector<CMenuItem>& items) override { menus.emplace_back(at, items); }
    CObjectClipboard* GetClipboard() override { return clipboard; }
    bool EditObjectData(CKVDoc& doc, CDrawObj* obj) override
    {
        dataEdited.push_back(obj);
        return applyData && applyData(doc, obj);
    }
    bool EditLabelSetup(CLabelFormat& format) override
    {
        ++labelSetups;
        return applyLabelSetup && applyLabelSetup(format);
    }
    bool EditPromptOrder(std::vector<CVariable*>& order) override
    {
        return applyPromptOrder && applyPromptOrder(order);
    }
    bool ChooseColour(COLORREF& colour) override
    {
        if (colourChosen) colour = chosenColour;
        return colourChosen;
    }
    void Clear() { *this = RecordingHost(); }
};
