# Writes FieldNames.h: a constant for every column of every table of the tables' description
# (the NV_FIELD and NV_COLUMN lines of common/schema/*.def), one for each spelling, in order.
# Run as: cmake -DSOURCE=<common/schema folder> -DOUTPUT=<file> -P FieldNames.cmake
file(GLOB descriptions "${SOURCE}/*.def")
list(SORT descriptions)
set(names "")
foreach(path IN LISTS descriptions)
    file(STRINGS "${path}" lines REGEX "^NV_(FIELD|COLUMN)\\([A-Za-z_][A-Za-z0-9_]*,")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^NV_(FIELD|COLUMN)\\(([A-Za-z0-9_]+),.*$" "\\2" name "${line}")
        list(APPEND names "${name}")
    endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names CASE INSENSITIVE)
set(content [=[#pragma once
// Made by common/shared/FieldNames.cmake from the tables' description (common/schema/*.def);
// do not edit. Every column of every table by name, for the code that reads and writes their
// fields in data sets:
//
//   h.fieldByName(fld::Trans_date)->asInteger()
//
// The database and the data sets match names without regard to case, and one column is spelt
// differently in different tables (Trans_ID, Trans_id); each spelling has its own constant,
// whose name is its text.
#include <QStringView>

namespace norvane::fld {

]=])
foreach(name IN LISTS names)
    string(APPEND content "inline constexpr QStringView ${name} = u\"${name}\";\n")
endforeach()
string(APPEND content "\n} // namespace norvane::fld\n")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
    file(WRITE "${OUTPUT}" "${content}")
endif()
