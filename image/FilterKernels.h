#pragma once
// Reconstruction kernels of the resampler, plain functions of the distance
// in source pixels, evaluated in double precision.

using FilterKernel = double (*)(double);

double Sinc(double t);
double FilterTriangle(double x);  // support 1.0
double FilterHermite(double x);   // support 1.0
double FilterBell(double x);      // support 1.5
double FilterBSpline(double x);   // support 2.0
double FilterBicubic(double x);   // used with support 1.5; the B-spline curve
double FilterLanczos3(double x);  // support 3.0
double FilterMitchell(double x);  // support 2.0, B = C = 1/3
