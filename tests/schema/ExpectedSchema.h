#pragma once
// Literal tables of the expected schema (see ExpectedSchema.cpp).
namespace norvane::test {
extern const char *const expectedColumns;
extern const char *const expectedIndexes;
} // namespace norvane::test
