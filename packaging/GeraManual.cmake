# Writes a manual page: the description ENTRADA (roff) with @USO@ replaced by
# what PROGRAMA --help prints and @VERSAO@ by the version.
#   cmake -DPROGRAMA=... -DENTRADA=... -DSAIDA=... -DVERSAO=... -P GeraManual.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PROGRAMA} --help
  OUTPUT_VARIABLE uso
  ERROR_VARIABLE erro
  RESULT_VARIABLE resultado)
if(NOT resultado EQUAL 0 OR uso STREQUAL "")
  message(FATAL_ERROR "${PROGRAMA} --help falhou (${resultado}): ${erro}")
endif()
string(STRIP "${uso}" uso)
# Plain text into roff: backslashes and minus signs escaped, no line taken as a
# request, the first "Uso:" line left out (the section has its own title).
string(REPLACE "\\" "\\e" uso "${uso}")
string(REPLACE "-" "\\-" uso "${uso}")
string(REGEX REPLACE "^Uso:\n" "" uso "${uso}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" uso "${uso}")
file(READ ${ENTRADA} pagina)
string(REPLACE "@USO@" ".nf\n${uso}\n.fi" pagina "${pagina}")
string(REPLACE "@VERSAO@" "${VERSAO}" pagina "${pagina}")
file(WRITE ${SAIDA} "${pagina}")
