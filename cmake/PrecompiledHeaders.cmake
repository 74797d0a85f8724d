# Precompiled headers: the standard library, Qt Widgets and GoogleTest headers that most files include,
# parsed once per kind of target rather than once per file.
#
# Donor targets (two, four with the tests) compile one header each, with the same flags as the targets that
# use it; every other target reuses the donor that matches the libraries it compiles against. Included from
# the top-level CMakeLists.txt after every folder, so targets added later in any folder are covered without
# a line of their own. A target opts out with the property QV_NO_PCH.
#
# The headers are system headers only: a project header forced into every file would hide a missing
# include and put its names into files that never asked for them. Qt's headers define the keywords
# `signals`, `slots` and `emit` as macros, so the Qt header goes only where Qt Widgets is compiled against.
if(NOT QV_PRECOMPILED_HEADERS)
  return()
endif()

set(QV_PCH_STD
  <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <string> <string_view> <utility> <vector>)
set(QV_PCH_QT_WIDGETS
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QGridLayout> <QGroupBox>
  <QHBoxLayout> <QImage> <QLabel> <QLineEdit> <QMenu> <QMouseEvent> <QPainter> <QPointer> <QPushButton>
  <QRadioButton> <QString> <QTimer> <QToolButton> <QVBoxLayout> <QWidget>)
# QtTest stays out: its header tests QT_TESTCASE_SOURCEDIR, which differs from folder to folder and
# would make the compiler refuse a shared header.
set(QV_PCH_GTEST <gtest/gtest.h>)

set(_qv_pch_source ${PROJECT_BINARY_DIR}/qv_pch_donor.cpp)
file(CONFIGURE OUTPUT ${_qv_pch_source} CONTENT "// Compiles the precompiled header it is given.\n")

# qv_pch_core: Qt Core and Gui flags (position-independent code), standard headers.
add_library(qv_pch_core OBJECT ${_qv_pch_source})
target_link_libraries(qv_pch_core PRIVATE Qt6::Core Qt6::Gui)
target_precompile_headers(qv_pch_core PRIVATE ${QV_PCH_STD})

add_library(qv_pch_widgets OBJECT ${_qv_pch_source})
target_link_libraries(qv_pch_widgets PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets)
target_precompile_headers(qv_pch_widgets PRIVATE ${QV_PCH_STD} ${QV_PCH_QT_WIDGETS})

if(QV_BUILD_TESTS)
  add_library(qv_pch_core_tests OBJECT ${_qv_pch_source})
  target_link_libraries(qv_pch_core_tests PRIVATE Qt6::Core Qt6::Gui GTest::gtest)
  target_precompile_headers(qv_pch_core_tests PRIVATE ${QV_PCH_STD} ${QV_PCH_GTEST})

  add_library(qv_pch_widgets_tests OBJECT ${_qv_pch_source})
  target_link_libraries(qv_pch_widgets_tests PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets GTest::gtest)
  target_precompile_headers(qv_pch_widgets_tests PRIVATE ${QV_PCH_STD} ${QV_PCH_QT_WIDGETS} ${QV_PCH_GTEST})
endif()

# _qv_pch_uses(<target> <out>): the libraries whose compile flags <target> takes: its own link entries and,
# through our targets, their public link entries (a private link of a library passes no flags on).
function(_qv_pch_uses target out)
  set(seen "")
  get_target_property(pending ${target} LINK_LIBRARIES)
  if(NOT pending)
    set(pending "")
  endif()
  while(pending)
    list(POP_FRONT pending item)
    if(item MATCHES "^\\$<LINK_ONLY:" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(TARGET ${item} AND NOT item MATCHES "::")
      get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
      if(more)
        list(APPEND pending ${more})
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_qv_pch_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _qv_pch_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

_qv_pch_targets(${PROJECT_SOURCE_DIR} _qv_all_targets)
foreach(target IN LISTS _qv_all_targets)
  get_target_property(type ${target} TYPE)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(opt_out ${target} QV_NO_PCH)
  if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR target MATCHES "^qv_pch_" OR opt_out
     OR dir MATCHES "^${PROJECT_SOURCE_DIR}/bench(/|$)")
    continue()
  endif()
  _qv_pch_uses(${target} uses)
  # Without Qt a target compiles without -fPIC, which a shared header must match.
  if(NOT "Qt6::Core" IN_LIST uses AND NOT "Qt6::Gui" IN_LIST uses AND NOT "Qt6::Widgets" IN_LIST uses)
    continue()
  endif()
  set(donor qv_pch_core)
  if("Qt6::Widgets" IN_LIST uses)
    set(donor qv_pch_widgets)
  endif()
  if(QV_BUILD_TESTS AND ("GTest::gtest" IN_LIST uses OR "GTest::gtest_main" IN_LIST uses))
    set(donor ${donor}_tests)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
endforeach()
