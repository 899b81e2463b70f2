/*
 * Supplies the display text for a pair of LO object codes from a table built in memory. The table
 * comes from two constant sources: one name per category, which fills a whole row, and a sparse
 * list of cells with a text of their own, which is laid over it. loTypeName is the checked way in
 * for codes read from a file; it goes through loNames, which holds the single shared table, while
 * buildLoNames makes a fresh one on each call.
 */
#include "objects/object_types.h"

#include <iterator>

#include "common/text.h"

namespace vandor {

// The position is the category code, so entries must not be reordered: index 10 holds "0a -
// Debris", whose prefix is the same number in hexadecimal. An entry left out at the end would
// still compile and leave an empty name, since std::array accepts a short initialiser.
const std::array<std::string_view, kLoCategoryCount> loCategories = {
    "00 - Flights ",        "01 - Brigades ",          "02-  Landmarks ", "03 - Aircraft ",
    "04 - Soldiers ",       "05 - unknown/Dum1 class", "06 - Vehicles",   "07 - Air Defenses",
    "08 - Ground Forces",   "09 - Structures",         "0a - Debris",     "0b - Projectile class",
    "0c - Explosion Class", "0d - Smoke Class",        "0e - Clouds",     "0f - Squadrons",
    "10 - Pilots",          "11 - Celestial",          "12 - Fire",       "13 - Cie infantry",
    "14 - City tiles",
};

namespace {

// One exception to the category default: the cell's row, its column and its text. The text is a
// view of a string literal, which lasts as long as the program, so nothing is copied until the
// table is built.
struct OwnName {
    std::uint8_t category;
    std::uint8_t subtype;
    std::string_view text;
};

// The cells that name a particular object. Rows 00, 01, 04, 05 and 0A..14 have none.
constexpr OwnName kOwnNames[] = {
    // 02 landmarks
    {0x02, 0x00, " aero"},
    {0x02, 0x01, " city"},
    {0x02, 0x02, " supply"},
    {0x02, 0x03, " railyard"},
    {0x02, 0x04, " railbridge"},
    {0x02, 0x05, " factory"},
    {0x02, 0x06, " DOES NOT WORK but no DTD"},
    {0x02, 0x07, " town"},
    {0x02, 0x08, " village"},
    {0x02, 0x09, " DOES NOT WORK but no DTD"},
    {0x02, 0x0A, " lndmrk, DTD in Tarvo"},
    {0x02, 0x0B, " lndmrk, DTD in Tarvo"},
    // 03 aircraft
    {0x03, 0x00, " Fok EIII"},
    {0x03, 0x01, " Aviatik  C.1"},
    {0x03, 0x02, "  Albatros C.3  "},
    {0x03, 0x03, "  Roland CL.2"},
    {0x03, 0x04, "  Albatros D.2     "},
    {0x03, 0x05, "  Halberstadt D.2"},
    {0x03, 0x06, "  Albatros D.3 "},
    {0x03, 0x07, "  Rumpler C.4"},
    {0x03, 0x08, "  Albatros D.Va"},
    {0x03, 0x09, "  Gotha G.4"},
    {0x03, 0x0A, "  Fokker Dr.1    "},
    {0x03, 0x0B, "  Hannover CL.3"},
    {0x03, 0x0C, "  Pfalz D.3         "},
    {0x03, 0x0D, "  Halberstadt CL.2"},
    {0x03, 0x0E, "  unused , intended LVG"},
    {0x03, 0x0F, "  Fokker D.7     "},
    {0x03, 0x10, "  Pfalz D.12"},
    {0x03, 0x11, "  unused , int.  Zepplin"},
    {0x03, 0x12, "  German Balloon"},
    {0x03, 0x13, "  Morane Saulnier Bullet"},
    {0x03, 0x14, "  Nieuport 11 "},
    {0x03, 0x15, "  Nieuport 17 "},
    {0x03, 0x16, "  unused, int. Caudron "},
    {0x03, 0x17, "  Spad 7  "},
    {0x03, 0x18, "  Nieuport 24    "},
    {0x03, 0x19, "  Salmson 2a2  "},
    {0x03, 0x1A, "  Breguet 14 "},
    {0x03, 0x1B, "  Spad 13  "},
    {0x03, 0x1C, "  Nieuport 28"},
    {0x03, 0x1D, "  B.E.2e   "},
    {0x03, 0x1E, "  D.H.2    "},
    {0x03, 0x1F, "  F.E.2b"},
    {0x03, 0x20, "  Sopwith Strutter 1.5"},
    {0x03, 0x21, "  Sopwith Pup   "},
    {0x03, 0x22, "  Sopwith Triplane"},
    {0x03, 0x23, "  R.E.8"},
    {0x03, 0x24, "  Sopwith Camel"},
    {0x03, 0x25, "  S.E.5a "},
    {0x03, 0x26, "  D.H.4"},
    {0x03, 0x27, "  Handley Page 0/400  "},
    {0x03, 0x28, "  Sopwith Snipe    "},
    {0x03, 0x29, "  Allied Balloon "},
    {0x03, 0x2A, "  Bristol Fighter"},
    // 06 vehicles and trains
    {0x06, 0x00, " AA Truck"},
    {0x06, 0x01, " Truck 1"},
    {0x06, 0x02, " Truck 2"},
    {0x06, 0x03, " Staff Car"},
    {0x06, 0x04, " Ambulance"},
    {0x06, 0x05, " Train, 2 end Engines"},
    {0x06, 0x06, " Train, Normal Engine"},
    {0x06, 0x07, " Train, Gray Boxcar"},
    {0x06, 0x08, " Train, Brown Boxcar"},
    {0x06, 0x09, " Train, Coal Car"},
    {0x06, 0x0A, " Train, Passenger Car"},
    {0x06, 0x0C, " Train, Flat Car"},
    {0x06, 0x0D, " Tank, Large Allied"},
    {0x06, 0x0E, " Tank, Large German"},
    {0x06, 0x0F, " Tank, Small Allied"},
    {0x06, 0x10, " Tank, Small German"},
    // 07 air defenses
    {0x07, 0x04, " Observation Tower"},
    {0x07, 0x06, " Flak Gun, Allied"},
    {0x07, 0x07, " Flak Gun, German"},
    // 08 ground forces
    {0x08, 0x01, " MG Nest, Allied"},
    {0x08, 0x02, " Artillery, Allied"},
    {0x08, 0x04, " Slit Trench"},
    {0x08, 0x05, " MG Nest, German"},
    {0x08, 0x06, " Observation Point"},
    {0x08, 0x07, " Obs. Balloon, Allied"},
    {0x08, 0x08, " Obs. Balloon, German"},
    {0x08, 0x09, " Artillery, German"},
    // 09 structures
    {0x09, 0x00, " Warehouse"},
    {0x09, 0x01, " Green Tent"},
    {0x09, 0x02, " Hangar, Large"},
    {0x09, 0x03, " Hangar, Small"},
    {0x09, 0x04, " Barracks"},
    {0x09, 0x05, " Zepplin Hanger inact"},
    {0x09, 0x06, " Church"},
    {0x09, 0x07, " Town Building 1"},
    {0x09, 0x08, " Town Building 2"},
    {0x09, 0x09, " Town Building 3"},
    {0x09, 0x0A, " Farm House"},
    {0x09, 0x0B, " Barn"},
    {0x09, 0x0D, " Shack"},
    {0x09, 0x0F, "  ==> Orvens Trees ;) "},
    {0x09, 0x10, " Bridge, Road Ramp"},
    {0x09, 0x12, " Train Station"},
    {0x09, 0x1B, " Factory"},
    {0x09, 0x1D, " Manor House"},
    {0x09, 0x1E, " Cement Bunker"},
    {0x09, 0x1F, " Wood Bunker"},
    {0x09, 0x22, " Bridge, Road Center"},
    {0x09, 0x23, " Bridge, Steel Sides"},
    {0x09, 0x24, " Bridge, Column"},
    {0x09, 0x25, " Bridge, Rail Center"},
    {0x09, 0x26, " Bridge, Rail Ramp"},
};

// Stops the build when a line is lost or added by accident; a deliberate change to the list has to
// change this number too. It counts entries, not distinct cells: if two entries named the same
// cell, the later one would win.
static_assert(std::size(kOwnNames) == 107);

} // namespace

// Two passes whose order matters, since filling a row overwrites all its cells. Cell 06/0A first
// gets "06 - Vehicles" and then " Train, Passenger Car"; cell 06/0B has no entry in kOwnNames and
// keeps "06 - Vehicles".
LoNameTable buildLoNames()
{
    LoNameTable table;
    for (std::size_t c = 0; c < kLoCategoryCount; ++c)
        table[c].fill(std::string(loCategories[c]));
    // at() checks both codes, so an entry outside the table throws std::out_of_range and does not
    // write past a row.
    for (const OwnName &own : kOwnNames)
        table.at(own.category).at(own.subtype) = std::string(own.text);
    return table;
}

const LoNameTable &loNames()
{
    // A local static is built by the first call, once even if several threads arrive together;
    // later calls return a reference to the same table, which stays valid until the program ends.
    static const LoNameTable table = buildLoNames();
    return table;
}

std::string loTypeName(std::uint8_t category, std::uint8_t subtype)
{
    if (category >= kLoCategoryCount || subtype >= kLoSubtypeCount)
        return "?? unknown " + hexByte(category) + "/" + hexByte(subtype);
    return loNames()[category][subtype];
}

} // namespace vandor
