#pragma once
// Help context ids: a dialog's Help button asks for the topic whose id is the
// dialog's own resource id (a few dialogs ask for a second id in one of their
// modes); F1 in the main window asks for the main window's resource help
// context; Help > Visit Web Page asks for the resource help context of its
// command. Every window of the program has its topic, and
// resources/help/Map.h maps each of these ids to one in Quorvist.chm.

#include <array>

#include "platform/Win32Types.h"

// The help context of a resource id (the class library's resource base).
constexpr UINT HID_BASE_RESOURCE = 0x20000;
// The main window (its resource 100): F1 where no window of its own answers.
constexpr UINT HID_MAIN_WINDOW = HID_BASE_RESOURCE + 100;
// Help > Visit Web Page (command 699).
constexpr UINT HID_VISIT_WEB_PAGE = HID_BASE_RESOURCE + 699;

inline constexpr std::array<UINT, 145> kHelpContextIds = {
    1862, 1863, 1865, 1867, 1868, 1869, 1870, 1871, 1875, 1877, 1878, 1879,
    1883, 1884, 1885, 1886, 1887, 1888, 1889, 1890, 1891, 1892, 1895, 1896,
    1897, 1898, 1900, 1901, 1903, 1904, 1905, 1909, 1910, 1911, 1912, 1913,
    1914, 1915, 1916, 1917, 1918, 1919, 1920, 1921, 1922, 1923, 1924, 1927,
    1928, 1929, 1930, 1931, 1932, 1933, 1935, 1937, 1938, 1939, 1941, 1942,
    1943, 1944, 1946, 1948, 1949, 1950, 1952, 1953, 1954, 1955, 1956, 1957,
    1958, 1959, 1960, 1961, 1967, 1968, 1969, 1972, 1974, 1975, 1977, 1981,
    1982, 1983, 1984, 1985, 1986, 1987, 1988, 2483, 2490, 2491, 2511, 2512,
    2513, 2517, 2523, 2524, 2525, 2527, 2530, 2531, 2532, 2533, 2534, 2535,
    2536, 2537, 2538, 2539, 2540, 2541, 2542, 2543, 2553, 2554, 2555, 2559,
    2560, 2561, 2563, 2564, 2571, 2572, 2575, 2576, 2577, 2578, 2588, 2598,
    2602, 2604, 2605, 2607, 2610, 2612, 2618, 2644, 2646, 2838, 2839, HID_MAIN_WINDOW, HID_VISIT_WEB_PAGE};
