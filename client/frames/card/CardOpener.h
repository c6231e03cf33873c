#pragma once
// Opening a master card window by its screen row, with the row's open right.
namespace norvane::frames::card {

class MasterCard;
struct MasterScreen;

// The open card brought to the front, or, with the screen's right, a new card (at requestedId,
// 0 for none). The card, or null when the right was refused (and the refusal shown).
MasterCard *openMasterCard(const MasterScreen &screen, int requestedId = 0);

} // namespace norvane::frames::card
