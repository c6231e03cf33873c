#pragma once
// The browser's openers of the stock movement reports: the monthly item ledger
// ("PrintRep407"), item transactions ("PrintRep408"), additions and outlay vouchers
// ("PrintRep404"), items' transactions ("PrintRep411") and items transfers ("PrintRep472").
#include <memory>

namespace norvane::frames::criteria {
class CriteriaScreen;
}

namespace norvane::reports {

class TRep407Model;
class TRep408Model;
class TRep404Model;
class TRep411Model;
class TRep472Model;

void registerStockMovementReports();

// The screens as the openers make them, with the rows the frame does not lay out.
frames::criteria::CriteriaScreen *makeRep407Screen(std::unique_ptr<TRep407Model> model);
frames::criteria::CriteriaScreen *makeRep408Screen(std::unique_ptr<TRep408Model> model);
frames::criteria::CriteriaScreen *makeRep404Screen(std::unique_ptr<TRep404Model> model);
frames::criteria::CriteriaScreen *makeRep411Screen(std::unique_ptr<TRep411Model> model);
frames::criteria::CriteriaScreen *makeRep472Screen(std::unique_ptr<TRep472Model> model);

} // namespace norvane::reports
