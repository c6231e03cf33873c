#pragma once
// Opening a master card window by its screen row, with the row's open right.
#include <QVariant>

namespace norvane::frames::card {

class MasterCard;
struct MasterScreen;

// The open card brought to the front, or, with the screen's right, a new card (at requestedKey,
// 0 or an empty text for none). The card, or null when the right was refused (and the refusal
// shown).
MasterCard *openMasterCard(const MasterScreen &screen, const QVariant &requestedKey = 0);

} // namespace norvane::frames::card
