# The layering check: the library's folders include only their own layer and
# the layers below (LAYERS.md), checked on this tree and, by its own test, on
# small planted trees.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME layers
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/layers.py --root ${CMAKE_SOURCE_DIR})
add_test(NAME layers_selftest
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/tools/layers_test.py)
