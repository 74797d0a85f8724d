#pragma once
// The scanner manager's dialogs (platform/twain): the list of sources the
// user picks from, and a source's own dialog with its scan settings, Scan and
// Cancel. They know nothing of SANE: the manager fills the choices from a
// device's options and applies what comes back. User-interface thread only.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One source of the list: the device's name and what it says of itself.
struct TwainSourceEntry {
    std::string name;    // the device name ("test:0")
    std::string vendor;  // "Noname"
    std::string model;   // "frontend-tester"
    std::string type;    // "virtual device"
};

// Shows the sources (modal) with `current` selected; the index chosen with
// OK or a double click, -1 on Cancel. An empty list says there is no source
// and offers Cancel only.
int RunTwainSourceList(QWidget* parent, const std::vector<TwainSourceEntry>& sources, int current);

// What a source's dialog offers and what the user chose. A setting whose
// list is empty (or whose resolution is 0) is one the device lacks: its
// control is not shown.
struct TwainScanSettings {
    std::vector<std::string> modes;  // the device's scan modes ("Color", "Gray", ...)
    int mode = -1;                   // index into modes
    // The resolutions in dpi: a list, or (list empty) a range with a step (0: any).
    std::vector<int> resolutions;
    int resolutionMin = 0;
    int resolutionMax = 0;
    int resolutionStep = 0;
    int resolution = 0;
    std::vector<std::string> sources;  // the device's paper sources ("Flatbed", ...)
    int source = -1;                   // index into sources
};

// A source's dialog: modeless, over its parent window. Scan hands the chosen
// settings to onScan (the dialog stays open; the manager closes it when the
// source is disabled); Cancel and closing the window call onCancel.
class CTwainSourceDialog : public QDialog {
public:
    CTwainSourceDialog(QWidget* parent, const std::string& title, const TwainScanSettings& settings,
                       std::function<void(const TwainScanSettings&)> onScan, std::function<void()> onCancel);
    ~CTwainSourceDialog() override;

    // The settings as the controls show them.
    TwainScanSettings GetSettings() const;
    // While a scan runs the controls and Scan are disabled.
    void SetBusy(bool busy);

protected:
    void reject() override;

private:
    struct Controls;
    std::unique_ptr<Controls> m_controls;
    TwainScanSettings m_settings;
    std::function<void(const TwainScanSettings&)> m_onScan;
    std::function<void()> m_onCancel;
};
