// A unit data record carrying a unit attribute descriptor table (its VAT
// sector 1) with a descriptor of every type: real pairs, a real vector with
// per-element descriptor words, integers and aliases. Used by the tests of
// the attribute readers.
#pragma once
#include <vector>

#include "tools/lib/tvxunit.hpp"

namespace tvx {

// Descriptors of the table (attribute numbers):
//  1 real pair of real sector 2, element 2, option digits 1 0 0 0 2 1
//  2 integer of integer sector 2, word 3
//  3 real vector of real sector 3; element descriptors in VAT sector 1
//    itself (element e takes words 3 and 4 of descriptor e); digits
//    1 2 3 4 5 7, extra word 9
//  4 alias of attribute 1
//  5 word 3 undefined
//  6, 7 real pairs of element 2 with option digit 6 = 2 and 0
//  8 integer of integer sector 2 word 4, which holds the undefined integer
//  9 real pair of element 3, option digit 6 = 1
// 10 alias of attribute 9; 11 alias of attribute 7
std::vector<INTEGER> unit_attr_table();

// The record: the table, integer sector 2 words 1..3 = 101..103 (word 4
// undefined), real sector 2 item w = 2 + w / 4 (w = 1..6), real sector 3
// item w = 30 + w (w = 1..6).
UnitRecord unit_attr_record();

}  // namespace tvx
