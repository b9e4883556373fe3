# Runs on paint13.js once it is linked (cmake -DJS=paint13.js -P ...).
#
# The runtime's file system makes the prototype of its errors with
# `new Error()` while paint13.js is still running its top level. Making an
# Error records where it was made, and when the browser has a debugger
# attached it wants the line and column at once: it parses the whole
# script again (3 ms of the page's start). The prototype needs no place of
# its own, so it is made as Object.create(Error.prototype) instead; the
# errors are Errors as before. A runtime written otherwise fails the build
# here, so that the change is looked at again.
file(READ ${JS} text)
set(made_so "FS.ErrnoError.prototype=Object.create(Error.prototype);")
string(FIND "${text}" "${made_so}" done)
if(NOT done EQUAL -1)
  return()
endif()
set(made_here "FS\\.ErrnoError\\.prototype *= *new Error(\\(\\))? *;")
string(REGEX MATCH "${made_here}" found "${text}")
if(found)
  string(FIND "${text}" "${found}" first)
  string(FIND "${text}" "${found}" last REVERSE)
endif()
if(NOT found OR NOT first EQUAL last)
  message(FATAL_ERROR "${JS}: expected the runtime to make FS.ErrnoError.prototype with "
                      "new Error() in one place")
endif()
string(REPLACE "${found}" "${made_so}" text "${text}")
file(WRITE ${JS} "${text}")
