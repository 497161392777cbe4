# Code that the program loads on first use from modules of its own (platform/Modules.h), so that
# the libraries it needs stay out of every start. The modules are installed into a folder of their
# own under the library folder; the program finds them there by its absolute path, compiled in,
# and, when it lies in the build tree, only in <build>/modules.
# The prefix the program is built for is the one its package installs to (the .deb's /usr), so
# that the compiled-in folder is where the modules are.
if(UNIX AND NOT APPLE AND CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Install prefix, compiled into the program" FORCE)
endif()
include(GNUInstallDirs)
set(VESCAT_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/vescat)
set(VESCAT_MODULE_BUILD_DIR ${PROJECT_BINARY_DIR}/modules)

if(VESCAT_HTTP_MODULE OR VESCAT_PRINT_MODULE)
  target_compile_definitions(vescat_ui PRIVATE
    VESCAT_MODULE_INSTALLED_DIR="${CMAKE_INSTALL_FULL_LIBDIR}/vescat"
    VESCAT_MODULE_BUILD_DIR="${VESCAT_MODULE_BUILD_DIR}"
    VESCAT_BUILD_ROOT="${CMAKE_BINARY_DIR}")
endif()

# vescat_add_module(<target> <macro> <sources>...): the module <target> from <sources>, built with
# <macro>_BUILDING_MODULE so that its entry exports itself, and known to the windows library by the
# file name in <macro>_MODULE_FILE. Every program built with the windows library can load it.
# Each module answers the program's first question (platform/ModuleAbi.h) with its target's name.
function(vescat_add_module target macro)
  add_library(${target} MODULE ${ARGN} ${PROJECT_SOURCE_DIR}/platform/ModuleAbi.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_compile_definitions(${target} PRIVATE ${macro}_BUILDING_MODULE QT_NO_CONTEXTLESS_CONNECT
    VESCAT_MODULE_NAME="${target}")
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${VESCAT_MODULE_BUILD_DIR})
  target_compile_definitions(vescat_ui PRIVATE ${macro}_MODULE_FILE="$<TARGET_FILE_NAME:${target}>")
  add_dependencies(vescat_ui ${target})
endfunction()
