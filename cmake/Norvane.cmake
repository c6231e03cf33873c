# Shared build helpers.

include(CheckLinkerFlag)

# Links with mold, else lld, where the machine has one and the configuration names no linker:
# the default linker spends most of a test program's build time.
function(norvane_fast_linker)
    if("${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS}" MATCHES "-fuse-ld=")
        return()
    endif()
    foreach(linker mold lld)
        check_linker_flag(CXX -fuse-ld=${linker} NORVANE_HAS_LD_${linker})
        if(NORVANE_HAS_LD_${linker})
            add_link_options(-fuse-ld=${linker})
            message(STATUS "Linking with ${linker}")
            return()
        endif()
    endforeach()
endfunction()

# norvane_library(<name> [SHARED] SOURCES ... LIBS ... [PCH])
# A library target with the project's warnings, optional unity build and the standard Qt
# precompiled header.
function(norvane_library name)
    cmake_parse_arguments(A "SHARED;PCH" "" "SOURCES;LIBS" ${ARGN})
    if(A_SHARED)
        add_library(${name} SHARED ${A_SOURCES})
    else()
        add_library(${name} STATIC ${A_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_LIBS})
    norvane_target_options(${name})
    if(A_PCH)
        target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_qt.h)
    endif()
endfunction()

function(norvane_target_options name)
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER)
    if(NORVANE_UNITY)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
endfunction()

