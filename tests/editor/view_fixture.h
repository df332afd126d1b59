#pragma once
// A label on an active editing view in a window of 800 x 600 pixels at
// 100 %, driven by pointer events and keys as the window passes them on,
// with a clipboard held in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "edit_fixture.h"
#include "editor/object_transfer.h"
#include "editor/recording_host.h"
#include "editor/undo_manager.h"
#include "editor/view_commands.h"
#include "editor/view_label.h"

namespace viewtest {

// The clipboard of the tests: what Copy wrote, as the system keeps it.
class MemoryClipboard : public CObjectClipboard {
public:
    bool GetObjectData(std::vector<std::uint8_t>& bytes) override
    {
        if (!m_bHolds) return false;
        bytes = m_bytes;
        return true;
    }
    void SetObjectData(const std::vector<std::uint8_t>& bytes) override
    {
        m_bytes = bytes;
        m_bHolds = true;
        ++m_nWrites;
    }
    std::vector<std::uint8_t> m_bytes;
    bool m_bHolds = false;
    int m_nWrites = 0;
};

struct ViewFixture : ::testing::Test {
    CKVDoc doc;
    CEditorState state;
    RecordingHost host;
    MemoryClipboard clipboard;
    CViewSettings settings;
    std::unique_ptr<CLabelView> view;

    void SetUp() override
    {
        doc.m_format.m_nLabelWidth = 10000;
        doc.m_format.m_nLabelHeight = 7000;
    }
    // The view as the window first shows it, active, at zoom percent.
    void MakeView(int zoom = 100)
    {
        view = std::make_unique<CLabelView>(&doc, &state, &host, CViewMetrics{96, 17}, settings);
        view->OnSize(CSize(800, 600));
        view->OnInitialUpdate();
        view->SetZoom(zoom);
        view->SetActive(true);
        host.Clear();
        host.clipboard = &clipboard;
    }
    CUndoManager& History() { return CUndoManager::Of(doc); }
    CDrawRect* Rect(CRect r) { return edittest::AddRect(doc, r); }

    // The window point over a label point, and the label point the view
    // reads back from it (a pixel covers some 26 label units at 100 %).
    CPoint At(CPoint units) const { return view->LabelToClient(units); }
    CPoint Units(CPoint client) const { return view->ClientToLabel(client); }
    CPoint CentreOf(const CDrawObj* obj) const { return At(obj->m_position.Normalized().CenterPoint()); }

    void Press(CPoint client, unsigned flags = 0) { view->OnLButtonDown(flags, client); }
    void MoveTo(CPoint client, unsigned flags = 0) { view->OnMouseMove(flags, client); }
    void Release(CPoint client, unsigned flags = 0) { view->OnLButtonUp(flags, client); }
    void Click(CPoint client, unsigned flags = 0)
    {
        Press(client, flags);
        Release(client, flags);
    }
    // Press at from, the pointer moved in steps pixels at a time to to,
    // released there.
    void Drag(CPoint from, CPoint to, unsigned flags = 0, int steps = 1)
    {
        Press(from, flags);
        for (int k = 1; k <= steps; ++k)
            MoveTo(CPoint(from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps), flags);
        Release(to, flags);
    }
    std::vector<CDrawObj*> Selection() const { return view->GetSelection(); }
    std::string UndoText() { return History().GetUndoText(); }
};

}  // namespace viewtest
