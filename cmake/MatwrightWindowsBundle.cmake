# What a Windows install holds beside the programs so that it runs on a
# machine without Qt or MinGW: Qt's Windows platform plug-in, the style the
# window is drawn in, every image format plug-in this Qt has (the preview
# reads what Linux's Qt reads), and each DLL that the programs and those
# plug-ins import, found among Qt's and the cross compiler's DLLs, and what
# those import in turn; any other DLL is Windows' own. All under bin, the
# plug-ins in the folders Qt looks in beside the program. Only for a Windows
# build with a shared Qt; included after the programs' install rules, which
# run first. The work is done at install time (MatwrightBundleDlls.cmake),
# once the programs are built.
include_guard(GLOBAL)

function(matwright_bundle_windows_runtime)
  if(NOT WIN32 OR NOT TARGET Qt6::Core)
    return()
  endif()
  get_target_property(qt_type Qt6::Core TYPE)
  if(NOT qt_type STREQUAL "SHARED_LIBRARY")
    return()
  endif()

  set(plugins Qt6::QWindowsIntegrationPlugin Qt6::QWindowsVistaStylePlugin)
  foreach(plugin IN LISTS plugins)
    if(NOT TARGET ${plugin})
      message(FATAL_ERROR "This Qt for Windows has no ${plugin}, which the window needs")
    endif()
  endforeach()
  get_target_property(gui_plugins Qt6::Gui _qt_plugins)
  foreach(plugin IN LISTS gui_plugins)
    if(TARGET Qt6::${plugin})
      get_target_property(type Qt6::${plugin} QT_PLUGIN_TYPE)
      if(type STREQUAL "imageformats")
        list(APPEND plugins Qt6::${plugin})
      endif()
    endif()
  endforeach()
  # Each as TYPE|FILE: the folder it goes to and where it is.
  set(plugin_files "")
  foreach(plugin IN LISTS plugins)
    get_target_property(type ${plugin} QT_PLUGIN_TYPE)
    list(APPEND plugin_files "${type}|$<TARGET_FILE:${plugin}>")
  endforeach()

  # Where the DLLs to ship come from: Qt's own, then the compiler's runtime.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-search-dirs OUTPUT_VARIABLE search COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "libraries: =([^\n]*)" search "${search}")
  string(REPLACE ":" ";" runtime_dirs "${CMAKE_MATCH_1}")

  install(CODE "
    set(MATWRIGHT_BUNDLE_PLUGINS \"${plugin_files}\")
    set(MATWRIGHT_BUNDLE_DLL_DIRS \"$<TARGET_FILE_DIR:Qt6::Core>;${runtime_dirs}\")
    set(MATWRIGHT_BUNDLE_OBJDUMP \"${CMAKE_OBJDUMP}\")
    set(MATWRIGHT_BUNDLE_STRIP \"${CMAKE_STRIP}\")
    include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/MatwrightBundleDlls.cmake\")
  ")
endfunction()
