#pragma once
// A date range picked in either calendar: each end has a Gregorian and a Hijri box, each box a
// label beside it. A day chosen in one calendar fills its box and label as the program writes
// dates (DateIntToText), and the other calendar's box of the same end takes the converted day.
// The boxes keep their day, which a search reads as an integer.
//
//   TwinDateBoxes range{{xFrom, lFrom}, {xFromH, lFromH}, {xTo, lTo}, {xToH, lToH}};
//   connect(xFromH, &Tk47EditButton::buttonClicked, [=] { range.pick(0, true); });
//   const int from = TwinDateBoxes::dateOf(xFrom);
namespace n47 {
class Tk47EditButton;
class Tk47Label;
} // namespace n47

namespace norvane::dialogs {

struct DateBox {
    n47::Tk47EditButton *box = nullptr;
    n47::Tk47Label *label = nullptr;
};

struct TwinDateBoxes {
    DateBox from, fromH, to, toH;

    // The day (0 for none) and its label, as a choice writes them.
    static void setDate(const DateBox &box, int date);
    // The box's day; 0 when it holds none.
    static int dateOf(const n47::Tk47EditButton *box);

    // A day chosen in one calendar of an end (0 from, 1 to); 0 changes nothing.
    void choose(int end, bool hijri, int date) const;
    // The calendar of that end on today (in that calendar), then choose.
    void pick(int end, bool hijri) const;
    // Every box and label emptied.
    void clear() const;
};

} // namespace norvane::dialogs
