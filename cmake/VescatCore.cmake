# The core: the plain calculations (category rule, number text, volume formulas, media table and
# search, chart mapping and layout, banner cache logic, the equipment list's CSV, header and
# classification), standard C++ only, no Qt. The one definition of the library vescat_core, included by the program's build and by the fuzz build.

set(VESCAT_CORE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

set(VESCAT_CORE_SOURCES
  files/SafeFile.h files/SafeFile.cpp files/OwnFile.h
  files/DataFolder.h files/DataFolder.cpp
  files/SetAside.h files/SetAside.cpp
  classify/Category.h classify/Category.cpp
  classify/EnumText.h classify/EnumText.cpp
  classify/NumberText.h classify/NumberText.cpp
  classify/Utf8.h classify/Utf8.cpp
  classify/Regulation.h classify/Regulation.cpp
  classify/Vessel.h classify/Vessel.cpp
  classify/DerivedMarks.h classify/DerivedMarks.cpp
  chart/ChartData.h
  chart/ChartMapping.h chart/ChartMapping.cpp
  chart/ChartLayout.h chart/ChartLayout.cpp
  media/MediaTable.h media/MediaTable.cpp media/MediaNames.inc
  media/MediumSearch.h media/MediumSearch.cpp
  media/OwnMedia.h media/OwnMedia.cpp
  media/MediumLookUp.h media/MediumLookUp.cpp
  volumes/VolumeFormulas.h volumes/VolumeFormulas.cpp
  volumes/UBend.h volumes/UBend.cpp
  banner/BannerCache.h banner/BannerCache.cpp
  banner/BannerMarkup.h banner/BannerMarkup.cpp
  list/ListText.h list/ListText.cpp
  list/ListTable.h list/ListTable.cpp
  list/Csv.h list/Csv.cpp
  list/ListColumns.h list/ListColumns.cpp
  list/EquipmentList.h list/EquipmentList.cpp
  list/RowBlocks.h list/RowBlocks.cpp
  list/ListRows.h list/ListRows.cpp
  list/ListFile.h list/ListFile.cpp)
list(TRANSFORM VESCAT_CORE_SOURCES PREPEND ${VESCAT_CORE_ROOT}/)

add_library(vescat_core STATIC ${VESCAT_CORE_SOURCES})
target_include_directories(vescat_core PUBLIC ${VESCAT_CORE_ROOT})
target_compile_features(vescat_core PUBLIC cxx_std_20)
# The list's rows are read, classified and written on every core.
find_package(Threads REQUIRED)
target_link_libraries(vescat_core PUBLIC Threads::Threads)