# The compile options of a test program.
function(norvane_test_options target)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    foreach(module Gui Widgets Network)
        target_include_directories(${target} SYSTEM PRIVATE
            $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    # The test folder Qt Test names in every program (for QFINDTESTDATA, which no test uses)
    # differs by folder and would make the shared precompiled header invalid.
    target_compile_options(${target} PRIVATE -Wall -Wno-unused-parameter
        -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
endfunction()

# nv_testpch: the precompiled header every test program reuses (cmake/pch_test.h), compiled once
# with the test programs' options. It holds only Qt's headers, whose content no test program's
# own definitions change, so one compiled copy is valid for all of them (-Winvalid-pch warns
# where it is not). Every test program sees those modules' headers, linked or not.
function(norvane_test_pch)
    set(main ${CMAKE_CURRENT_BINARY_DIR}/nv_testpch.cpp)
    file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
    add_executable(nv_testpch ${main})
    # Only the definitions every test program has: GCC refuses a precompiled header made
    # under a definition that the program using it lacks or defines otherwise.
    target_link_libraries(nv_testpch PRIVATE Qt6::Test)
    norvane_test_options(nv_testpch)
    target_precompile_headers(nv_testpch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_test.h)
endfunction()

# norvane_add_test(<name> SOURCES ... LIBS ... [DB] [PER_ENGINE] [STANDALONE] [TIMEOUT s])
# A Qt Test program registered with CTest as <name>. The tests of one folder are built into one
# executable, tests_<folder> (one compile of the headers they share, one moc step and one link
# instead of one each), whose first argument names the test source to run (tests/support/
# TestMain.h); the test sources register their class with NV_TEST_MAIN. STANDALONE: an
# executable of its own, tst_<name>, for a test with its own main() or one whose classes cannot
# share a program with its neighbours' (a client and a server class of one name). Widgets run
# offscreen. DB tests read the PostgreSQL server started by scripts/test.sh from the environment.
function(norvane_add_test name)
    cmake_parse_arguments(A "DB;PER_ENGINE;STANDALONE" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    # The test is named by its test source, tst_<something>.cpp.
    set(entry ${A_SOURCES})
    list(FILTER entry INCLUDE REGEX "(^|/)tst_[^/]*\\.cpp$")
    list(LENGTH entry entries)
    if(NOT entries EQUAL 1)
        message(FATAL_ERROR "test ${name}: one tst_*.cpp source expected, got '${entry}'")
    endif()
    get_filename_component(arguments ${entry} NAME_WE)
    if(A_STANDALONE)
        set(target tst_${name})
        add_executable(${target} ${A_SOURCES})
        norvane_test_program_options(${target})
        file(STRINGS ${entry} registered REGEX "^NV_TEST_")
        if(registered)
            target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
        else()
            set(arguments "")
        endif()
    else()
        get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
        set(target tests_${folder})
        if(NOT TARGET ${target})
            add_executable(${target} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
            norvane_test_program_options(${target})
        endif()
        target_sources(${target} PRIVATE ${A_SOURCES})
    endif()
    target_link_libraries(${target} PRIVATE ${A_LIBS})
    # PER_ENGINE: a long database program runs as two CTest programs, <name>_sqlite and
    # <name>_postgres, each on its engine's rows only, so that they run side by side.
    set(tests ${name})
    set(engines "")
    if(A_PER_ENGINE)
        set(tests ${name}_sqlite ${name}_postgres)
        set(engines sqlite postgres)
    endif()
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 300)
    endif()
    # A test without a database computes all the time: it takes two of CTest's job slots, as
    # scripts/test.sh gives CTest twice as many as there are cores for the waiting db tests.
    set(labels unit)
    set(slots 2)
    if(A_DB)
        set(labels db)
        set(slots 1)
    endif()
    set(environment "QT_QPA_PLATFORM=offscreen;NORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};NORVANE_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
    foreach(test IN LISTS tests)
        set(test_environment "${environment}")
        if(engines)
            list(POP_FRONT engines engine)
            list(APPEND test_environment "NORVANE_TEST_ENGINE=${engine}")
        endif()
        add_test(NAME ${test} COMMAND ${target} ${arguments})
        set_tests_properties(${test} PROPERTIES
            TIMEOUT ${A_TIMEOUT}
            LABELS "${labels}"
            PROCESSORS ${slots}
            ENVIRONMENT "${test_environment}")
        if(DEFINED NORVANE_TEST_COST_${test})
            set_tests_properties(${test} PROPERTIES COST ${NORVANE_TEST_COST_${test}})
        endif()
    endforeach()
endfunction()

# The build settings of a test executable. Test code is compiled lightly optimised (-Og): the
# code under test lives in the libraries, built as the programs are; most of a test program's
# build time went into optimising the test code itself.
function(norvane_test_program_options target)
    target_link_libraries(${target} PRIVATE Qt6::Test nv_testsupport)
    norvane_test_options(${target})
    # A unity file includes the test sources, so GCC takes each for a header and warns of its
    # test class holding a type of the source's anonymous namespace.
    target_compile_options(${target} PRIVATE -Og -Wno-subobject-linkage)
    if(NORVANE_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
    if(TARGET nv_testpch)
        target_precompile_headers(${target} REUSE_FROM nv_testpch)
        # The moc source of a test is empty (its classes' code is included by the test source);
        # loading the 300 MB header for it would cost seconds per program.
        set_source_files_properties(
            ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

# norvane_add_bench(<name> SOURCES ... LIBS ...): a benchmark program bench_<name>; never a test.
function(norvane_add_bench name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(bench_${name} ${A_SOURCES})
    target_link_libraries(bench_${name} PRIVATE ${A_LIBS})
    target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# Points AUTOMOC of every target in this folder and below at cmake/moc-project-headers.sh, which
# hides the Qt and system include folders from moc. Called once, at the end of the top folder.
function(norvane_moc_project_headers)
    get_target_property(real Qt6::moc LOCATION)
    set(NORVANE_REAL_MOC ${real})
    set(wrapper ${PROJECT_BINARY_DIR}/moc-project-headers.sh)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/moc-project-headers.sh.in ${wrapper} @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
        WORLD_READ WORLD_EXECUTE)
    set(folders ${CMAKE_CURRENT_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(automoc ${target} AUTOMOC)
            if(automoc)
                set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
            endif()
        endforeach()
        get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${children})
    endwhile()
endfunction()

# Adds every direct subfolder that has a CMakeLists.txt, in name order, so that a new subsystem
# folder joins the build without editing its parent.
macro(norvane_add_subdirs)
    file(GLOB _nv_children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT _nv_children)
    foreach(_nv_child ${_nv_children})
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_nv_child}
           AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_nv_child}/CMakeLists.txt)
            add_subdirectory(${_nv_child})
        endif()
    endforeach()
endmacro()
