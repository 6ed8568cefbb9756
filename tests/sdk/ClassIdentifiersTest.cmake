# Each class identifier that the documentation and the samples (FILES) define belongs to
# one class: an example that takes a sample's identifier teaches the very mistake the
# guide warns of. Reads `CLSID_NAME = MCGUIDFromText("...")` and
# `MC_DEFINE_GUID(CLSID_NAME, "...")`.
set(count 0)
foreach(file IN LISTS FILES)
  file(READ ${file} text)
  string(REGEX MATCHALL "CLSID_[A-Za-z0-9_]+( = MCGUIDFromText[(]|, )\"[0-9A-Fa-f-]+\"" found
    "${text}")
  foreach(definition IN LISTS found)
    string(REGEX MATCH "^CLSID_[A-Za-z0-9_]+" name "${definition}")
    string(REGEX MATCH "\"[0-9A-Fa-f-]+\"" id "${definition}")
    string(TOUPPER "${id}" id)
    string(MAKE_C_IDENTIFIER "${id}" key)
    if(DEFINED owner_${key} AND NOT owner_${key} STREQUAL name)
      message(FATAL_ERROR "the class identifier ${id} names ${owner_${key}} in "
        "${file_${key}} and ${name} in ${file}: give each class a new one")
    endif()
    set(owner_${key} ${name})
    set(file_${key} ${file})
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()
if(count LESS 2)
  message(FATAL_ERROR "found ${count} class identifiers in ${FILES}")
endif()
message(STATUS "${count} class identifiers, each of one class")
