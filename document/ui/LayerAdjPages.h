#pragma once
// The adjustment pages of the kinds without a page of their own: the slider
// pages Brightness (-100..100), Contrast (-100..100), Posterize (2..256
// levels) and Threshold (level 1..255, with a switch per channel), and the
// switch page Invert. Each edits its triple of the page's adjustment set of
// the active layer (see C_LayerAdjView). User-interface thread only.

#include "document/ui/LayerAdjView.h"

class C_LayerBrightness : public C_LayerAdjView {
public:
    static constexpr UINT IDD = IDD_LAYER_BRIGHTNESS;
    explicit C_LayerBrightness(QWidget* parent = nullptr);
    static C_LayerAdjView* CreateObject();
};

class C_LayerContrast : public C_LayerAdjView {
public:
    static constexpr UINT IDD = IDD_LAYER_CONTRAST;
    explicit C_LayerContrast(QWidget* parent = nullptr);
    static C_LayerAdjView* CreateObject();
};

class C_LayerInvert : public C_LayerAdjView {
public:
    static constexpr UINT IDD = IDD_LAYER_INVERT;
    explicit C_LayerInvert(QWidget* parent = nullptr);
    static C_LayerAdjView* CreateObject();
};

class C_LayerPosterize : public C_LayerAdjView {
public:
    static constexpr UINT IDD = IDD_LAYER_POSTERIZE;
    explicit C_LayerPosterize(QWidget* parent = nullptr);
    static C_LayerAdjView* CreateObject();
};

class C_LayerThreshold : public C_LayerAdjView {
public:
    static constexpr UINT IDD = IDD_LAYER_THRESHOLD;
    explicit C_LayerThreshold(QWidget* parent = nullptr);
    static C_LayerAdjView* CreateObject();
};
