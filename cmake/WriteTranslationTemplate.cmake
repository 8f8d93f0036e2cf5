# cmake -DLUPDATE=... -DLCONVERT=... -DSOURCE_DIR=... -DOUTPUT=... [-DSOURCES=dir;...] -P WriteTranslationTemplate.cmake
# SOURCES defaults to the folders of the programs and their libraries under SOURCE_DIR.
#
# The programs look every VTR/VTRF text (and the VantryDatabase files' local tr()) up under the one
# context "Vantry", whatever class or namespace the call sits in; lupdate would file them under
# their scope. So the template is made from two runs: one that reads only those calls and files
# all they find under "Vantry", and one that reads only the QCoreApplication::translate() calls,
# which name their context themselves. Both are then merged into one template.
foreach(var LUPDATE LCONVERT SOURCE_DIR OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "WriteTranslationTemplate: ${var} is not set")
  endif()
endforeach()

get_filename_component(out_dir ${OUTPUT} DIRECTORY)
# The runs write next to the template: lupdate stores the sources' paths relative to its output.
set(work ${out_dir})
file(MAKE_DIRECTORY ${work})

if(DEFINED SOURCES)
  set(sources ${SOURCES})
else()
  set(sources)
  foreach(dir Platform Frameworks Vantry VantryHelper VantryInfoExtractorService)
    list(APPEND sources ${SOURCE_DIR}/${dir})
  endforeach()
endif()

function(run_lupdate aliases ts)
  execute_process(
    COMMAND ${LUPDATE} -silent -no-obsolete -locations relative -extensions cpp,h
            -tr-function-alias ${aliases} ${sources} -ts ${ts}
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${rc}): ${err}")
  endif()
endfunction()

# "=" takes the default name away, "+=" adds one: the first run sees only our helpers, the second
# only translate().
run_lupdate("tr=VTR,tr+=VTRF,tr+=tr,tr+=localized,translate=VantryNoTranslate,QT_TRANSLATE_NOOP=VantryNoTranslateNoop" ${work}/.helpers.ts)
run_lupdate("tr=VantryNoTr,QT_TR_NOOP=VantryNoTrNoop" ${work}/.explicit.ts)

file(READ ${work}/.helpers.ts helpers)
string(REGEX REPLACE "<context>([ \t\r\n]*)<name>[^<]*</name>" "<context>\\1<name>Vantry</name>" helpers "${helpers}")
# VTRF's arguments look like a plural count to lupdate; its texts have no plural forms.
string(REPLACE " numerus=\"yes\"" "" helpers "${helpers}")
string(REGEX REPLACE "<translation type=\"unfinished\">[ \t\r\n]*<numerusform></numerusform>[ \t\r\n]*</translation>"
       "<translation type=\"unfinished\"></translation>" helpers "${helpers}")
file(WRITE ${work}/.helpers.ts "${helpers}")

# lconvert merges the contexts of the same name and drops repeated texts (same text and comment).
execute_process(
  COMMAND ${LCONVERT} -no-obsolete -locations relative -i ${work}/.helpers.ts -i ${work}/.explicit.ts -o ${work}/.merged.ts
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lconvert failed (${rc}): ${err}")
endif()
file(RENAME ${work}/.merged.ts ${OUTPUT})
file(REMOVE ${work}/.helpers.ts ${work}/.explicit.ts)
file(STRINGS ${OUTPUT} sources REGEX "<source>")
list(LENGTH sources count)
message(STATUS "Translation template: ${count} texts in ${OUTPUT}")
