#pragma once
// Reconstruction kernels of the resamplers, plain functions of the distance
// in source pixels, evaluated in double precision. A library of its own, with
// no other dependency, so that Purgix shares the kernels without the editor.

using FilterKernel = double (*)(double);

double Sinc(double t);
double FilterTriangle(double x);  // support 1.0
double FilterHermite(double x);   // support 1.0
double FilterBell(double x);      // support 1.5
double FilterBSpline(double x);   // support 2.0
double FilterBicubic(double x);   // used with support 1.5; the B-spline curve
double FilterLanczos3(double x);  // support 3.0
double FilterMitchell(double x);  // support 2.0, B = C = 1/3

// A kernel with its support radius (it gives 0 beyond).
struct FilterKernelEntry {
    FilterKernel kernel;
    double support;
};

// Purgix's table of seven kernels, chosen by index modulo 7 (a negative index
// counts back from the end): 0 Hermite, 1 quadratic B-spline, 2 cubic
// B-spline, 3 Lanczos3, 4 Mitchell, 5 triangle, 6 cubic B-spline in
// truncated-power form.
constexpr int kFilterKernelCount = 7;
const FilterKernelEntry& GetFilterKernel(int index);
