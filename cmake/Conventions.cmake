# Tree-wide tools that are no part of the programs: formatting the sources, writing the
# translation template, and checking what gets installed into the user's desktop.

# format: clang-format -i over every tracked .cpp/.h (scripts/check-format only reports).
find_program(VANTRY_CLANG_FORMAT NAMES clang-format)
if(VANTRY_CLANG_FORMAT)
  add_custom_target(format
    COMMAND sh -c "git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r -n 50 -P 6 \"$0\" --style=file -i" ${VANTRY_CLANG_FORMAT}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Formatting the sources with ${VANTRY_CLANG_FORMAT}"
    VERBATIM)
endif()

# translations-template: every VTR/VTRF text into translations/Vantry.ts in the build folder, under
# the context the programs look the texts up in.
find_program(VANTRY_LUPDATE NAMES lupdate HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS} /usr/lib/qt6/bin /usr/lib/qt6/libexec)
find_program(VANTRY_LCONVERT NAMES lconvert HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS} /usr/lib/qt6/bin /usr/lib/qt6/libexec)
if(VANTRY_LUPDATE AND VANTRY_LCONVERT)
  set(VANTRY_TRANSLATION_TEMPLATE ${CMAKE_BINARY_DIR}/translations/Vantry.ts)
  add_custom_target(translations-template
    COMMAND ${CMAKE_COMMAND}
      -DLUPDATE=${VANTRY_LUPDATE} -DLCONVERT=${VANTRY_LCONVERT}
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT=${VANTRY_TRANSLATION_TEMPLATE}
      -P ${PROJECT_SOURCE_DIR}/cmake/WriteTranslationTemplate.cmake
    COMMENT "Writing the translation template ${VANTRY_TRANSLATION_TEMPLATE}"
    VERBATIM)
endif()
