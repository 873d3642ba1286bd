# The date of the sources as the manual pages give it ("December 2026"),
# the same on every build of the same sources: SOURCE_DATE_EPOCH when the
# environment sets it (reproducible builds), else the time of the last
# commit when the source folder is the top of a git work tree, else the date
# of the Debian changelog's latest entry (a tree unpacked from an archive).
function(tolmar_source_date out_var changelog)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    find_package(Git QUIET)
    if(GIT_FOUND)
      execute_process(
        COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        OUTPUT_VARIABLE top RESULT_VARIABLE failed
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      file(REAL_PATH "${PROJECT_SOURCE_DIR}" source)
      if(NOT failed)
        file(REAL_PATH "${top}" top)
      endif()
      if(NOT failed AND top STREQUAL source)
        execute_process(
          COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
          WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
          OUTPUT_VARIABLE epoch RESULT_VARIABLE failed
          OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(failed)
          set(epoch "")
        endif()
      endif()
    endif()
  endif()
  if(NOT epoch STREQUAL "")
    # string(TIMESTAMP) reads the time from SOURCE_DATE_EPOCH where it is set.
    set(saved "$ENV{SOURCE_DATE_EPOCH}")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
    string(TIMESTAMP date "%B %Y" UTC)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  else()
    # The trailer line of the latest entry: " -- NAME <MAIL>  Thu, 31 Dec 2026 ...".
    file(STRINGS "${changelog}" trailer REGEX "^ -- " LIMIT_COUNT 1)
    if(NOT trailer MATCHES ", [0-9]+ ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
      message(FATAL_ERROR "${changelog}: no date in the latest entry's trailer line")
    endif()
    set(year "${CMAKE_MATCH_2}")
    set(abbreviations Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    set(names January February March April May June July August September October November
              December)
    list(FIND abbreviations "${CMAKE_MATCH_1}" month)
    if(month LESS 0)
      message(FATAL_ERROR "${changelog}: no month ${CMAKE_MATCH_1}")
    endif()
    list(GET names ${month} name)
    set(date "${name} ${year}")
  endif()
  set(${out_var} "${date}" PARENT_SCOPE)
endfunction()
