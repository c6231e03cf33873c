#pragma once
// Two questions the card rules ask of a field before a save: is it blank, and is its value new
// or changed since it was read.
namespace norvane::data {
class Field;
}

namespace norvane::frames::card {

// No field, or only blanks.
bool isBlank(const data::Field *f);
// Nothing stored yet, or the value differs from the stored one.
bool isNewOrChanged(const data::Field *f);

} // namespace norvane::frames::card
