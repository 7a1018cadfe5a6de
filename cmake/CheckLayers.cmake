# Keeps the layers apart (arrows point down only):
#   platform/          includes no header of the game, the sandboxes, the tools or the app;
#   the game folders   include no header of the sandboxes, the tools or the app;
#   sandbox/           includes no header of the tools or the app.
# tools/ and app/ sit on top and may include everything below them.
set(game "state|garage|modes|driving|freeroam|vehicle|levels")
set(rules
  "platform|(${game}|sandbox|tools|app)"
  "state|(sandbox|tools|app)" "garage|(sandbox|tools|app)" "modes|(sandbox|tools|app)"
  "driving|(sandbox|tools|app)" "freeroam|(sandbox|tools|app)" "vehicle|(sandbox|tools|app)"
  "levels|(sandbox|tools|app)"
  "sandbox|(tools|app)")
set(bad "")
foreach(rule ${rules})
  string(FIND "${rule}" "|" bar)
  string(SUBSTRING "${rule}" 0 ${bar} folder)
  math(EXPR rest "${bar} + 1")
  string(SUBSTRING "${rule}" ${rest} -1 forbidden)
  file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(f ${files})
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"${forbidden}/")
    if(lines)
      list(APPEND bad "${f}: ${lines}")
    endif()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "an include points up a layer:\n${bad}")
endif()
