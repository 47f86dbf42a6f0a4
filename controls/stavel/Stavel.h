// Stavel, the status bar under the drawing control: four panes (position,
// angle, measures, status text) that the drawing control fills with the
// drawing bar messages. It sends nothing and raises no events.
//
// What stays true:
// - Every message copies what it is given into the pane before it returns,
//   bounded: labels end at 7 characters, texts at paneTextLimit bytes.
// - InitControl and every resize lay the panes out for the current width
//   and empty all four.
#pragma once

#include "platform/comctl/StatusBar.h"
#include "platform/forms/CustomControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace stavel {

inline constexpr std::size_t paneTextLimit = 512;
inline constexpr int barHeight = 22;
inline constexpr const char* progIdStavel = "STAVEL.StavelCtrl.1";
inline constexpr const char* clsidStavel = "{4E05D6E9-0885-45E1-B134-C169F5DA817C}";

using Pane = comctl::StatusPane;

// The bar's height is fixed at barHeight pixels whatever its container
// proposes; the status bar window covers the control.
class Stavel : public forms::UserControl {
public:
    Stavel(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    ~Stavel() override;
    std::string_view TypeName() const override { return "Stavel"; }

    // DISPID 1: lays the panes out for the current width and empties them.
    void InitControl(std::int32_t Reserved);
    const std::vector<Pane>& panes() const;
    // The panes laid out for a client width (widths width/8, /8, /4, rest).
    void layout(int width);
    comctl::StatusBar& bar() { return *bar_; }
    // Hosts are in user mode; in design mode the bar hides and the control
    // shows its name instead.
    void setDesignMode(bool on);
    // The container's Properties verb: the property page (no fields), modal.
    void OnProperties();

    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;

protected:
    // Keeps the height and the bar's place also before the window exists.
    void sizeChanged() override;

public:
    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;

private:
    void setPane(int index, std::string text);
    std::unique_ptr<comctl::StatusBar> bar_;
    bool designMode_ = false;
};

inline constexpr const char* progIdStavelPropPage = "STAVEL.StavelPropPage.1";
// Self-registration of the library: the control and its property page.
std::int32_t DllRegisterServer(const std::string& serverPath);
std::int32_t DllUnregisterServer();

// The angle unit label (UTF-8): 1 "°", 2 "Radiant", 3 "Neugrad", else empty.
std::string AngleUnitLabel(std::intptr_t unit);

} // namespace stavel
