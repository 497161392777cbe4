# Code that the program loads on first use from modules of its own (platform/Modules.h), so that
# the libraries it needs stay out of every start. The modules are installed into a folder of their
# own under the library folder; the program finds them there from its own place, and, when it lies
# in the build tree, in <build>/modules.
include(GNUInstallDirs)
set(VESCAT_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/vescat)
set(VESCAT_MODULE_BUILD_DIR ${PROJECT_BINARY_DIR}/modules)

if(VESCAT_HTTP_MODULE OR VESCAT_PRINT_MODULE)
  file(RELATIVE_PATH vescat_modules_from_bin /${CMAKE_INSTALL_BINDIR} /${VESCAT_MODULE_INSTALL_DIR})
  target_compile_definitions(vescat_ui PRIVATE
    VESCAT_MODULE_FROM_BIN="${vescat_modules_from_bin}"
    VESCAT_MODULE_BUILD_DIR="${VESCAT_MODULE_BUILD_DIR}"
    VESCAT_BUILD_ROOT="${CMAKE_BINARY_DIR}")
endif()

# vescat_add_module(<target> <macro> <sources>...): the module <target> from <sources>, built with
# <macro>_BUILDING_MODULE so that its entry exports itself, and known to the windows library by the
# file name in <macro>_MODULE_FILE. Every program built with the windows library can load it.
function(vescat_add_module target macro)
  add_library(${target} MODULE ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE ${macro}_BUILDING_MODULE QT_NO_CONTEXTLESS_CONNECT)
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${VESCAT_MODULE_BUILD_DIR})
  target_compile_definitions(vescat_ui PRIVATE ${macro}_MODULE_FILE="$<TARGET_FILE_NAME:${target}>")
  add_dependencies(vescat_ui ${target})
endfunction()
