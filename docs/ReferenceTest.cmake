# Reads the built API reference (HTML_DIR): each page of PAGES (the main classes) shows an
# example, and the page of TMCCountedPtrArray documents the operations it inherits
# (ArrayAlloc, SetElemSpace, ArrayFree) as its own instead of folding them under
# "inherited from".
foreach(page IN LISTS PAGES)
  if(NOT EXISTS ${HTML_DIR}/${page}.html)
    message(FATAL_ERROR "the reference has no page ${page}.html")
  endif()
  file(READ ${HTML_DIR}/${page}.html text)
  if(NOT text MATCHES "class=\"fragment\"")
    message(FATAL_ERROR "${page}.html shows no example")
  endif()
endforeach()
file(READ ${HTML_DIR}/classTMCCountedPtrArray.html text)
if(text MATCHES "inherited from")
  message(FATAL_ERROR "classTMCCountedPtrArray.html folds operations under \"inherited from\"")
endif()
foreach(operation ArrayAlloc SetElemSpace ArrayFree)
  if(NOT text MATCHES "</span>${operation}[(][)]</h2>")
    message(FATAL_ERROR "classTMCCountedPtrArray.html does not document ${operation}")
  endif()
endforeach()
message(STATUS "each main class shows an example; TMCCountedPtrArray documents its operations")
